#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

// A line of the log: its time stamp and its text.
struct LogLine {
    QString stamp;
    QString text;
};

// Appends each line as "<stamp>;<text>" and a CR LF, control characters escaped so that it stays
// one line, opening the file once. A line is in the file whole or not at all: a write that fails
// part way (a full disk) leaves the file ending after the last whole line. Any failure of the
// file is ignored.
void WriteLog(const QString& fileName, const std::vector<LogLine>& lines);
void WriteLog(const QString& fileName, const QString& stamp, const QString& text);

// The log's time stamp: "YYYY_MM_DD_hh_mm".
QString logStamp(const QDateTime& when = QDateTime::currentDateTime());
