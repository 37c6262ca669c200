/*
 * Tests Settings, a key store kept in an INI-style file. Section and key names match in any letter
 * case, and text goes to the file as UTF-8. readInt accepts only whole decimal numbers and throws
 * std::runtime_error for anything else. A write that cannot reach the file throws an error that
 * names the path, and the file keeps what it held. Settings::locate prefers the file in the
 * program folder. Each test works inside its own QTemporaryDir.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/Settings.h"

namespace {

// Returns the file's raw bytes, or an empty array when it cannot be opened, so the content checks
// fail instead of throwing.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(Settings, NamesMatchInAnyLetterCaseAndTextStaysUtf8) {
    QTemporaryDir dir;
    Settings ini(dir.filePath("korvel_l.ini"));
    // An absent key gives nullopt from value(), while read() at the next line hands back the
    // default it was given.
    EXPECT_EQ(ini.value("Firm", "NameFirm"), std::nullopt);
    EXPECT_EQ(ini.read("Firm", "NameFirm", "Наименование фирмы"),
              QStringLiteral("Наименование фирмы"));
    ini.write("Firm", "NameFirm", QStringLiteral("ООО «Каравай»; ИНН 123"));
    ini.write("items", "Width", "1019");
    // The names differ from the earlier write only in letter case, so the entry is replaced and no
    // second entry is added.
    ini.write("ITEMS", "width", "1100");  // the same key
    EXPECT_EQ(ini.read("firm", "namefirm", {}), QStringLiteral("ООО «Каравай»; ИНН 123"));
    EXPECT_EQ(ini.readInt("Items", "WIDTH", 0), 1100);
    // Searching for "idth" leaves out the first letter, so it counts the key whatever case it was
    // saved in; exactly one copy must be on disk.
    EXPECT_EQ(readAll(ini.fileName()).count("idth"), 1);
    EXPECT_TRUE(readAll(ini.fileName()).contains("ООО «Каравай»; ИНН 123"));
}

TEST(Settings, WholeNumbersOnly) {
    QTemporaryDir dir;
    Settings ini(dir.filePath("korvel_l.ini"));
    EXPECT_EQ(ini.readInt("items", "top", 7), 7);
    ini.write("items", "top", "-20");
    EXPECT_EQ(ini.readInt("items", "top", 7), -20);
    // An empty value, a fraction, letters, exponent form and hex form are all rejected. A key that
    // is present but malformed throws; it does not fall back to the default 7.
    for (const char* bad : {"", "12.5", "abc", "1e3", "0x10"}) {
        ini.write("items", "top", bad);
        EXPECT_THROW(ini.readInt("items", "top", 7), std::runtime_error) << bad;
    }
}

TEST(Settings, AFileThatCannotBeWrittenRaisesAnErrorNamingIt) {
    QTemporaryDir dir;
    // The folder "missing" is never created, so the write cannot create the file; the error text
    // must contain this full path.
    const QString path = dir.filePath("missing/korvel_l.ini");
    Settings ini(path);
    try {
        ini.write("DB", "DataBaseName", "x");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(path));
    }
}

TEST(Settings, AReadOnlyFileKeepsWhatItHeld) {
    QTemporaryDir dir;
    const QString path = dir.filePath("korvel_l.ini");
    Settings ini(path);
    ini.write("Firm", "NameFirm", "Колос");
    // Both the file and its folder become read-only, so the file can be neither rewritten in place
    // nor replaced by a new file in the folder.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // A process that can still open the file for writing, such as one with administrator rights,
    // cannot show the failure, so the test is skipped.
    if (QFile(path).open(QIODevice::WriteOnly)) GTEST_SKIP() << "running with rights to any file";
    EXPECT_THROW(ini.write("Firm", "AdressFirm", "x"), std::runtime_error);
    // Write rights are given back before reading so the temporary folder can be removed
    // afterwards.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(ini.read("Firm", "NameFirm", {}), QStringLiteral("Колос"));
    EXPECT_EQ(ini.value("Firm", "AdressFirm"), std::nullopt);
}

TEST(Settings, AFileThatCannotBeReadIsNotOverwritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("korvel_l.ini");
    // A directory takes the ini's name, so the path exists but cannot be read as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("korvel_l.ini"));  // exists, but cannot be read as a file
    EXPECT_THROW(Settings(path).write("DB", "DataBaseName", "x"), std::runtime_error);
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(Settings, FileInTheProgramFolderElseTheBareName) {
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    // With no file in the folder, the bare name is returned, and it resolves against the working
    // directory.
    EXPECT_EQ(Settings::locate(folder), QStringLiteral("korvel_l.ini"));
    QFile f(folder + "korvel_l.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(Settings::locate(folder), folder + "korvel_l.ini");
}
