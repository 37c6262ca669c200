#include <QFile>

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
    EXPECT_EQ(dialogs.texts("message"), QStringList());
    EXPECT_EQ(dialogs.texts("error"), QStringList());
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
