/*
 * Checks Settings, a reader and writer of an INI file. Section and key names match in any letter
 * case, and text is UTF-8. Each write rewrites the whole file, or leaves it unchanged when the
 * write fails. Files that cannot be read, decoded, written or reached, and entries that are not
 * plain files, raise std::runtime_error with a Russian message naming the path. Unprivileged
 * children, file size limits and symbolic links drive these failures.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "context/Settings.h"
#include "support/Files.h"
#include "support/Restricted.h"

namespace {

// The error that reading the file raises.
QString readError(const Settings& ini) {
    // Reads an arbitrary key, because any problem with the file as a whole surfaces on the first
    // read. The fallback text lets a failed comparison show that nothing was thrown.
    try {
        ini.value("User", "Passwd");
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("(read without an error)");
}

// Builds the expected read error from the path and a reason, in the same form that Settings
// produces.
QString cannotRead(const QString& path, const char* reason) {
    return QStringLiteral("Не удается прочитать файл настроек \"%1\": %2")
        .arg(path, QString::fromUtf8(reason));
}

}  // namespace

TEST(Settings, NamesMatchInAnyLetterCaseAndTextStaysUtf8) {
    QTemporaryDir dir;
    Settings ini(dir.filePath("korvel_l.ini"));
    // A file that does not exist yet is not an error: value reports the key as absent, and read
    // falls back to its default.
    EXPECT_EQ(ini.value("Firm", "NameFirm"), std::nullopt);
    EXPECT_EQ(ini.read("Firm", "NameFirm", "Наименование фирмы"),
              QStringLiteral("Наименование фирмы"));
    ini.write("Firm", "NameFirm", QStringLiteral("ООО «Каравай»; ИНН 123"));
    ini.write("items", "Width", "1019");
    ini.write("ITEMS", "width", "1100");  // the same key
    EXPECT_EQ(ini.read("firm", "namefirm", {}), QStringLiteral("ООО «Каравай»; ИНН 123"));
    EXPECT_EQ(ini.readInt("Items", "WIDTH", 0), 1100);
    // Both spellings match "idth", so a count of 1 proves that the second write replaced the first
    // key rather than adding a line.
    EXPECT_EQ(readAll(ini.fileName()).count("idth"), 1);
    EXPECT_TRUE(readAll(ini.fileName()).contains("ООО «Каравай»; ИНН 123"));
}

// A byte order mark that starts a line keeps its place: a key before the first section that
// starts with one is not taken for the file's own mark once it is written first.
TEST(Settings, EveryKeyAndValueReadsBackAfterAWriteWhereverAByteOrderMarkStands) {
    const QByteArray bom("\xef\xbb\xbf");
    const QString mark(QChar(0xfeff));
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"after blank lines", "\n\n" + bom + "[Firm]=\nNameFirm=Колос\n[User]\nPasswd=1\n"},
        {"after the file's own", bom + bom + "[Firm]=\nNameFirm=Колос\n"},
        {"in a section", "[Firm]\n" + bom + "NameFirm=Колос\n" + bom + "[User]\n"}};
    // Some of these names begin with the mark itself. Whichever way the reader treats a mark at
    // the start of a line, each name must give the same value, or the same absence, before and
    // after a write.
    const std::pair<QString, QString> keys[] = {{"", mark + "[Firm]"}, {"", "NameFirm"},
                                                {"Firm", "NameFirm"},  {"Firm", mark + "NameFirm"},
                                                {"User", "Passwd"},    {"Firm", mark + "[User]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("korvel_l.ini");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(c.text) == c.text.size());
        f.close();
        Settings ini(path);
        std::vector<std::optional<QString>> before;
        for (const auto& [section, key] : keys) before.push_back(ini.value(section, key));
        // This is an unrelated key in a new section. It forces the whole file to be rewritten,
        // which is where a misplaced mark would be lost or moved.
        ini.write("items", "top", "5");
        for (size_t i = 0; i < std::size(keys); ++i)
            EXPECT_EQ(ini.value(keys[i].first, keys[i].second), before[i])
                << keys[i].first.toStdString() << " " << keys[i].second.toStdString();
        EXPECT_EQ(ini.value("items", "top"), QStringLiteral("5"));
    }
}

TEST(Settings, WholeNumbersOnly) {
    QTemporaryDir dir;
    Settings ini(dir.filePath("korvel_l.ini"));
    // A missing key gives the default, 7. A stored value must be a plain signed decimal, so -20
    // reads back.
    EXPECT_EQ(ini.readInt("items", "top", 7), 7);
    ini.write("items", "top", "-20");
    EXPECT_EQ(ini.readInt("items", "top", 7), -20);
    // Each of these throws instead of returning the default: an empty value, a fraction, letters,
    // an exponent and a hex prefix.
    for (const char* bad : {"", "12.5", "abc", "1e3", "0x10"}) {
        ini.write("items", "top", bad);
        EXPECT_THROW(ini.readInt("items", "top", 7), std::runtime_error) << bad;
    }
}

TEST(Settings, AFileThatCannotBeWrittenRaisesAnErrorNamingIt) {
    QTemporaryDir dir;
    // The parent folder does not exist, so the write cannot create the file, and the error text
    // must contain the path.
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
    // The file and its folder lose every write bit before the child runs, so the child can read
    // the old value but cannot replace the file.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther);
    // 1: the child could not read the file; 2: the write did not fail; 3: not for that reason.
    EXPECT_EQ(runUnprivileged([&] {
                  if (ini.value("Firm", "NameFirm") != QStringLiteral("Колос")) return 1;
                  try {
                      ini.write("Firm", "AdressFirm", "x");
                  } catch (const std::runtime_error& e) {
                      return QString::fromUtf8(e.what()) ==
                                     QStringLiteral(
                                         "Не удается записать файл \"%1\": нет прав "
                                         "доступа")
                                         .arg(path)
                                 ? 0
                                 : 3;
                  }
                  return 2;
              }),
              0);
    // The owner gets write access to the folder again so that the temporary folder can be removed.
    // The read shows that the failed write changed nothing.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(ini.read("Firm", "NameFirm", {}), QStringLiteral("Колос"));
    EXPECT_EQ(ini.value("Firm", "AdressFirm"), std::nullopt);
}

TEST(Settings, AWriteThatFailsOnAFullDiskLeavesTheFileAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath("korvel_l.ini");
    Settings ini(path);
    ini.write("Firm", "NameFirm", "Колос");
    const QByteArray before = readAll(path);
    // With a limit of 0 bytes and then 8 bytes, the new file cannot hold its contents. After each
    // failure, the old bytes must be intact and no second file may remain in the folder.
    for (const rlim_t room : {rlim_t(0), rlim_t(8)}) {
        SCOPED_TRACE(room);
        {
            FileSizeLimit full(room);
            EXPECT_THROW(ini.write("Firm", "AdressFirm", "ул. Садовая, 5"), std::runtime_error);
        }
        EXPECT_EQ(readAll(path), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"korvel_l.ini"});
    }
}

TEST(Settings, ValuesThatWouldNotReadBackAsWrittenAreRefused) {
    QTemporaryDir dir;
    Settings ini(dir.filePath("korvel_l.ini"));
    ini.write("Firm", "NameFirm", "Колос");
    const QByteArray before = readAll(ini.fileName());
    // Line breaks, a carriage return, a tab, NUL, an escape sequence, NEL, surrounding spaces and
    // a lone surrogate would not read back unchanged. storable rejects each one, and write throws
    // without touching the file.
    for (const QString& bad :
         {QStringLiteral("Колос\n[User]\nPasswd=1"), QStringLiteral("Колос\rPasswd=1"),
          QStringLiteral("a\tb"), QString::fromUtf8("a\0b", 3), QStringLiteral("\x1b[0m"),
          QStringLiteral("a\u0085b"), QStringLiteral(" Колос"), QStringLiteral("Колос "),
          QString(QChar(0xD800))}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(Settings::storable(bad));
        EXPECT_THROW(ini.write("Firm", "AdressFirm", bad), std::runtime_error);
        EXPECT_EQ(readAll(ini.fileName()), before);
    }
    // Empty text, backslashes, brackets, equals signs, comment characters, quotes and U+2028 all
    // read back as written. The neighbouring key must keep its value each time.
    for (const QString& good :
         {QString(), QStringLiteral("C:\\new\\svodz.lrf"), QStringLiteral("[User] a = b ;c #d"),
          QStringLiteral("\"Колос\""), QStringLiteral("<<<END"), QStringLiteral("a\u2028b")}) {
        SCOPED_TRACE(good.toStdString());
        EXPECT_TRUE(Settings::storable(good));
        ini.write("Firm", "AdressFirm", good);
        EXPECT_EQ(ini.value("Firm", "AdressFirm"), good);
        EXPECT_EQ(ini.value("Firm", "NameFirm"), QStringLiteral("Колос"));
    }
}

TEST(Settings, AFileThatCannotBeReadOrDecodedRaisesAnErrorNamingIt) {
    const char* notText = "это не текст в кодировке UTF-8";
    struct Case {
        QByteArray bytes;  // empty: a file far larger than any settings file
        const char* reason;
    };
    // There are four encoding failures: NUL and control bytes, an escape sequence, CP1251 bytes
    // that are not valid UTF-8, and UTF-16 with its byte order mark. The fifth case is size.
    const Case cases[] = {
        {QByteArray("[Firm]\nNameFirm=\0\x01\x02\n", 20), notText},
        {QByteArray("[Firm]\nNameFirm=\x1b[0m\n"), notText},
        {QByteArray("[Firm]\nNameFirm=\xcf\xe5\xea\xe0\xf0\xed\xff\n"), notText},  // CP1251
        {QByteArray("\xff\xfe[\0F\0]\0\n\0", 10), notText},                        // UTF-16
        {QByteArray(), "файл слишком велик"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("korvel_l.ini");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // For the size case, resize pads an empty file with zero bytes to 17 << 20, which is
        // 17,825,792 bytes.
        const qint64 size = c.bytes.isEmpty() ? 17 << 20 : c.bytes.size();
        f.resize(size);
        f.close();
        Settings ini(path);
        EXPECT_EQ(readError(ini), cannotRead(path, c.reason));
        // Writing into a file that could not be read must also fail. The size and bytes must stay
        // unchanged, so the unreadable contents are not replaced by a new file.
        EXPECT_THROW(ini.write("Firm", "NameFirm", "x"), std::runtime_error);
        EXPECT_EQ(QFileInfo(path).size(), size);
        if (!c.bytes.isEmpty()) {
            EXPECT_EQ(readAll(path), c.bytes);
        }
    }
}

TEST(Settings, AFileOrFolderWithoutReadPermissionRaisesAnError) {
    QTemporaryDir dir;
    const QString path = dir.filePath("korvel_l.ini");
    Settings(path).write("Firm", "NameFirm", "Колос");
    // The owner gets everything, others get read and search, and the unprivileged child falls
    // under others.
    const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther;
    const auto readAsOperator = [&] {
        return runUnprivileged([&] {
            try {
                Settings(path).value("Firm", "NameFirm");
            } catch (const std::runtime_error&) {
                return 0;
            }
            return 1;
        });
    };
    QFile::setPermissions(dir.path(), open);
    // First the file has no permission bits at all. Then the file is readable but the folder loses
    // its search bit, so the path cannot be followed. Last, the folder's bits are restored and the
    // same read succeeds.
    QFile::setPermissions(path, QFileDevice::Permissions());
    EXPECT_EQ(readAsOperator(), 0) << "a file without read permission";
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    QFile::setPermissions(
        dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_EQ(readAsOperator(), 0) << "a folder that cannot be searched";
    QFile::setPermissions(dir.path(), open);
    EXPECT_EQ(readAsOperator(), 1) << "readable again";
}

TEST(Settings, AnEntryThatCannotBeReadAsAFileIsNeitherReadNorOverwritten) {
    const char* noFile = "это не файл";
    struct Case {
        const char* what;
        std::function<bool(const QString& dir, const QString& path)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"folder",
         [](const QString& dir, const QString&) { return QDir(dir).mkdir("korvel_l.ini"); },
         noFile},
        {"link to nothing",
         [](const QString& dir, const QString& path) {
             // The link points to a file in the folder that is never created.
             return QFile::link(dir + "/gone.ini", path);
         },
         "ссылка ведет к несуществующему файлу"},
        {"link to a folder",
         [](const QString& dir, const QString& path) { return QFile::link(dir, path); }, noFile},
        {"link to itself",
         [](const QString&, const QString& path) { return QFile::link(path, path); },
         "ссылки ведут по кругу"},
        {"named pipe",
         [](const QString&, const QString& path) {
             // A FIFO is opened by name like a file, but it is not a regular file.
             return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
         },
         noFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("korvel_l.ini");
        ASSERT_TRUE(c.make(dir.path(), path));
        const QFileInfo before(path);
        Settings ini(path);
        EXPECT_EQ(readError(ini), cannotRead(path, c.reason));
        EXPECT_THROW(ini.write("DB", "DataBaseName", "x"), std::runtime_error);
        const QFileInfo after(path);
        // A failed write must neither replace a link or folder with a file nor leave a temporary
        // entry beside it, so the folder still lists only the original name.
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            QStringList{"korvel_l.ini"});
    }
}

// The list form of write applies several entries in one rewrite. Under a size limit that allows
// only part of the result, no entry lands.
TEST(Settings, ManyValuesGoIntoOneNewFileOrNone) {
    QTemporaryDir dir;
    const QString path = dir.filePath("korvel_l.ini");
    Settings ini(path);
    ini.write("Firm", "NameFirm", "Колос");
    const QByteArray before = readAll(path);
    const std::vector<Settings::Entry> entries = {{"User", "Passwd", "$argon2id$new"},
                                                  {"Firm", "NameFirm", "Каравай"},
                                                  {"Forms", "svodz", QString(200, u'ф')}};
    {
        // Room for the file with the first two values, not for all three.
        FileSizeLimit full(rlim_t(before.size()) + 40);
        // Just the third value is 200 two-byte UTF-8 letters, which is 400 bytes, far beyond the
        // 40 bytes of room, so the rewrite fails after the first two values would fit.
        EXPECT_THROW(ini.write(entries), std::runtime_error);
    }
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"korvel_l.ini"});
    // Without the limit, all three entries land in a single write.
    ini.write(entries);
    EXPECT_EQ(ini.value("User", "Passwd"), QStringLiteral("$argon2id$new"));
    EXPECT_EQ(ini.value("Firm", "NameFirm"), QStringLiteral("Каравай"));
    EXPECT_EQ(ini.value("Forms", "svodz"), QString(200, u'ф'));
}

TEST(Settings, FileInTheProgramFolderElseTheBareName) {
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    // With no file in the folder, locate gives the bare file name. Once an entry of that name
    // exists, it gives the full path.
    EXPECT_EQ(Settings::locate(folder), QStringLiteral("korvel_l.ini"));
    QFile f(folder + "korvel_l.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(Settings::locate(folder), folder + "korvel_l.ini");
    // Any entry of that name counts, a link to nothing included.
    ASSERT_TRUE(f.remove());
    ASSERT_TRUE(QFile::link(folder + "gone.ini", folder + "korvel_l.ini"));
    EXPECT_EQ(Settings::locate(folder), folder + "korvel_l.ini");
}
