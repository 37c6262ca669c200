/*
 * Tests WriteLog and logStamp. Each WriteLog call appends one line, made of the stamp, a
 * semicolon, the text and CRLF, to the file at the given path. The tests run in a temporary folder
 * and cover a new file, repeated appends, paths that cannot be opened, a read-only file, and the
 * minute-precision stamp format.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/Log.h"

namespace {

// Returns the sentinel "(missing)" when the file cannot be opened, so a file that was never
// created fails the comparison instead of matching empty content.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

}  // namespace

// The text is written as UTF-8 bytes, unchanged: the doubled apostrophe stays doubled and the line
// ends with CRLF.
TEST(WriteLog, TheFirstCallCreatesTheFileWithOneLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korvel.log"));
    WriteLog(path, QStringLiteral("2024_03_05_07_08"),
             QString::fromUtf8("INSERT INTO TZAKAZ (FMAGAZIND) VALUES ('Кафе Д''Артаньян')"));
    EXPECT_EQ(
        contents(path),
        QByteArray(
            "2024_03_05_07_08;INSERT INTO TZAKAZ (FMAGAZIND) VALUES ('Кафе Д''Артаньян')\r\n"));
}

TEST(WriteLog, LinesAreAppendedInCallOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korvel.log"));
    WriteLog(path, QStringLiteral("2024_03_05_07_08"), QStringLiteral("first"));
    WriteLog(path, QStringLiteral("2024_03_05_07_08"), QStringLiteral("second"));
    // An empty text still produces a line, with the stamp, the semicolon and CRLF.
    WriteLog(path, QStringLiteral("2024_03_05_07_09"), QString());
    EXPECT_EQ(
        contents(path),
        QByteArray("2024_03_05_07_08;first\r\n2024_03_05_07_08;second\r\n2024_03_05_07_09;\r\n"));
}

// One path has a parent folder that does not exist; the other names a folder, so neither can be
// opened as a file for writing.
TEST(WriteLog, AFileThatCannotBeOpenedIsIgnored) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("korvel.log"));
    for (const QString& path : {dir.filePath(QStringLiteral("missing/korvel.log")),
                                dir.filePath(QStringLiteral("korvel.log"))})
        EXPECT_NO_THROW(WriteLog(path, QStringLiteral("2024_03_05_07_08"), QStringLiteral("lost")));
    // WriteLog does not create the missing parent folder.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing"))));
}

TEST(WriteLog, AReadOnlyFileGetsNoLine) {
    // Root can write to a file whatever its mode bits say, so the check would prove nothing there.
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korvel.log"));
    WriteLog(path, QStringLiteral("2024_03_05_07_08"), QStringLiteral("kept"));
    // Owner-read only, so the next append cannot open the file for writing.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    EXPECT_NO_THROW(WriteLog(path, QStringLiteral("2024_03_05_07_09"), QStringLiteral("lost")));
    // The line written before the mode change survives, and the refused line was not added.
    EXPECT_EQ(contents(path), QByteArray("2024_03_05_07_08;kept\r\n"));
}

// Seconds are dropped, not rounded: 07:08:59 gives 07_08, and every field is zero-padded to two
// digits.
TEST(WriteLog, StampIsYearMonthDayHourMinuteZeroPadded) {
    struct Case {
        QDateTime when;
        const char* stamp;
    };
    for (const Case& c : {Case{QDateTime(QDate(2024, 3, 5), QTime(7, 8, 59)), "2024_03_05_07_08"},
                          Case{QDateTime(QDate(2024, 12, 31), QTime(23, 59)), "2024_12_31_23_59"},
                          Case{QDateTime(QDate(2025, 1, 1), QTime(0, 0)), "2025_01_01_00_00"}})
        EXPECT_EQ(logStamp(c.when).toStdString(), c.stamp);
}
