#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"

namespace {

// Three prices in a fresh database, shown by a grid on their dataset.
struct DBGridTest : ::testing::Test {
    TestDb db;
    Dataset prices{QStringLiteral("SqlRASCEN")};
    DBGrid grid;

    void SetUp() override {
        db.exec(
            QStringLiteral("insert into TRASCEN (_ID, FTOVAR, FCENAZ) values "
                           "(1, 10, 2.5), (2, 11, 1.2345), (3, 12, NULL)"));
        prices.setFileName(db.path());
        prices.query(QStringLiteral("select _ID, FTOVAR, FCENAZ from TRASCEN order by _ID"));
        grid.setDataset(&prices);
        grid.resize(400, 300);
        grid.show();
    }

    // A cell editor of the grid holds the focus.
    bool editorOpen() {
        QWidget* w = QApplication::focusWidget();
        return w && w != &grid && grid.isAncestorOf(w);
    }
    QString text(int row, int col, int role = Qt::DisplayRole) {
        return grid.model()->index(row, col).data(role).toString();
    }
    void click(int row, int col) {
        const QModelIndex index = grid.model()->index(row, col);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(index).center());
    }
    // Clicks the cell of the active grid and opens its editor with F2; null when none opened.
    QLineEdit* openEditor(int row, int col) {
        grid.activateWindow();
        if (!QTest::qWaitForWindowActive(&grid)) return nullptr;
        click(row, col);
        QTest::keyClick(&grid, Qt::Key_F2);
        return editorOpen() ? qobject_cast<QLineEdit*>(QApplication::focusWidget()) : nullptr;
    }
};

}  // namespace

TEST_F(DBGridTest, ShowsFieldsOrChosenColumns) {
    QAbstractItemModel* m = grid.model();
    ASSERT_EQ(m->columnCount(), 3);
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("FCENAZ"));
    EXPECT_EQ(text(0, 2), QStringLiteral("2,5"));
    EXPECT_EQ(text(1, 2), QStringLiteral("1,234"));
    EXPECT_EQ(text(1, 2, Qt::EditRole), QStringLiteral("1,2345")) << "editing keeps every digit";
    EXPECT_EQ(text(2, 2), QString());

    grid.setColumns({{QStringLiteral("FCENAZ"), QStringLiteral("Цена"), 90},
                     {QStringLiteral("_ID"), QStringLiteral("№"), 30}});
    EXPECT_EQ(m->columnCount(), 2);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Цена"));
    EXPECT_EQ(text(0, 1), QStringLiteral("1"));
    EXPECT_EQ(grid.columnWidth(0), 90);

    // Reopening keeps the columns and their widths; a missing field shows empty cells.
    grid.setColumnWidth(1, 44);
    prices.query(QStringLiteral("select _ID, FTOVAR, FCENAZ from TRASCEN where _ID > 1"));
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(text(0, 0), QStringLiteral("1,234"));
    EXPECT_EQ(grid.columnWidth(1), 44);
    prices.query(QStringLiteral("select _ID from TRASCEN"));
    EXPECT_EQ(text(0, 0), QString());
    EXPECT_EQ(grid.columnWidth(0), 90);

    prices.close();
    EXPECT_EQ(m->rowCount(), 0);
}

TEST_F(DBGridTest, CurrentRowFollowsTheDatasetBothWays) {
    QSignalSpy clicked(&grid, &DBGrid::cellClicked);
    EXPECT_EQ(grid.currentIndex().row(), 0);
    prices.moveTo(2);
    EXPECT_EQ(grid.currentIndex().row(), 2);

    click(1, 1);
    EXPECT_EQ(prices.recNo(), 1);
    EXPECT_EQ(clicked.count(), 1);

    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(prices.recNo(), 2);

    prices.query(QStringLiteral("select _ID, FCENAZ from TRASCEN order by _ID desc"));
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(text(0, 0), QStringLiteral("3"));
}

TEST_F(DBGridTest, CellEditsGoIntoTheDataset) {
    ScopedDialogs dialogs;
    QAbstractItemModel* m = grid.model();
    ASSERT_TRUE(m->setData(m->index(1, 2), QStringLiteral("3,75")));
    EXPECT_EQ(prices.state(), Dataset::State::Edit);
    EXPECT_EQ(prices.recNo(), 1);
    EXPECT_EQ(prices.field(QStringLiteral("FCENAZ")).asText(), QStringLiteral("3,75"));
    EXPECT_EQ(text(1, 2), QStringLiteral("3,75"));

    // Moving to another row keeps the change in the dataset, and the click still counts.
    QSignalSpy clicked(&grid, &DBGrid::cellClicked);
    click(0, 0);
    EXPECT_EQ(prices.state(), Dataset::State::Browse);
    EXPECT_EQ(prices.recNo(), 0);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(text(1, 2), QStringLiteral("3,75"));

    // A row being inserted is posted by the move and shows up as a new row.
    prices.append();
    prices.field(QStringLiteral("FTOVAR")).setValue(13);
    click(1, 0);
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(text(3, 1), QStringLiteral("13"));
    EXPECT_EQ(prices.recNo(), 1);
    EXPECT_EQ(clicked.count(), 2);

    EXPECT_FALSE(m->setData(m->index(0, 1), QStringLiteral("abc")));
    ASSERT_EQ(dialogs.texts(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(dialogs.texts(QStringLiteral("error"))[0].contains(QStringLiteral("\"abc\"")));
    EXPECT_EQ(text(0, 1), QStringLiteral("10"));

    ASSERT_TRUE(m->setData(m->index(0, 2), QString()));
    EXPECT_TRUE(prices.field(QStringLiteral("FCENAZ")).isNull());

    grid.setReadOnly(true);
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->setData(m->index(0, 1), QStringLiteral("5")));
}

TEST_F(DBGridTest, TitlesReportTheirFieldAndColumnsFitTheirContents) {
    grid.setColumns({{QStringLiteral("FTOVAR"), QStringLiteral("Очень длинный заголовок"), 20},
                     {QStringLiteral("_ID"), QStringLiteral("№"), 200}});
    QSignalSpy titles(&grid, &DBGrid::titleClicked);
    QHeaderView* header = grid.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles[0][0].toString(), QStringLiteral("_ID"));

    grid.autoSizeColumns();
    const QFontMetrics fm(header->font());
    EXPECT_GE(grid.columnWidth(0), fm.horizontalAdvance(QStringLiteral("Очень длинный заголовок")));
    EXPECT_LT(grid.columnWidth(1), 100);
}

// Money in kopecks, quantities with every significant decimal, a number that the database gives
// as text as that number; number columns are right-aligned, text columns left.
TEST_F(DBGridTest, NumberColumnsShowTheirFormat) {
    prices.query(
        QStringLiteral("select _ID, FCENAZ, '11.0' as FTEXT, 'нет' as FNOTE from TRASCEN "
                       "order by _ID"));
    grid.setColumns(
        {{QStringLiteral("FCENAZ"), QStringLiteral("Сумма"), 64, NumberFormat::Money},
         {QStringLiteral("FCENAZ"), QStringLiteral("Кол-во"), 64, NumberFormat::Quantity},
         {QStringLiteral("FTEXT"), QStringLiteral("Расход"), 64, NumberFormat::Quantity},
         {QStringLiteral("FNOTE"), QStringLiteral("Примечание")}});
    const QStringList shown[] = {
        {"2,50", "2,5", "11", "нет"}, {"1,23", "1,2345", "11", "нет"}, {"", "", "11", "нет"}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(text(row, col), shown[row][col]) << row << "," << col;
    EXPECT_EQ(text(1, 0, Qt::EditRole), QStringLiteral("1,2345")) << "editing keeps every digit";
    auto alignment = [&](int col) {
        return Qt::Alignment(grid.model()->index(0, col).data(Qt::TextAlignmentRole).toInt()) &
               Qt::AlignHorizontal_Mask;
    };
    for (int col : {0, 1, 2}) EXPECT_EQ(alignment(col), Qt::AlignRight) << col;
    EXPECT_EQ(alignment(3), Qt::AlignLeft);
}

// Fitted columns show every text whole while the grid has room. In a grid too narrow for them,
// the long text gives up width, never below its title, and the numbers stay in view whole.
TEST_F(DBGridTest, FittedColumnsKeepTheNumbersInViewAndNamesWholeWhileThereIsRoom) {
    const QString name = QString(50, QChar(u'Ш'));
    prices.query(QStringLiteral("select _ID, ? as FNAME, FCENAZ * 1000 as FCENAZ from TRASCEN "
                                "order by _ID"),
                 {name});
    grid.setColumns({{QStringLiteral("_ID"), QStringLiteral("№")},
                     {QStringLiteral("FNAME"), QStringLiteral("Наименование")},
                     {QStringLiteral("FCENAZ"), QStringLiteral("Сумма"), 64, NumberFormat::Money}});
    auto shownWhole = [&](int row, int col) {
        const QModelIndex index = grid.model()->index(row, col);
        return grid.visualRect(index).width() >=
               grid.fontMetrics().horizontalAdvance(index.data().toString());
    };
    auto inView = [&](int col) {
        return grid.columnViewportPosition(col) + grid.columnWidth(col) <= grid.viewport()->width();
    };

    grid.autoSizeColumns();
    ASSERT_EQ(text(1, 2), QStringLiteral("1234,50"));
    for (int row = 0; row < 2; ++row) {
        EXPECT_TRUE(shownWhole(row, 0)) << row;
        EXPECT_TRUE(shownWhole(row, 2)) << row;
    }
    EXPECT_TRUE(inView(2));
    EXPECT_FALSE(shownWhole(0, 1)) << "no room for the whole name";
    EXPECT_GE(grid.columnWidth(1), grid.horizontalHeader()->sectionSizeHint(1));

    grid.resize(1400, 300);
    grid.autoSizeColumns();
    for (int col = 0; col < 3; ++col) {
        EXPECT_TRUE(shownWhole(0, col)) << col;
        EXPECT_TRUE(inView(col)) << col;
    }
}

TEST_F(DBGridTest, NewRowsShowAtOnceAndCancelledOnesGo) {
    QAbstractItemModel* m = grid.model();
    prices.moveTo(1);
    prices.insert();
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    EXPECT_EQ(text(1, 1), QString());
    EXPECT_EQ(text(2, 1), QStringLiteral("11"));
    prices.field(QStringLiteral("FTOVAR")).setValue(13);
    EXPECT_EQ(text(1, 1), QStringLiteral("13"));
    prices.cancel();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(text(1, 1), QStringLiteral("11"));
    EXPECT_EQ(grid.currentIndex().row(), 1);

    // A click on another record drops an untouched new row above it; the clicked one is current.
    prices.moveTo(0);
    prices.insert();
    click(3, 1);
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(prices.state(), Dataset::State::Browse);
    EXPECT_EQ(prices.field(QStringLiteral("FTOVAR")).asText(), QStringLiteral("12"));
    EXPECT_EQ(grid.currentIndex().row(), 2);

    // An appended row, once written, shows the key the database gave it.
    prices.setTableName(QStringLiteral("TRASCEN"));
    prices.append();
    EXPECT_EQ(grid.currentIndex().row(), 3);
    prices.field(QStringLiteral("FTOVAR")).setValue(14);
    ASSERT_TRUE(prices.applyUpdates());
    EXPECT_EQ(text(3, 0), QStringLiteral("4"));
    EXPECT_EQ(text(3, 1), QStringLiteral("14"));
}

TEST_F(DBGridTest, TypedKeysEditOnlyWhereAllowed) {
    ScopedDialogs dialogs;
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    click(1, 1);
    grid.setEditOnKey(false);
    QTest::keyClick(&grid, Qt::Key_5);
    EXPECT_FALSE(editorOpen());
    EXPECT_EQ(prices.state(), Dataset::State::Browse);

    grid.setEditOnKey(true);
    QTest::keyClick(&grid, Qt::Key_5);
    ASSERT_TRUE(editorOpen());
    QSignalSpy done(&grid, &DBGrid::editingDone);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor commits through a queued call
    EXPECT_GE(done.count(), 1);
    EXPECT_EQ(prices.field(QStringLiteral("FTOVAR")).asText(), QStringLiteral("5"));
}

TEST_F(DBGridTest, NavigatorClickCommitsAnOpenCellAndTheMenuPopsUp) {
    ScopedDialogs dialogs;
    DBNavigator nav;
    nav.setDataset(&prices);
    nav.show();
    QWidget* editor = openEditor(0, 1);
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("44"));

    QSignalSpy done(&grid, &DBGrid::editingDone);
    QTest::mouseClick(nav.button(DBNavigator::nbNext), Qt::LeftButton);
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(prices.recNo(), 1) << "committed, then moved on by the navigator";
    EXPECT_EQ(text(0, 1), QStringLiteral("44"));

    QMenu menu;
    menu.addAction(QStringLiteral("Удалить"));
    grid.setPopupMenu(&menu);
    const QPoint at = grid.visualRect(grid.model()->index(1, 1)).center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &request);
    EXPECT_TRUE(menu.isVisible());
    menu.close();
}

// A cell editor refuses a paste that would add a line break, with a message, and keeps the
// rest of its text to commit; a stored text with a line break opens in it as it is.
TEST_F(DBGridTest, CellEditorRefusesControlCharacters) {
    ScopedDialogs dialogs;
    auto* editor = openEditor(1, 2);
    ASSERT_TRUE(editor);
    QGuiApplication::clipboard()->setText(QStringLiteral("7\n8"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("1,2345"));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.texts(QStringLiteral("message")),
              QStringList{QStringLiteral("Текст не принят: перевод строки, табуляция и другие "
                                         "управляющие символы в поле не допускаются.")});
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor commits through a queued call
    EXPECT_EQ(text(1, 2, Qt::EditRole), QStringLiteral("1,234"));

    prices.edit();
    prices.field(QStringLiteral("FCENAZ")).setValue(QStringLiteral("1\n2"));
    QTest::keyClick(&grid, Qt::Key_F2);
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("1\n2"));
}

// A cell editor takes no more characters than the cell's field holds (24 for a number).
TEST_F(DBGridTest, CellEditorTakesNoMoreThanItsFieldHolds) {
    ScopedDialogs dialogs;
    auto* editor = openEditor(1, 2);
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(QString(25, QLatin1Char('7')));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("1,2345"));
    QCoreApplication::processEvents();
    EXPECT_EQ(
        dialogs.texts(QStringLiteral("message")),
        QStringList{QStringLiteral("Текст не принят: в поле помещается не более 24 знаков.")});
}

// A list between two boxes: Tab and Shift+Tab go on to the box after and before it, and neither
// they nor Ctrl+Tab and Ctrl+Shift+Tab (which a tab control takes to turn its pages) move its
// current row. In a cell being edited Tab takes the typed value and goes on to the next cell.
TEST(DBGridKeys, TabMovesTheFocusAndNeverTheCurrentRow) {
    ScopedDialogs dialogs;
    TestDb db;
    db.exec(
        QStringLiteral("insert into TTRANSPORT (_ID, FDESCR, FUD) values "
                       "(1, 'Газель', 0), (2, 'Ларгус', 0), (3, 'Пикап', 0)"));
    Dataset transport{QStringLiteral("SqlTRANSPORT")};
    transport.setFileName(db.path());
    transport.query(QStringLiteral("select _ID, FDESCR from TTRANSPORT order by _ID"));
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* grid = new DBGrid(&window);
    auto* after = new QLineEdit(&window);
    grid->setDataset(&transport);
    grid->setReadOnly(true);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* focus;  // afterwards, when the key moves it
    };
    const Case cases[] = {{Qt::Key_Tab, Qt::NoModifier, after},
                          {Qt::Key_Tab, Qt::ShiftModifier, before},
                          {Qt::Key_Tab, Qt::ControlModifier, nullptr},
                          {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        transport.moveTo(1);
        grid->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(grid, c.key, c.modifiers);
        EXPECT_EQ(transport.recNo(), 1);
        EXPECT_EQ(grid->currentIndex().row(), 1);
        if (c.focus) {
            EXPECT_EQ(QApplication::focusWidget(), c.focus);
        }
    }

    grid->setReadOnly(false);
    grid->setFocus(Qt::MouseFocusReason);
    grid->setCurrentIndex(grid->model()->index(1, 1));
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("GAZ-2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), QStringLiteral("GAZ-2"));
    EXPECT_TRUE(grid->isAncestorOf(QApplication::focusWidget())) << "the next cell's editor";
}

// The grid that holds the focus shows a frame in the highlight colour round its cells (the route
// and transport lists of the order tab among them); without the focus it shows none.
TEST_F(DBGridTest, HoldingTheFocusShowsAFrame) {
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    const QColor highlight = grid.palette().color(QPalette::Highlight);
    const auto edgeColours = [&] {
        const QImage image = grid.viewport()->grab().toImage();
        const int x = image.width() - 2, y = image.height() - 2;
        return std::vector<QColor>{image.pixelColor(1, y / 2), image.pixelColor(x, y / 2),
                                   image.pixelColor(x / 2, y)};
    };
    grid.setFocus();
    ASSERT_TRUE(grid.hasFocus());
    for (const QColor& c : edgeColours()) EXPECT_EQ(c, highlight);
    grid.clearFocus();
    for (const QColor& c : edgeColours()) EXPECT_NE(c, highlight);
}
