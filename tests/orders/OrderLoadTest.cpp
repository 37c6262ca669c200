/*
 * Tests loading the order grid for kDate and shift 1: the confirming question, rows of recipients
 * and columns of products built from undeleted reference rows, orders placed by trimmed,
 * case-sensitive names, the route filter, messages when reference data is missing, silent
 * failures, button states, column widths, the staff check list and the grid's accessible table.
 * Each test stores rows through the fixture, logs in, calls load and then reads cells with
 * rowCells and dialog texts from dlg.
 */
#include <QAccessible>
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>

#include "orders/OrderFixture.h"
#include "widgets/CheckListBox.h"
#include "widgets/DBGrid.h"

namespace {

// The message shown after a load with transport present.
const QString kLoaded = QStringLiteral("Загружено");
// The message shown when transport is missing or a route selects nobody.
const QString kFillBooks = QStringLiteral("Заполните справочники!");

class OrderLoadTest : public OrderFixture {};

// Answering no leaves the typed cell, the loaded date, the staff check and the disabled
// SpeedButton2 exactly as they were.
TEST_F(OrderLoadTest, AsksFirstAndNoChangesNothing) {
    addTransport(QStringLiteral("Газель"));
    addRecipient(QStringLiteral("Магазин"));
    addWorker(QStringLiteral("Иванов"));
    login();
    grid().setRowCount(2);
    grid().setCell(0, 1, QStringLiteral("typed"));
    tab().CheckListBox1->setChecked(0, true);
    form->context.day.loadedDate = QDate(2001, 2, 3);

    load(false);

    ASSERT_EQ(dlg.shown.size(), 1u);
    EXPECT_EQ(dlg.shown[0].text,
              QStringLiteral("Продолжить загрузку  сетки заявок новыми данными?"));
    EXPECT_EQ(dlg.shown[0].caption, QStringLiteral("Загрузка сетки"));
    EXPECT_EQ(grid().cell(0, 1), QStringLiteral("typed"));
    EXPECT_EQ(form->context.day.loadedDate, QDate(2001, 2, 3));
    EXPECT_TRUE(tab().CheckListBox1->checked(0));
    EXPECT_FALSE(tab().SpeedButton2->isEnabled());
}

// Rows and columns follow FINT (Астра 1 before Береза 2) whatever the insert order, skip deleted
// rows and trim names. Only the orders for "Астра"/"Батон" and "  Береза\t"/" Хлеб" land; "астра"
// differs in case, "Пирог" has no column, and the others are on another date or shift or deleted,
// so cell (3,1) stays empty.
TEST_F(OrderLoadTest, BuildsTheGridAndPlacesOrdersByTrimmedCaseSensitiveNames) {
    addTransport(QStringLiteral("Газель"));
    const qint64 b = addRecipient(QStringLiteral(" Береза "), 2);
    const qint64 a = addRecipient(QStringLiteral("Астра"), 1);
    addRecipient(QStringLiteral("Удален"), 3, 1);
    addProduct(QStringLiteral("Хлеб "), 2);
    addProduct(QStringLiteral("Батон"), 1);
    addProduct(QStringLiteral("Старый"), 3, 1);
    addOrder(a, QStringLiteral("Астра"), QStringLiteral("Батон"), Decimal::fromInt(12));
    addOrder(b, QStringLiteral("  Береза\t"), QStringLiteral(" Хлеб"), Decimal::fromInt(4));
    addOrder(a, QStringLiteral("астра"), QStringLiteral("Хлеб"), Decimal::fromInt(7));  // case
    addOrder(a, QStringLiteral("Астра"), QStringLiteral("Пирог"),
             Decimal::fromInt(9));  // no column
    addOrder(a, QStringLiteral("Астра"), QStringLiteral("Хлеб"), Decimal::fromInt(1), Decimal(),
             QStringLiteral("2024-03-16"));  // other date
    addOrder(a, QStringLiteral("Астра"), QStringLiteral("Хлеб"), Decimal::fromInt(2), Decimal(),
             OrderFixture::kDate, 2);  // other shift
    addOrder(a, QStringLiteral("Астра"), QStringLiteral("Хлеб"), Decimal::fromInt(3), Decimal(),
             OrderFixture::kDate, 1, 1);  // deleted
    login();

    load();

    EXPECT_EQ(dlg.texts("message"), QStringList{kLoaded});
    ASSERT_EQ(grid().rowCount(), 3);
    ASSERT_EQ(grid().colCount(), 4);
    EXPECT_EQ(rowCells(0), (QStringList{"", "", "Батон", "Хлеб"}));
    EXPECT_EQ(rowCells(1), (QStringList{"Астра", QString::number(a), "12", ""}));
    EXPECT_EQ(rowCells(2), (QStringList{"Береза", QString::number(b), "", "4"}));
    EXPECT_EQ(form->context.day.loadedDate, tab().DateEdit3->date());

    // A screen reader reads it as a table: an order under its product, beside its recipient.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("Сетка заявок"));
    ASSERT_NE(table->tableInterface(), nullptr);
    EXPECT_EQ(table->tableInterface()->rowCount(), 2);
    EXPECT_EQ(table->tableInterface()->columnCount(), 3);
    EXPECT_EQ(table->tableInterface()->columnDescription(2), QStringLiteral("Хлеб"));
    QAccessibleInterface* order = table->tableInterface()->cellAt(1, 2);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->text(QAccessible::Name), QStringLiteral("4"));
    QAccessibleTableCellInterface* place = order->tableCellInterface();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->columnHeaderCells().at(0)->text(QAccessible::Name), QStringLiteral("Хлеб"));
    EXPECT_EQ(place->rowHeaderCells().at(0)->text(QAccessible::Name), QStringLiteral("Береза"));
}

// Orders are placed by name, so each order fills every row and column with matching names, and the
// later order, 6, overwrites 5; both rows show the ordering recipient's key.
TEST_F(OrderLoadTest, SameNamesShareOrdersAndTheLastOrderWins) {
    addTransport(QStringLiteral("Газель"));
    const qint64 first = addRecipient(QStringLiteral("Двойник"), 1);
    addRecipient(QStringLiteral("Двойник"), 2);
    addProduct(QStringLiteral("Хлеб"), 1);
    addProduct(QStringLiteral("Хлеб"), 2);
    addOrder(first, QStringLiteral("Двойник"), QStringLiteral("Хлеб"), Decimal::fromInt(5));
    addOrder(first, QStringLiteral("Двойник"), QStringLiteral("Хлеб"), Decimal::fromInt(6));
    login();

    load();

    const QString id = QString::number(first);
    EXPECT_EQ(rowCells(1), (QStringList{"Двойник", id, "6", "6"}));
    EXPECT_EQ(rowCells(2), (QStringList{"Двойник", id, "6", "6"}));
}

// A zero return shows the quantity alone, an empty return leaves a trailing "-", and an empty
// quantity gives "-3". The product is stored after the orders, showing that orders are matched by
// name.
TEST_F(OrderLoadTest, ShowsReturnsAfterAMinus) {
    struct Case {
        Value quantity, returns;
        QString text;
    };
    const std::vector<Case> cases{
        {Decimal::fromInt(12), Decimal::fromInt(0), "12"},
        {Decimal::fromInt(12), Decimal::fromInt(3), "12-3"},
        {*Decimal::parse("2,5"), *Decimal::parse("0,25"), "2,5-0,25"},
        {*Decimal::parse("1,2345"), *Decimal::parse("0,0005"), "1,2345-0,0005"},
        {Decimal::fromInt(12), Value(), "12-"},
        {Value(), Decimal::fromInt(3), "-3"},
    };
    addTransport(QStringLiteral("Газель"));
    for (size_t i = 0; i < cases.size(); ++i) {
        const QString name = QStringLiteral("Получатель %1").arg(i);
        const qint64 id = addRecipient(name, int(i));
        addOrder(id, name, QStringLiteral("Хлеб"), cases[i].quantity, cases[i].returns);
    }
    addProduct(QStringLiteral("Хлеб"));
    login();

    load();

    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(grid().cell(2, int(i) + 1), cases[i].text) << i;
}

// The route's list "c , a" with spaces selects two recipients; the other "Астра" is left out and
// so is its order, although its name matches row 1. Row 1's id stays empty because recipient a has
// no order.
TEST_F(OrderLoadTest, RouteFilterLoadsOnlyTheRoutesRecipientsAndOrders) {
    addTransport(QStringLiteral("Газель"));
    const qint64 a = addRecipient(QStringLiteral("Астра"), 1);
    const qint64 outside = addRecipient(QStringLiteral("Астра"), 2);
    const qint64 c = addRecipient(QStringLiteral("Вишня"), 3);
    addProduct(QStringLiteral("Хлеб"));
    addRoute(QStringLiteral("Север"), QStringLiteral("%1 , %2").arg(c).arg(a));
    addOrder(outside, QStringLiteral("Астра"), QStringLiteral("Хлеб"), Decimal::fromInt(9));
    addOrder(c, QStringLiteral("Вишня"), QStringLiteral("Хлеб"), Decimal::fromInt(3));
    login();
    tab().Chbx_marshrut->setChecked(true);

    load();

    EXPECT_EQ(dlg.texts("message"), QStringList{kLoaded});
    ASSERT_EQ(grid().rowCount(), 3);
    EXPECT_EQ(rowCells(1), (QStringList{"Астра", "", ""}));
    EXPECT_EQ(rowCells(2), (QStringList{"Вишня", QString::number(c), "3"}));
    EXPECT_EQ(form->db.Sqlmagazin.recordCount(), 2);
}

// With no transport the grid still loads and SpeedButton2 is enabled, but the fill message is
// shown. The transport dataset is queried again so the program sees the new row; then a route with
// an empty client list yields only the header row and the name, id and Хлеб columns.
TEST_F(OrderLoadTest, EmptyRouteOrNoTransportAsksToFillTheBooks) {
    addRecipient(QStringLiteral("Астра"));
    addProduct(QStringLiteral("Хлеб"));
    addRoute(QStringLiteral("Пустой"), QString());
    login();

    load();  // no transport: the grid still loads
    EXPECT_EQ(dlg.texts("message"), QStringList{kFillBooks});
    EXPECT_EQ(grid().rowCount(), 2);
    EXPECT_TRUE(tab().SpeedButton2->isEnabled());

    addTransport(QStringLiteral("Газель"));
    form->db.SqlTRANSPORT.query(QStringLiteral("select * from TTRANSPORT where FUD<>1"));
    tab().Chbx_marshrut->setChecked(true);
    dlg.shown.clear();
    load();  // an empty client list selects nobody
    EXPECT_EQ(dlg.texts("message"), QStringList{kFillBooks});
    EXPECT_EQ(grid().rowCount(), 1);
    EXPECT_EQ(grid().colCount(), 3);
}

// A client list that does not read as ids ends the load with no message or error and SpeedButton2
// off. With TZAKAZ dropped, rows and columns are already built when the orders query fails, and
// the loaded date stays null.
TEST_F(OrderLoadTest, FailureEndsTheLoadSilently) {
    addTransport(QStringLiteral("Газель"));
    addRecipient(QStringLiteral("Астра"));
    addProduct(QStringLiteral("Хлеб"));
    addRoute(QStringLiteral("Кривой"), QStringLiteral("1,x"));
    login();
    tab().Chbx_marshrut->setChecked(true);

    load();  // the client list does not read as ids
    EXPECT_EQ(dlg.texts("message"), QStringList{});
    EXPECT_EQ(dlg.texts("error"), QStringList{});
    EXPECT_FALSE(tab().SpeedButton2->isEnabled());

    tab().Chbx_marshrut->setChecked(false);
    db.exec(QStringLiteral("drop table TZAKAZ"));
    load();  // rows and columns are built, the orders query fails
    EXPECT_EQ(dlg.texts("message"), QStringList{});
    EXPECT_EQ(rowCells(0), (QStringList{"", "", "Хлеб"}));
    EXPECT_EQ(grid().cell(0, 1), QStringLiteral("Астра"));
    EXPECT_FALSE(tab().SpeedButton2->isEnabled());
    EXPECT_TRUE(form->context.day.loadedDate.isNull());
}

// The other three buttons are enabled first so their disabling by load can be seen.
TEST_F(OrderLoadTest, SwitchesTheButtons) {
    addTransport(QStringLiteral("Газель"));
    addRecipient(QStringLiteral("Астра"));
    login();
    for (QPushButton* b : {tab().SpeedButton3, tab().SpeedButton18, tab().SpeedButton11})
        b->setEnabled(true);

    load();  // no product: only the name and id columns

    EXPECT_EQ(grid().colCount(), 2);
    for (QPushButton* b : {tab().SpeedButton2, tab().SpeedButton12, tab().SpeedButton17})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    for (QPushButton* b : {tab().SpeedButton3, tab().SpeedButton18, tab().SpeedButton11})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

// Column 0 and the product columns grow to their texts (the products' with the room the grid
// draws them in) and never narrow.
TEST_F(OrderLoadTest, ColumnsOnlyGrow) {
    // Column 0 grows to the name plus four spaces, a product column to its name plus a space and
    // the grid's text margins, and column 1 is set to 40 by every load. A second load with
    // one-letter names leaves the grown widths as they were.
    addTransport(QStringLiteral("Газель"));
    const QString longName = QStringLiteral("Очень длинное название получателя");
    const QString longProduct = QStringLiteral("Батон нарезной высшего сорта");
    const qint64 id = addRecipient(longName);
    const qint64 product = addProduct(longProduct, 1);
    addProduct(QStringLiteral("Я"), 2);
    login();
    grid().setColCount(4);
    grid().setColWidth(1, 90);

    load();

    const int nameWidth = grid().textWidth(longName + QStringLiteral("    "));
    // A product's name, drawn from kTextLeft in, fits whole with its space.
    const int productWidth = grid().textWidth(longProduct + QStringLiteral(" ")) +
                             OrderTab::kTextLeft + OrderTab::kTextRight;
    EXPECT_EQ(grid().colWidth(0), nameWidth);
    EXPECT_EQ(grid().colWidth(1), 40);
    EXPECT_EQ(grid().colWidth(2), productWidth);
    EXPECT_EQ(grid().colWidth(3), grid().defaultColWidth());
    (void)grid().render();
    EXPECT_FALSE(grid().isElided(0, 1));
    EXPECT_FALSE(grid().isElided(2, 0));

    db.exec(QStringLiteral("update TMAGAZIN set FDESCR='Я' where _ID=?"), {id});
    db.exec(QStringLiteral("update TNOMENKL set FDESCR='Я' where _ID=?"), {product});
    grid().setColWidth(1, 90);
    load();

    EXPECT_EQ(grid().colWidth(0), nameWidth);
    EXPECT_EQ(grid().colWidth(1), 40);
    EXPECT_EQ(grid().colWidth(2), productWidth);
}

// All four workers are checked before the load; sorted by name, index 0 is Астахов, who worked
// shift 1 on kDate. Васильев worked it too but is marked deleted and dropped from the queried
// staff, and Громов worked shift 2, so only index 0 stays checked.
TEST_F(OrderLoadTest, ChecksTheShiftsStaffAgain) {
    addTransport(QStringLiteral("Газель"));
    addRecipient(QStringLiteral("Астра"));
    const qint64 worked = addWorker(QStringLiteral("Астахов"));
    addWorker(QStringLiteral("Борисов"));
    const qint64 gone = addWorker(QStringLiteral("Васильев"));
    const qint64 otherShift = addWorker(QStringLiteral("Громов"));
    addWork(worked);
    addWork(gone);
    addWork(otherShift, OrderFixture::kDate, 2);
    login();
    db.exec(QStringLiteral("update TSCHTAT set FUD=1 where _ID=?"), {gone});
    form->db.Sqlschtat.query(QStringLiteral("select * from TSCHTAT where FUD=0 order by FSTRING"));
    CheckListBox& staff = *tab().CheckListBox1;
    for (int i = 0; i < staff.count(); ++i) staff.setChecked(i, true);

    load();

    ASSERT_EQ(staff.count(), 4);
    EXPECT_TRUE(staff.checked(0));   // worked the shift
    EXPECT_FALSE(staff.checked(1));  // did not
    EXPECT_FALSE(staff.checked(2));  // no longer in the staff list
    EXPECT_FALSE(staff.checked(3));  // worked another shift
    EXPECT_EQ(dlg.texts("message"), QStringList{kLoaded});
}

// A click on the routes grid widens column 1 from 10 to fit the long route name.
TEST_F(OrderLoadTest, RouteClickFitsTheRoutesList) {
    addRoute(QStringLiteral("Очень длинное название маршрута"), QString());
    login();
    tab().DBGrid12->setColumnWidth(1, 10);

    tab().DBGrid12CellClick();

    EXPECT_GT(tab().DBGrid12->columnWidth(1), 10);
}

}  // namespace
