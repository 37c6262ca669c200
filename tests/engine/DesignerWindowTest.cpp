// The designer window's commands through its actions, shortcuts and panel: edits, undo, save,
// failed saves, the closing question, page setup, preview, bands, the clipboard.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "engine/EngineSupport.h"
#include "engine/windows/DesignView.h"
#include "engine/windows/DesignerWindow.h"
#include "engine/windows/PreviewWindow.h"
#include "support/Expect.h"
#include "support/Keys.h"
#include "support/Restricted.h"
#include "support/ScriptedDialogs.h"

namespace {

// Band 0 is the page header with one text; band 1 is the master data with a text and a rectangle.
// Saves of it are compared after parsing, not byte for byte.
const QString kInvoice = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
  <page paper="A4" orientation="portrait" left="10" top="10" right="10" bottom="10"/>
  <band type="pageHeader" height="8">
    <text x="0" y="0" width="60" height="6">Накладная № [nakl]</text>
  </band>
  <band type="masterData" height="6">
    <text x="2" y="0" width="100" height="6">[SqlZAKAZ."FTOVARD"]</text>
    <rect x="110" y="0" width="20" height="6"/>
  </band>
</report>
)");

// Types a value into a box as the operator does: select all, type, Enter.
void enter(QWidget* box, const QString& text) {
    // Ctrl+A selects the old value so the typed text replaces it, and Return ends the entry as the
    // operator would.
    box->setFocus(Qt::TabFocusReason);
    key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused(), text);
    key(Qt::Key_Return);
}

// A click on a tick box's square.
void tick(QCheckBox* box) {
    // A point 8 px in from the left and halfway down lands on the square rather than the label.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Waits for the window to become active, since key clicks go to the focused widget. A failure is
// recorded without stopping the test.
void showActive(QWidget* w) {
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

// "naklA4.lrf": a page header and a master band with a text and a rectangle, opened in a
// document over two fields of SqlZAKAZ and the variable "nakl".
class DesignerWindowTest : public ::testing::Test {
  protected:
    // Writes the template into the temporary folder and opens it from there, so saves go to that
    // folder. The variable callback gives nakl the value 7, which the preview prints in the
    // header.
    DesignerWindowTest() {
        path = dir.filePath(QStringLiteral("naklA4.lrf"));
        writeAll(path, kInvoice.toUtf8());
        doc.open(path);
        report.setDataSource(&source);
        report.setVariableCallback([](const QString& name, Value& value) {
            if (name == QLatin1String("nakl")) value = 7;
        });
        report.setTitle(QStringLiteral("Накладная"));
    }

    DesignerWindow& open() {
        // Each call builds a new window over the same document and report, destroying any earlier
        // window. nakl is passed as the variable the field list offers.
        window = std::make_unique<DesignerWindow>(doc, report, QStringList{"nakl"});
        showActive(window.get());
        return *window;
    }

    QAction* action(const char* name) const {
        auto* a = window->findChild<QAction*>(QLatin1String(name));
        // A missing name is reported together with that name, and the caller then gets null.
        EXPECT_TRUE(a) << name;
        return a;
    }
    template <typename W>
    W* widget(const char* name) const {
        auto* w = window->findChild<W*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }

    // A click on the design page in the free right part of a band makes it current.
    void clickBand(int band) {
        // The click lands 4 px inside the band's right edge at its vertical middle, to the right
        // of the objects these templates place.
        const QRectF r = window->view()->bandRect(band);
        QTest::mouseClick(window->view(), Qt::LeftButton, {},
                          QPointF(r.right() - 4, r.center().y()).toPoint());
        // An ASSERT in a helper ends only the helper, so the calling test keeps running after a
        // failure.
        ASSERT_EQ(window->view()->currentBand(), band);
    }

    // The keys go to the design page, as after a click on it.
    void focusPage() { window->view()->setFocus(Qt::MouseFocusReason); }

    // Removed together with its files when the fixture is destroyed.
    QTemporaryDir dir;
    QString path;
    // One table, SqlZAKAZ, with the fields FTOVARD and FKOLVO and a single row, which the preview
    // prints.
    TableSource source{QStringLiteral("SqlZAKAZ"),
                       {QStringLiteral("FTOVARD"), QStringLiteral("FKOLVO")},
                       {{Value("Хлеб"), Value(2)}}};
    Report report;
    ScopedDialogs dialogs;
    DesignDocument doc;
    // Declared last, so the window is destroyed before the document, the report and the data
    // source it was built with.
    std::unique_ptr<DesignerWindow> window;
};

TEST_F(DesignerWindowTest, CommandsEditTheTemplateAndTheSaveWritesExactlyThat) {
    open();
    // The title carries only the file's name, without its folder.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Дизайнер отчёта — naklA4.lrf"));
    auto* fields = widget<QListWidget>("fieldList");
    QStringList listed;
    for (int i = 0; i < fields->count(); ++i) listed << fields->item(i)->text();
    // The table's fields come in their order, then each variable passed to the window, every one
    // in square brackets.
    EXPECT_EQ(listed, (QStringList{"[SqlZAKAZ.\"FTOVARD\"]", "[SqlZAKAZ.\"FKOLVO\"]", "[nakl]"}));

    // The double-clicked field goes into the current band, so band 1 is made current first.
    clickBand(1);
    const QPoint item = fields->visualItemRect(fields->item(1)).center();
    QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, item);  // a double click's first
    QTest::mouseDClick(fields->viewport(), Qt::LeftButton, {}, item);
    // The field becomes the third object of band 1, selected alone, and the unsaved change puts an
    // asterisk in the title.
    ASSERT_EQ(doc.band(1).objects.size(), 3u);
    ASSERT_EQ(doc.selection(), (std::vector<ObjectRef>{{1, 2}}));
    EXPECT_EQ(doc.object({1, 2}).text, QStringLiteral("[SqlZAKAZ.\"FKOLVO\"]"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Дизайнер отчёта — naklA4.lrf *"));

    // Each box is typed into and committed on its own. The tick afterwards makes the latest undo
    // step.
    for (const auto& [name, typed] :
         {std::pair{"x", "140"}, {"y", "1"}, {"width", "40"}, {"height", "5"}, {"size", "12"}})
        enter(widget<QDoubleSpinBox>(name), QString::fromLatin1(typed));
    tick(widget<QCheckBox>("bold"));
    EXPECT_EQ(doc.undoStack().undoText(), QStringLiteral("Жирный"));
    const ReportObject placed = doc.object({1, 2});
    EXPECT_EQ(QRectF(placed.x, placed.y, placed.width, placed.height), QRectF(140, 1, 40, 5));
    EXPECT_EQ(placed.size, 12);

    // Same height as the first of two selected, then the text's top on the rectangle's.
    EXPECT_FALSE(action("sameHeight")->isEnabled());
    doc.setSelection({{1, 1}, {1, 2}});
    ASSERT_TRUE(action("sameHeight")->isEnabled());
    // The first selected object, the rectangle 6 mm tall at y = 0, sets both the height and the
    // top.
    action("sameHeight")->trigger();
    action("alignTop")->trigger();
    EXPECT_EQ(doc.object({1, 2}).height, 6);
    EXPECT_EQ(doc.object({1, 2}).y, 0);

    // The undo shortcut works once the page has the focus. Each Ctrl+Z takes back one command,
    // newest first.
    focusPage();
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc.object({1, 2}).y, 1);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc.object({1, 2}).height, 5);
    // Ctrl+Y and Ctrl+Shift+Z both redo, restoring first the height and then the top.
    key(Qt::Key_Y, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(doc.object({1, 2}).y, 0);

    // The save asks nothing, shows no message, and clears both the modified mark and the asterisk.
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Дизайнер отчёта — naklA4.lrf"));
    // The saved text comes after the rectangle. Its top and height come from the rectangle; its
    // size and bold were set through the panel.
    QString expected = kInvoice;
    expected.replace(QStringLiteral("<rect x=\"110\" y=\"0\" width=\"20\" height=\"6\"/>"),
                     QStringLiteral("<rect x=\"110\" y=\"0\" width=\"20\" height=\"6\"/>\n"
                                    "<text x=\"140\" y=\"0\" width=\"40\" height=\"6\" "
                                    "size=\"12\" bold=\"true\">[SqlZAKAZ.\"FKOLVO\"]</text>"));
    EXPECT_EQ(readTemplate(path), templateOf(expected));
}

TEST_F(DesignerWindowTest, APanelChangeAppliesToEverySelectedObjectAsOneStep) {
    open();
    // Objects in different bands can be selected together, and the panel edits all of them.
    doc.setSelection({{0, 0}, {1, 0}});
    tick(widget<QCheckBox>("frameBottom"));
    enter(widget<QLineEdit>("format"), QStringLiteral("0.00"));
    for (const ObjectRef ref : {ObjectRef{0, 0}, ObjectRef{1, 0}}) {
        EXPECT_EQ(doc.object(ref).frame, FrameBottom);
        EXPECT_EQ(doc.object(ref).format, QStringLiteral("0.00"));
    }
    // The frame and the format make one step each, not one per object.
    EXPECT_EQ(doc.undoStack().count(), 2);

    // A refused format is shown and taken back from the box; nothing changes.
    enter(widget<QLineEdit>("format"), QStringLiteral("0,0x"));
    // The refused format adds no step, and the box shows the last accepted value again.
    EXPECT_EQ(dialogs.texts("message"), QStringList{"Неверный формат числа «0,0x»"});
    EXPECT_EQ(widget<QLineEdit>("format")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(doc.undoStack().count(), 2);

    // A text and a rectangle: no text properties, one fill for both.
    doc.setSelection({{1, 0}, {1, 1}});
    // A rectangle in the selection turns the text properties off.
    EXPECT_FALSE(widget<QCheckBox>("bold")->isEnabled());
    // The scripted colour dialog answers the fill button with this colour, which becomes the fill
    // of both objects.
    dialogs.colors.push_back(QColor(0xff, 0xee, 0xcc));
    QTest::mouseClick(widget<QToolButton>("fill"), Qt::LeftButton);
    EXPECT_EQ(doc.object({1, 0}).fill, QColor(0xff, 0xee, 0xcc));
    EXPECT_EQ(doc.object({1, 1}).fill, QColor(0xff, 0xee, 0xcc));
    // No fill clears the fill to an invalid QColor.
    QTest::mouseClick(widget<QToolButton>("noFill"), Qt::LeftButton);
    EXPECT_FALSE(doc.object({1, 1}).fill.isValid());

    // Nothing selected: the current band's height.
    clickBand(1);
    // With the selection emptied after the click, the height box edits band 1, the current band.
    doc.setSelection({});
    enter(widget<QDoubleSpinBox>("bandHeight"), QStringLiteral("12"));
    EXPECT_EQ(doc.band(1).height, 12);
    // The refused format is missing from the count, since it made no step.
    EXPECT_EQ(doc.undoStack().count(), 5);  // frame, format, fill, no fill, band height
}

// The band page ticks stretching for a band that may stretch and repeating for a group header;
// each tick is a step of its own.
TEST_F(DesignerWindowTest, BandsAreToldToStretchAndGroupHeadersToRepeat) {
    // Adding the group header before the window opens puts it at index 1, which moves the master
    // data to index 2.
    doc.addBand(BandKind::GroupHeader, QStringLiteral("SqlZAKAZ.\"FMAGAZIND\""));
    open();
    auto* stretch = widget<QCheckBox>("bandStretch");
    auto* repeat = widget<QCheckBox>("bandRepeat");
    clickBand(0);  // the page header
    // The page header can neither stretch nor repeat, so both boxes are off.
    EXPECT_FALSE(stretch->isEnabled());
    EXPECT_FALSE(repeat->isEnabled());
    clickBand(2);  // master data
    EXPECT_TRUE(stretch->isEnabled());
    EXPECT_FALSE(repeat->isEnabled());
    tick(stretch);
    EXPECT_TRUE(doc.band(2).stretch);
    clickBand(1);  // the group header
    // The boxes show the band that is now current, so the tick given to the master data does not
    // appear here.
    EXPECT_FALSE(stretch->isChecked());
    ASSERT_TRUE(repeat->isEnabled());
    tick(repeat);
    EXPECT_TRUE(doc.band(1).repeat);
    EXPECT_FALSE(doc.band(1).stretch);
    focusPage();
    // One undo takes back only the repeat tick. The box follows the band, and the earlier stretch
    // stays.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(doc.band(1).repeat);
    EXPECT_FALSE(repeat->isChecked());
    EXPECT_TRUE(doc.band(2).stretch);
}

TEST_F(DesignerWindowTest, ASaveThatFailsKeepsTheOldFileAndTheChanges) {
    const QByteArray before = readAll(path);
    // A folder named copy.lrf makes a save as onto that name fail.
    QDir(dir.path()).mkdir(QStringLiteral("copy.lrf"));
    const struct {
        const char* name;
        std::function<void()> save;
        QString message;
    } failures[] = {
        {"disk full",
         [&] {
             // The limit exists only while this lambda runs, so it ends with the save and does not
             // reach the next case.
             FileSizeLimit full(64);
             key(Qt::Key_S, Qt::ControlModifier);
         },
         QStringLiteral("Шаблон «%1» не записан: файл больше, чем допускает система").arg(path)},
        {"save as onto a folder",
         [&] {
             // The scripted save dialog answers with the folder's path.
             dialogs.saveNames.push_back(dir.filePath(QStringLiteral("copy.lrf")));
             key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
         },
         QStringLiteral("Шаблон «%1» не записан: это папка")
             .arg(dir.filePath(QStringLiteral("copy.lrf")))}};
    // Each case reopens the file in a new window and deletes the rectangle with the Delete key.
    // The dialog log is then cleared, so only the save's message is counted.
    for (const auto& [name, save, message] : failures) {
        SCOPED_TRACE(name);
        doc.open(path);
        open();
        doc.setSelection({{1, 1}});
        focusPage();
        key(Qt::Key_Delete);
        ASSERT_EQ(doc.band(1).objects.size(), 1u);
        dialogs.shown.clear();
        save();
        EXPECT_EQ(dialogs.texts("message"), QStringList{message});
        // The file keeps its old bytes and the folder stays a folder. The document keeps its
        // change and its old path, even after the failed save as.
        EXPECT_EQ(readAll(path), before);
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("copy.lrf"))).isDir());
        EXPECT_TRUE(doc.isModified());
        EXPECT_EQ(doc.path(), path);
        EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" *")));
    }
}

TEST_F(DesignerWindowTest, ClosingWithChangesAsksAndKeepsOnlyWhatWasSaved) {
    enum class How { Escape, CloseButton, Command };
    struct Case {
        const char* name;
        How how;
        SaveChoice choice;
        bool saved;
    };
    // Each case sets how the window is closed, how the save question is answered, and whether the
    // bold tick should reach the file. The cancel case closes a second time, answering Discard.
    const Case cases[] = {
        {"Esc, save", How::Escape, SaveChoice::Save, true},
        {"close button, discard", How::CloseButton, SaveChoice::Discard, false},
        {"Закрыть, cancel, then discard", How::Command, SaveChoice::Cancel, false}};
    const QByteArray before = readAll(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round restores the file and reloads it, so an earlier round's save does not carry
        // over.
        writeAll(path, before);
        report.loadFromFile(path);
        Template edited;
        // Runs while report.design shows its designer as a dialog and has not yet returned. edited
        // is captured by reference and read only after design returns.
        dialogs.previews.push_back([&](QDialog& dialog) {
            auto& designer = static_cast<DesignerWindow&>(dialog);
            showActive(&designer);
            designer.document().setSelection({{1, 0}});
            tick(designer.findChild<QCheckBox*>(QStringLiteral("bold")));  // takes the focus
            // The template with the bold tick, which the save choice should either write or drop.
            edited = designer.document().reportTemplate();
            const auto close = [&] {
                switch (c.how) {
                    case How::Escape:
                        key(Qt::Key_Escape);
                        break;
                    case How::CloseButton:
                        designer.close();
                        break;
                    case How::Command:
                        designer.findChild<QAction*>(QStringLiteral("actionClose"))->trigger();
                        break;
                }
            };
            // The answer is queued before the close, since the question is asked during it.
            dialogs.saveChoices.push_back(c.choice);
            close();
            // Cancel keeps the window open and the change unsaved, so the window is closed again
            // with Discard.
            if (c.choice == SaveChoice::Cancel) {
                EXPECT_TRUE(designer.isVisible());
                EXPECT_TRUE(designer.document().isModified());
                dialogs.saveChoices.push_back(SaveChoice::Discard);
                close();
            }
            EXPECT_FALSE(designer.isVisible());
        });
        dialogs.shown.clear();
        report.design({QStringLiteral("nakl")});
        // The question names the file without its folder.
        EXPECT_EQ(dialogs.texts("askSave").first(),
                  QStringLiteral("Сохранить изменения в шаблоне «naklA4.lrf»?"));
        // The report takes the edited template only when it was saved, and in every case the file
        // on disk matches what the report holds.
        EXPECT_EQ(report.reportTemplate(), c.saved ? edited : templateOf(kInvoice));
        EXPECT_EQ(readTemplate(path), report.reportTemplate());
    }
}

TEST_F(DesignerWindowTest, EveryDefaultTemplateSavesAsUnchanged) {
    const QDir templates(QStringLiteral(KORVEL_TEMPLATES_DIR));
    const QStringList names = templates.entryList({QStringLiteral("*.lrf")});
    // Exactly five templates are expected, so a lost or added file fails here rather than going
    // untested.
    ASSERT_EQ(names.size(), 5);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        doc.open(templates.filePath(name));
        open();
        const QString copy = dir.filePath(name);
        dialogs.saveNames.push_back(copy);
        key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        // A save as with no change writes the same bytes that were read.
        EXPECT_EQ(readAll(copy), readAll(templates.filePath(name)));
        // After a save as, the document and the title follow the new file.
        EXPECT_EQ(doc.path(), copy);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Дизайнер отчёта — ") + name);
    }
}

TEST_F(DesignerWindowTest, PageSetupAndPreviewRunInTheirWindowsAndShowWhatTheyRefuse) {
    open();
    // Queues a scripted page setup: the dialog picks a paper, an orientation and a left margin,
    // then presses OK or Cancel.
    const auto setUp = [&](const char* paper, bool landscape, double left, bool ok) {
        dialogs.previews.push_back([=](QDialog& dialog) {
            dialog.findChild<QComboBox*>(QStringLiteral("paper"))
                ->setCurrentText(QLatin1String(paper));
            QTest::mouseClick(
                dialog.findChild<QRadioButton*>(landscape ? QStringLiteral("landscape")
                                                          : QStringLiteral("portrait")),
                Qt::LeftButton);
            dialog.findChild<QDoubleSpinBox*>(QStringLiteral("marginLeft"))->setValue(left);
            auto* buttons = dialog.findChild<QDialogButtonBox*>();
            QTest::mouseClick(buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                              Qt::LeftButton);
        });
        action("actionPageSetup")->trigger();
    };
    setUp("A5", true, 15, true);
    // The expected page is PageSettings with paper, orientation and left margin set and every
    // other field left as constructed.
    PageSettings page;
    page.paper = QStringLiteral("A5");
    page.landscape = true;
    page.left = 15;
    EXPECT_EQ(doc.reportTemplate().page, page);
    setUp("A4", false, 10, false);  // cancelled
    setUp("A5", true, 200, true);   // no room left on the paper
    EXPECT_EQ(doc.reportTemplate().page, page);
    // Only the refused margin shows a message; the cancel shows none.
    EXPECT_EQ(dialogs.texts("message").size(), 1);

    dialogs.shown.clear();
    QStringList printed;
    // Checks the title given to the report and collects the texts of the first page in the order
    // of its items.
    dialogs.previews.push_back([&](QDialog& dialog) {
        const PreparedReport& prepared = static_cast<PreviewWindow&>(dialog).report();
        EXPECT_EQ(prepared.title(), QStringLiteral("Накладная"));
        for (const PlacedObject& item : prepared.pages().at(0).items) printed << item.text;
    });
    focusPage();
    key(Qt::Key_P, Qt::ControlModifier);
    // The header's nakl becomes 7 through the variable callback, the master data prints the one
    // row's Хлеб, and the rectangle prints an empty text.
    EXPECT_EQ(printed, (QStringList{"Накладная № 7", "Хлеб", ""}));

    // A field the data source lacks: the message, and the designer goes on.
    doc.insertObject(1, [] {
        ReportObject o;
        o.text = QStringLiteral("[SqlZAKAZ.\"FSUM\"]");
        return o;
    }());
    key(Qt::Key_P, Qt::ControlModifier);
    // The log was cleared before the first preview, so this is the only message.
    ASSERT_EQ(dialogs.texts("message").size(), 1);
    EXPECT_TRUE(dialogs.texts("message")[0].contains(QStringLiteral("FSUM")));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(DesignerWindowTest, BandsComeAndGoAfterTheirQuestions) {
    open();
    // Each band kind has its own action, named with the kind's number.
    const auto addBand = [&](BandKind kind) {
        action(QStringLiteral("addBand%1").arg(int(kind)).toLatin1())->trigger();
    };
    // The first group header's question is cancelled, so no band is added; the second question
    // gets the field.
    dialogs.inputs.push_back(std::nullopt);
    addBand(BandKind::GroupHeader);
    dialogs.inputs.push_back(QStringLiteral("SqlZAKAZ.\"FTOVARD\""));
    addBand(BandKind::GroupHeader);
    dialogs.inputs.push_back(QStringLiteral("SqlZAKAZ.\"FTOVARD\""));
    // The footer's question is answered with the same field, while the summary asks nothing.
    addBand(BandKind::GroupFooter);
    addBand(BandKind::ReportSummary);
    addBand(BandKind::PageHeader);  // occurs once: refused
    std::vector<BandKind> kinds;
    for (const Band& b : doc.reportTemplate().bands) kinds.push_back(b.kind);
    // Each kind goes to its own place in the order rather than to the end: the group header before
    // the data, its footer after it.
    EXPECT_EQ(kinds, (std::vector{BandKind::PageHeader, BandKind::GroupHeader, BandKind::MasterData,
                                  BandKind::GroupFooter, BandKind::ReportSummary}));
    EXPECT_EQ(doc.band(1).field, QStringLiteral("SqlZAKAZ.\"FTOVARD\""));
    EXPECT_EQ(dialogs.texts("message"),
              QStringList{"Полоса «Верхний колонтитул» уже есть в шаблоне"});

    clickBand(2);
    // The first removal is declined and keeps all five bands; the second is confirmed.
    dialogs.answers = {false, true};
    action("actionRemoveBand")->trigger();
    EXPECT_EQ(doc.reportTemplate().bands.size(), 5u);
    action("actionRemoveBand")->trigger();
    EXPECT_EQ(doc.reportTemplate().bands.size(), 4u);
    EXPECT_EQ(dialogs.texts("question").first(),
              QStringLiteral("Удалить полосу «Данные» вместе с её объектами?"));

    // Open: the unsaved changes first; a cancel keeps everything.
    const QString other = dir.filePath(QStringLiteral("svods.lrf"));
    writeAll(other, kInvoice.toUtf8());
    // The first Ctrl+O meets Cancel at the save question and stops before the file dialog. The
    // second discards the changes and opens the other file.
    dialogs.saveChoices = {SaveChoice::Cancel, SaveChoice::Discard};
    dialogs.fileNames.push_back(other);
    focusPage();
    key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(doc.path(), path);
    EXPECT_TRUE(dialogs.texts("openFile").isEmpty());
    key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(doc.path(), other);
    // The other file holds the same invoice template, so the bands added and removed here are
    // gone.
    EXPECT_EQ(doc.reportTemplate(), templateOf(kInvoice));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Дизайнер отчёта — svods.lrf"));
}

TEST_F(DesignerWindowTest, CutCopyAndPasteGoThroughTheClipboard) {
    open();
    // Copy is disabled while nothing is selected.
    EXPECT_FALSE(action("actionCopy")->isEnabled());
    doc.setSelection({{1, 0}});
    focusPage();
    key(Qt::Key_C, Qt::ControlModifier);
    // Clicking band 0 makes it current, and the paste goes there.
    clickBand(0);
    focusPage();
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(doc.band(0).objects.size(), 2u);
    // The pasted object equals the copied one; it is appended as object 1 of band 0 and selected.
    EXPECT_EQ(doc.band(0).objects[1], doc.band(1).objects[0]);
    EXPECT_EQ(doc.selection(), (std::vector<ObjectRef>{{0, 1}}));
    // Cut removes the pasted object, and pasting again brings it back from the clipboard.
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(doc.band(0).objects.size(), 1u);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(doc.band(0).objects.size(), 2u);
}

}  // namespace
