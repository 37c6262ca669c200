/*
 * Checks DesignDocument, the editable report template. Inserts, moves, resizes, property changes,
 * alignment, pastes and band changes go through its undo stack, and a save writes a file that
 * reads back equal. Refused edits, pastes, band removals, saves and opens leave the template, the
 * undo stack and the file as they were. The fixture writes a template with a page header as band 0
 * and a master data band as band 1, holding two text objects, then opens it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "engine/DesignDocument.h"
#include "engine/EngineSupport.h"
#include "engine/ReportError.h"
#include "support/Restricted.h"

namespace {

// A4 portrait with a margin of 10 on every side.
const char* const kHeader = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
  <page paper="A4" orientation="portrait" left="10" top="10" right="10" bottom="10"/>
)";

// Band 1 holds {1,0} at x 0 with width 120 and {1,1} at x 130 with width 30.
Template sheet() {
    return templateOf(QString::fromUtf8(kHeader) + R"(
  <band type="pageHeader" height="10">
    <text x="0" y="0" width="100" height="6">Лист [PAGE]</text>
  </band>
  <band type="masterData" height="6">
    <text x="0" y="0" width="120" height="6" frame="all">[SqlZAKAZ."FTOVARD"]</text>
    <text x="130" y="0" width="30" height="6" align="right">[SqlZAKAZ."FKOLVO"]</text>
  </band>
</report>
)");
}

// Builds a text object; every other attribute keeps ReportObject's defaults.
ReportObject text(double x, double y, double width, double height, const QString& content) {
    ReportObject o;
    o.x = x;
    o.y = y;
    o.width = width;
    o.height = height;
    o.text = content;
    return o;
}

class DesignDocumentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.filePath("m_list.lrf");
        writeTemplate(sheet(), path);
        doc.open(path);
    }

    const ReportObject& at(int band, int object) { return doc.object({band, object}); }

    QTemporaryDir dir;
    QString path;
    DesignDocument doc;
};

TEST_F(DesignDocumentTest, EditsSavedReadBackAsMadeAndUndoRedoWalkThem) {
    // The new object lands after the existing one in band 0 and becomes the selection.
    doc.insertObject(0, text(120, 1, 40, 5, "Дата [fdatezak]"));
    EXPECT_EQ(doc.selection(), (std::vector<ObjectRef>{{0, 1}}));
    // Moves flagged true merge into one undo step; the three together give x 120,3 and y 1,5.
    doc.moveSelection(0.1, 0, true);  // arrow keys: one step
    doc.moveSelection(0.1, 0, true);
    doc.moveSelection(0.1, 0.5, true);
    doc.resizeSelection(10.2, 0);
    doc.changeSelection("Полужирный", [](ReportObject& o) { o.bold = true; });
    doc.setSelection({{1, 1}, {1, 0}});
    // The first selected, {1,1}, ends at 130 + 30 = 160, so {1,0}, with width 120, moves to x 40.
    doc.alignSelection(AlignEdge::Right);  // by the first selected: right edge 160
    // The five steps are the insert, the merged moves, the resize, bold and the alignment.
    EXPECT_EQ(doc.undoStack().count(), 5);
    EXPECT_TRUE(doc.isModified());

    doc.save();
    EXPECT_FALSE(doc.isModified());
    Template expected = sheet();
    ReportObject added = text(120.3, 1.5, 50.2, 5, "Дата [fdatezak]");
    added.bold = true;
    expected.bands[0].objects.push_back(added);
    expected.bands[1].objects[0].x = 40;
    EXPECT_EQ(readTemplate(path), expected);
    // Coordinates are written in short decimal form, here width 40 + 10,2 = 50,2.
    EXPECT_TRUE(readAll(path).contains(R"(x="120.3" y="1.5" width="50.2")"));

    doc.undoStack().undo();  // the alignment, with the selection it was made on
    EXPECT_EQ(at(1, 0).x, 0);
    EXPECT_EQ(doc.selection(), (std::vector<ObjectRef>{{1, 1}, {1, 0}}));
    EXPECT_TRUE(doc.isModified());
    doc.undoStack().undo();
    EXPECT_FALSE(at(0, 1).bold);
    // This undo takes back the resize.
    doc.undoStack().undo();
    doc.undoStack().undo();  // the three arrow moves at once
    EXPECT_EQ(at(0, 1).x, 120);
    EXPECT_EQ(at(0, 1).y, 1);
    // Undoing the insert brings back the opened template and clears the selection.
    doc.undoStack().undo();
    EXPECT_EQ(doc.reportTemplate(), sheet());
    EXPECT_TRUE(doc.selection().empty());
    while (doc.undoStack().canRedo()) doc.undoStack().redo();
    EXPECT_EQ(doc.reportTemplate(), expected);
    // Redoing up to the saved state counts as unmodified again.
    EXPECT_FALSE(doc.isModified());
}

TEST_F(DesignDocumentTest, RefusedEditsChangeNothing) {
    doc.setSelection({{1, 0}});
    const struct {
        const char* what;
        std::function<void()> edit;
        const char* message;
    } cases[] = {
        {"expression",
         [&] {
             // The expression lacks its closing bracket.
             doc.setText({1, 0}, "[SqlZAKAZ.\"FKOLVO\"");
         },
         "Нет закрывающей скобки"},
        {"format",
         [&] { doc.changeSelection("Формат", [](ReportObject& o) { o.format = "0,x"; }); },
         "Неверный формат числа"},
        {"font", [&] { doc.changeSelection("Шрифт", [](ReportObject& o) { o.font = " "; }); },
         "Не задан шрифт"},
        {"control character",
         [&] {
             doc.setText({1, 0}, QString("a") + QChar(1));
         },
         "Изменение не принято"},
        {"second master band", [&] { doc.addBand(BandKind::MasterData); }, "уже есть"},
        {"group without expression", [&] { doc.addBand(BandKind::GroupHeader, " "); },
         "нужно выражение группы"},
        {"footer without header",
         [&] { doc.addBand(BandKind::GroupFooter, "SqlZAKAZ.\"FMAGAZIND\""); }, "нет заголовка"},
        {"margins",
         [&] {
             // Margins of 105 on both sides use up all of A4's 210 width.
             PageSettings p;
             p.left = p.right = 105;
             doc.setPage(p);
         },
         "Поля не оставляют места"},
    };
    // Each refused edit must throw a ReportError containing the expected words and must leave the
    // template and the undo stack untouched.
    for (const auto& c : cases) {
        const QString error = reportErrorOf(c.edit);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message)))
            << c.what << ": " << error.toStdString();
        EXPECT_EQ(doc.reportTemplate(), sheet()) << c.what;
        EXPECT_EQ(doc.undoStack().count(), 0) << c.what;
    }
}

TEST_F(DesignDocumentTest, MovesStayOnThePageTogetherAndKindsKeepOnlyTheirAttributes) {
    doc.setSelection({{1, 0}, {1, 1}});
    // {1,0} already sits at 0,0, so a move past the page edge moves neither object and records no
    // step.
    doc.moveSelection(-5, -3);  // the first is at the edge already: neither moves
    EXPECT_EQ(doc.undoStack().count(), 0);
    // {1,1} at 130 may go no further than 2000, so the step is cut to 1870 and both objects take
    // it.
    doc.moveSelection(1900, 0);  // cut short so that the second stays within the format's range
    EXPECT_EQ(at(1, 0).x, 2000 - 130);
    EXPECT_EQ(at(1, 1).x, 2000);

    ReportObject line;
    line.kind = ObjectKind::Line;
    line.width = 50;
    line.bold = true;                     // a line has no font
    line.fill = QColor(10, 20, 30, 100);  // nor a fill
    // Inserted as a line, the object drops its bold and its fill.
    doc.insertObject(0, line);
    EXPECT_FALSE(at(0, 1).bold);
    EXPECT_FALSE(at(0, 1).fill.isValid());
    // Turned into a rectangle, it gains a full frame, and its fill keeps the colour but loses the
    // alpha of 100.
    doc.changeSelection("Заливка", [](ReportObject& o) {
        o.kind = ObjectKind::Rect;
        o.fill = QColor(10, 20, 30, 100);
    });
    EXPECT_EQ(at(0, 1).frame, FrameAll);
    EXPECT_EQ(at(0, 1).fill, QColor(10, 20, 30));  // the file keeps no transparency
}

TEST_F(DesignDocumentTest, PastedObjectsLandBesideTheirOriginalsAndForeignDataIsRefused) {
    doc.setSelection({{1, 1}, {1, 0}});
    const QByteArray clip = doc.copySelection();
    // Pasted over equal objects in their own band, the copies shift by 2 on both axes (130 → 132,
    // 0 → 2) and become the selection.
    doc.paste(1, clip);
    ASSERT_EQ(doc.band(1).objects.size(), 4u);
    EXPECT_EQ(doc.selection(), (std::vector<ObjectRef>{{1, 2}, {1, 3}}));
    EXPECT_EQ(at(1, 2).x, 132);  // copied in the order they were selected
    EXPECT_EQ(at(1, 3).y, 2);
    doc.paste(0, clip);  // nothing equal there: the places are kept
    EXPECT_EQ(at(0, 1).x, 130);
    EXPECT_EQ(at(0, 1).y, 0);

    // Plain text, empty data and a template without objects are all refused as pasted content.
    for (const QByteArray& foreign :
         {QByteArray("plain text"), QByteArray(), templateXml(Template{})})
        EXPECT_THROW(doc.paste(0, foreign), ReportError);
    // Only the two accepted pastes left undo steps.
    EXPECT_EQ(doc.undoStack().count(), 2);
}

TEST_F(DesignDocumentTest, NewBandsGoWhereTheirKindPrints) {
    const QString outer = "SqlZAKAZ.\"FMAGAZIND\"", inner = "SqlZAKAZ.\"FTOVARD\"";
    // Bands go where their kind prints, whatever the call order: group headers nest in the order
    // they were added, and their footers close them in reverse around master data.
    doc.addBand(BandKind::PageFooter);
    doc.addBand(BandKind::ReportTitle);
    doc.addBand(BandKind::GroupHeader, outer);
    doc.addBand(BandKind::GroupHeader, inner);
    doc.addBand(BandKind::GroupFooter, outer);
    doc.addBand(BandKind::GroupFooter, inner);
    doc.addBand(BandKind::ReportSummary);
    std::vector<std::pair<BandKind, QString>> order;
    for (const Band& b : doc.reportTemplate().bands) order.emplace_back(b.kind, b.field);
    const std::vector<std::pair<BandKind, QString>> expected = {
        {BandKind::ReportTitle, ""},    {BandKind::PageHeader, ""},
        {BandKind::GroupHeader, outer}, {BandKind::GroupHeader, inner},
        {BandKind::MasterData, ""},     {BandKind::GroupFooter, inner},
        {BandKind::GroupFooter, outer}, {BandKind::ReportSummary, ""},
        {BandKind::PageFooter, ""},
    };
    EXPECT_EQ(order, expected);

    // Band 2 is the outer group header, and its footer is at index 6.
    EXPECT_THROW(doc.removeBand(2), ReportError);  // its footer would be left without it
    doc.setBandField(2, "SqlZAKAZ.\"FMAGAZIN\"");  // the footer follows its header
    EXPECT_EQ(doc.band(6).field, "SqlZAKAZ.\"FMAGAZIN\"");
    // The footer is removed first, then its header.
    doc.removeBand(6);
    doc.removeBand(2);
    doc.setBandHeight(1, 12.25);
    EXPECT_EQ(doc.reportTemplate().bands.size(), 7u);
    EXPECT_EQ(doc.band(1).height, 12.25);
}

TEST_F(DesignDocumentTest, AFailedSaveLeavesTheFileWholeAndTheDocumentModified) {
    const QByteArray before = readAll(path);
    doc.setSelection({{1, 0}});
    doc.changeSelection("Текст", [](ReportObject& o) { o.text = QString(4000, 'x'); });
    {
        // FileSizeLimit caps writes at the old file's size, which the 4000-character text makes
        // the new file exceed.
        FileSizeLimit full(before.size());
        EXPECT_THROW(doc.save(), ReportError);
    }
    EXPECT_EQ(readAll(path), before);
    // The failed save leaves neither a temporary file nor a cut-short original.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"m_list.lrf"});
    EXPECT_TRUE(doc.isModified());

    const QString other = dir.filePath("copy.lrf");
    QSignalSpy moved(&doc, &DesignDocument::pathChanged);
    // saveAs writes the other file, moves the document's path with a single pathChanged signal and
    // records the new saved state, leaving the old file alone.
    doc.saveAs(other);
    EXPECT_EQ(doc.path(), other);
    EXPECT_EQ(moved.size(), 1);
    EXPECT_EQ(readTemplate(other), doc.reportTemplate());
    EXPECT_EQ(doc.savedTemplate(), doc.reportTemplate());
    EXPECT_EQ(readAll(path), before);
}

TEST_F(DesignDocumentTest, AFileThatDoesNotReadLeavesTheDocumentAsItWas) {
    doc.insertObject(0, text(0, 0, 10, 5, "x"));
    QFile bad(dir.filePath("bad.lrf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<report version=\"1\"><band type=\"masterData\"/></report>");
    bad.close();
    // Both an unreadable template and a missing file throw.
    EXPECT_THROW(doc.open(bad.fileName()), ReportError);
    EXPECT_THROW(doc.open(dir.filePath("missing.lrf")), ReportError);
    // A failed open keeps the path and the undo history, including the unsaved insert.
    EXPECT_EQ(doc.path(), path);
    EXPECT_EQ(doc.undoStack().count(), 1);
}

}  // namespace
