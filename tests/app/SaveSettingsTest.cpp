/*
 * Tests the settings save triggered by Button5. The save takes values from the settings tab edits,
 * the option boxes and the colour check lists, and writes them to the settings file. That file is
 * the one beside the database if it exists, otherwise one in the working directory. The tests
 * check the stored keys and their order, when options take effect, password hashing, refusal of
 * values that would not read back, keeping the file whole when writing fails, and that an
 * unchanged save leaves the file as it was.
 */
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "app/Password.h"
#include "app/SettingsTab.h"
#include "catalogs/CatalogsTab.h"
#include "context/Settings.h"
#include "orders/OrderTab.h"
#include "support/Restricted.h"
#include "support/ShellFixture.h"
#include "widgets/Bounds.h"
#include "widgets/CheckListBox.h"

// Each test starts from a logged-in window; dialogs are cleared first so that only the save's own
// messages are counted.
class SaveSettingsTest : public ShellTest {
  protected:
    // Two recipients are added, so the colour lists have items 0 and 1 to tick.
    Program loggedIn() {
        db.exec(QStringLiteral(
            "insert into TMAGAZIN (_ID, FDESCR, FUD, FINT) values (10, 'Колос', 0, 1);"
            "insert into TMAGAZIN (_ID, FDESCR, FUD, FINT) values (11, 'Каравай', 0, 2);"));
        auto f = open();
        EXPECT_TRUE(login(*f, QString::fromLatin1(kDefault)));
        dialogs.shown.clear();
        return f;
    }

    void save(TForm1& f) { f.settings->Button5->click(); }
};

// Neither settings file exists at first, so the save creates the one in the working directory and
// never the one beside the database.
TEST_F(SaveSettingsTest, FirstSaveWithoutAnyFileCreatesItInTheWorkingDirectory) {
    auto f = loggedIn();
    f->move(15, 25);
    f->resize(1100, 700);
    f->settings->Edit6->setText(QStringLiteral("ООО \"Колос\", ИНН 7701"));
    f->settings->Edit11->setText(QStringLiteral("/шаблоны/svods.lrf"));
    // Ticking item 1 of the yellow list stores "0;11  Каравай": "0;" followed by id, two spaces,
    // name.
    f->settings->CheckListBox2->setChecked(1, true);
    save(*f);
    EXPECT_EQ(dialogs.texts("message"), QStringList{"Записано"});
    EXPECT_FALSE(QFile::exists(programIni()));
    Settings ini(workIni());
    EXPECT_EQ(ini.value("DB", "DataBaseName"), db.dir() + "korvel.db");
    // No Passwd key is written while the password edit is empty and no password was stored before.
    EXPECT_EQ(ini.value("User", "Passwd"), std::nullopt);
    EXPECT_EQ(ini.value("Firm", "NameFirm"), QStringLiteral("ООО \"Колос\", ИНН 7701"));
    EXPECT_EQ(ini.value("Firm", "AdressFirm"), QStringLiteral("Адрес"));
    EXPECT_EQ(ini.value("Forms", "svods"), QStringLiteral("/шаблоны/svods.lrf"));
    // A report template path left unset defaults to the database folder.
    EXPECT_EQ(ini.value("Forms", "torg12"), db.dir() + "torg12.lrf");
    EXPECT_EQ(ini.value("items", "top"), QStringLiteral("25"));
    EXPECT_EQ(ini.value("items", "left"), QStringLiteral("15"));
    EXPECT_EQ(ini.value("items", "height"), QStringLiteral("700"));
    EXPECT_EQ(ini.value("items", "width"), QStringLiteral("1100"));
    EXPECT_EQ(ini.value("items", "personal"), QStringLiteral("1"));
    EXPECT_EQ(ini.value("items", "ingredient"), QStringLiteral("1"));
    EXPECT_EQ(ini.value("ColColor", "spisok1"), QStringLiteral("0;11  Каравай"));
    EXPECT_EQ(ini.value("ColColor", "spisok2"), QStringLiteral("0"));
    EXPECT_EQ(f->context.settings.YellowList, QStringLiteral("0;11  Каравай"));

    // The next start reads it back.
    auto again = open();
    EXPECT_EQ(again->pos(), QPoint(15, 25));
    EXPECT_EQ(again->size(), QSize(1100, 700));
    EXPECT_EQ(again->settings->Edit6->text(), QStringLiteral("ООО \"Колос\", ИНН 7701"));
}

TEST_F(SaveSettingsTest, TheOptionsTakeEffectAtTheSave) {
    auto f = loggedIn();
    f->settings->chbx_personal->setChecked(false);
    f->settings->chbx_ingredient->setChecked(false);
    // Still 592 after the option boxes are unticked, because options change nothing until the
    // save.
    EXPECT_EQ(bounds(f->orders->GroupBox1).width(), 592);
    save(*f);
    // Leaving out the staff list narrows the group by 176 pixels, from 592 to 416.
    EXPECT_EQ(bounds(f->orders->GroupBox1).width(), 416);
    EXPECT_TRUE(f->orders->CheckListBox1->isHidden());
    EXPECT_FALSE(f->catalogs->PageControl2->isTabVisible(
        f->catalogs->PageControl2->indexOf(f->catalogs->TabSheet13)));
    EXPECT_FALSE(f->catalogs->PageControl2->isTabVisible(
        f->catalogs->PageControl2->indexOf(f->catalogs->TabSheet12)));
    Settings ini(workIni());
    EXPECT_EQ(ini.value("items", "personal"), QStringLiteral("0"));
    EXPECT_EQ(ini.value("items", "ingredient"), QStringLiteral("0"));
}

// An existing file beside the database is the one the save updates.
TEST_F(SaveSettingsTest, EmptyListsKeepTheirColoursAndEmptyPasswordKeepsThePassword) {
    writeIni("[User]\nPasswd=Baker-1\n[ColColor]\nspisok3=0;77  Старый\n");
    auto f = open();
    // With no recipients the colour lists are empty, and empty lists leave the stored entries as
    // they were.
    ASSERT_TRUE(login(*f, QString::fromLatin1(kDefault)));  // no recipients: lists stay empty
    save(*f);
    Settings ini(programIni());
    EXPECT_EQ(ini.value("User", "Passwd"), QStringLiteral("Baker-1"));
    EXPECT_EQ(ini.value("ColColor", "spisok3"), QStringLiteral("0;77  Старый"));
    // No entry is added for a list that had none.
    EXPECT_EQ(ini.value("ColColor", "spisok1"), std::nullopt);
    // The blue list value comes from the kept spisok3 entry.
    EXPECT_EQ(f->context.settings.BlueList, QStringLiteral("0;77  Старый"));
}

TEST_F(SaveSettingsTest, ANewPasswordIsStoredHashedAndOnlyItOpensTheNextStart) {
    auto f = loggedIn();
    f->settings->Edit5->setText(QStringLiteral("Новый-9"));
    save(*f);
    const QString stored = Settings(workIni()).value("User", "Passwd").value_or(QString());
    EXPECT_TRUE(stored.startsWith("$argon2id$"));
    // The typed password appears neither in the file nor in any dialog text.
    EXPECT_FALSE(readAll(workIni()).contains("Новый-9"));
    for (const auto& shown : dialogs.shown) EXPECT_FALSE(shown.text.contains("Новый-9"));
    // The running session keeps the password it logged in with; the new one only applies from the
    // next start.
    EXPECT_TRUE(passwordMatches(QStringLiteral("Baker-1"), f->state.LoginPassword));  // this run

    auto next = open();
    // The password edit starts empty; it is never filled from the stored hash.
    EXPECT_TRUE(next->settings->Edit5->text().isEmpty());
    EXPECT_FALSE(login(*next, QString::fromLatin1(kDefault)));
    EXPECT_FALSE(login(*next, QStringLiteral("новый-9")));
    EXPECT_TRUE(login(*next, QStringLiteral("Новый-9")));
}

TEST_F(SaveSettingsTest, AFileThatCannotBeWrittenStopsTheSaveAtTheFirstKey) {
    auto f = loggedIn();
    f->settings->chbx_personal->setChecked(false);
    f->settings->CheckListBox2->setChecked(0, true);
    // With its folder gone the file cannot be created, so the first write fails.
    work.remove();  // the working directory, where the settings file would go, is gone
    save(*f);
    EXPECT_EQ(
        dialogs.texts("error"),
        QStringList{QStringLiteral("Не удается записать файл \"%1\": нет такого файла или папки")
                        .arg(f->context.ini().fileName())});
    EXPECT_EQ(dialogs.texts("message"), QStringList());
    // Neither the option nor the colour list took effect, because a failed write stops the whole
    // save.
    EXPECT_EQ(bounds(f->orders->GroupBox1).width(), 592);  // the option was not applied
    EXPECT_EQ(f->context.settings.YellowList, QStringLiteral("0"));
}

TEST_F(SaveSettingsTest, AFullDiskShowsTheErrorAndLeavesTheFileAsItWas) {
    writeIni("[User]\nPasswd=Baker-1\n[Firm]\nNameFirm=Колос\n");
    auto f = loggedIn();
    const QByteArray before = readAll(programIni());
    f->settings->Edit5->setText(QStringLiteral("Новый-9"));
    f->settings->Edit6->setText(QStringLiteral("Каравай"));
    // The room the file takes with the database path and the new password, the rest not saved.
    const QString upToPassword = db.dir() + "upToPassword.ini";
    writeAll(upToPassword, before);
    Settings(upToPassword)
        .write({{"DB", "DataBaseName", db.dir() + "korvel.db"},
                {"User", "Passwd", hashPassword(QStringLiteral("Новый-9"))}});
    const qint64 partWay = QFileInfo(upToPassword).size() + 8;
    QFile::remove(upToPassword);
    // 16 bytes fails at the very start; partWay fails after the password was written but before
    // the rest.
    for (const qint64 room : {qint64(16), partWay}) {
        SCOPED_TRACE(room);
        dialogs.shown.clear();
        {
            // The file size limit holds only inside this scope, so the reads and opens below are
            // not limited.
            FileSizeLimit full{rlim_t(room)};
            save(*f);
        }
        EXPECT_EQ(dialogs.texts("error"),
                  QStringList{QStringLiteral("Не удается записать файл \"%1\": файл больше, чем "
                                             "допускает система")
                                  .arg(programIni())});
        EXPECT_EQ(dialogs.texts("message"), QStringList());
        EXPECT_EQ(readAll(programIni()), before);
        EXPECT_EQ(QDir(db.dir()).entryList({"korvel_l.ini*"}), QStringList{"korvel_l.ini"});
    }
    auto next = open();
    // Because the file was kept, the new password does not open the next start, and the old one
    // still does.
    EXPECT_FALSE(login(*next, QStringLiteral("Новый-9")));
    EXPECT_TRUE(login(*next, QString::fromLatin1(kDefault)));
}

TEST_F(SaveSettingsTest, ATextThatWouldNotReadBackIsRefusedBeforeAnythingIsWritten) {
    writeIni("[User]\nPasswd=Baker-1\n[Firm]\nNameFirm=Колос\n");
    // A recipient whose name contains line breaks is present but not ticked, so it does not affect
    // this refusal.
    db.exec(QStringLiteral("insert into TMAGAZIN (_ID, FDESCR, FUD, FINT) values (12, ?, 0, 3)"),
            {QStringLiteral("Хлеб\n[User]\nPasswd=1")});
    const QByteArray before = readAll(programIni());
    struct Case {
        std::function<void(SettingsTab&)> type;
        const char* field;
    };
    // A line feed, a carriage return, a vertical tab and a trailing space; each is reported by its
    // field's label.
    const Case cases[] = {
        {[](SettingsTab& s) { s.Edit6->setText("Каравай\nPasswd=1"); }, "Наименование,ИНН и т.д."},
        {[](SettingsTab& s) { s.Edit7->setText("ул. Садовая\r[User]"); }, "Адрес"},
        {[](SettingsTab& s) { s.Edit10->setText("/t/nakl.lrf\x0b"); }, "Накладная"},
        {[](SettingsTab& s) { s.Edit2->setText("korvel.db "); }, "База данных (файл)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A fresh window per case, so one case's edits do not carry into the next.
        auto f = open();
        ASSERT_TRUE(login(*f, QString::fromLatin1(kDefault)));
        dialogs.shown.clear();
        f->settings->Edit5->setText(QStringLiteral("Новый-9"));
        c.type(*f->settings);
        save(*f);
        EXPECT_EQ(dialogs.texts("error"), QStringList());
        EXPECT_EQ(dialogs.texts("message"),
                  QStringList{QStringLiteral("Не сохранено: значение «%1» содержит перевод строки, "
                                             "другой управляющий символ или пробел в начале или в "
                                             "конце. Исправьте его и сохраните снова.")
                                  .arg(QString::fromUtf8(c.field))});
        // The refusal comes before any write, so even the new password in Edit5 is not stored.
        EXPECT_EQ(readAll(programIni()), before);
    }
}

// A recipient stored with a line break in its name, ticked in a colour list, does not block the
// save: it is left out of its list, unticked, and the message names it; the rest is stored, the
// new password included.
TEST_F(SaveSettingsTest, AColourItemThatWouldNotReadBackIsLeftOutWithItsName) {
    writeIni("[User]\nPasswd=Baker-1\n");
    db.exec(QStringLiteral("insert into TMAGAZIN (_ID, FDESCR, FUD, FINT) values (12, ?, 0, 3)"),
            {QStringLiteral("Хлеб\n[User]\nPasswd=1")});
    auto f = loggedIn();
    CheckListBox& green = *f->settings->CheckListBox3;
    // Three recipients in the green list: the two from loggedIn and the one inserted with line
    // breaks.
    ASSERT_EQ(green.count(), 3);
    green.setChecked(0, true);  // Колос
    green.setChecked(2, true);  // the name with line breaks
    f->settings->Edit5->setText(QStringLiteral("Новый-9"));
    save(*f);
    EXPECT_EQ(dialogs.texts("error"), QStringList());
    EXPECT_EQ(dialogs.texts("message"),
              QStringList({QStringLiteral("Не отмечены цветом клиенты, в наименовании которых "
                                          "перевод строки или другой управляющий символ "
                                          "(исправьте его в справочнике клиентов):\n«Зеленый»: "
                                          "12  Хлеб\n[User]\nPasswd=1"),
                           QStringLiteral("Записано")}));
    // The refused item is unticked in the list as well as left out of the stored entry.
    EXPECT_FALSE(green.checked(2));
    Settings ini(programIni());
    EXPECT_EQ(ini.value("ColColor", "spisok2"), QStringLiteral("0;10  Колос"));
    EXPECT_EQ(f->context.settings.GreenList, QStringLiteral("0;10  Колос"));
    EXPECT_TRUE(passwordMatches(QStringLiteral("Новый-9"), *ini.value("User", "Passwd")));
}

// Every key read at the start and the login is stored as it was by a save with nothing changed,
// whatever the letter case of its names; a file the program wrote comes back byte for byte.
TEST_F(SaveSettingsTest, SavingWithNothingChangedKeepsEveryKeyAsItWas) {
    // DataBaseName points at the fixture's database, so the login opens the same file both times.
    const std::vector<Settings::Entry> keys = {
        {"DB", "DataBaseName", db.dir() + "korvel.db"},
        {"User", "Passwd", hashPassword(QStringLiteral("Sdoba"))},
        {"Firm", "NameFirm", QStringLiteral("ООО «Колос», ИНН 7701")},
        {"Firm", "AdressFirm", QStringLiteral("Тула, ул. Мира, 1")},
        {"Forms", "svodz", QStringLiteral("/шаблоны/svodz_v.lrf")},
        {"Forms", "m_list", QStringLiteral("/шаблоны/m_list.lrf")},
        {"Forms", "nakl", QStringLiteral("/шаблоны/nakl_v.lrf")},
        {"Forms", "svods", QStringLiteral("/шаблоны/svods.lrf")},
        {"Forms", "torg12", QStringLiteral("/шаблоны/torg12.lrf")},
        {"items", "top", "40"},
        {"items", "left", "30"},
        {"items", "height", "600"},
        {"items", "Width", "900"},
        {"items", "personal", "0"},
        {"items", "ingredient", "1"},
        {"ColColor", "spisok1", QStringLiteral("0;11  Каравай")},
        {"ColColor", "spisok2", "0"},
        {"ColColor", "spisok3", QStringLiteral("0;10  Колос;11  Каравай")}};
    // Hand-written form: sections in lower case and keys in upper case, with no spaces around '='.
    QByteArray byHand;
    for (size_t i = 0; i < keys.size(); ++i) {
        // A new header is written only when the section changes, so keys that share a section are
        // grouped under one header.
        if (i == 0 || keys[i].section != keys[i - 1].section)
            byHand += "[" + keys[i].section.toLower().toUtf8() + "]\n";
        byHand += keys[i].key.toUpper().toUtf8() + "=" + keys[i].value.toUtf8() + "\n";
    }
    db.exec(QStringLiteral(
        "insert into TMAGAZIN (_ID, FDESCR, FUD, FINT) values (10, 'Колос', 0, 1);"
        "insert into TMAGAZIN (_ID, FDESCR, FUD, FINT) values (11, 'Каравай', 0, 2);"));
    // Both forms must keep every value; only the file the program wrote is also expected to stay
    // byte for byte.
    for (const bool programWrote : {true, false}) {
        SCOPED_TRACE(programWrote ? "written by the program" : "written by hand");
        QFile::remove(programIni());
        if (programWrote)
            Settings(programIni()).write(keys);
        else
            writeIni(byHand);
        const QByteArray before = readAll(programIni());
        auto f = open();
        // The stored hash is of "Sdoba", so that is the password that logs in.
        ASSERT_TRUE(login(*f, QStringLiteral("Sdoba")));
        dialogs.shown.clear();
        save(*f);
        EXPECT_EQ(dialogs.texts("message"), QStringList{"Записано"});
        const Settings ini(programIni());
        for (const Settings::Entry& key : keys)
            EXPECT_EQ(ini.value(key.section, key.key), key.value) << key.key.toStdString();
        if (programWrote) {
            EXPECT_EQ(readAll(programIni()), before);
        }
    }
}

// A save that creates the file writes its sections and keys in this order.
TEST_F(SaveSettingsTest, ANewFileHoldsTheKeysInTheirOrder) {
    auto f = loggedIn();
    f->settings->Edit5->setText(QStringLiteral("Новый-9"));
    save(*f);
    QStringList names;
    // Section headers contain no " = ", so section() returns them whole, and keys lose their " =
    // value" part.
    for (const QByteArray& line : readAll(workIni()).split('\n'))
        if (!line.isEmpty()) names << QString::fromUtf8(line).section(" = ", 0, 0);
    EXPECT_EQ(names, QStringList({"[DB]",       "DataBaseName", "[User]",  "Passwd",   "[Firm]",
                                  "NameFirm",   "AdressFirm",   "[Forms]", "svodz",    "m_list",
                                  "nakl",       "svods",        "torg12",  "[items]",  "top",
                                  "left",       "height",       "width",   "personal", "ingredient",
                                  "[ColColor]", "spisok1",      "spisok2", "spisok3"}));
}
