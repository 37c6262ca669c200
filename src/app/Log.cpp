#include "app/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>

// Plain open, append and close for every line: the grid write logs each order statement, and a
// file object would add status and seek calls to each.
void WriteLog(const QString& fileName, const QString& stamp, const QString& text) {
    const QByteArray line = (stamp + QLatin1Char(';') + text + QStringLiteral("\r\n")).toUtf8();
    const int fd = ::open(QFile::encodeName(fileName).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return;
    for (qsizetype done = 0; done < line.size();) {
        const ssize_t written = ::write(fd, line.constData() + done, size_t(line.size() - done));
        if (written <= 0) break;
        done += written;
    }
    ::close(fd);
}

QString logStamp(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyy_MM_dd_HH_mm"));
}
