/*
 * Checks that DatabaseError sorts SQLite failures into kinds, each with SQLite's own message. The
 * cases are a lock held by another connection, a read-only connection, a page cap, a trigger's
 * abort, a mismatched parameter count and a file size limit hit while the file grows. It also
 * checks the operator's wording for a lock met during a list query.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFileInfo>
#include <functional>

#include "data/DatabaseError.h"
#include "data/Dataset.h"
#include "support/Restricted.h"
#include "support/TestDb.h"

TEST(DatabaseError, TellsTheFailuresOfTheFileApart) {
    using Kind = DatabaseError::Kind;
    TestDb db;
    Dataset ds(QStringLiteral("Sqlexe"));
    ds.setFileName(db.path());
    // With no busy timeout, a locked file fails at once instead of waiting.
    ds.execSql(QStringLiteral("pragma busy_timeout=0"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.path().toUtf8().constData(), &other), SQLITE_OK);
    // A 200,000-byte blob needs new pages, so the file must grow for the insert to succeed.
    const QString bigRow =
        QStringLiteral("insert into TMAGAZIN (FDESCR, FUD) values (zeroblob(200000), 0)");
    struct Case {
        const char* what;
        std::function<void()> before;
        QString sql;
        Kind kind;
        const char* message;
    };
    const Case cases[] = {
        {"another program holds the file",
         [&] { sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr); },
         QStringLiteral("delete from TRABOTA"), Kind::Locked, "database is locked"},
        {"read-only", [&] { ds.execSql(QStringLiteral("pragma query_only=1")); },
         QStringLiteral("delete from TRABOTA"), Kind::ReadOnly,
         "attempt to write a readonly database"},
        {"no room left in the file",
         [&] {
             // Capping the page count at the current count leaves no room for any new page, which
             // SQLite reports as full.
             ds.execSql(QStringLiteral("pragma max_page_count=") +
                        db.scalar(QStringLiteral("pragma page_count")));
         },
         bigRow, Kind::Full, "database or disk is full"},
        {"refused by the database",
         [&] {
             db.exec(
                 QStringLiteral("create trigger no before insert on TRABOTA "
                                "begin select raise(abort, 'nein'); end"));
         },
         QStringLiteral("insert into TRABOTA (FRAB) values (1)"), Kind::Other, "nein"},
        {"a value too many", [] {}, QStringLiteral("delete from TRABOTA where ?"), Kind::Refused,
         "The statement has 1 parameters, 0 values were given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        try {
            ds.execSql(c.sql);
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.message().toStdString(), c.message);
        }
        // Each case undoes everything any case sets: the other connection's lock, read-only mode
        // and the page cap. The next case therefore starts from a writable, unlocked file.
        sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
        ds.execSql(QStringLiteral("pragma query_only=0"));
        ds.execSql(QStringLiteral("pragma max_page_count=1000000"));
    }
    sqlite3_close(other);

    // A disk that fills up while the file grows.
    try {
        // The limit equals the file's current size, so the operating system refuses the growth.
        // This is reported as a disk failure, unlike the page cap above.
        FileSizeLimit full(rlim_t(QFileInfo(db.path()).size()));
        ds.execSql(bigRow);
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.kind(), Kind::Disk);
    }
}

// A list read while another program holds the file fails as held, in the operator's words too.
TEST(DatabaseError, AReadOfAHeldFileTellsTheLock) {
    TestDb db;
    Dataset list(QStringLiteral("Sqlmagazin"));
    list.setFileName(db.path());
    list.execSql(QStringLiteral("pragma busy_timeout=0"));
    // This query runs before the lock is taken, so the later failure can come only from the held
    // file.
    list.query(QStringLiteral("select count(*) from TMAGAZIN"));  // the tables are known
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.path().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        list.query(QStringLiteral("select FDESCR, FUD + 1 from TMAGAZIN"));
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message().toStdString(), "database is locked");
        // databaseCause turns the lock into the operator's text.
        EXPECT_EQ(databaseCause(e), QStringLiteral("База данных занята другой программой"));
    }
    sqlite3_close(other);
}
