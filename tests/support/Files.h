#pragma once

#include <QByteArray>
#include <QString>

// The whole file's bytes; nothing when it cannot be read.
QByteArray readAll(const QString& path);

// Writes a file whole, created or written over; the test fails when it cannot.
void writeAll(const QString& path, const QByteArray& bytes);
