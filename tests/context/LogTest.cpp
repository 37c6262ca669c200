/*
 * Tests WriteLog, which appends one "stamp;text" line ending in CRLF per entry, and logStamp. The
 * cases cover single and batch calls, a file size limit hit partway through, open failures
 * returned as a reason string, refusal of links, FIFOs and devices, a read-only file, escaping of
 * control characters and the stamp format. Calls that might block or need lower rights run through
 * runInChild and runUnprivileged.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "context/Log.h"
#include "support/Restricted.h"

namespace {

// Returning "(missing)" instead of an empty array lets an expectation tell a missing file from an
// empty one.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

}  // namespace

// The statement is written as UTF-8 with its doubled quote left as it is, after the stamp and a
// ';'.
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
    // A null text still produces a line: the stamp, ';' and CRLF.
    WriteLog(path, QStringLiteral("2024_03_05_07_09"), QString());
    EXPECT_EQ(
        contents(path),
        QByteArray("2024_03_05_07_08;first\r\n2024_03_05_07_08;second\r\n2024_03_05_07_09;\r\n"));
}

TEST(WriteLog, ManyLinesGoInOneCallInTheirOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korvel.log"));
    WriteLog(path, QStringLiteral("2024_03_05_07_08"), QStringLiteral("first"));
    WriteLog(path, {{QStringLiteral("2024_03_05_07_08"), QStringLiteral("second")},
                    {QStringLiteral("2024_03_05_07_09"), QStringLiteral("third")}});
    // An empty batch adds nothing, so the file keeps exactly three lines.
    WriteLog(path, {});
    EXPECT_EQ(contents(path), QByteArray("2024_03_05_07_08;first\r\n2024_03_05_07_08;second\r\n"
                                         "2024_03_05_07_09;third\r\n"));
}

TEST(WriteLog, ADiskThatFillsUpLeavesOnlyWholeLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korvel.log"));
    const QString stamp = QStringLiteral("2024_03_05_07_08");
    const QByteArray kept("2024_03_05_07_08;kept\r\n");
    WriteLog(path, stamp, QStringLiteral("kept"));
    {
        // kept is 23 bytes, so the limit is 53 bytes and leaves 30 bytes of room. The update line
        // needs 16 + 1 + 38 + 2 = 57 bytes, so none of it may appear.
        FileSizeLimit full(rlim_t(kept.size()) + 30);  // room for one short line and a part
        WriteLog(path, stamp, QStringLiteral("update TZAKAZ set FKOLVO=5 where _ID=1"));
        EXPECT_EQ(contents(path), kept);
        // In the batch, "a" takes 20 bytes and leaves 10, which is too few for the second line.
        // Only the whole first line is kept, with no partial bytes of the second.
        WriteLog(path,
                 {{stamp, QStringLiteral("a")}, {stamp, QStringLiteral("too long for the room")}});
        EXPECT_EQ(contents(path), kept + "2024_03_05_07_08;a\r\n");
    }
    // Once the limit's scope ends, writing works again and appends right after the last whole
    // line.
    WriteLog(path, stamp, QStringLiteral("rollback"));
    EXPECT_EQ(contents(path), kept + "2024_03_05_07_08;a\r\n2024_03_05_07_08;rollback\r\n");
}

// A missing parent folder and a folder sitting at the log's path each return their own reason. The
// check at 390 shows that WriteLog does not create the missing folder.
TEST(WriteLog, AFileThatCannotBeOpenedTellsWhy) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("korvel.log"));
    EXPECT_EQ(WriteLog(dir.filePath(QStringLiteral("missing/korvel.log")),
                       QStringLiteral("2024_03_05_07_08"), QStringLiteral("lost")),
              QStringLiteral("нет такого файла или папки"));
    EXPECT_EQ(WriteLog(dir.filePath(QStringLiteral("korvel.log")),
                       QStringLiteral("2024_03_05_07_08"), QStringLiteral("lost")),
              QStringLiteral("это папка"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing"))));
}

// Only a regular file takes the lines: a link at the log's place is not followed (whatever it
// leads to), and a FIFO or a device is refused at once, with or without a reader. Each case runs
// in a child that is ended if it waits.
TEST(WriteLog, OnlyARegularFileIsOpenedAndNothingWaits) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korvel.log"));
    const QString settings = dir.filePath(QStringLiteral("korvel_l.ini"));
    const QByteArray kept("[DB]\r\npath=korvel.db\r\n");
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    // In the FIFO-with-reader case the read end must stay open while the child writes, so it is
    // closed only after the check. O_NONBLOCK keeps this open from waiting for a writer.
    int reader = -1;
    const auto fifo = [&] { ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0666), 0); };
    const Case cases[] = {
        {"FIFO without a reader", fifo, "это не файл"},
        {"FIFO with a reader",
         [&] {
             fifo();
             reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
             ASSERT_GE(reader, 0);
         },
         "это не файл"},
        {"link to the settings file", [&] { ASSERT_TRUE(QFile::link(settings, path)); },
         "это ссылка, а не файл"},
        {"link to a missing file",
         [&] { ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere.log")), path)); },
         "это ссылка, а не файл"},
        {"link to a device", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), path)); },
         "это ссылка, а не файл"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same state: the previous case's link or FIFO is removed and
        // the settings file is rewritten, so the link-to-settings case can detect any write made
        // through the link.
        QFile::remove(path);
        QFile settingsFile(settings);
        ASSERT_TRUE(settingsFile.open(QIODevice::WriteOnly));
        settingsFile.write(kept);
        settingsFile.close();
        c.make();
        const QString reason = QString::fromUtf8(c.reason);
        // The child returns 0 only if the reason matches, and the 10 bounds how long it may run.
        EXPECT_EQ(runInChild(
                      [&] {
                          return WriteLog(path, QStringLiteral("2024_03_05_07_08"),
                                          QStringLiteral("lost")) == reason
                                     ? 0
                                     : 1;
                      },
                      10),
                  0);
        if (reader >= 0) ::close(reader);
        reader = -1;
        EXPECT_EQ(contents(settings), kept);
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("elsewhere.log"))));
        // No case may leave a regular file at the log's path in place of the link or FIFO.
        EXPECT_FALSE(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
    }
}

TEST(WriteLog, AReadOnlyFileGetsNoLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korvel.log"));
    WriteLog(path, QStringLiteral("2024_03_05_07_08"), QStringLiteral("kept"));
    // The file becomes read-only for everyone, and other users keep only execute rights on the
    // folder.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ExeOther);
    // 1: the child could not even read the file, so the check would prove nothing.
    EXPECT_EQ(runUnprivileged([&] {
                  if (!QFile(path).open(QIODevice::ReadOnly)) return 1;
                  WriteLog(path, QStringLiteral("2024_03_05_07_09"), QStringLiteral("lost"));
                  return 0;
              }),
              0);
    EXPECT_EQ(contents(path), QByteArray("2024_03_05_07_08;kept\r\n"));
}

TEST(WriteLog, ControlCharactersAreEscapedSoEveryCallIsOneLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korvel.log"));
    WriteLog(path, QStringLiteral("2024_03_05_07_08"),
             QString::fromUtf8("VALUES ('Колос\r\n2024_03_05_07_08;DELETE FROM TZAKAZ', "
                               "'a\nb\rc\td\x01"
                               "e\x7f\u0085\u2028 C:\\new')"));
    EXPECT_EQ(contents(path),
              QByteArray("2024_03_05_07_08;VALUES ('Колос\\r\\n2024_03_05_07_08;DELETE FROM "
                         "TZAKAZ', 'a\\nb\\rc\\td\\u0001e\\u007F\\u0085\\u2028 C:\\\\new')\r\n"));
}

// Seconds are dropped, so 07:08:59 gives 07_08, and every field is zero-padded: midnight gives
// 00_00.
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
