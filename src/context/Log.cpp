#include "context/Log.h"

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

}  // namespace

void appendLogLine(QByteArray& lines, const QString& stamp, const QString& text) {
    appendEscaped(lines, stamp);
    lines += ';';
    appendEscaped(lines, text);
    lines += "\r\n";
}

LogFile::LogFile(const QString& fileName) : failure_(file_.open(fileName)) {}

bool LogFile::succeeded(const QString& failure) {
    if (failure.isEmpty()) return true;
    failure_ = failure;
    return false;
}

bool LogFile::append(const QByteArray& lines) {
    if (!file_.isOpen()) return false;
    const qint64 start = file_.size();
    qsizetype done = 0;
    if (succeeded(file_.append(lines, done))) return true;
    // Cut a torn line off, so that the next line does not continue it; the write's failure is
    // the one kept.
    const qsizetype whole = done > 0 ? lines.lastIndexOf('\n', done - 1) + 1 : 0;
    if (start >= 0) file_.truncate(start + whole);
    return false;
}

bool LogFile::truncate(qint64 size) { return file_.isOpen() && succeeded(file_.truncate(size)); }

bool LogFile::sync() { return file_.isOpen() && succeeded(file_.sync()); }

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
