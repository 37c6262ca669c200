#include "data/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

namespace {

// The file a save replaces: a symbolic link is followed to its target, so the link stays.
QByteArray finalPath(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth) info.setFile(info.symLinkTarget());
    return QFile::encodeName(info.filePath());
}

// errno of the failure, 0 when all bytes went out.
int writeAll(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += n;
    }
    return 0;
}

// A new file beside `target` under a name of its own; -1 with errno set when none can be made.
int createBeside(const QByteArray& target, QByteArray& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + '.' + QByteArray::number(QRandomGenerator::system()->generate(), 36);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// stat() of a name that must be a regular file: the reason when it is not, and whether the name
// has no entry at all.
QString regularEntry(const QString& path, struct stat& info, bool& missing) {
    missing = false;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT && hasEntry(path))
            return QStringLiteral("ссылка ведет к несуществующему файлу");
        missing = error == ENOENT;
        return systemReason(error);
    }
    return S_ISREG(info.st_mode) ? QString() : QStringLiteral("это не файл");
}

}  // namespace

QString writeWholeFile(const QString& path, const QByteArray& bytes) {
    const QByteArray target = finalPath(path);
    struct stat old {};
    const bool replaces = ::stat(target.constData(), &old) == 0;
    if (replaces && S_ISDIR(old.st_mode)) return systemReason(EISDIR);
    QByteArray temporary;
    const int fd = createBeside(target, temporary);
    if (fd < 0) return systemReason(errno);
    int error = replaces && ::fchmod(fd, old.st_mode & 07777) != 0 ? errno : 0;
    if (!error) error = writeAll(fd, bytes);
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temporary.constData(), target.constData()) != 0) error = errno;
    if (!error) return {};
    ::unlink(temporary.constData());
    return systemReason(error);
}

FileBytes readWholeFile(const QString& path, qint64 maxSize) {
    FileBytes out;
    const QByteArray name = QFile::encodeName(path);
    const auto failed = [&](const QString& reason) {
        out.bytes.clear();
        out.failure = reason;
        return out;
    };
    const QString notAFile = QStringLiteral("это не файл");
    const QString tooLarge = QStringLiteral("файл слишком велик");
    // A device or a FIFO is refused before it is opened; the open cannot block either way.
    struct stat info {};
    if (const QString failure = regularEntry(path, info, out.missing); !failure.isEmpty())
        return failed(failure);
    if (info.st_size > maxSize) return failed(tooLarge);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return failed(systemReason(errno));
    QString failure;
    if (::fstat(fd, &info) != 0)
        failure = systemReason(errno);
    else if (!S_ISREG(info.st_mode))
        failure = notAFile;
    for (char buffer[65536]; failure.isEmpty();) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            failure = systemReason(errno);
        else if (out.bytes.append(buffer, n).size() > maxSize)
            failure = tooLarge;
    }
    ::close(fd);
    return failure.isEmpty() ? out : failed(failure);
}

QString systemReason(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("на диске нет места");
        case EFBIG:
            return QStringLiteral("файл больше, чем допускает система");
        case EACCES:
        case EPERM:
            return QStringLiteral("нет прав доступа");
        case EROFS:
            return QStringLiteral("диск только для чтения");
        case ENOENT:
            return QStringLiteral("нет такого файла или папки");
        case ENOTDIR:
            return QStringLiteral("часть пути не является папкой");
        case EISDIR:
            return QStringLiteral("это папка");
        case ELOOP:
            return QStringLiteral("ссылки ведут по кругу");
        case ENAMETOOLONG:
            return QStringLiteral("слишком длинное имя");
        case EIO:
            return QStringLiteral("ошибка ввода-вывода");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("открыто слишком много файлов");
        case ENOMEM:
            return QStringLiteral("не хватает памяти");
        default:
            return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString regularFileFailure(const QString& path) {
    struct stat info {};
    bool missing = false;
    return regularEntry(path, info, missing);
}

bool hasEntry(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}
