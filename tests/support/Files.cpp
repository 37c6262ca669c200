/*
 * Reads and writes whole files for tests: an unreadable file reads as empty bytes, and a failed
 * write fails the test.
 */
#include "support/Files.h"

#include <gtest/gtest.h>

#include <QFile>

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                f.write(bytes) == bytes.size() && f.flush())
        << path.toStdString();
}
