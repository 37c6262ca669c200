#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "orders/OrderFixture.h"
#include "reports/RouteGridWindow.h"
#include "support/Expect.h"
#include "support/GridWindow.h"
#include "support/Ink.h"

namespace {

// Recipients "Астра", "Астрахань", "Береза" and "Ива" (in that order), products "Батон" and
// "Хлеб", transports "Газель" (current) and "Ларгус". Stored orders of the date and shift:
// "Астра" only a quantity 0, "Астрахань" 12,5 in all, "Береза" 10; "Ива" only a deleted order and
// one of the other transport (which the grid shows all the same).
class RouteGridWindowTest : public OrderFixture {
  protected:
    void SetUp() override {
        gazel = addTransport(QStringLiteral("Газель"));
        const qint64 largus = addTransport(QStringLiteral("Ларгус"));
        int place = 0;
        for (const char* name : {"Астра", "Астрахань", "Береза", "Ива"})
            ids[QString::fromUtf8(name)] = addRecipient(QString::fromUtf8(name), ++place);
        addProduct(QStringLiteral("Батон"), 1);
        addProduct(QStringLiteral("Хлеб"), 2);
        order("Астра", "Батон", 0, 0, gazel);
        order("Астрахань", "Батон", 3, 7.5, gazel);
        order("Астрахань", "Хлеб", 2, 5, gazel);
        order("Береза", "Батон", 4, 10, gazel);
        order("Береза", "Хлеб", 1, 2, gazel, 2);  // another shift
        order("Ива", "Хлеб", 5, 20, gazel, 1, 1);
        order("Ива", "Батон", 5, 20, largus);
        window = form->Form2;
        login();
        load();
        dlg.shown.clear();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void order(const char* recipient, const char* product, double quantity, double sum,
               qint64 transport, int shift = 1, int deleted = 0) {
        db.exec(QStringLiteral("insert into TZAKAZ (FMAGAZIN, FMAGAZIND, FTOVARD, FKOLVO, fkolob, "
                               "FSUM, FTRANSPORT, FDATE, FSMENA, FUD, FNAKL) "
                               "values (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, '0')"),
                {ids.value(QString::fromUtf8(recipient)), QString::fromUtf8(recipient),
                 QString::fromUtf8(product), Decimal::fromDouble(quantity),
                 Decimal::fromDouble(sum), transport, kDate, shift, deleted});
    }

    // Presses "Сетка", enabled as after a grid write.
    void pressGrid() {
        tab().SpeedButton18->setEnabled(true);
        tab().SpeedButton18->click();
    }

    RouteGrid& route() { return *window->StringGrid1; }

    // The cells of a row, joined by "|".
    QString routeRow(int row) {
        QStringList cells;
        for (int col = 0; col < route().colCount(); ++col) cells << route().cell(col, row);
        return cells.join(u'|');
    }

    QHash<QString, qint64> ids;  // of the recipients
    qint64 gazel = 0;
    TForm2* window = nullptr;
};

TEST_F(RouteGridWindowTest, OrderGridOnItsSideWithTheSumsOfTheTransport) {
    grid().setCell(3, 4, QStringLiteral("X"));    // "Ива", "Хлеб" emptied by the operator
    grid().setCell(3, 3, QStringLiteral("3-1"));  // "Береза", "Хлеб" typed, not written
    form->move(40, 30);

    pressGrid();

    ASSERT_TRUE(dlg.shown.empty());
    ASSERT_EQ(route().colCount(), 5);
    ASSERT_EQ(route().rowCount(), 5);
    EXPECT_EQ(route().RouteGridRowCount, 5);
    EXPECT_EQ(routeRow(0), QStringLiteral("Газель|Астра|Астрахань|Береза|Ива"));
    EXPECT_EQ(routeRow(1), QStringLiteral("|%1|%2|%3|%4")
                               .arg(ids["Астра"])
                               .arg(ids["Астрахань"])
                               .arg(ids["Береза"])
                               .arg(ids["Ива"]));
    EXPECT_EQ(routeRow(2), QStringLiteral("Батон||3|4|5"));
    EXPECT_EQ(routeRow(3), QStringLiteral("Хлеб||2|3-1|X"));
    // "Астра" has no order above 0: its sum stays empty, though "Астрахань" begins with its name.
    EXPECT_EQ(routeRow(4), QStringLiteral("СУММА :||12,50|10,00|"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), form->pos());

    // Drawing sizes the header and totals rows and each drawn column.
    route().render();
    EXPECT_TRUE(route().RouteGridDrawing);
    EXPECT_EQ(route().rowHeight(0), 180);
    EXPECT_EQ(route().rowHeight(2), 23);
    EXPECT_EQ(route().rowHeight(4), 100);
    EXPECT_EQ(route().colWidth(0), 170);
    EXPECT_EQ(route().colWidth(4), 30);
    grid().render();
    EXPECT_TRUE(route().RouteGridDrawing) << "the order grid's drawing leaves the route grid's own";

    // Another shift: other sums, the same quantities.
    tab().SpinEdit1->setValue(2);
    pressGrid();
    EXPECT_EQ(routeRow(4), QStringLiteral("СУММА :|||2,00|"));
    EXPECT_EQ(routeRow(3), QStringLiteral("Хлеб||2|3-1|X"));
}

// "Береза" has 223,7922 in all; "Астра" gets quantities typed wider than the 30 pixels of a
// column; a recipient with a long name and no orders comes last.
TEST_F(RouteGridWindowTest, SumsInKopecksQuantitiesWholeLongNamesInsideTheirCells) {
    order("Береза", "Хлеб", 0.5, 213.7922, gazel);
    addRecipient(QStringLiteral("Кафе «Золотой колос» у Привокзальной площади, павильон 3"), 5);
    load();
    const QStringList quantities{QStringLiteral("12,345"), QStringLiteral("1-0,5")};
    grid().setCell(2, 1, quantities[0]);
    grid().setCell(3, 1, quantities[1]);

    pressGrid();
    const QImage image = route().render();  // the drawing sizes the columns

    ASSERT_EQ(route().colCount(), 6);
    EXPECT_EQ(routeRow(4), QStringLiteral("СУММА :||12,50|223,79||"));
    // Each quantity of "Астра" is shown whole: the column is at least as wide as the text and
    // the grid's 2 pixels either side.
    for (int row : {2, 3}) {
        EXPECT_EQ(route().cell(1, row), quantities[row - 2]);
        EXPECT_GE(route().cellRect(1, row).width() - 4, route().textWidth(quantities[row - 2]))
            << row;
    }
    EXPECT_EQ(route().colWidth(4), 30) << "narrow quantities keep the narrow column";

    // The long name is elided inside its header cell; the cells below it stay clear.
    const QRect header = route().cellRect(5, 0);
    const QRect below = route().cellRect(5, 1).united(route().cellRect(5, 3));
    const QRect painted = ink(image, header.united(below));
    ASSERT_TRUE(painted.isValid());
    EXPECT_TRUE(header.contains(painted));
    EXPECT_GT(painted.height(), header.height() / 2) << "the name takes the cell's length";
}

TEST_F(RouteGridWindowTest, ClickAndMenuPutTheWindowsImageOnTheClipboard) {
    pressGrid();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QGuiApplication::clipboard()->clear();

    QTest::mouseClick(route().viewport(), Qt::LeftButton, {}, route().cellRect(2, 2).center());
    QImage copy = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copy.size(), QSize(929, 569));
    EXPECT_EQ(copy.pixelColor(route().viewport()->mapTo(window, route().cellRect(1, 2).center())),
              QColor(0xFF, 0xFB, 0xF0))
        << "a cream cell of the grid";

    QGuiApplication::clipboard()->clear();
    window->findChild<QAction*>(QStringLiteral("MenuItem1"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(929, 569));
}

TEST_F(RouteGridWindowTest, FailingQueryShowsTheErrorAndNoWindow) {
    db.exec(QStringLiteral("drop table TZAKAZ"));
    pressGrid();
    ASSERT_EQ(dlg.texts(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(dlg.texts(QStringLiteral("error"))[0].contains(QStringLiteral("SqlSVOD2")));
    EXPECT_FALSE(window->isVisible());
}

}  // namespace

TEST(RouteGrid, TurnsHeaderAndTotalsTexts) {
    auto* route = new RouteGrid;
    GridWindow w(3, 4, route);
    TStringGrid& grid = *w.grid;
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
    auto checkPlain = [&](int col, int row, TStringGrid& shown) {
        const QRect cell = shown.cellRect(col, row);
        const QRect painted = ink(shown.render(), cell.adjusted(-10, 0, 10, 0));
        ASSERT_TRUE(painted.isValid()) << col << "," << row;
        EXPECT_GT(painted.width(), painted.height()) << col << "," << row;
        EXPECT_TRUE(cell.contains(painted)) << col << "," << row;
        EXPECT_LE(std::abs(painted.center().y() - cell.center().y()), 3) << col << "," << row;
    };

    checkRotated(0);
    checkLeft(0);
    checkPlain(2, 1, grid);
    checkPlain(1, 3, grid);  // no totals row until the route grid is drawing with its row count
    route->RouteGridRowCount = 4;
    checkPlain(1, 3, grid);
    route->RouteGridDrawing = true;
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
    GridWindow plain(3, 4);
    plain.grid->setOptions(0);
    plain.grid->setColWidth(1, 30);
    plain.grid->setRowHeight(0, 180);
    plain.grid->setCell(1, 0, name);
    plain.other->setFocus();
    checkPlain(1, 0, *plain.grid);
}
