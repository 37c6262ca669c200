#include "data/WholeFile.h"

#include <unistd.h>

#include <QSaveFile>
#include <cerrno>
#include <cstring>

QString writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return file.errorString();
    if (::fsync(file.handle()) != 0) return QString::fromLocal8Bit(std::strerror(errno));
    if (!file.commit()) return file.errorString();
    return {};
}
