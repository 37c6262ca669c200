#pragma once

#include <QDateTime>
#include <QString>

// Appends "<stamp>;<text>" and a CR LF to the log file, control characters escaped so that the
// line stays one line; any failure of the file is ignored.
void WriteLog(const QString& fileName, const QString& stamp, const QString& text);

// The log's time stamp: "YYYY_MM_DD_hh_mm".
QString logStamp(const QDateTime& when = QDateTime::currentDateTime());
