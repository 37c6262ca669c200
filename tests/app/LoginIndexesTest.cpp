#include <sqlite3.h>

#include <QFile>
#include <chrono>
#include <iterator>
#include <thread>

#include "support/Restricted.h"
#include "support/ShellFixture.h"

namespace {

const char* const kIndexes[] = {"IDOCUMENT_DATE", "IRABOTA_DATE", "IRASCEN_TOVAR",
                                "IRASKLAD_TOVAR", "IZAKAZ_DATE",  "IZAKAZ_DELETED"};

}  // namespace

class LoginIndexesTest : public ShellTest {
  protected:
    // The file as an older installation made it: the tables without the indexes.
    void dropIndexes() {
        for (const char* index : kIndexes) db.exec(QStringLiteral("drop index ") + index);
    }

    static QString notMade(const QString& reason) {
        return QStringLiteral(
                   "Индексы базы данных не созданы (%1). Программа работает и без них, но заявки "
                   "и документы большой базы находятся медленнее. Индексы будут созданы при "
                   "следующем входе.")
            .arg(reason);
    }

    // Another program's connection in the middle of a read: it holds the file's shared lock
    // until finish().
    class Reader {
      public:
        explicit Reader(const QString& path) {
            sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_prepare_v2(db_, "select * from sqlite_master", -1, &st_, nullptr);
            EXPECT_EQ(sqlite3_step(st_), SQLITE_ROW);
        }
        ~Reader() {
            finish();
            sqlite3_close(db_);
        }
        void finish() {
            sqlite3_finalize(st_);
            st_ = nullptr;
        }

      private:
        sqlite3* db_ = nullptr;
        sqlite3_stmt* st_ = nullptr;
    };

    QStringList indexesInFile() {
        const QString names = db.scalar(
            "select group_concat(name, ',') from "
            "(select upper(name) as name from sqlite_master where type = 'index' order by 1)");
        return names.isEmpty() ? QStringList() : names.split(',');
    }
};

TEST_F(LoginIndexesTest, AFileWithoutTheIndexesGetsThemAtTheLogin) {
    dropIndexes();
    db.exec("drop table TRABOTA");  // its index cannot be made; the others still are
    auto f = open();
    ASSERT_TRUE(login(*f, QString::fromLatin1(kDefault)));
    EXPECT_EQ(indexesInFile(), (QStringList{"IDOCUMENT_DATE", "IRASCEN_TOVAR", "IRASKLAD_TOVAR",
                                            "IZAKAZ_DATE", "IZAKAZ_DELETED"}));
    ASSERT_EQ(dialogs.steps.size(), 1);
    EXPECT_TRUE(dialogs.steps[0].startsWith("Создаются индексы базы данных"));
    EXPECT_EQ(dialogs.texts("message"),
              QStringList{notMade(QStringLiteral("no such table: main.TRABOTA"))});
    EXPECT_EQ(dialogs.texts("error"), QStringList());
}

// Another program reading the file holds the writer off: the login waits for it as the datasets
// do and builds every index once the reader is done.
TEST_F(LoginIndexesTest, TheLoginWaitsForAReaderToFinish) {
    dropIndexes();
    Reader reader(db.path());
    std::thread done([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        reader.finish();
    });
    auto f = open();
    const bool loggedIn = login(*f, QString::fromLatin1(kDefault));
    done.join();
    ASSERT_TRUE(loggedIn);
    EXPECT_EQ(indexesInFile(), QStringList(std::begin(kIndexes), std::end(kIndexes)));
    EXPECT_EQ(dialogs.texts("message"), QStringList());
}

// A reader that stays longer than the wait: the login goes on without the indexes, says so
// once, and the next login builds them.
TEST_F(LoginIndexesTest, IndexesNotMadeAreToldOnceAndMadeAtTheNextLogin) {
    dropIndexes();
    {
        Reader reader(db.path());
        auto f = open();
        ASSERT_TRUE(login(*f, QString::fromLatin1(kDefault)));
        EXPECT_EQ(indexesInFile(), QStringList());
        EXPECT_EQ(dialogs.texts("message"),
                  QStringList{notMade(QStringLiteral("database is locked"))});
        EXPECT_TRUE(f->state.LoggedIn);
        reader.finish();
    }
    dialogs.shown.clear();
    auto f = open();
    ASSERT_TRUE(login(*f, QString::fromLatin1(kDefault)));
    EXPECT_EQ(indexesInFile(), QStringList(std::begin(kIndexes), std::end(kIndexes)));
    EXPECT_EQ(dialogs.texts("message"), QStringList());
}

// File permissions do not bind root, so the login runs in a child process that drops to an
// unprivileged user; it reports whether it logged in and whether it showed progress or a message.
TEST_F(LoginIndexesTest, AReadOnlyFileLogsInWithoutThem) {
    dropIndexes();
    ASSERT_TRUE(
        QFile::setPermissions(db.path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const auto everyoneReads =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(db.dir(), everyoneReads));
    ASSERT_TRUE(QFile::setPermissions(work.path(), everyoneReads));
    auto f = open();
    enum { LoggedIn = 1, ShowedProgress = 2, ShowedMessage = 4 };
    const int seen = runUnprivileged([&] {
        return (login(*f, QString::fromLatin1(kDefault)) ? LoggedIn : 0) |
               (dialogs.steps.isEmpty() ? 0 : ShowedProgress) |
               (dialogs.texts("message").isEmpty() ? 0 : ShowedMessage);
    });
    EXPECT_EQ(seen, LoggedIn);
    EXPECT_EQ(indexesInFile(), QStringList());
}
