/*
 * Tests the order list on the reports page. They cover selecting by date and shift, the grid's
 * context menu that marks orders deleted, restores them and switches between live and deleted
 * views, and how numbers and columns are shown. They also cover paged reading of long lists,
 * failing queries, and what happens before the login. SetUp stores the keys of six orders and
 * shows the form on that page. The helpers then drive the widgets: select fills the editors and
 * runs the selection, openMenu and choose use the menu, and products and fud read back what the
 * list or the table holds.
 */
#include <QAction>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "orders/OrderFixture.h"
#include "reports/ReportsTab.h"
#include "support/Expect.h"
#include "widgets/Colours.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"

namespace {

// Orders of kDate shift 1 ("Батон", "Хлеб", "Сушки" and a deleted "Рогалик"), of shift 2
// ("Пирог") and of the next day ("Кекс"), in that order of keys.
class OrderSelectionTest : public OrderFixture {
  protected:
    void SetUp() override {
        // The returned keys are kept so that fud can read each order's FUD mark straight from
        // TZAKAZ later.
        baton = addOrder(1, QStringLiteral("Астра"), QStringLiteral("Батон"), Decimal::fromInt(10));
        khleb = addOrder(1, QStringLiteral("Астра"), QStringLiteral("Хлеб"), Decimal::fromInt(5));
        sushki = addOrder(2, QStringLiteral("Ива"), QStringLiteral("Сушки"), Decimal::fromInt(3));
        rogalik = addOrder(2, QStringLiteral("Ива"), QStringLiteral("Рогалик"), Decimal::fromInt(1),
                           Decimal(), kDate, 1, 1);
        pirog = addOrder(2, QStringLiteral("Ива"), QStringLiteral("Пирог"), Decimal::fromInt(2),
                         Decimal(), kDate, 2);
        keks = addOrder(2, QStringLiteral("Ива"), QStringLiteral("Кекс"), Decimal::fromInt(4),
                        Decimal(), QStringLiteral("2024-03-16"));
        // The page is made current and the form shown before any test, because context menus,
        // visual rects and column widths need a laid-out, exposed window.
        form->PageControl1->setCurrentWidget(form->TabSheet5);
        reports().PageControl3->setCurrentWidget(reports().TabSheet1);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    ReportsTab& reports() { return *form->reports; }
    Dataset& orders() { return form->db.Sqlzakaz2; }

    void select(const QString& date, int shift) {
        // The date is parsed as ISO, so callers pass "yyyy-MM-dd" texts such as kDate.
        reports().DateEdit9->setDate(QDate::fromString(date, Qt::ISODate));
        reports().SpinEdit3->setValue(shift);
        QTest::mouseClick(reports().SpeedButton13, Qt::LeftButton);
    }

    // Products of the rows the list holds, joined by "|".
    QString products() {
        QStringList out;
        // The column is looked up by field name, so the helper does not depend on the dataset's
        // field order.
        const int column = orders().fieldIndex(QStringLiteral("FTOVARD"));
        for (int row = 0; row < orders().recordCount(); ++row)
            out << valueText(orders().value(row, column));
        return out.join(u'|');
    }

    // Right-clicks the grid and returns the captions its menu offers, the menu left open.
    QStringList openMenu() {
        DBGrid& grid = *reports().DBGrid6;
        // A point inside the viewport near the first cell, sent with its global position as a real
        // right-click would be.
        const QPoint at(20, 10);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &request);
        QMenu& menu = *reports().PopupMenu12;
        EXPECT_TRUE(menu.isVisible());
        QStringList captions;
        for (QAction* a : menu.actions())
            if (a->isVisible()) captions << a->text();
        return captions;
    }

    // Opens the grid's menu and clicks the item with the caption.
    void choose(const QString& caption) {
        // A failed ASSERT here returns only from choose, and the calling test goes on.
        ASSERT_TRUE(openMenu().contains(caption)) << caption.toStdString();
        QMenu& menu = *reports().PopupMenu12;
        for (QAction* a : menu.actions())
            if (a->text() == caption)
                QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(a).center());
        EXPECT_FALSE(menu.isVisible());
    }

    QString fud(qint64 id) {
        // Reads the mark from the table rather than from the dataset, so it sees what was stored
        // even when the list hides the row.
        return db.scalar(QStringLiteral("select FUD from TZAKAZ where _ID = ?"), {id});
    }

    qint64 baton = 0, khleb = 0, sushki = 0, rogalik = 0, pirog = 0, keks = 0;
};

// The visible captions in the live view (cream grid) and in the deleted view (silver grid).
const QStringList kLiveMenu{QStringLiteral("Удалить"), QStringLiteral("Показать удаленные")};
const QStringList kDeletedMenu{QStringLiteral("Скрыть удаленные"),
                               QStringLiteral("Отменить удаление")};

TEST_F(OrderSelectionTest, SelectsTheLiveOrdersOfTheDateAndShiftNewestFirst) {
    login();
    struct Case {
        QString date;
        int shift;
        QString products;
    };
    // Shift 1 of kDate lists its three live orders by descending key and leaves out the deleted
    // Рогалик. Shift 2 gives Пирог alone. A date without orders gives an empty list with recNo -1.
    for (const Case& c : {Case{kDate, 1, QStringLiteral("Сушки|Хлеб|Батон")},
                          Case{kDate, 2, QStringLiteral("Пирог")},
                          Case{QStringLiteral("2024-03-17"), 1, QString()}}) {
        select(c.date, c.shift);
        EXPECT_EQ(products(), c.products) << c.date.toStdString() << " " << c.shift;
        EXPECT_EQ(orders().recNo(), c.products.isEmpty() ? -1 : 0);
    }
    // The grid still holds the empty result of the last case.
    EXPECT_EQ(reports().DBGrid6->model()->rowCount(), 0);

    // On the empty list both commands change nothing.
    choose(QStringLiteral("Удалить"));
    // Only Рогалик, marked in SetUp, carries FUD = 1.
    EXPECT_EQ(db.count(QStringLiteral("TZAKAZ"), QStringLiteral("FUD = 1")), 1);
    EXPECT_TRUE(dlg.shown.empty());
    EXPECT_EQ(reports().DBGrid6->color(), clCream);
    EXPECT_EQ(openMenu(), kLiveMenu);
    reports().PopupMenu12->close();
}

// Quantities with every significant decimal and sums in kopecks, with a comma; every column as
// wide as its contents, so that the grid shows each text whole.
TEST_F(OrderSelectionTest, NumbersWithACommaAndColumnsThatFitTheirContents) {
    const QString cafe = QStringLiteral("Кафе «Золотой колос» у Привокзальной площади, павильон 3");
    const QString product = QStringLiteral("Батон нарезной с отрубями и семенами льна, 0,5 кг");
    // Shift 3 holds only this order, so it is the grid's row 0. "12,345" is parsed with its three
    // decimals.
    const qint64 id =
        addOrder(3, cafe, product, *Decimal::parse(QStringLiteral("12,345")), Decimal(), kDate, 3);
    // The sum is written directly with four decimals, so the grid must round it to kopecks:
    // 223,7922 shows as 223,79.
    db.exec(QStringLiteral("update TZAKAZ set FSUM = ?, FTRANSPORTD = ? where _ID = ?"),
            {*Decimal::parse(QStringLiteral("223,7922")), QStringLiteral("Газель"), id});
    login();
    select(kDate, 3);

    DBGrid& grid = *reports().DBGrid6;
    QStringList shown;
    for (int col = 0; col < grid.model()->columnCount(); ++col) {
        const QModelIndex index = grid.model()->index(0, col);
        shown << index.data().toString();
        // Each cell must be at least as wide as its text, and each column must end inside the
        // viewport, so no text is cut or scrolled off.
        EXPECT_GE(grid.visualRect(index).width(),
                  grid.fontMetrics().horizontalAdvance(shown.back()))
            << col;
        EXPECT_LE(grid.columnViewportPosition(col) + grid.columnWidth(col),
                  grid.viewport()->width())
            << col;
    }
    EXPECT_EQ(shown, QStringList({cafe, product, QStringLiteral("12,345"), QStringLiteral("0"),
                                  QStringLiteral("Газель"), QStringLiteral("223,79")}));
}

TEST_F(OrderSelectionTest, DeletedOrderIsListedInSilverAndRestored) {
    login();
    select(kDate, 1);
    DBNavigator& nav = *reports().DBNavigator6;
    // The list is read-only, so the navigator hides every editing button.
    for (auto b : {DBNavigator::nbInsert, DBNavigator::nbDelete, DBNavigator::nbEdit,
                   DBNavigator::nbPost, DBNavigator::nbCancel})
        EXPECT_FALSE(nav.isButtonVisible(b));
    // Newest first, the rows are Сушки, Хлеб, Батон, so Next lands on Хлеб.
    QTest::mouseClick(nav.button(DBNavigator::nbNext), Qt::LeftButton);
    ASSERT_EQ(orders().field(QStringLiteral("FTOVARD")).asText(), QStringLiteral("Хлеб"));

    EXPECT_EQ(openMenu(), kLiveMenu);
    reports().PopupMenu12->close();
    choose(QStringLiteral("Удалить"));
    EXPECT_EQ(fud(khleb), QStringLiteral("1"));
    EXPECT_EQ(products(), QStringLiteral("Сушки|Батон"));
    // After the delete the list is re-read and the cursor returns to its first row.
    EXPECT_EQ(orders().recNo(), 0);

    choose(QStringLiteral("Показать удаленные"));
    // Deleted orders are listed by descending key: Рогалик (key 4) before Хлеб (key 2).
    EXPECT_EQ(products(), QStringLiteral("Рогалик|Хлеб"));  // every date and shift
    EXPECT_EQ(reports().DBGrid6->color(), clSilver);
    EXPECT_EQ(form->state.ShowDeleted[10], 1);
    EXPECT_EQ(openMenu(), kDeletedMenu);
    reports().PopupMenu12->close();

    // Last moves to Хлеб, the oldest deleted order, so only it is restored.
    QTest::mouseClick(nav.button(DBNavigator::nbLast), Qt::LeftButton);
    choose(QStringLiteral("Отменить удаление"));
    EXPECT_EQ(fud(khleb), QStringLiteral("0"));
    EXPECT_EQ(fud(rogalik), QStringLiteral("1"));
    EXPECT_EQ(products(), QStringLiteral("Рогалик"));

    // The selection fills the silver grid with live orders; the view stays deleted.
    select(kDate, 1);
    EXPECT_EQ(products(), QStringLiteral("Сушки|Хлеб|Батон"));
    EXPECT_EQ(reports().DBGrid6->color(), clSilver);
    EXPECT_EQ(openMenu(), kDeletedMenu);
    reports().PopupMenu12->close();

    choose(QStringLiteral("Скрыть удаленные"));
    // Live orders of every date and shift, by descending key.
    EXPECT_EQ(products(), QStringLiteral("Кекс|Пирог|Сушки|Хлеб|Батон"));  // every date and shift
    EXPECT_EQ(reports().DBGrid6->color(), clCream);
    EXPECT_EQ(form->state.ShowDeleted[10], 0);
    EXPECT_EQ(openMenu(), kLiveMenu);
    reports().PopupMenu12->close();
    EXPECT_TRUE(dlg.shown.empty());
}

// Both views list every order of the file: the grid reads them a page at a time as the operator
// scrolls or moves on, newest first.
TEST_F(OrderSelectionTest, ViewsOfAllOrdersReadOnAsTheOperatorScrolls) {
    // A recursive query adds 999 deleted orders, "Изделие 1" to "Изделие 999", with keys above the
    // six of SetUp. The newest of them heads the deleted view.
    db.exec(
        QStringLiteral("with recursive k(x) as (select 1 union all select x + 1 from k "
                       "where x < 999) insert into TZAKAZ (FTOVARD, FDATE, FSMENA, FUD) "
                       "select 'Изделие ' || x, '2024-01-01', 1, 1 from k"));
    login();
    choose(QStringLiteral("Показать удаленные"));
    DBGrid& grid = *reports().DBGrid6;
    // The first read gives one page, at least 100 and under 1000 rows, so the list cannot all fit
    // in it.
    const int page = grid.model()->rowCount();
    ASSERT_GE(page, 100);
    ASSERT_LT(page, 1000);
    EXPECT_EQ(orders().field(QStringLiteral("FTOVARD")).asText(), QStringLiteral("Изделие 999"));

    grid.setFocus();
    // Ctrl+End is repeated up to five times, with events processed, until the grid has read beyond
    // the first page.
    for (int i = 0; i < 5 && grid.model()->rowCount() == page; ++i) {
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
    }
    EXPECT_GT(grid.model()->rowCount(), page);
    // The dataset's record follows the grid's current row.
    EXPECT_EQ(orders().recNo(), grid.currentIndex().row());

    // "Last" reads the oldest page alone; scrolled to the top of what it shows, the grid reads
    // the page before and goes on showing the same rows.
    QTest::mouseClick(reports().DBNavigator6->button(DBNavigator::nbLast), Qt::LeftButton);
    EXPECT_EQ(grid.model()->rowCount(), page);
    EXPECT_EQ(grid.currentIndex().row(), page - 1);
    // Рогалик has the lowest key of the deleted orders, so it is the last row of the oldest page.
    EXPECT_EQ(orders().field(QStringLiteral("FTOVARD")).asText(), QStringLiteral("Рогалик"));
    const QString top = grid.model()->index(0, 1).data().toString();
    grid.verticalScrollBar()->setValue(0);
    // The earlier page is put in front, so the row shown at the top moves from index 0 to index
    // page and the current row moves from page - 1 to 2 * page - 1.
    EXPECT_EQ(grid.model()->rowCount(), 2 * page);
    EXPECT_EQ(grid.indexAt(QPoint(1, 1)).row(), page);
    EXPECT_EQ(grid.indexAt(QPoint(1, 1)).siblingAtColumn(1).data().toString(), top);
    EXPECT_EQ(grid.currentIndex().row(), 2 * page - 1);
    EXPECT_EQ(orders().field(QStringLiteral("FTOVARD")).asText(), QStringLiteral("Рогалик"));
    choose(QStringLiteral("Отменить удаление"));
    EXPECT_EQ(fud(rogalik), QStringLiteral("0"));
    // Restoring re-reads the list, and the grid drops back to one page.
    EXPECT_EQ(grid.model()->rowCount(), page);
    EXPECT_TRUE(dlg.shown.empty());
}

TEST_F(OrderSelectionTest, FailuresOfTheViewsAreShownAndOfTheMarksSilent) {
    login();
    select(kDate, 1);
    // Renaming the table makes every later query on TZAKAZ fail.
    db.exec(QStringLiteral("alter table TZAKAZ rename to TZAKAZ_OLD"));

    choose(QStringLiteral("Удалить"));
    EXPECT_TRUE(dlg.shown.empty());

    choose(QStringLiteral("Показать удаленные"));
    ASSERT_EQ(dlg.shown.size(), 1u);
    EXPECT_EQ(dlg.shown[0].kind, QStringLiteral("error"));
    EXPECT_TRUE(dlg.shown[0].text.contains(QStringLiteral("TZAKAZ")))
        << dlg.shown[0].text.toStdString();
    EXPECT_FALSE(orders().active());
    EXPECT_EQ(reports().DBGrid6->model()->rowCount(), 0);
    EXPECT_EQ(reports().DBGrid6->color(), clCream);
    EXPECT_EQ(form->state.ShowDeleted[10], 0);
    // A failed switch to the deleted view leaves the grid, the flag and the menu in the live view.
    EXPECT_EQ(openMenu(), kLiveMenu);
    reports().PopupMenu12->close();
    // The failed delete marked nothing: Рогалик is still the only marked order.
    EXPECT_EQ(db.count(QStringLiteral("TZAKAZ_OLD"), QStringLiteral("FUD = 1")), 1);
}

TEST_F(OrderSelectionTest, NothingRunsBeforeTheLogin) {
    // Without a login the selection and both menu commands do nothing and show no dialog.
    select(kDate, 1);
    EXPECT_FALSE(orders().active());
    for (const char* caption : {"Удалить", "Показать удаленные"})
        choose(QString::fromUtf8(caption));
    EXPECT_FALSE(orders().active());
    EXPECT_EQ(reports().DBGrid6->color(), clCream);
    EXPECT_EQ(form->state.ShowDeleted[10], 0);
    EXPECT_EQ(db.count(QStringLiteral("TZAKAZ"), QStringLiteral("FUD = 1")), 1);
    EXPECT_TRUE(dlg.shown.empty());
}

}  // namespace
