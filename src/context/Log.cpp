#include "context/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

#include "data/WholeFile.h"

namespace {

// Control characters (C0, DEL and C1), the line and paragraph separators, and the backslash that
// starts an escape.
bool needsEscape(char16_t ch) {
    return ch < 0x20 || ch == u'\\' || (ch >= 0x7f && ch <= 0x9f) || ch == 0x2028 || ch == 0x2029;
}

QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar qch : text) {
        const char16_t ch = qch.unicode();
        if (!needsEscape(ch)) {
            out += qch;
            continue;
        }
        switch (ch) {
            case u'\\':
                out += QLatin1String("\\\\");
                break;
            case u'\n':
                out += QLatin1String("\\n");
                break;
            case u'\r':
                out += QLatin1String("\\r");
                break;
            case u'\t':
                out += QLatin1String("\\t");
                break;
            default:
                out += QLatin1String("\\u") +
                       QString::number(ch, 16).toUpper().rightJustified(4, QLatin1Char('0'));
        }
    }
    return out;
}

// The text in UTF-8, escaped only when it holds something to escape: most texts go as they are.
void appendEscaped(QByteArray& out, const QString& text) {
    for (const QChar ch : text)
        if (needsEscape(ch.unicode())) {
            out += escaped(text).toUtf8();
            return;
        }
    out += text.toUtf8();
}

// The reason in the operator's words; a link and anything but a regular file are named as such.
QString logReason(int error) {
    switch (error) {
        case ELOOP:
            return QStringLiteral("это ссылка, а не файл");
        case ENXIO:
        case ENODEV:
            return QStringLiteral("это не файл");
        default:
            return systemReason(error);
    }
}

}  // namespace

void appendLogLine(QByteArray& lines, const QString& stamp, const QString& text) {
    appendEscaped(lines, stamp);
    lines += ';';
    appendEscaped(lines, text);
    lines += "\r\n";
}

LogFile::LogFile(const QString& fileName) {
    const QByteArray name = QFile::encodeName(fileName);
    // Without waiting: a FIFO without a reader is refused at once, one with a reader by its kind.
    constexpr int kFlags = O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    fd_ = ::open(name.constData(), O_RDWR | kFlags, 0666);
    if (fd_ < 0 && errno == EACCES) fd_ = ::open(name.constData(), O_WRONLY | kFlags, 0666);
    if (fd_ < 0) {
        failed(errno);
        return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        failed(errno);
    } else if (!S_ISREG(info.st_mode)) {
        failure_ = QStringLiteral("это не файл");
    }
    if (!failure_.isEmpty()) {
        ::close(fd_);
        fd_ = -1;
    }
}

LogFile::~LogFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool LogFile::failed(int error) {
    failure_ = logReason(error);
    return false;
}

qint64 LogFile::size() const {
    struct stat info {};
    return fd_ >= 0 && ::fstat(fd_, &info) == 0 ? qint64(info.st_size) : -1;
}

QByteArray LogFile::read(qint64 offset, qint64 length) const {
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

bool LogFile::append(const QByteArray& lines) {
    if (fd_ < 0) return false;
    const qint64 start = size();
    qsizetype done = 0;
    int error = EIO;
    while (done < lines.size()) {
        const ssize_t n = ::write(fd_, lines.constData() + done, size_t(lines.size() - done));
        if (n > 0) {
            done += n;
        } else if (n == 0 || errno != EINTR) {
            if (n < 0) error = errno;
            break;
        }
    }
    if (done == lines.size()) return true;
    failed(error);
    // Cut a torn line off, so that the next line does not continue it.
    const qsizetype whole = done > 0 ? lines.lastIndexOf('\n', done - 1) + 1 : 0;
    if (start >= 0) ::ftruncate(fd_, off_t(start + whole));
    return false;
}

bool LogFile::truncate(qint64 size) {
    return fd_ >= 0 && (::ftruncate(fd_, off_t(size)) == 0 || failed(errno));
}

bool LogFile::sync() { return fd_ >= 0 && (::fsync(fd_) == 0 || failed(errno)); }

QString WriteLog(const QString& fileName, const std::vector<LogLine>& lines) {
    if (lines.empty()) return {};
    QByteArray bytes;
    for (const LogLine& line : lines) appendLogLine(bytes, line.stamp, line.text);
    LogFile log(fileName);
    log.append(bytes);
    return log.failure();
}

QString WriteLog(const QString& fileName, const QString& stamp, const QString& text) {
    return WriteLog(fileName, {{stamp, text}});
}

QString logStamp(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyy_MM_dd_HH_mm"));
}
