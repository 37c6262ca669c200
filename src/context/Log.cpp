#include "context/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <iterator>

namespace {

// One call is one line: line breaks, other control characters and line separators are written
// as escapes, and so is the backslash that starts an escape.
QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        switch (ch.unicode()) {
            case '\\':
                out += QLatin1String("\\\\");
                break;
            case '\n':
                out += QLatin1String("\\n");
                break;
            case '\r':
                out += QLatin1String("\\r");
                break;
            case '\t':
                out += QLatin1String("\\t");
                break;
            default:
                if (ch.category() == QChar::Other_Control ||
                    ch.category() == QChar::Separator_Line ||
                    ch.category() == QChar::Separator_Paragraph)
                    out += QLatin1String("\\u") + QString::number(ch.unicode(), 16)
                                                      .toUpper()
                                                      .rightJustified(4, QLatin1Char('0'));
                else
                    out += ch;
        }
    }
    return out;
}

}  // namespace

void WriteLog(const QString& fileName, const std::vector<LogLine>& lines) {
    if (lines.empty()) return;
    QByteArray bytes;
    std::vector<qsizetype> lineEnds;
    for (const LogLine& line : lines) {
        bytes +=
            (escaped(line.stamp) + QLatin1Char(';') + escaped(line.text) + QStringLiteral("\r\n"))
                .toUtf8();
        lineEnds.push_back(bytes.size());
    }
    const int fd = ::open(QFile::encodeName(fileName).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return;
    const off_t start = ::lseek(fd, 0, SEEK_END);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        done += written;
    }
    if (done < bytes.size() && start >= 0) {
        // Cut a torn line off, so that the next line does not continue it.
        const auto whole = std::upper_bound(lineEnds.cbegin(), lineEnds.cend(), done);
        ::ftruncate(fd, start + (whole == lineEnds.cbegin() ? 0 : *std::prev(whole)));
    }
    ::close(fd);
}

void WriteLog(const QString& fileName, const QString& stamp, const QString& text) {
    WriteLog(fileName, {{stamp, text}});
}

QString logStamp(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyy_MM_dd_HH_mm"));
}
