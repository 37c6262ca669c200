#include "app/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>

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

// Plain open, append and close for every line: the grid write logs each order statement, and a
// file object would add status and seek calls to each.
void WriteLog(const QString& fileName, const QString& stamp, const QString& text) {
    const QByteArray line =
        (escaped(stamp) + QLatin1Char(';') + escaped(text) + QStringLiteral("\r\n")).toUtf8();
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
