#include "data/WholeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The temporary file of a save is named after its target and this mark; a save that was killed
// leaves one behind, which the next save of the target removes.
constexpr char kTemporaryMark[] = ".korvel-tmp-";
// So much of the target's name goes into a temporary name, which must stay within NAME_MAX.
constexpr qsizetype kNameBytes = 200;

QString notAFile() { return QStringLiteral("это не файл"); }

QString danglingLink() { return QStringLiteral("ссылка ведет к несуществующему файлу"); }

// Why an existing entry of this kind is not written over; empty for a regular file.
QString notRegular(mode_t mode) {
    if (S_ISREG(mode)) return {};
    return S_ISDIR(mode) ? systemReason(EISDIR) : notAFile();
}

// Why the entry at a path may not be written over now; empty for a regular file or none.
QString refusalNow(const QByteArray& path) {
    struct stat entry {};
    return ::lstat(path.constData(), &entry) == 0 ? notRegular(entry.st_mode) : QString();
}

// Where a save goes: the path itself, or the regular file that a link there leads to.
struct Target {
    QByteArray path;
    bool exists = false;
    mode_t mode = 0;
    QString refusal;  // why nothing may be written there
};

Target targetOf(const QString& path) {
    Target t;
    t.path = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(t.path.constData(), &entry) != 0) {
        // A new name; a missing folder shows when the temporary file is made.
        if (errno != ENOENT) t.refusal = systemReason(errno);
        return t;
    }
    if (S_ISLNK(entry.st_mode)) {
        if (::stat(t.path.constData(), &entry) != 0) {
            t.refusal = errno == ENOENT ? danglingLink() : systemReason(errno);
            return t;
        }
        char* real = ::realpath(t.path.constData(), nullptr);
        if (!real) {
            t.refusal = systemReason(errno);
            return t;
        }
        t.path = real;
        std::free(real);
    }
    t.refusal = notRegular(entry.st_mode);
    t.exists = true;
    t.mode = entry.st_mode;
    return t;
}

// The folder of a path (ending in a slash) and the start of the names of its temporary files.
struct Beside {
    QByteArray folder;
    QByteArray prefix;
};

Beside besideOf(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray("./") : target.left(slash + 1);
    return {folder, target.mid(slash + 1).left(kNameBytes) + kTemporaryMark};
}

// errno of the failure, 0 when all bytes went out; `done` counts those that did.
int writeAll(int fd, QByteArrayView bytes, qsizetype& done) {
    for (done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += n;
    }
    return 0;
}

// Removes the temporary files that earlier saves of the target left: a save holds a lock on its
// file until the rename, so a file of ours whose lock can be taken belongs to no live save.
void removeLeftovers(const Beside& beside) {
    DIR* dir = ::opendir(beside.folder.constData());
    if (!dir) return;
    const int folder = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!QByteArray(entry->d_name).startsWith(beside.prefix)) continue;
        const int fd = ::openat(folder, entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folder, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// A new temporary file beside the target, locked for as long as it stays open; -1 with errno set
// when none can be made. Where the file system has no such locks the file goes unlocked, and a
// leftover there stays.
int createTemporary(const Beside& beside, QByteArray& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = beside.folder + beside.prefix +
               QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return -1;
        // Another save's clean-up may take the new file before the lock does; it then removes it.
        struct stat info {};
        if ((::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) &&
            ::fstat(fd, &info) == 0 && info.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// The reason of a failed call on a file opened without following a link at its name: a link and
// anything but a regular file are named as such.
QString appendReason(int error) {
    switch (error) {
        case ELOOP:
            return QStringLiteral("это ссылка, а не файл");
        case ENXIO:
        case ENODEV:
            return notAFile();
        default:
            return systemReason(error);
    }
}

// stat() of a name that must be a regular file: the reason when it is not, and whether the name
// has no entry at all.
QString regularEntry(const QString& path, struct stat& info, bool& missing) {
    missing = false;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT && hasEntry(path)) return danglingLink();
        missing = error == ENOENT;
        return systemReason(error);
    }
    return S_ISREG(info.st_mode) ? QString() : notAFile();
}

}  // namespace

QString writeWholeFile(const QString& path, const QByteArray& bytes) {
    return writeWholeFile(path, {QByteArrayView(bytes)});
}

QString writeWholeFile(const QString& path, std::initializer_list<QByteArrayView> parts) {
    const Target target = targetOf(path);
    if (!target.refusal.isEmpty()) return target.refusal;
    const Beside beside = besideOf(target.path);
    removeLeftovers(beside);
    QByteArray temporary;
    const int fd = createTemporary(beside, temporary);
    if (fd < 0) return systemReason(errno);
    int error = target.exists && ::fchmod(fd, target.mode & 07777) != 0 ? errno : 0;
    qsizetype written = 0;
    for (auto part = parts.begin(); !error && part != parts.end(); ++part)
        error = writeAll(fd, *part, written);
    if (!error && ::fsync(fd) != 0) error = errno;
    // What stands at the target may have changed while the bytes went out.
    QString failure = error ? systemReason(error) : refusalNow(target.path);
    // The file stays open, and so locked, until it has its name.
    if (failure.isEmpty() && ::rename(temporary.constData(), target.path.constData()) != 0)
        failure = systemReason(errno);
    if (!failure.isEmpty()) ::unlink(temporary.constData());
    ::close(fd);
    return failure;
}

FileBytes readWholeFile(const QString& path, qint64 maxSize) {
    FileBytes out;
    const QByteArray name = QFile::encodeName(path);
    const auto failed = [&](const QString& reason) {
        out.bytes.clear();
        out.failure = reason;
        return out;
    };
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
        failure = notAFile();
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

AppendFile::~AppendFile() { close(); }

void AppendFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

QString AppendFile::open(const QString& path) {
    close();
    const QByteArray name = QFile::encodeName(path);
    // Without waiting: a FIFO without a reader is refused at once, one with a reader by its kind.
    constexpr int kFlags = O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    fd_ = ::open(name.constData(), O_RDWR | kFlags, 0666);
    if (fd_ < 0 && errno == EACCES) fd_ = ::open(name.constData(), O_WRONLY | kFlags, 0666);
    if (fd_ < 0) return appendReason(errno);
    struct stat info {};
    QString failure;
    if (::fstat(fd_, &info) != 0)
        failure = appendReason(errno);
    else if (!S_ISREG(info.st_mode))
        failure = notAFile();
    if (!failure.isEmpty()) close();
    return failure;
}

qint64 AppendFile::size() const {
    struct stat info {};
    return fd_ >= 0 && ::fstat(fd_, &info) == 0 ? qint64(info.st_size) : -1;
}

QByteArray AppendFile::read(qint64 offset, qint64 length) const {
    QByteArray bytes(length, Qt::Uninitialized);
    qint64 done = 0;
    while (fd_ >= 0 && done < length) {
        const ssize_t n =
            ::pread(fd_, bytes.data() + done, size_t(length - done), off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

QString AppendFile::append(const QByteArray& bytes, qsizetype& done) {
    const int error = writeAll(fd_, bytes, done);
    return error ? appendReason(error) : QString();
}

QString AppendFile::truncate(qint64 size) {
    return ::ftruncate(fd_, off_t(size)) == 0 ? QString() : appendReason(errno);
}

QString AppendFile::sync() { return ::fsync(fd_) == 0 ? QString() : appendReason(errno); }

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
