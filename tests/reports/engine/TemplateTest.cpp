// Template files: round trip and errors naming file and line.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "reports/engine/EngineSupport.h"
#include "reports/engine/ReportError.h"
#include "support/Expect.h"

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
  <band type="groupHeader" height="6" field="SqlZAKAZ.&quot;FMAGAZIND&quot;">
    <text x="0" y="0" width="100" height="6">[SqlZAKAZ.&quot;FMAGAZIND&quot;]</text>
  </band>
  <band type="masterData" height="5">
    <text x="0" y="0" width="20" height="5" format="0.###">[SqlZAKAZ.&quot;FKOLVO&quot;]</text>
  </band>
  <band type="groupFooter" height="6" field="SqlZAKAZ.&quot;FMAGAZIND&quot;"/>
  <band type="reportSummary" height="5">
    <text x="0" y="0" width="100" height="5">[WORDS(SUM(SqlZAKAZ.&quot;FSUM&quot;))]</text>
  </band>
  <band type="pageFooter" height="5">
    <text x="0" y="0" width="50" height="5">[PAGE] / [PAGES]</text>
  </band>
</report>
)";

}  // namespace

// The canonical text is written, read and checked in a few parsed values, then written again. The
// output must match byte for byte and read back equal.
TEST(ReportTemplate, RoundTripReadsWritesAndReadsBackIdentically) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("all.lrf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kCanonical);
    file.close();

    const Template read = readTemplate(path);
    // The canonical text has one band of each of the eight kinds.
    ASSERT_EQ(read.bands.size(), 8u);
    const ReportObject& title = read.bands[0].objects[0];
    // align="center" with valign="middle" combine into one flag set, and frame="left bottom" into
    // two frame flags.
    EXPECT_EQ(title.align, Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(title.frame, FrameLeft | FrameBottom);
    EXPECT_EQ(title.rotation, 90);
    // Entities are decoded, and the line break inside the element's text is kept.
    EXPECT_EQ(title.text, QStringLiteral("Накладная № [nakl] <копия> & «всё»\nвторая строка"));
    // A self-closing band has no objects.
    EXPECT_EQ(read.bands[1].objects.size(), 0u);

    const QString copy = dir.filePath(QStringLiteral("copy.lrf"));
    writeTemplate(read, copy);
    QFile written(copy);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Byte equality binds the writer to this exact attribute order, indentation, escaping and
    // number form. A change in either one must be matched in the other.
    EXPECT_EQ(written.readAll().toStdString(), std::string(kCanonical));
    EXPECT_EQ(readTemplate(copy), read);

    // Defaults are left out when written and come back when read.
    Template plain;
    // A band with only defaults (masterData, height 5, an empty third member and one default
    // object) must survive templateXml and parseTemplate unchanged. Omitted attributes therefore
    // read back as the same defaults.
    plain.bands.push_back({BandKind::MasterData, 5, {}, {ReportObject{}}});
    EXPECT_EQ(parseTemplate(templateXml(plain), QStringLiteral("plain")), plain);
}

// Each error carries the one-based line of the element at fault. The parser's own message is kept
// as it comes, and expression errors point at the text element's line. In the last case 150 + 60
// mm of side margins equal the 210 mm A4 width, leaving no room.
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
         "masterData, groupHeader, groupFooter, reportSummary, pageFooter"},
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
        try {
            parseTemplate(QByteArray(c.xml), QStringLiteral("/x/t.lrf"));
            ADD_FAILURE() << "read";
        } catch (const ReportError& e) {
            // what() joins name and message with a comma, while text() for errors without a line
            // uses a colon.
            EXPECT_EQ(e.what(), "Шаблон «/x/t.lrf», " + std::string(c.error));
        }
    }
    // A duplicate band is reported with the template name only, without a line number.
    try {
        parseTemplate(
            "<report version=\"1\"><band type=\"pageFooter\" height=\"5\"/>"
            "<band type=\"pageFooter\" height=\"5\"/></report>",
            QStringLiteral("t.lrf"));
        ADD_FAILURE() << "read";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Шаблон «t.lrf»: полоса pageFooter встречается дважды"));
    }
    try {
        // A missing file gives its own message, naming the path as given.
        readTemplate(QStringLiteral("/no/such/m_list.lrf"));
        ADD_FAILURE() << "read";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Шаблон «/no/such/m_list.lrf» не найден"));
    }
}
