#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include "context/WindowState.h"
#include "support/Ink.h"
#include "widgets/TStringGrid.h"

namespace {

// Light colours, so that only text is dark.
const QColor kBase(Qt::white), kButton(200, 200, 200), kHighlight(Qt::yellow), kText(Qt::black);

// A grid in a window of its own, with plain colours and no scroll bars in the way.
struct Window {
    QWidget window;
    TStringGrid* grid = new TStringGrid;
    QLineEdit* other = new QLineEdit;  // somewhere for the focus to go

    explicit Window(int cols = 4, int rows = 4) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        QPalette pal = grid->palette();
        pal.setColor(QPalette::Base, kBase);
        pal.setColor(QPalette::Button, kButton);
        pal.setColor(QPalette::Highlight, kHighlight);
        pal.setColor(QPalette::Text, kText);
        pal.setColor(QPalette::ButtonText, kText);
        pal.setColor(QPalette::HighlightedText, kText);
        grid->setPalette(pal);
        grid->setColCount(cols);
        grid->setRowCount(rows);
        grid->setOptions(grid->options() | TStringGrid::goEditing);
        window.resize(600, 600);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
    }
};

QColor pixelAt(const QImage& image, QPoint p) { return image.pixelColor(p); }

}  // namespace

TEST(TStringGrid, ResizingKeepsTheCellsThatRemain) {
    TStringGrid grid;
    grid.setColCount(3);
    grid.setRowCount(3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) grid.setCell(c, r, QStringLiteral("%1:%2").arg(c).arg(r));

    grid.setColCount(2);
    grid.setRowCount(2);
    grid.setColCount(4);
    grid.setRowCount(5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) {
            const QString kept = c < 2 && r < 2 ? QStringLiteral("%1:%2").arg(c).arg(r) : QString();
            EXPECT_EQ(grid.cell(c, r), kept) << c << "," << r;
        }
    EXPECT_EQ(grid.colWidth(3), 64);
    EXPECT_EQ(grid.rowHeight(4), 24);

    EXPECT_EQ(grid.cell(4, 0), QString());
    EXPECT_THROW(grid.setCell(4, 0, QStringLiteral("x")), std::out_of_range);
    EXPECT_THROW(grid.setColWidth(-1, 10), std::out_of_range);

    grid.clearCells();
    EXPECT_EQ(grid.cell(0, 0), QString());
    EXPECT_EQ(grid.cell(1, 1), QString());
}

TEST(TStringGrid, ShrinkingMovesTheCurrentCellInside) {
    TStringGrid grid;
    grid.setColCount(5);
    grid.setRowCount(5);
    grid.setCurrent(4, 4);
    grid.setColCount(3);
    grid.setRowCount(2);
    EXPECT_EQ(grid.col(), 2);
    EXPECT_EQ(grid.row(), 1);
}

TEST(TStringGrid, TypingEditsTheCurrentCellThroughKeyPress) {
    Window w;
    TStringGrid& grid = *w.grid;
    std::vector<std::pair<int, int>> done;  // current cell and text at each end of an edit
    QString doneText;
    grid.onEditingDone = [&] {
        done.push_back({grid.col(), grid.row()});
        doneText = grid.cell(grid.col(), grid.row());
    };
    // Letters dropped, a full stop turned into a comma, before and while the editor is open.
    grid.onKeyPress = [](QChar& ch) {
        if (ch.isLetter())
            ch = QChar();
        else if (ch == QLatin1Char('.'))
            ch = QLatin1Char(',');
    };

    QTest::keyClicks(&grid, QStringLiteral("a1b.5"));
    EXPECT_TRUE(grid.editing());
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_FALSE(grid.editing());
    EXPECT_EQ(grid.cell(1, 1), QStringLiteral("1,5"));
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], std::make_pair(1, 1));

    // Moving away finishes the edit with the edited cell still current.
    QTest::keyClicks(&grid, QStringLiteral("7"));
    QTest::keyClick(&grid, Qt::Key_Down);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[1], std::make_pair(1, 1));
    EXPECT_EQ(doneText, QStringLiteral("7"));
    EXPECT_EQ(grid.row(), 2);

    // Escape cancels: the cell keeps its text and the edit does not count as done.
    grid.setCell(1, 2, QStringLiteral("12"));
    QTest::keyClicks(&grid, QStringLiteral("99"));
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(grid.cell(1, 2), QStringLiteral("12"));
    EXPECT_EQ(done.size(), 2u);

    // F2 edits the current text; Backspace reaches the editor through the key filter.
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::keyClick(&grid, Qt::Key_End);
    QTest::keyClick(&grid, Qt::Key_Backspace);
    QTest::keyClicks(&grid, QStringLiteral("3.x"));
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(grid.cell(1, 2), QStringLiteral("13,"));
}

TEST(TStringGrid, EditorKeysGoToTheEditorDirectly) {
    Window w;
    TStringGrid& grid = *w.grid;
    std::vector<int> keysDown;
    grid.onKeyDown = [&](QKeyEvent* e) { keysDown.push_back(e->key()); };
    grid.onKeyPress = [](QChar& ch) {
        if (ch == QLatin1Char('-')) ch = QChar();
    };
    QTest::keyClick(&grid, Qt::Key_5);
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_TRUE(editor && editor->hasFocus());
    QTest::keyClicks(editor, QStringLiteral("-6"));
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(grid.cell(1, 1), QStringLiteral("56"));
    EXPECT_EQ(grid.col(), 2);
    EXPECT_TRUE(grid.hasFocus());
    EXPECT_EQ(keysDown, (std::vector<int>{Qt::Key_5, Qt::Key_Minus, Qt::Key_6, Qt::Key_Tab}));
}

// Ctrl+Tab and Ctrl+Shift+Tab go on to the next and previous control (here the one other box),
// from the grid or from its open editor, whose text the cell takes; the current cell stays.
TEST(TStringGrid, CtrlTabLeavesTheGridAtOnce) {
    Window w;
    TStringGrid& grid = *w.grid;
    grid.setCurrent(2, 2);
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Tab, modifiers);
        EXPECT_TRUE(w.other->hasFocus());
    }
    grid.setFocus();

    QTest::keyClicks(&grid, QStringLiteral("7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(w.other->hasFocus());
    EXPECT_FALSE(grid.editing());
    EXPECT_EQ(grid.cell(2, 2), QStringLiteral("7"));
    EXPECT_EQ(std::make_pair(grid.col(), grid.row()), std::make_pair(2, 2));
}

TEST(TStringGrid, LosingTheFocusFinishesTheEdit) {
    Window w;
    TStringGrid& grid = *w.grid;
    int done = 0, entered = 0;
    grid.onEditingDone = [&] { ++done; };
    grid.onEnter = [&] { ++entered; };
    QTest::keyClicks(&grid, QStringLiteral("42"));
    w.other->setFocus();
    EXPECT_EQ(grid.cell(1, 1), QStringLiteral("42"));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(grid.editing());

    grid.setFocus();
    EXPECT_EQ(entered, 1);
    QTest::keyClicks(&grid, QStringLiteral("1"));
    QTest::keyClick(&grid, Qt::Key_Return);  // the focus comes back from the editor: no enter
    EXPECT_TRUE(grid.hasFocus());
    EXPECT_EQ(entered, 1);
}

TEST(TStringGrid, WithoutEditingTypedKeysOnlyPassThroughKeyPress) {
    Window w;
    TStringGrid& grid = *w.grid;
    grid.setOptions(grid.options() & ~TStringGrid::goEditing);
    QString seen;
    grid.onKeyPress = [&](QChar& ch) { seen += ch; };
    QTest::keyClicks(&grid, QStringLiteral("12"));
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(seen, QStringLiteral("12"));
    EXPECT_FALSE(grid.editing());
    EXPECT_EQ(grid.cell(1, 1), QString());
}

TEST(TStringGrid, NavigationKeysAndRefusedCells) {
    Window w(5, 40);
    TStringGrid& grid = *w.grid;
    std::vector<std::pair<int, int>> asked;
    grid.onSelectCell = [&](int c, int r, bool& can) {
        asked.push_back({c, r});
        can = r != 3;
    };
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int col, row;
    };
    const Step steps[] = {
        {Qt::Key_Right, {}, 2, 1},
        {Qt::Key_End, {}, 4, 1},
        {Qt::Key_Tab, {}, 1, 2},
        {Qt::Key_Backtab, {}, 4, 1},
        {Qt::Key_Home, {}, 1, 1},
        {Qt::Key_Left, {}, 1, 1},
        {Qt::Key_Down, {}, 1, 2},
        {Qt::Key_Down, {}, 1, 2},  // row 3 refused
        {Qt::Key_End, Qt::ControlModifier, 4, 39},
        {Qt::Key_Home, Qt::ControlModifier, 1, 1},
    };
    for (const Step& s : steps) {
        QTest::keyClick(&grid, s.key, s.mods);
        EXPECT_EQ(std::make_pair(grid.col(), grid.row()), std::make_pair(s.col, s.row))
            << "key " << s.key;
    }
    EXPECT_EQ(asked[6], std::make_pair(1, 3));

    QTest::keyClick(&grid, Qt::Key_PageDown);
    EXPECT_GT(grid.row(), 3);
    const QRect visible = grid.cellRect(grid.col(), grid.row());
    EXPECT_TRUE(grid.viewport()->rect().contains(visible)) << "current cell scrolled into view";

    // The mouse obeys the same refusal, and fixed cells are never selected.
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(2, 2).center());
    EXPECT_EQ(std::make_pair(grid.col(), grid.row()), std::make_pair(2, 2));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(3, 3).center());
    EXPECT_EQ(std::make_pair(grid.col(), grid.row()), std::make_pair(2, 2));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(0, 2).center());
    EXPECT_EQ(std::make_pair(grid.col(), grid.row()), std::make_pair(2, 2));
}

TEST(TStringGrid, FixedCellsStayWhileTheRestScrolls) {
    Window w(20, 60);
    TStringGrid& grid = *w.grid;
    grid.setCell(0, 5, QStringLiteral("name"));
    const QRect before = grid.cellRect(5, 5);
    grid.horizontalScrollBar()->setValue(100);
    grid.verticalScrollBar()->setValue(48);
    EXPECT_EQ(grid.cellRect(0, 5).left(), 0);
    EXPECT_EQ(grid.cellRect(5, 0).top(), 0);
    EXPECT_EQ(grid.cellRect(5, 5), before.translated(-100, -48));

    const QImage image = grid.render();
    const QRect header = grid.cellRect(3, 0), names = grid.cellRect(0, 6);
    EXPECT_EQ(pixelAt(image, {header.left() + 3, 3}), kButton) << "header row painted on top";
    EXPECT_EQ(pixelAt(image, {3, names.top() + 3}), kButton) << "name column painted on top";
    EXPECT_EQ(pixelAt(image, grid.cellRect(5, 5).center()), kBase);
    // A scrolled cell that slid partly under the fixed column is hidden there.
    ASSERT_LT(grid.cellRect(2, 4).left(), 40);
    EXPECT_EQ(pixelAt(image, {40, grid.cellRect(2, 4).center().y()}), kButton);
}

TEST(TStringGrid, PaintingDefaultsAndDrawCellOnTop) {
    Window w;
    TStringGrid& grid = *w.grid;
    grid.setCell(1, 1, QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"));  // wider than the cell
    grid.setCell(2, 2, QStringLiteral("WWWW"));
    grid.setCurrent(1, 1);
    w.other->setFocus();  // no focus frame in the way

    auto interior = [&](int c, int r) { return grid.cellRect(c, r).adjusted(1, 1, -2, -2); };
    QImage image = grid.render();
    EXPECT_EQ(pixelAt(image, interior(1, 1).topLeft()), kHighlight) << "current cell";
    EXPECT_EQ(pixelAt(image, interior(0, 2).center()), kButton) << "fixed cell";
    EXPECT_EQ(pixelAt(image, interior(3, 3).center()), kBase);
    EXPECT_TRUE(ink(image, interior(1, 1)).isValid()) << "text drawn";
    EXPECT_FALSE(ink(image, interior(2, 1)).isValid()) << "text clipped to its cell";

    grid.setOptions(grid.options() | TStringGrid::goRowSelect);
    image = grid.render();
    EXPECT_EQ(pixelAt(image, interior(3, 1).center()), kHighlight) << "whole row selected";

    grid.onDrawCell = [&](QPainter& p, int c, int r, const QRect& rect) {
        if (c == 2 && r == 2) p.fillRect(rect, Qt::cyan);
    };
    image = grid.render();
    EXPECT_EQ(pixelAt(image, interior(1, 1).topLeft()), kBase) << "no highlight under onDrawCell";
    EXPECT_FALSE(ink(image, interior(2, 2)).isValid()) << "the handler painted over the text";
    EXPECT_EQ(pixelAt(image, interior(2, 2).center()), QColor(Qt::cyan));
}

TEST(TStringGrid, RouteGridTurnsHeaderAndTotalsTexts) {
    WindowState state;
    Window w(3, 4);
    TStringGrid& grid = *w.grid;
    grid.setRouteGrid([&] { return state.routeTotalsRow(); });
    grid.setOptions(0);
    grid.setColWidth(0, 170);
    grid.setColWidth(1, 30);
    grid.setRowHeight(0, 180);
    grid.setRowHeight(3, 100);
    const QString name = QStringLiteral("ABCDEF");
    for (int r : {0, 3}) {
        grid.setCell(1, r, name);
        grid.setCell(0, r, name);
    }
    grid.setCell(2, 1, name);
    w.other->setFocus();  // no focus frame in the way
    const QFontMetrics fm(grid.font());
    const int tw = fm.horizontalAdvance(name), th = fm.height();

    // Rotated: upward (taller than wide), inside the text box of the rule, centred along it.
    auto checkRotated = [&](int row) {
        const QRect cell = grid.cellRect(1, row);
        const int x = cell.left() + (cell.width() - th) / 2;
        const int y = cell.top() + cell.height() - (cell.height() - tw) / 2;
        const QRect box(x, y - tw, th, tw);
        const QRect painted = ink(grid.render(), cell.adjusted(-10, 0, 10, 0));
        ASSERT_TRUE(painted.isValid()) << "row " << row;
        EXPECT_GT(painted.height(), 2 * painted.width()) << "row " << row;
        EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(painted)) << "row " << row;
        EXPECT_LE(std::abs(painted.center().y() - cell.center().y()), 3) << "row " << row;
    };
    // Horizontal in column 0: 2 pixels in, its top at bottom - (H - TW) / 2.
    auto checkLeft = [&](int row) {
        const QRect cell = grid.cellRect(0, row);
        const int y = cell.top() + cell.height() - (cell.height() - tw) / 2;
        const QRect painted = ink(grid.render(), cell.adjusted(0, 0, 0, 60));
        ASSERT_TRUE(painted.isValid()) << "row " << row;
        EXPECT_GT(painted.width(), 2 * painted.height()) << "row " << row;
        EXPECT_TRUE(QRect(cell.left() + 2, y, tw, th).adjusted(-1, -1, 1, 1).contains(painted));
    };
    // Plain: horizontal and vertically centred, inside the cell.
    auto checkPlain = [&](int col, int row) {
        const QRect cell = grid.cellRect(col, row);
        const QRect painted = ink(grid.render(), cell.adjusted(-10, 0, 10, 0));
        ASSERT_TRUE(painted.isValid()) << col << "," << row;
        EXPECT_GT(painted.width(), painted.height()) << col << "," << row;
        EXPECT_TRUE(cell.contains(painted)) << col << "," << row;
        EXPECT_LE(std::abs(painted.center().y() - cell.center().y()), 3) << col << "," << row;
    };

    checkRotated(0);
    checkLeft(0);
    checkPlain(2, 1);
    checkPlain(1, 3);  // no totals row until the route grid is drawing with its row count
    state.RouteGridRowCount = 4;
    checkPlain(1, 3);
    state.RouteGridDrawing = 1;
    checkRotated(3);
    checkLeft(3);

    // A text longer than its cell is elided and stays inside it: a rotated one within the row's
    // height, a horizontal one within the column's width. Nothing else is drawn around.
    auto checkInside = [&](int col) {
        const QRect cell = grid.cellRect(col, 3);
        const QRect painted = ink(grid.render(), cell.adjusted(0, -24, 30, 40));
        ASSERT_TRUE(painted.isValid()) << col;
        EXPECT_TRUE(cell.contains(painted)) << col;
    };
    grid.setCell(0, 3, QString());
    grid.setRowHeight(3, 30);
    checkInside(1);
    grid.setCell(1, 3, QString());
    grid.setCell(0, 3, name);
    grid.setRowHeight(3, 100);
    grid.setColWidth(0, 30);
    checkInside(0);
    grid.setColWidth(0, 170);

    // Other grids draw their header row like any row.
    grid.setRouteGrid(nullptr);
    checkPlain(1, 0);
}

// A screen reader reads the grid as a table of its scrolled cells with the fixed row and column
// as headers, follows the current cell and names the open editor by the cell's headers.
TEST(TStringGrid, IsATableToAScreenReader) {
    Window w(3, 3);
    w.grid->setAccessibleName(QStringLiteral("Заявки"));
    const char* texts[3][3] = {{"", "Батон", "Хлеб"}, {"Астра", "1", "2"}, {"Береза", "3", "4"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) w.grid->setCell(c, r, QString::fromUtf8(texts[r][c]));

    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(w.grid);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->role(), QAccessible::Table);
    EXPECT_EQ(grid->text(QAccessible::Name), QStringLiteral("Заявки"));
    QAccessibleTableInterface* table = grid->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->columnDescription(1), QStringLiteral("Хлеб"));
    EXPECT_EQ(table->rowDescription(0), QStringLiteral("Астра"));
    EXPECT_EQ(grid->childCount(), 9);
    EXPECT_EQ(grid->child(1)->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(grid->child(3)->role(), QAccessible::RowHeader);

    QAccessibleInterface* cell = table->cellAt(1, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("3"));
    EXPECT_EQ(grid->indexOfChild(cell), 7);
    EXPECT_EQ(cell->parent(), grid);
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->rowIndex(), 1);
    EXPECT_EQ(place->columnIndex(), 0);
    ASSERT_EQ(place->columnHeaderCells().size(), 1);
    EXPECT_EQ(place->columnHeaderCells()[0]->text(QAccessible::Name), QStringLiteral("Батон"));
    ASSERT_EQ(place->rowHeaderCells().size(), 1);
    EXPECT_EQ(place->rowHeaderCells()[0]->text(QAccessible::Name), QStringLiteral("Береза"));
    EXPECT_EQ(grid->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);

    // The current cell, moved by the keys, is the focused and selected child.
    EXPECT_EQ(grid->focusChild(), table->cellAt(0, 0));
    EXPECT_TRUE(table->cellAt(0, 0)->state().focused);
    QTest::keyClick(w.grid, Qt::Key_Down);
    EXPECT_EQ(grid->focusChild(), cell);
    EXPECT_TRUE(cell->state().focused);
    EXPECT_EQ(table->selectedCells(), QList<QAccessibleInterface*>{cell});

    // The open editor is a named child, focused.
    QTest::keyClick(w.grid, Qt::Key_F2);
    ASSERT_TRUE(w.grid->editing());
    EXPECT_EQ(grid->childCount(), 10);
    QAccessibleInterface* editor = grid->focusChild();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->object(), w.grid->editor());
    EXPECT_EQ(editor->text(QAccessible::Name), QStringLiteral("Береза, Батон"));
    EXPECT_EQ(grid->indexOfChild(editor), 9);

    // A smaller grid has fewer cells.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    w.grid->setRowCount(2);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(grid->childCount(), 6);
    EXPECT_EQ(table->cellAt(1, 0), nullptr);
}

// Ctrl+End and End scroll so that the first scrolled row and column stand whole beside the fixed
// ones, under a tall header too; Ctrl+Home goes back to the start.
TEST(TStringGrid, CtrlEndLeavesNoRowHalfUnderTheHeader) {
    Window w(30, 40);
    TStringGrid& grid = *w.grid;
    grid.setRowHeight(0, 180);
    grid.setColWidth(0, 170);
    grid.setRowHeight(39, 100);
    for (int c = 1; c < 30; ++c) grid.setColWidth(c, 30 + 7 * (c % 3));
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.row(), 39);
    EXPECT_EQ(grid.col(), 29);
    ASSERT_GT(grid.verticalScrollBar()->value(), 0);
    for (int r = 1; r < grid.rowCount(); ++r) {
        const QRect cell = grid.cellRect(1, r);
        EXPECT_TRUE(cell.top() >= 180 || cell.bottom() < 180) << "row " << r;
    }
    for (int c = 1; c < grid.colCount(); ++c) {
        const QRect cell = grid.cellRect(c, 1);
        EXPECT_TRUE(cell.left() >= 170 || cell.right() < 170) << "column " << c;
    }
    EXPECT_LE(grid.cellRect(29, 39).bottom(), grid.viewport()->height());
    EXPECT_LE(grid.cellRect(29, 39).right(), grid.viewport()->width());
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid.verticalScrollBar()->value(), 0);
}

// A text longer than its cell ends in "…" and shows whole as the cell's tool tip; a text that
// fits has no tool tip. The handlers' texts go the same way.
TEST(TStringGrid, ATextThatDoesNotFitIsElidedWithItsToolTip) {
    Window w(3, 3);
    TStringGrid& grid = *w.grid;
    const QString longText = QStringLiteral("Хлеб зерновой с отрубями и семечками");
    grid.setCell(1, 0, longText);
    grid.setCell(2, 0, QStringLiteral("Хлеб"));
    grid.setCell(1, 1, longText);
    grid.onDrawCell = [&](QPainter& p, int c, int r, const QRect& rect) {
        if (r == 1)
            grid.drawText(p, c, r, rect.adjusted(5, 1, -3, -1), Qt::AlignLeft, grid.cell(c, r));
    };
    (void)grid.render();
    EXPECT_TRUE(grid.isElided(1, 0));
    EXPECT_FALSE(grid.isElided(2, 0));
    EXPECT_TRUE(grid.isElided(1, 1));

    const auto tipAt = [&](int c, int r) {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        const QPoint at = grid.cellRect(c, r).center();
        QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(1, 0), longText);
    EXPECT_EQ(tipAt(1, 1), longText);
    EXPECT_EQ(tipAt(2, 0), QString());

    grid.setColWidth(1, grid.textWidth(longText) + TStringGrid::kTextRoom + 8);
    (void)grid.render();
    EXPECT_FALSE(grid.isElided(1, 0));
    EXPECT_EQ(tipAt(1, 0), QString());
}
