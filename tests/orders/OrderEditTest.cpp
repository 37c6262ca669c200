/*
 * Tests the order grid as a user meets it: row colours from the settings' colour lists, the red
 * marks of the selected row and the last edited cell, the numeric filter on typed, pasted and
 * input-method text, the open editor's keys, F5's selection window, and clearing the grid. Each
 * test fills the grid with fillGrid, which sets cells directly and shows the form. Edits then go
 * through real key events, either to the grid (edit) or to whichever widget has focus (keys, key)
 * after openEditor has activated the window and pressed F2. Drawing tests render the grid to an
 * image and sample its pixels.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <functional>

#include "orders/OrderFixture.h"

namespace {

// A pixel counts as red only with a red channel over 200 and green and blue both under 90, so pure
// red (255,0,0) passes while white, yellow and grey do not.
bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 90 && qBlue(c) < 90; }
// Grey level under 160: black text passes, white and the light fill colours do not.
bool isDark(QRgb c) { return qGray(c) < 160; }

// Counts the pixels of a rectangle of the image that pass a test.
template <typename Test>
int countPixels(const QImage& image, const QRect& rect, Test test) {
    int n = 0;
    // QRect's bottom() and right() are inclusive, hence the <= bounds; every pixel of the
    // rectangle is tested once.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) n += test(image.pixel(x, y));
    return n;
}

// The first column, from the left, of the rectangle that holds a dark pixel; -1 when none.
int firstInkColumn(const QImage& image, const QRect& rect) {
    // Columns form the outer loop, so the first hit is the leftmost dark pixel, not the topmost.
    for (int x = rect.left(); x <= rect.right(); ++x)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            if (isDark(image.pixel(x, y))) return x;
    return -1;
}

// A grid of three recipients by two products, shown, with the names and ids given.
class OrderEditTest : public OrderFixture {
  protected:
    // Row 0 is the header, so n names give n + 1 rows; column 0 holds names, column 1 ids, columns
    // 2 and 3 the products. Every recipient gets "5" under the first product and nothing under the
    // second. With three names the grid has 4 rows and 4 columns.
    void fillGrid(const QStringList& names, const QStringList& ids) {
        grid().setRowCount(int(names.size()) + 1);
        grid().setColCount(4);
        grid().setCell(2, 0, QStringLiteral("Батон"));
        grid().setCell(3, 0, QStringLiteral("Хлеб"));
        for (int i = 0; i < names.size(); ++i) {
            grid().setCell(0, i + 1, names[i]);
            grid().setCell(1, i + 1, ids[i]);
            grid().setCell(2, i + 1, QStringLiteral("5"));
        }
        form->show();
        // A failed ASSERT here returns only from fillGrid; the calling test records the failure
        // and goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // Reads the pixel two in from the left and two up from the bottom of the cell, inside its grid
    // lines and below where text is drawn, so the value is the cell's fill colour.
    QRgb background(const QImage& image, int col, int row) {
        const QRect r = grid().cellRect(col, row);
        return image.pixel(r.left() + 2, r.bottom() - 2);
    }

    // Types into the current cell: F2 opens the editor with its text selected.
    void edit(const QString& keys) {
        // F2 opens the editor with its text selected, Delete removes it, the keys are typed and
        // Return commits; with no keys the cell is committed empty.
        QTest::keyClick(&grid(), Qt::Key_F2);
        QTest::keyClick(&grid(), Qt::Key_Delete);
        if (!keys.isEmpty()) QTest::keyClicks(&grid(), keys);
        QTest::keyClick(&grid(), Qt::Key_Return);
    }

    // Opens the editor of the current cell with F2 in the active window, its text selected.
    QLineEdit* openEditor() {
        // The window is made active so that F2 and later keys reach the grid and its editor; the
        // editor is then found as the focus widget, and qobject_cast yields null when that widget
        // is not a QLineEdit, which callers check.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        grid().setFocus();
        QTest::keyClick(&grid(), Qt::Key_F2);
        EXPECT_TRUE(grid().editing());
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }

    // Types into the focused widget, the open editor included, as the keyboard does.
    static void keys(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    // Sends to the focus widget, so while the editor is open the key reaches the editor rather
    // than the grid.
    static void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(QApplication::focusWidget(), k, mods);
    }
};

// Row 1 (id 1) is on the yellow and green lists, row 2 (id 2) on all three, rows 3 and 4 on none,
// and row 5 with name "Е" and id 4 only on the blue one. Product cells take yellow, the id cell
// takes green or blue, and blue wins where both apply.
TEST_F(OrderEditTest, ColoursRowsByTheColourLists) {
    form->context.settings.YellowList = QStringLiteral("0;1  Астра;2  Береза");
    form->context.settings.GreenList = QStringLiteral("0;1  Астра;2  Береза");
    form->context.settings.BlueList = QStringLiteral("0;2  Береза;4  Ель");
    fillGrid({"Астра", "Береза", "Вишня", "", "Е"}, {"1", "2", "3", "", "4"});

    const QImage image = grid().render();
    const QColor face = grid().palette().color(QPalette::Button);
    const QColor window = grid().palette().color(QPalette::Base);
    struct Case {
        int col, row;
        QColor colour;
    };
    // Each case gives a cell as column, row and the fill it must have; column 0 keeps the button
    // colour on every row.
    const std::vector<Case> cases{
        {0, 0, face},       {2, 0, face},       {0, 1, face},  // header and names
        {2, 1, Qt::yellow}, {3, 1, Qt::yellow}, {1, 1, QColor(0, 128, 0)},
        {2, 2, Qt::yellow}, {1, 2, Qt::blue},  // blue wins over green
        {2, 3, window},     {1, 3, face},       {2, 4, window},
        {1, 4, face},                          // an empty name is on no list
        {2, 5, window},     {1, 5, Qt::blue},  // "Е" occurs inside "Ель"
    };
    // The streamed column and row name the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(QColor(background(image, c.col, c.row)), c.colour) << c.col << "," << c.row;
}

// Clicking cell (3,2) selects row 2; committing it empty stores "X" and records column 3, row 2 as
// the last edit. Red must then show in row 2's name cell and in the edited cell, but not in row
// 1's name cell or the neighbouring cell (2,2).
TEST_F(OrderEditTest, SelectedRowNameAndLastEditedCellAreRed) {
    fillGrid({"Астра", "Береза", "Вишня"}, {"1", "2", "3"});
    const QRect target = grid().cellRect(3, 2);
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, target.center());
    EXPECT_EQ(tab().SelRow, 2);

    edit(QString());

    EXPECT_EQ(grid().cell(3, 2), QStringLiteral("X"));
    EXPECT_EQ(tab().EditCol, 3);
    EXPECT_EQ(tab().EditRow, 2);
    const QImage image = grid().render();
    EXPECT_GT(countPixels(image, grid().cellRect(0, 2), isRed), 0);
    EXPECT_EQ(countPixels(image, grid().cellRect(0, 1), isRed), 0);
    EXPECT_GT(countPixels(image, grid().cellRect(3, 2), isRed), 0);
    EXPECT_EQ(countPixels(image, grid().cellRect(2, 2), isRed), 0);
}

// An emptied cell is stored as "X", while a cell holding a single space keeps it.
TEST_F(OrderEditTest, EmptiedCellBecomesXButASpaceStays) {
    fillGrid({"Астра"}, {"1"});
    grid().setCurrent(2, 1);
    edit(QString());
    EXPECT_EQ(grid().cell(2, 1), QStringLiteral("X"));

    grid().setCurrent(3, 1);
    edit(QStringLiteral(" "));
    EXPECT_EQ(grid().cell(3, 1), QStringLiteral(" "));
}

// Each case selects cell (2,1) again and replaces its text through edit.
TEST_F(OrderEditTest, TypedKeysGoThroughTheNumericFilter) {
    fillGrid({"Астра"}, {"1"});
    struct Case {
        QString typed, cell;
    };
    for (const Case& c :
         std::vector<Case>{{"1.5", "1,5"}, {"1=5", "1,5"}, {"3-1", "3-1"}, {"2a,b5", "2,5"}}) {
        grid().setCurrent(2, 1);
        edit(c.typed);
        EXPECT_EQ(grid().cell(2, 1), c.cell) << c.typed.toStdString();
    }
}

// Column widths 60 and 40 put the order cell at x 100 with width 65; the reference "88" is painted
// at x 133, about its middle, with the baseline one pixel below the cell top plus the font's
// ascent.
TEST_F(OrderEditTest, OrderCellTextBeginsAtTheMiddleOfTheCell) {
    fillGrid({"Астра"}, {"1"});
    grid().setColWidth(0, 60);
    grid().setColWidth(1, 40);
    grid().setColWidth(2, 65);
    grid().setCell(2, 1, QStringLiteral("88"));
    const QRect cell = grid().cellRect(2, 1);
    // The geometry asserts pin x 100 and width 65 so the reference position 133 stays aligned with
    // the grid's own drawing.
    ASSERT_EQ(cell.left(), 100);
    ASSERT_EQ(cell.width(), 65);

    const QImage image = grid().render();
    QImage expected(image.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter p(&expected);
    p.setFont(grid().font());
    p.drawText(QPoint(133, cell.top() + 1 + p.fontMetrics().ascent()), QStringLiteral("88"));
    p.end();

    // The right and bottom grid lines are trimmed off, and only the leftmost dark column of each
    // image is compared, so the fill colour and the grid lines do not affect the result.
    const QRect inside = cell.adjusted(0, 0, -1, -1);
    EXPECT_EQ(firstInkColumn(image, inside), firstInkColumn(expected, inside));
}

TEST_F(OrderEditTest, FocusSwitchesRowSelectionOff) {
    fillGrid({"Астра"}, {"1"});
    // Every option except goRowSelect; receiving focus must clear that flag and leave the rest
    // unchanged.
    const int others = grid().options() & ~TStringGrid::goRowSelect;
    ASSERT_TRUE(grid().options() & TStringGrid::goRowSelect);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    grid().setFocus();

    // qWaitFor polls while events are processed, since the change comes from focus handling.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid().options() == others; }));
}

// F5 before any fill leaves the label empty; the window is hidden so that the later isVisible
// check shows it was opened again. Shift+F5 on row 2 shows the name trimmed, resets the date from
// 2020 to today, and places the window 5 pixels from the screen's right edge at the form's top.
TEST_F(OrderEditTest, F5ShowsTheSelectionWindowForTheCurrentRecipient) {
    QTest::keyClick(&grid(), Qt::Key_F5);  // before any load
    EXPECT_EQ(podbor->Label1->text(), QString());
    podbor->hide();

    fillGrid({"Астра", " Береза "}, {"1", "2"});
    podbor->DateEdit3->setDate(QDate(2020, 1, 1));
    grid().setCurrent(3, 2);
    QTest::keyClick(&grid(), Qt::Key_F5, Qt::ShiftModifier);

    EXPECT_TRUE(podbor->isVisible());
    EXPECT_FALSE(podbor->isModal());
    EXPECT_EQ(podbor->Label1->text(), QStringLiteral("Береза"));
    EXPECT_EQ(podbor->DateEdit3->date(), QDate::currentDate());
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    EXPECT_EQ(podbor->x(), screenWidth - podbor->width() - 5);
    EXPECT_EQ(podbor->y(), form->y());
}

// Each case starts with "12" in the cell, "7" on the clipboard and the editor open with its text
// selected. Modifier, function and lock keys change neither; Ctrl+C copies "12", and Ctrl+V
// replaces the selection with "7". The editor stays open for every key, and Return then stores the
// editor's text.
TEST_F(OrderEditTest, KeysInTheOpenEditorDoWhatAnEditBoxDoes) {
    fillGrid({"Астра"}, {"1"});
    QClipboard& clipboard = *QGuiApplication::clipboard();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString text, clipboard;  // of the editor and the clipboard afterwards
    };
    const std::vector<Case> cases{
        {Qt::Key_Shift, Qt::ShiftModifier, "12", "7"},
        {Qt::Key_Control, Qt::ControlModifier, "12", "7"},
        {Qt::Key_C, Qt::ControlModifier, "12", "12"},  // copies the selected text
        {Qt::Key_V, Qt::ControlModifier, "7", "7"},    // pastes over it
        {Qt::Key_Alt, Qt::AltModifier, "12", "7"},
        {Qt::Key_F1, {}, "12", "7"},
        {Qt::Key_F2, {}, "12", "7"},
        {Qt::Key_Insert, {}, "12", "7"},
        {Qt::Key_CapsLock, {}, "12", "7"},
        {Qt::Key_Menu, {}, "12", "7"},
    };
    for (const Case& c : cases) {
        grid().setCell(2, 1, QStringLiteral("12"));
        grid().setCurrent(2, 1);
        clipboard.setText(QStringLiteral("7"));
        // openEditor activates the window again each round, as Return leaves the editor closed.
        QLineEdit* editor = openEditor();
        ASSERT_TRUE(editor);

        key(c.key, c.mods);

        EXPECT_TRUE(grid().editing()) << c.key;
        EXPECT_EQ(editor->text(), c.text) << c.key;
        EXPECT_EQ(clipboard.text(), c.clipboard) << c.key;
        key(Qt::Key_Return);
        EXPECT_EQ(grid().cell(2, 1), c.text) << c.key;
    }
}

// F5 while typing commits "7", closes the editor and records the last edited cell as Return does,
// then shows the selection window for row 1's recipient.
TEST_F(OrderEditTest, F5InTheOpenEditorEndsTheEditAndShowsTheSelectionWindow) {
    fillGrid({"Астра"}, {"1"});
    grid().setCurrent(3, 1);
    openEditor();
    keys(QStringLiteral("7"));

    key(Qt::Key_F5);

    EXPECT_TRUE(podbor->isVisible());
    EXPECT_EQ(podbor->Label1->text(), QStringLiteral("Астра"));
    EXPECT_FALSE(grid().editing());
    EXPECT_EQ(grid().cell(3, 1), QStringLiteral("7"));
    EXPECT_EQ(tab().EditCol, 3);
    EXPECT_EQ(tab().EditRow, 1);
}

// Three ways of entering text: Ctrl+V, the Paste action of the editor's standard context menu, and
// a committed input-method event. The editor is cleared first so the cell's "5" does not remain.
// "1a.5" ends as "1,5", "Хлеб 2=5" keeps only the space and "2,5", and "ё" leaves nothing, so the
// cell becomes "X".
TEST_F(OrderEditTest, PastedAndInputMethodTextPassTheNumericFilter) {
    fillGrid({"Астра"}, {"1"});
    auto paste = [](QLineEdit& editor, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
    };
    auto pasteFromMenu = [](QLineEdit& editor, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        // createStandardContextMenu hands the menu to the caller, so unique_ptr deletes it at the
        // end of the lambda.
        std::unique_ptr<QMenu> menu(editor.createStandardContextMenu());
        const QList<QAction*> actions = menu->actions();
        const auto action = std::find_if(actions.begin(), actions.end(), [](QAction* a) {
            return a->text().startsWith(QStringLiteral("&Paste"));
        });
        ASSERT_NE(action, actions.end());
        (*action)->trigger();
    };
    auto inputMethod = [](QLineEdit& editor, const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(&editor, &event);
    };
    struct Case {
        std::function<void(QLineEdit&, const QString&)> enter;
        QString text, cell;
    };
    const std::vector<Case> cases{
        {paste, "1a.5", "1,5"},
        {paste, "3-1\nб", "3-1"},
        {pasteFromMenu, "Хлеб 2=5", " 2,5"},
        {inputMethod, "4x-q1", "4-1"},
        {inputMethod, "ё", "X"},
    };
    for (const Case& c : cases) {
        grid().setCurrent(2, 1);
        QLineEdit* editor = openEditor();
        ASSERT_TRUE(editor);
        editor->clear();
        c.enter(*editor, c.text);
        key(Qt::Key_Return);
        EXPECT_EQ(grid().cell(2, 1), c.cell) << c.text.toStdString();
    }
}

// The cases allow at most seven whole digits (leading zeros aside, as "0012345678" keeps
// "001234567") and four decimals, checked on each side of '-': "5-123456789" keeps "5-1234567".
// Refused keys are dropped one by one, so typing stops at the limit.
TEST_F(OrderEditTest, NumbersBeyondWhatIsStoredExactlyAreRefused) {
    fillGrid({"Астра"}, {"1"});
    struct Case {
        QString typed, cell;
    };
    const std::vector<Case> cases{
        {"123456789", "1234567"},  // the eighth whole digit is refused
        {"0012345678", "001234567"},
        {"1,234567", "1,2345"},
        {"9999999,9999-9999999,9999", "9999999,9999-9999999,9999"},
        {"5-123456789", "5-1234567"},
    };
    for (const Case& c : cases) {
        grid().setCurrent(2, 1);
        openEditor();
        keys(c.typed);
        key(Qt::Key_Return);
        EXPECT_EQ(grid().cell(2, 1), c.cell) << c.typed.toStdString();
    }

    // A paste that would go beyond is refused as a whole.
    grid().setCell(2, 1, QStringLiteral("5"));
    // The editor opens with "5" selected; a nine-digit paste would pass the limit, so nothing is
    // pasted and "5" remains.
    QLineEdit* editor = openEditor();
    ASSERT_TRUE(editor);
    QGuiApplication::clipboard()->setText(QStringLiteral("100000000"));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("5"));
}

// With id "" on row 3, only rows 1 and 4 are kept: id 1 occurs in the yellow list and so does "4",
// inside "Ель4". Answering no leaves every cell as it was; answering yes empties the id and order
// cells of the other rows and keeps their names.
TEST_F(OrderEditTest, ClearingKeepsRowsWhoseIdIsInTheYellowList) {
    form->context.settings.YellowList = QStringLiteral("0;1  Астра;3  Вишня;7  Ель4");
    fillGrid({"Астра", "Береза", "Вишня", "Гном"}, {"1", "2", "", "4"});
    // fillGrid bypasses loading, so the clear button is enabled by hand.
    tab().SpeedButton17->setEnabled(true);
    const QStringList before = rowCells(1) + rowCells(2) + rowCells(3) + rowCells(4);

    // The answer is queued before the click because the dialog takes it from dlg.answers when it
    // is shown.
    dlg.answers.push_back(false);
    tab().SpeedButton17->click();
    EXPECT_EQ(rowCells(1) + rowCells(2) + rowCells(3) + rowCells(4), before);
    ASSERT_EQ(dlg.shown.size(), 1u);
    EXPECT_EQ(dlg.shown[0].text,
              QStringLiteral("ПРЕДУПРЕЖДЕНИЕ!Установите правильно дату, смену,состав смены,"
                             "транспорт сразу после очистки. Очистить, не выделенные желтыи "
                             "цветом, строки? "));
    EXPECT_EQ(dlg.shown[0].caption, QStringLiteral("ОСТОРОЖНО!Очистка сетки"));

    dlg.answers.push_back(true);
    tab().SpeedButton17->click();
    EXPECT_EQ(rowCells(1), (QStringList{"Астра", "1", "5", ""}));
    EXPECT_EQ(rowCells(2), (QStringList{"Береза", "", "", ""}));
    EXPECT_EQ(rowCells(3), (QStringList{"Вишня", "", "", ""}));   // yellow, but no id
    EXPECT_EQ(rowCells(4), (QStringList{"Гном", "4", "5", ""}));  // "4" occurs in the list
}

}  // namespace
