/*
 * Checks the error texts a Dataset raises when it cannot do what it is asked. The cases cover
 * operations on a closed dataset, statements SQLite rejects, a file that is missing or is not a
 * database, and a file briefly locked by another connection. Each failure is read through
 * databaseErrorOf, and each expected text puts the dataset's name, then " : ", then the cause.
 * LockHolder runs a second SQLite connection on its own thread, so that the locking case overlaps
 * a statement of the Dataset under test.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "data/Dataset.h"
#include "support/Expect.h"
#include "support/TestDb.h"

namespace {

// Wraps QString::fromUtf8 so the Cyrillic and quoted literals in the expectations stay short.
QString u(const char* text) { return QString::fromUtf8(text); }

// Another connection that takes an exclusive lock on the file and releases it after a moment.
class LockHolder {
  public:
    // The constructor returns only once the other connection holds its exclusive lock, so whatever
    // the test runs next meets a locked file; the lock lasts about 300 ms from then.
    explicit LockHolder(const QString& path) {
        std::promise<void> locked;
        std::future<void> ready = locked.get_future();
        // The promise is moved in because it cannot be copied, and the lambda is mutable because
        // set_value is not a const member of std::promise.
        thread_ = std::thread([path, locked = std::move(locked)]() mutable {
            sqlite3* db = nullptr;
            sqlite3_open(path.toUtf8().constData(), &db);
            sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
            // Signalled after BEGIN EXCLUSIVE has run, so the wait at the end of the constructor
            // covers the lock being taken.
            locked.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        ready.wait();
    }
    // Joining keeps a LockHolder alive until the lock is committed and the connection closed, so
    // the next block starts on a free file.
    ~LockHolder() { thread_.join(); }

  private:
    std::thread thread_;
};

}  // namespace

TEST(DatasetErrors, MovingWalkingOrLocatingAClosedDatasetFails) {
    TestDb db;
    Dataset ds(QStringLiteral("SqlZAKAZ"));
    ds.setFileName(db.path());
    // Each operation is paired with its name, so a failed expectation says which operation did not
    // report the inactive state.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"first", [&] { ds.first(); }},
        {"next", [&] { ds.next(); }},
        {"last", [&] { ds.last(); }},
        {"moveTo", [&] { ds.moveTo(0); }},
        {"locate", [&] { ds.locate(QStringLiteral("_ID"), 1, CaseInsensitive); }},
        {"edit", [&] { ds.edit(); }},
        {"append", [&] { ds.append(); }},
        {"applyUpdates", [&] { ds.applyUpdates(); }},
    };
    const QString inactive = u("SqlZAKAZ : Operation cannot be performed on an inactive dataset");
    for (const auto& [name, operation] : operations)
        EXPECT_EQ(databaseErrorOf(operation), inactive) << name;

    // Opening and then closing shows that close returns the dataset to its never-opened state:
    // every operation fails the same way and no rows remain.
    ds.query(QStringLiteral("select * from TZAKAZ"));
    ds.close();
    for (const auto& [name, operation] : operations)
        EXPECT_EQ(databaseErrorOf(operation), inactive) << name;
    EXPECT_EQ(ds.recordCount(), 0);
}

TEST(DatasetErrors, RejectedStatementsCarrySQLiteMessageAfterTheDatasetName) {
    TestDb db;
    Dataset ds(QStringLiteral("Sqlexe"));
    ds.setFileName(db.path());
    // Key 1 is inserted first so that the "constraint" case below collides with it.
    ds.execSql(QStringLiteral("INSERT INTO TTRANSPORT (_ID) VALUES (?)"), {1});
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* error;
    };
    // The "values missing" text is the dataset's own parameter count check rather than SQLite's,
    // and a whitespace-only statement runs without any error.
    const Case cases[] = {
        {"missing table", [&] { ds.query(QStringLiteral("select * from TNOPE")); },
         "Sqlexe : no such table: TNOPE"},
        {"missing column", [&] { ds.query(QStringLiteral("select FNOPE from TZAKAZ")); },
         "Sqlexe : no such column: FNOPE"},
        {"syntax", [&] { ds.execSql(QStringLiteral("INSRT INTO TZAKAZ (FUD) VALUES (0)")); },
         "Sqlexe : near \"INSRT\": syntax error"},
        {"constraint",
         [&] { ds.execSql(QStringLiteral("INSERT INTO TTRANSPORT (_ID) VALUES (?)"), {1}); },
         "Sqlexe : UNIQUE constraint failed: TTRANSPORT._ID"},
        {"values missing",
         [&] { ds.execSql(QStringLiteral("UPDATE TZAKAZ SET FUD = ? WHERE _ID = ?"), {1}); },
         "Sqlexe : The statement has 2 parameters, 1 values were given"},
        {"empty statement", [&] { ds.execSql(QStringLiteral("  ")); }, "(no error)"},
    };
    for (const Case& c : cases) EXPECT_EQ(databaseErrorOf(c.run), u(c.error)) << c.what;
    // None of the failed queries leaves the dataset open.
    EXPECT_FALSE(ds.active());
}

TEST(DatasetErrors, AMissingFileFailsTheFirstStatementAndIsNotCreated) {
    QTemporaryDir dir;
    // The second path lies in a subdirectory that does not exist, so both a missing file and a
    // missing directory are tried.
    for (const QString& path : {dir.filePath(QStringLiteral("korvel.db")),
                                dir.filePath(QStringLiteral("no/korvel.db"))}) {
        Dataset ds(QStringLiteral("Sqlmagazin"));
        ds.setFileName(path);
        // The expected text quotes the path in guillemets, followed by the system's localized
        // no-such-file message.
        const QString missing =
            QStringLiteral("Sqlmagazin : «%1»: нет такого файла или папки").arg(path);
        EXPECT_EQ(databaseErrorOf([&] { ds.query(QStringLiteral("select * from TMAGAZIN")); }),
                  missing);
        EXPECT_EQ(databaseErrorOf([&] { ds.execSql(QStringLiteral("DELETE FROM TRABOTA")); }),
                  missing);
        EXPECT_FALSE(ds.active());
    }
    // An empty directory shows that neither the query nor execSql created the file or the
    // subdirectory.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(DatasetErrors, AFileThatIsNotADatabaseFailsWithSQLiteMessage) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korvel.db"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One hundred copies of a 20-byte text make a 2000-byte file, which is not empty yet does not
    // begin with SQLite's header.
    file.write(QByteArray("[DB]\nPath=korvel.db\n").repeated(100));
    file.close();
    Dataset ds(QStringLiteral("Sqlmagazin"));
    ds.setFileName(path);
    EXPECT_EQ(databaseErrorOf([&] { ds.query(QStringLiteral("select * from TMAGAZIN")); }),
              u("Sqlmagazin : file is not a database"));
}

TEST(DatasetErrors, AShortLockByAnotherProgramMakesStatementsWait) {
    TestDb db;
    Dataset ds(QStringLiteral("SqlTRANSPORT"));
    ds.setFileName(db.path());
    {
        LockHolder lock(db.path());
        // The query waits out the roughly 300 ms lock and succeeds; "(no error)" is the text the
        // checks expect when nothing is thrown.
        EXPECT_EQ(databaseErrorOf([&] { ds.query(QStringLiteral("select * from TTRANSPORT")); }),
                  u("(no error)"));
    }
    {
        LockHolder lock(db.path());
        EXPECT_EQ(databaseErrorOf([&] {
                      ds.execSql(QStringLiteral("INSERT INTO TTRANSPORT (FDESCR) VALUES (?)"),
                                 {u("Газель")});
                  }),
                  u("(no error)"));
    }
    // The single row shows that the insert made under the second lock went through exactly once.
    EXPECT_EQ(db.count(QStringLiteral("TTRANSPORT")), 1);
}
