/*
 * Tests the login and the start-up reading around it through the shell fixture. open() builds the
 * window from the settings file and may show start-up errors; login() answers the password box
 * with a typed text, or with nullopt for cancel, and returns whether the login went through. The
 * tests then check the datasets, the lists filled from the staff and recipient tables, the enabled
 * buttons, and the messages and errors recorded by the dialogs. They cover the stored password
 * forms, a missing default password, and database or settings files that cannot be used.
 */
#include <sys/stat.h>

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>
#include <functional>

#include "app/Password.h"
#include "app/SettingsTab.h"
#include "orders/OrderTab.h"
#include "reports/ReportsTab.h"
#include "support/Restricted.h"
#include "support/ShellFixture.h"
#include "widgets/CheckListBox.h"

namespace {

// The hash of "Sdoba" with its memory cost raised to 4 GiB.
constexpr const char* kCostlyHash =
    "$argon2id$v=19$m=4194304,t=2,p=1$c2FsdHNhbHRzYWx0c2FsdA$"
    "8SSOxn5mgQ3EwOXq3vEJ8EDJwPdbpL3lMZd1ZXS0tR8";

// Renders each entry as "[x] " or "[ ] " plus its text, so one list comparison checks both order
// and tick state.
QStringList items(const CheckListBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << (list->checked(i) ? "[x] " : "[ ] ") + list->itemText(i);
    return out;
}

}  // namespace

// Shares the fixture's database file, settings file and recorded dialogs; fill() adds the rows one
// test needs.
class LoginTest : public ShellTest {
  protected:
    // Rows with FUD = 1 are excluded from the lists: the staff row "Уволен" and the recipient
    // "Закрыт" do not appear in the expectations.
    void fill() {
        db.exec(QStringLiteral(
            "insert into TSCHTAT (_ID, FSTRING, FUD, FKTU) values (3, 'Петрова А.', 0, 1.5);"
            "insert into TSCHTAT (_ID, FSTRING, FUD, FKTU) values (1, 'Иванов И.', 0, 1);"
            "insert into TSCHTAT (_ID, FSTRING, FUD, FKTU) values (2, 'Уволен', 1, 1);"
            "insert into TMAGAZIN (_ID, FDESCR, FUD, FINT) values (10, 'Магазин 1', 0, 2);"
            "insert into TMAGAZIN (_ID, FDESCR, FUD, FINT) values (11, ' Колос ', 0, 1);"
            "insert into TMAGAZIN (_ID, FDESCR, FUD, FINT) values (12, 'Магазин 10', 0, 3);"
            "insert into TMAGAZIN (_ID, FDESCR, FUD, FINT) values (13, 'Закрыт', 1, 4);"));
        // Two orders are dated today in ISO form, one live and one with FUD = 1; a third is live
        // but old. Only 'a' is expected in the order dataset.
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        db.exec(QStringLiteral("insert into TZAKAZ (FMAGAZIND, FDATE, FUD) values ('a', ?, 0)"),
                {today});
        db.exec(QStringLiteral("insert into TZAKAZ (FMAGAZIND, FDATE, FUD) values ('b', ?, 1)"),
                {today});
        db.exec(QStringLiteral(
            "insert into TZAKAZ (FMAGAZIND, FDATE, FUD) values ('c', '2001-01-01', 0)"));
    }
};

TEST_F(LoginTest, OpensTheDatabaseAndFillsTheLists) {
    fill();
    // spisok1 ticks recipient 10 and spisok2 ticks recipient 11; there is no spisok3 entry.
    writeIni("[ColColor]\nspisok1=0;10  Магазин 10\nspisok2=0;11  Колос\n");
    auto f = open();
    // Set to an old date before login, so the check further down shows that the login moves it to
    // today.
    f->orders->DateEdit3->setDate(QDate(2001, 1, 1));
    ASSERT_TRUE(login(*f, QString::fromLatin1(kDefault)));
    EXPECT_EQ(dialogs.shown.size(), 1u);  // only the password box
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Введите пароль доступа"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Пароль:"));
    EXPECT_TRUE(f->PageControl1->isTabVisible(f->PageControl1->indexOf(f->TabSheet3)));
    // Staff appear ordered by _ID, 1 before 3, even though row 3 was inserted first, and each
    // entry is shown as id, two spaces, name.
    EXPECT_EQ(items(f->orders->CheckListBox1),
              (QStringList{"[ ] 1  Иванов И.", "[ ] 3  Петрова А."}));
    // "Магазин 1" is part of the marked "Магазин 10", so it counts as marked too.
    EXPECT_EQ(items(f->settings->CheckListBox2),
              (QStringList{"[ ] 11   Колос ", "[x] 10  Магазин 1", "[x] 12  Магазин 10"}));
    // The green list ticks recipient 11 from spisok2. The name keeps its leading and trailing
    // spaces after the two separating spaces.
    EXPECT_EQ(items(f->settings->CheckListBox3),
              (QStringList{"[x] 11   Колос ", "[ ] 10  Магазин 1", "[ ] 12  Магазин 10"}));
    EXPECT_EQ(items(f->settings->CheckListBox4),
              (QStringList{"[ ] 11   Колос ", "[ ] 10  Магазин 1", "[ ] 12  Магазин 10"}));
    // The stored value is kept as read, not rebuilt from the ticked items, which now include
    // "Магазин 1" as well.
    EXPECT_EQ(f->context.settings.YellowList, QStringLiteral("0;10  Магазин 10"));
    // With no spisok3 entry, the blue list value falls back to "0".
    EXPECT_EQ(f->context.settings.BlueList, QStringLiteral("0"));
    EXPECT_EQ(f->db.SqlZAKAZ.recordCount(), 1);  // today's live orders
    EXPECT_EQ(f->db.SqlZAKAZ.field("FMAGAZIND").asText(), QStringLiteral("a"));
    EXPECT_EQ(f->orders->DateEdit3->date(), QDate::currentDate());
    EXPECT_TRUE(f->orders->SpeedButton1->isEnabled());
    EXPECT_TRUE(f->reports->SpeedButton5->isEnabled());
    EXPECT_TRUE(f->reports->SpeedButton7->isEnabled());
    // Enabled before login, as the wrong-password test shows, and disabled once the login
    // succeeds.
    EXPECT_FALSE(f->orders->SpeedButton10->isEnabled());
}

// With no staff rows and no colour entries, the login still completes, and the green list value is
// "0".
TEST_F(LoginTest, AnEmptyStaffTableStillCompletesTheLogin) {
    auto f = open();
    EXPECT_TRUE(login(*f, QString::fromLatin1(kDefault)));
    EXPECT_EQ(f->orders->CheckListBox1->count(), 0);
    EXPECT_EQ(f->context.settings.GreenList, QStringLiteral("0"));
}

TEST_F(LoginTest, AWrongPasswordDoesNothing) {
    auto f = open();
    // Changes of letter case, a trailing space and an empty text are all rejected, so the
    // comparison is exact.
    for (const QString& typed : {QStringLiteral("baker-1"), QStringLiteral("BAKER-1"),
                                 QStringLiteral("Baker-1 "), QString()}) {
        EXPECT_FALSE(login(*f, typed)) << typed.toStdString();
        EXPECT_TRUE(f->orders->SpeedButton10->isEnabled());
        EXPECT_FALSE(f->PageControl1->isTabVisible(f->PageControl1->indexOf(f->TabSheet3)));
    }
    EXPECT_FALSE(login(*f, std::nullopt));  // cancelled
    EXPECT_EQ(dialogs.texts("message"), QStringList());
    EXPECT_EQ(dialogs.texts("error"), QStringList());
    // A refused or cancelled login opens no dataset at all.
    for (Dataset* ds : f->db.all()) EXPECT_FALSE(ds->active());
    EXPECT_TRUE(login(*f, QString::fromLatin1(kDefault)));  // tries are not limited
}

// Each stored form is written as Passwd, then checked against its right text, a wrong text and the
// default password.
TEST_F(LoginTest, StoredPasswordsInEveryForm) {
    struct Case {
        QByteArray stored;
        QString right;
        QString wrong;
        // True when open() reports "UnCryptString failed", so the firm name is never read and the
        // edit keeps its placeholder.
        bool startupError;
    };
    const Case cases[] = {
        {CryptString("Хлеб 7"), QStringLiteral("Хлеб 7"), QStringLiteral("хлеб 7"), false},
        {hashPassword(QStringLiteral("Sdoba")).toUtf8(), QStringLiteral("Sdoba"),
         QStringLiteral("sdoba"), false},
        {"Baker-1", QStringLiteral("Baker-1"), QStringLiteral("Crypted"), false},
        // A hash that would take gigabytes to check is no known form either.
        {kCostlyHash, QString::fromLatin1(kCostlyHash), QStringLiteral("Sdoba"), true},
        // In no known form: the stored text itself is the password.
        {"Sesame", QStringLiteral("Sesame"), QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        dialogs.shown.clear();
        dialogs.passwords.clear();
        // NameFirm follows the password in the file, which lets the test detect whether start-up
        // reached it.
        writeIni("[User]\nPasswd=" + c.stored + "\n[Firm]\nNameFirm=Колос\n");
        auto f = open();
        EXPECT_EQ(dialogs.texts("error"),
                  c.startupError ? QStringList{"UnCryptString failed"} : QStringList());
        // The start-up stops at the password error, before the firm name.
        EXPECT_EQ(f->settings->Edit6->text(),
                  c.startupError ? QStringLiteral("Наименование фирмы") : QStringLiteral("Колос"));
        // For the "Sesame" case the wrong text is empty, so this also shows that an empty entry
        // does not match a stored password.
        EXPECT_FALSE(login(*f, c.wrong));
        // A stored password replaces the default: the default is refused unless it equals the
        // stored text.
        if (c.right != QLatin1String(kDefault)) {
            EXPECT_FALSE(login(*f, QString::fromLatin1(kDefault)));
        }
        // For the costly hash the right text is the hash string itself, because the stored text
        // counts as a plain password.
        EXPECT_TRUE(login(*f, c.right));
    }
}

// An empty stored password fails unscrambling at start-up, but cancelling the box still logs in,
// because cancel stands for the empty password.
TEST_F(LoginTest, CancellingTheBoxLogsInOnlyWhenThePasswordIsEmpty) {
    writeIni("[User]\nPasswd=\n");
    auto f = open();
    EXPECT_EQ(dialogs.texts("error"), QStringList{"UnCryptString failed"});
    EXPECT_TRUE(login(*f, std::nullopt));
}

TEST_F(LoginTest, WithoutADefaultPasswordNothingLogsIn) {
    // Removes the file that defaultPassword() reads, beside the database.
    QFile::remove(db.dir() + "korvel_default_password");
    auto f = open();
    // Start-up reports exactly one error, and it names the missing file.
    ASSERT_EQ(dialogs.texts("error").size(), 1);
    EXPECT_TRUE(dialogs.texts("error")[0].contains("korvel_default_password"));
    EXPECT_FALSE(login(*f, std::nullopt));
    EXPECT_FALSE(login(*f, QString()));
    EXPECT_FALSE(login(*f, QString::fromLatin1(kDefault)));
}

// One message says why, in Russian; the login stops there and can be repeated.
TEST_F(LoginTest, AFileThatIsNoDatabaseIsReportedAndTheLoginCanBeRepeated) {
    // The database path now holds plain text, so opening it fails with SQLite's own reason, as the
    // expected message shows.
    writeAll(db.path(), "this is not a database, just text\n");
    auto f = open();
    EXPECT_FALSE(login(*f, QString::fromLatin1(kDefault)));
    EXPECT_EQ(dialogs.texts("message"),
              QStringList{"Проверьте реквизиты подключения\nОшибка базы данных (file is not a "
                          "database)"});
    EXPECT_EQ(dialogs.texts("error"), QStringList{});
    // The tab and the button stay as they were before the login, which is what allows the login to
    // be tried again.
    EXPECT_TRUE(f->PageControl1->isTabVisible(f->PageControl1->indexOf(f->TabSheet3)));
    EXPECT_TRUE(f->orders->SpeedButton10->isEnabled());
    EXPECT_FALSE(f->orders->SpeedButton1->isEnabled());
    EXPECT_FALSE(f->reports->SpeedButton5->isEnabled());
}

// A database path that names a FIFO, a device through a link or a folder is refused before
// anything opens it, in one message with the reason; nothing waits on it (run in a child, which
// a wait would not let go).
TEST_F(LoginTest, APathThatIsNoFileIsRefusedWithOneMessage) {
    // The native file-name encoding of the database path, needed by mkfifo.
    const QByteArray path = QFile::encodeName(db.path());
    // Each case replaces the database path with something that exists but is not a regular file,
    // and reports whether it managed to make it.
    const std::pair<const char*, std::function<bool()>> cases[] = {
        {"fifo", [&] { return ::mkfifo(path.constData(), 0600) == 0; }},
        {"link to a device", [&] { return QFile::link(QStringLiteral("/dev/zero"), db.path()); }},
        {"folder", [&] { return QDir().mkpath(db.path()); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        // Clears the previous case's node (or, on the first pass, the fixture's database file),
        // whichever is a file, a link or a folder.
        ASSERT_TRUE(QFile::remove(db.path()) || QDir().rmdir(db.path()));
        ASSERT_TRUE(make());
        // The checks run inside the child and come back only as its exit value, 0 when everything
        // matched; 30 is passed as the second argument to runInChild.
        const int result = runInChild(
            [&] {
                auto f = open();
                const bool loggedIn = login(*f, QString::fromLatin1(kDefault));
                const QStringList expected{
                    QStringLiteral("Проверьте реквизиты подключения\nФайл базы данных не открыт "
                                   "(«%1»: это не файл)")
                        .arg(db.path())};
                const bool right = !loggedIn && dialogs.texts("message") == expected &&
                                   dialogs.texts("error").isEmpty() &&
                                   f->orders->SpeedButton10->isEnabled();
                // On a mismatch the child prints what it showed, so the parent's failure can be
                // read.
                if (!right)
                    std::fprintf(stderr, "%s | %s\n",
                                 qPrintable(dialogs.texts("message").join(u'|')),
                                 qPrintable(dialogs.texts("error").join(u'|')));
                return right ? 0 : 1;
            },
            30);
        EXPECT_EQ(result, 0);
    }
}

// TINGRIDIENT is dropped, so the step that opens it fails and the steps after it never run.
TEST_F(LoginTest, AMissingTableStopsStartBDAtThatStep) {
    db.exec(QStringLiteral("drop table TINGRIDIENT"));
    auto f = open();
    EXPECT_FALSE(login(*f, QString::fromLatin1(kDefault)));
    EXPECT_EQ(dialogs.texts("message"),
              QStringList{"Проверьте реквизиты подключения\nОшибка базы данных (no such table: "
                          "TINGRIDIENT)"});
    // The steps before the failing one took effect.
    EXPECT_TRUE(f->db.SqlZAKAZ.active());
    EXPECT_TRUE(f->orders->SpeedButton1->isEnabled());
    // The staff dataset is not active, which shows that the login stopped at the failing step.
    EXPECT_FALSE(f->db.Sqlschtat.active());
    EXPECT_FALSE(f->reports->SpeedButton7->isEnabled());
}

TEST_F(LoginTest, ASettingsFileThatCannotBeReadAllowsNoLogin) {
    // The message quotes the settings path and then the reason, in Russian.
    const auto message = [&](const char* reason) {
        return QStringLiteral("Не удается прочитать файл настроек \"%1\": %2")
            .arg(programIni(), QString::fromUtf8(reason));
    };
    struct Case {
        std::function<void()> spoil;
        const char* reason;
    };
    const char* notText = "это не текст в кодировке UTF-8";
    // A folder, a link to a missing file, a FIFO, bytes with NUL and control characters, and bytes
    // that are not UTF-8: every case gets its own reason.
    const Case cases[] = {
        {[&] { ASSERT_TRUE(QDir().mkpath(programIni())); }, "это не файл"},
        {[&] { ASSERT_TRUE(QFile::link(db.dir() + "gone.ini", programIni())); },
         "ссылка ведет к несуществующему файлу"},
        {[&] { ASSERT_EQ(::mkfifo(QFile::encodeName(programIni()).constData(), 0600), 0); },
         "это не файл"},
        {[&] { writeIni(QByteArray("[User]\0\x01Passwd", 15)); }, notText},
        {[&] { writeIni("[Firm]\nNameFirm=\xcf\xe5\xea\xe0\xf0\xed\xff\n"); }, notText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Removes whatever the previous case left at the settings path, whether a file, a link or
        // a folder.
        QFile::remove(programIni());
        QDir().rmdir(programIni());
        dialogs.shown.clear();
        c.spoil();
        auto f = open();
        // Start-up shows exactly one error, with the matching reason.
        EXPECT_EQ(dialogs.texts("error"), QStringList{message(c.reason)});
        // No answer to the password box logs in, not the default, not cancel and not the empty
        // text.
        EXPECT_FALSE(login(*f, QString::fromLatin1(kDefault)));
        EXPECT_FALSE(login(*f, std::nullopt));
        EXPECT_FALSE(login(*f, QString()));
        for (Dataset* ds : f->db.all()) EXPECT_FALSE(ds->active());
    }

    // Spoiled after the start-up: the login stops before it opens anything.
    QDir().rmdir(programIni());
    // Readable at start-up, so open() succeeds, and the file is spoiled only afterwards.
    writeIni("[Firm]\nNameFirm=Колос\n");
    auto f = open();
    // The settings file now holds bytes that are not UTF-8, so the login's fresh read of it fails.
    writeIni(QByteArray("\xff\xfe[\0F\0", 6));
    dialogs.shown.clear();
    EXPECT_FALSE(login(*f, QString::fromLatin1(kDefault)));
    EXPECT_EQ(dialogs.texts("error"), QStringList{message(notText)});
    for (Dataset* ds : f->db.all()) EXPECT_FALSE(ds->active());
    // The tab stays hidden, as it does after a wrong password.
    EXPECT_FALSE(f->PageControl1->isTabVisible(f->PageControl1->indexOf(f->TabSheet3)));
}
