// Template files: round trip and errors naming file and line.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "engine/EngineSupport.h"
#include "engine/Report.h"
#include "engine/ReportError.h"
#include "support/Expect.h"
#include "support/Restricted.h"

namespace {

// Every element and attribute of the format, in the form the writer gives.
const char* const kCanonical = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
  <page paper="A5" orientation="landscape" left="12.5" top="8" right="7.25" bottom="0"/>
  <band type="reportTitle" height="15">
    <text x="0" y="0" width="190.5" height="10" font="Liberation Serif" size="14" bold="true" italic="true" align="center" valign="middle" wrap="true" rotation="90" format="# ##0.00" frame="left bottom" lineWidth="0.5" fill="#e0e0e0">Накладная № [nakl] &lt;копия&gt; &amp; «всё»
вторая строка</text>
    <line x="0" y="12" width="190" height="0" lineWidth="0.3"/>
    <rect x="1" y="1" width="5" height="5" fill="#ff0000"/>
  </band>
  <band type="pageHeader" height="5"/>
  <band type="columnHeader" height="5">
    <text x="0" y="0" width="20" height="5" align="right" valign="bottom" frame="all">Кол-во</text>
  </band>
  <band type="groupHeader" height="6" field="SqlZAKAZ.&quot;FMAGAZIND&quot;" stretch="true" repeat="true">
    <text x="0" y="0" width="100" height="6">[SqlZAKAZ.&quot;FMAGAZIND&quot;][IF(CONTINUED, ' (продолжение)', '')]</text>
  </band>
  <band type="masterData" height="5" stretch="true">
    <text x="0" y="0" width="20" height="5" format="0.###">[SqlZAKAZ.&quot;FKOLVO&quot;]</text>
  </band>
  <band type="groupFooter" height="6" field="SqlZAKAZ.&quot;FMAGAZIND&quot;"/>
  <band type="reportSummary" height="5">
    <text x="0" y="0" width="100" height="5">[WORDS(SUM(SqlZAKAZ.&quot;FSUM&quot;))], [NUMWORDS(COUNT())]</text>
  </band>
  <band type="columnFooter" height="5">
    <text x="0" y="0" width="20" height="5">[SUM(SqlZAKAZ.&quot;FKOLVO&quot;)]</text>
  </band>
  <band type="pageFooter" height="5">
    <text x="0" y="0" width="50" height="5">[PAGE] / [PAGES]</text>
  </band>
</report>
)";

}  // namespace

// Writes kCanonical to disk byte for byte, reads it, spot-checks parsed fields, then writes it
// back out and requires the written file to equal kCanonical exactly. Because kCanonical is
// already in the writer's own form, any change to attribute order, number formatting or escaping
// in the writer breaks this test, not just a change in meaning.
TEST(ReportTemplate, RoundTripReadsWritesAndReadsBackIdentically) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("all.lrf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kCanonical);
    file.close();

    // kCanonical holds nine bands (reportTitle, pageHeader, columnHeader, groupHeader, masterData,
    // groupFooter, reportSummary, columnFooter, pageFooter), so the indexes below follow that
    // order as it appears in the file.
    const Template read = readTemplate(path);
    ASSERT_EQ(read.bands.size(), 9u);
    const ReportObject& title = read.bands[0].objects[0];
    // align="center" and valign="middle" combine into one Qt alignment value, and frame="left
    // bottom" becomes the two frame flags OR'ed together.
    EXPECT_EQ(title.align, Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(title.frame, FrameLeft | FrameBottom);
    EXPECT_EQ(title.rotation, 90);
    // The entities &lt; &gt; &amp; come back as plain characters, and the line break inside the
    // element stays in the text as "\n".
    EXPECT_EQ(title.text, QStringLiteral("Накладная № [nakl] <копия> & «всё»\nвторая строка"));
    // pageHeader is written as an empty element and must read back with no objects, not with a
    // default object.
    EXPECT_EQ(read.bands[1].objects.size(), 0u);
    // groupHeader has both stretch and repeat, masterData has only stretch, and groupFooter has
    // neither, so both attributes must default to false.
    EXPECT_TRUE(read.bands[3].stretch && read.bands[3].repeat && read.bands[4].stretch);
    EXPECT_FALSE(read.bands[5].stretch || read.bands[5].repeat);
    // columnFooter sits after reportSummary in the file, so band order is kept as written rather
    // than sorted by kind.
    EXPECT_EQ(read.bands[7].kind, BandKind::ColumnFooter);

    const QString copy = dir.filePath(QStringLiteral("copy.lrf"));
    writeTemplate(read, copy);
    QFile written(copy);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Compared as std::string so that a mismatch prints both texts in full.
    EXPECT_EQ(written.readAll().toStdString(), std::string(kCanonical));
    // Reading the copy must also give an equal Template, so the writer drops nothing that the
    // parser would keep.
    EXPECT_EQ(readTemplate(copy), read);

    // Defaults are left out when written and come back when read.
    Template plain;
    // A masterData band of height 5 with one default-constructed object. templateXml leaves out
    // every default, and parseTemplate has to restore them so that equality holds.
    plain.bands.push_back({BandKind::MasterData, 5, {}, {ReportObject{}}});
    EXPECT_EQ(parseTemplate(templateXml(plain), QStringLiteral("plain")), plain);
}

TEST(ReportTemplate, MalformedFilesNameTheFileAndTheLine) {
    const struct {
        const char* xml;
        const char* error;
    } cases[] = {
        {"<report version=\"1\">\n<band type=\"masterData\" height=\"5\">\n</report>",
         "строка 3: Opening and ending tag mismatch."},
        {"<report version=\"2\"/>", "строка 1: версия формата 2 не поддерживается (известна до 1)"},
        {"<report/>", "строка 1: нет номера версии формата"},
        {"<repor version=\"1\"/>", "строка 1: ожидается элемент report"},
        {"<report version=\"1\">\n\n<band type=\"footer\" height=\"5\"/></report>",
         "строка 3: type=\"footer\": ожидается одно из: reportTitle, pageHeader, columnHeader, "
         "masterData, groupHeader, groupFooter, reportSummary, columnFooter, pageFooter"},
        {"<report version=\"1\">\n<band type=\"columnFooter\" height=\"5\" "
         "stretch=\"true\"/></report>",
         "строка 2: полоса этого типа не растягивается"},
        {"<report version=\"1\"><band type=\"masterData\" height=\"5\" stretch=\"yes\"/></report>",
         "строка 1: stretch=\"yes\": ожидается true или false"},
        {"<report version=\"1\"><band type=\"groupFooter\" height=\"5\" field=\"a\" "
         "repeat=\"true\"/></report>",
         "строка 1: атрибут repeat бывает только у заголовка группы"},
        {"<report version=\"1\">\n<band type=\"masterData\">\n</band></report>",
         "строка 2: нет атрибута height"},
        {"<report version=\"1\"><band type=\"masterData\" height=\"5\">\n<text x=\"0\" y=\"-1\" "
         "width=\"5\" height=\"5\">a</text></band></report>",
         "строка 2: y=\"-1\": ожидается число миллиметров от 0 до 2000"},
        {"<report version=\"1\"><band type=\"masterData\" height=\"5\">\n<text x=\"0\" y=\"0\" "
         "width=\"5\" height=\"5\" colour=\"red\">a</text></band></report>",
         "строка 2: неизвестный атрибут colour"},
        {"<report version=\"1\"><band type=\"masterData\" height=\"5\">\n\n<text x=\"0\" y=\"0\" "
         "width=\"5\" height=\"5\">[SUM(]</text></band></report>",
         "строка 3: Ошибка в выражении [SUM(]: выражение оборвано"},
        {"<report version=\"1\"><band type=\"masterData\" height=\"5\"><text x=\"0\" y=\"0\" "
         "width=\"5\" height=\"5\" rotation=\"45\">a</text></band></report>",
         "строка 1: rotation=\"45\": ожидается одно из: 0, 90"},
        {"<report version=\"1\"><band type=\"groupHeader\" height=\"5\"/></report>",
         "строка 1: у группы нет атрибута field"},
        {"<report version=\"1\"><page paper=\"A4\" left=\"150\" right=\"60\"/></report>",
         "строка 1: поля не оставляют места на странице"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(
            reportErrorOf([&] { parseTemplate(QByteArray(c.xml), QStringLiteral("/x/t.lrf")); }),
            QStringLiteral("Шаблон «/x/t.lrf», ") + QString::fromUtf8(c.error));
    }
    // An error that concerns the whole template, such as a second pageFooter, has no line; it
    // follows the name after a colon instead of a comma.
    EXPECT_EQ(reportErrorOf([] {
                  parseTemplate(
                      "<report version=\"1\"><band type=\"pageFooter\" height=\"5\"/>"
                      "<band type=\"pageFooter\" height=\"5\"/></report>",
                      QStringLiteral("t.lrf"));
              }),
              QStringLiteral("Шаблон «t.lrf»: полоса pageFooter встречается дважды"));
    // A missing file is reported as not found, with no line and no parse attempt.
    EXPECT_EQ(reportErrorOf([] { readTemplate(QStringLiteral("/no/such/m_list.lrf")); }),
              QStringLiteral("Шаблон «/no/such/m_list.lrf» не найден"));
}

namespace {

// A template of `bands` group headers, one to a line, with `objects` lines in the first.
QByteArray groups(int bands, int objects) {
    QByteArray xml =
        "<report version=\"1\">\n<band type=\"groupHeader\" height=\"5\" field=\"1\">\n";
    for (int i = 0; i < objects; ++i) xml += "<line x=\"0\" y=\"0\" width=\"5\" height=\"0\"/>\n";
    xml += "</band>\n";
    for (int i = 1; i < bands; ++i)
        xml += "<band type=\"groupHeader\" height=\"5\" field=\"1\"/>\n";
    return xml + "</report>";
}

QByteArray textOf(int length) {
    return "<report version=\"1\">\n<band type=\"masterData\" height=\"5\">\n"
           "<text x=\"0\" y=\"0\" width=\"5\" height=\"5\">" +
           QByteArray(length, 'x') + "</text></band></report>";
}

}  // namespace

TEST(ReportTemplate, BandsObjectsAndTextsAreBoundedToWhatAPaperShows) {
    const struct {
        const char* name;
        QByteArray xml;
        const char* error;
    } cases[] = {
        {"100 bands", groups(100, 0), "(no error)"},
        {"101 bands", groups(101, 0), "Шаблон «t.lrf», строка 103: полос больше 100"},
        {"1000 objects", groups(1, 1000), "(no error)"},
        {"1001 objects", groups(1, 1001), "Шаблон «t.lrf», строка 1003: объектов больше 1000"},
        {"250 000 objects", groups(1, 250000), "Шаблон «t.lrf», строка 1003: объектов больше 1000"},
        {"4000 characters", textOf(4000), "(no error)"},
        {"4001 characters", textOf(4001), "Шаблон «t.lrf», строка 3: текст длиннее 4000 знаков"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reportErrorOf([&] { parseTemplate(c.xml, QStringLiteral("t.lrf")); }),
                  QString::fromUtf8(c.error));
    }

    // A text that comes out longer when its expressions are made.
    TableSource source(QStringLiteral("R"), {QStringLiteral("NAME")}, {{QString(300, 'x')}});
    Report report;
    // Each "[R.\"NAME\"]" is 10 characters, so the template text is 340 characters and parses.
    // Each one expands to the 300-character field, giving 34 × 300 = 10200 characters, so only
    // prepare() can refuse it.
    const QString text = QStringLiteral("[R.\"NAME\"]").repeated(34);
    report.setTemplate(templateOf(QString::fromUtf8(textOf(0)).replace(
        QStringLiteral("</text>"), text.toHtmlEscaped() + QStringLiteral("</text>"))));
    report.setDataSource(&source);
    EXPECT_EQ(reportErrorOf([&] { report.prepare(); }),
              QStringLiteral("Получился текст длиннее 4000 знаков (в тексте «%1»)").arg(text));
}

// Each path must be refused before any content is read: /dev/zero never ends, a FIFO open waits
// for a writer, a directory is not a file, and the sparse file is one byte over 64 MiB.
TEST(ReportTemplate, OnlyRegularFilesWithinTheLimitAreReadAndNothingWaits) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.lrf"));
    // The FIFO has no writer, so a plain open for reading would block; the refusal has to come
    // from checking the file type first.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString large = dir.filePath(QStringLiteral("large.krp"));
    QFile sparse(large);
    // resize() extends the file without writing data, so its size is past the limit without using
    // that much disk.
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(64 * 1024 * 1024 + 1));
    const QString notAFile = QStringLiteral("это не файл"),
                  tooLarge = QStringLiteral("файл слишком велик");
    const struct {
        QString path;
        QString reason;
    } cases[] = {{QStringLiteral("/dev/zero"), notAFile},
                 {fifo, notAFile},
                 {dir.path(), notAFile},
                 {large, tooLarge}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // In a child, which an endless read or a wait would not let go.
        const auto refused = [&](const std::function<void()>& read, const QString& expected) {
            // The read runs in a child. The child returns 0 when the message matches; otherwise it
            // prints the actual message to stderr and returns 1, so the mismatch shows in the test
            // output.
            return runInChild(
                [&] {
                    const QString error = reportErrorOf(read);
                    if (error == expected) return 0;
                    std::fprintf(stderr, "%s\n", qPrintable(error));
                    return 1;
                },
                20);
        };
        // The template reader and the saved-report reader must both refuse each path, each with
        // its own prefix: "Шаблон" for templates, "Файл" for saved reports.
        EXPECT_EQ(refused([&] { readTemplate(c.path); },
                          QStringLiteral("Шаблон «%1» не читается: %2").arg(c.path, c.reason)),
                  0);
        EXPECT_EQ(refused([&] { PreparedReport::load(c.path); },
                          QStringLiteral("Файл «%1» не читается: %2").arg(c.path, c.reason)),
                  0);
    }
}
