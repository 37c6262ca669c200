#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>

#include "ShellFixture.h"

namespace {

const char* const kIndexes[] = {"IDOCUMENT_DATE", "IRABOTA_DATE", "IRASCEN_TOVAR", "IZAKAZ_DATE"};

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
    EXPECT_EQ(indexesInFile(), (QStringList{"IDOCUMENT_DATE", "IRASCEN_TOVAR", "IZAKAZ_DATE"}));
    ASSERT_EQ(dialogs.texts("progress").size(), 1);
    EXPECT_TRUE(dialogs.texts("progress")[0].startsWith("Создаются индексы базы данных"));
    EXPECT_EQ(dialogs.texts("message"), QStringList());
    EXPECT_EQ(dialogs.texts("error"), QStringList());
}

// File permissions do not bind root, so the login runs in a child process that drops to an
// unprivileged user and reports what it saw.
TEST_F(LoginIndexesTest, AReadOnlyFileLogsInWithoutThem) {
    dropIndexes();
    ASSERT_TRUE(
        QFile::setPermissions(db.path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const auto everyoneReads =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(db.dir(), everyoneReads));
    ASSERT_TRUE(QFile::setPermissions(work.path(), everyoneReads));
    auto f = open();
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(2);
        const bool in = login(*f, QString::fromLatin1(kDefault));
        const QByteArray seen = (in ? QByteArray("logged in;") : QByteArray("refused;")) +
                                dialogs.texts("progress").join('|').toUtf8() + ';' +
                                dialogs.texts("message").join('|').toUtf8();
        _exit(write(report[1], seen.constData(), size_t(seen.size())) == seen.size() ? 0 : 3);
    }
    close(report[1]);
    char buffer[512];
    const ssize_t n = read(report[0], buffer, sizeof buffer);
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(QByteArray(buffer, int(std::max<ssize_t>(n, 0))), QByteArray("logged in;;"));
    EXPECT_EQ(indexesInFile(), QStringList());
}
