#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

#include "data/WholeFile.h"

// A line of the log: its time stamp and its text.
struct LogLine {
    QString stamp;
    QString text;
};

// Appends a line as the log holds it, in UTF-8: "<stamp>;<text>" and a CR LF, control characters,
// line separators and the backslash escaped so that it stays one line.
void appendLogLine(QByteArray& lines, const QString& stamp, const QString& text);

// The log file open for appending. Only a regular file is opened (created when missing): a link
// at the last component is not followed, and a FIFO or a device is refused without waiting on it.
class LogFile {
  public:
    explicit LogFile(const QString& fileName);

    // Why the file is not open or the last change failed, in the operator's words; empty while
    // all went well.
    const QString& failure() const { return failure_; }
    qint64 size() const { return file_.size(); }
    // The bytes from the offset on, at most `length`; fewer when the file ends or cannot be read.
    QByteArray read(qint64 offset, qint64 length) const { return file_.read(offset, length); }
    // Appends whole lines (appendLogLine). A write that fails part way (a full disk) leaves the
    // file ending after the last whole line. Returns whether every line went in.
    bool append(const QByteArray& lines);
    // Cuts the file back to the size.
    bool truncate(qint64 size);
    // Puts what was appended on the disk.
    bool sync();

  private:
    // Keeps the failure of a change, if there is one; returns whether the change went well.
    bool succeeded(const QString& failure);

    AppendFile file_;
    QString failure_;
};

// Appends each line, opening the file once. Returns why the lines are not in the log in the
// operator's words, empty when they are.
QString WriteLog(const QString& fileName, const std::vector<LogLine>& lines);
QString WriteLog(const QString& fileName, const QString& stamp, const QString& text);

// The log's time stamp: "YYYY_MM_DD_hh_mm".
QString logStamp(const QDateTime& when = QDateTime::currentDateTime());
