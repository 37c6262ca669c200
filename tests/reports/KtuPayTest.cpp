#include <QAccessible>
#include <QDateEdit>
#include <QPushButton>

#include "orders/OrderFixture.h"
#include "reports/KtuPay.h"
#include "reports/ReportsTab.h"
#include "reports/RouteGridWindow.h"
#include "support/Expect.h"
#include "support/Ink.h"
#include "support/Warnings.h"

namespace {

const QDate kDay1(2024, 3, 15), kDay2(2024, 3, 16), kDay3(2024, 3, 17);

// Workers "Аникин", "Белов", "Волков". Pay rates: "Батон" 1,25 (its first live price row; a
// deleted one before and a live one after), "Сушка" 0,3333, "Пряник" none live.
//   Day 1: orders 10 "Батон" (12,5), 3 "Сушка" (0,9999), 5 "Пряник" (0) in shift 1, 0,5 "Сушка"
//          (0,16665, rounded to 0,1666) in shift 2, a deleted 100 "Батон": pool 13,6665.
//          Work: Аникин 1 in shift 1 and 0,5 in shift 2, Белов 1,2; K = 2,7.
//          Аникин: 1,5 * 13,6665 = 20,49975, cut 20,4997, / 2,7 = 7,5925 -> 7,59.
//          Белов: 1,2 * 13,6665 = 16,3998, / 2,7 = 6,074 -> 6,07. Волков: no record.
//   Day 2: 2 "Батон" (2,5); Волков 0,8 alone: 2,5.
//   Day 3: 4 "Батон" and no work records: nobody is paid.
class KtuPayTest : public OrderFixture {
  protected:
    void SetUp() override {
        baton = addProduct(QStringLiteral("Батон"), 1);
        const qint64 sushka = addProduct(QStringLiteral("Сушка"), 2);
        const qint64 pryanik = addProduct(QStringLiteral("Пряник"), 3);
        price(baton, 100, 1);
        price(baton, 1.25);
        price(baton, 9);
        price(sushka, 0.3333);
        price(pryanik, 7, 1);
        anikin = worker("Аникин");
        belov = worker("Белов");
        volkov = worker("Волков");
        worker("Уволенный", 1);
        order(baton, 10, kDay1, 1);
        order(sushka, 3, kDay1, 1);
        order(pryanik, 5, kDay1, 1);
        order(sushka, 0.5, kDay1, 2);
        order(baton, 100, kDay1, 1, 1);
        order(baton, 2, kDay2, 1);
        order(baton, 4, kDay3, 1);
        work(anikin, kDay1, 1, 1);
        work(anikin, kDay1, 2, 0.5);
        work(belov, kDay1, 1, 1.2);
        work(volkov, kDay2, 1, 0.8);
    }

    void price(qint64 product, double rate, int deleted = 0) {
        db.exec(QStringLiteral("insert into TRASCEN (FTOVAR, FZARP, FUD) values (?, ?, ?)"),
                {product, Decimal::fromDouble(rate), deleted});
    }
    qint64 worker(const char* name, int deleted = 0) {
        db.exec(QStringLiteral("insert into TSCHTAT (FSTRING, FUD, FKTU) values (?, ?, 1)"),
                {QString::fromUtf8(name), deleted});
        return db.scalar(QStringLiteral("select last_insert_rowid()")).toLongLong();
    }
    void order(qint64 product, double quantity, const QDate& date, int shift, int deleted = 0) {
        db.exec(
            QStringLiteral("insert into TZAKAZ (FTOVAR, FKOLVO, FDATE, FSMENA, FUD) "
                           "values (?, ?, ?, ?, ?)"),
            {product, Decimal::fromDouble(quantity), date.toString(Qt::ISODate), shift, deleted});
    }
    void work(qint64 who, const QDate& date, int shift, double ktu) {
        db.exec(
            QStringLiteral("insert into TRABOTA (FRAB, FDATE, FSMENA, FKTU) values (?, ?, ?, ?)"),
            {who, date.toString(Qt::ISODate), shift, Decimal::fromDouble(ktu)});
    }

    void calculate(const QDate& from, const QDate& to) {
        reports().DateEdit7->setDate(from);
        reports().DateEdit8->setDate(to);
        reports().SpeedButton9->click();
    }

    ReportsTab& reports() { return *form->reports; }

    // Whether every cell of a grid is empty.
    static bool empty(const TStringGrid& g) {
        for (int row = 0; row < g.rowCount(); ++row)
            for (int col = 0; col < g.colCount(); ++col)
                if (!g.cell(col, row).isEmpty()) return false;
        return true;
    }

    // A grid's rows, each its cells joined by ";", joined by "|".
    static QString cells(const TStringGrid& g) {
        QStringList rows;
        for (int row = 0; row < g.rowCount(); ++row) {
            QStringList values;
            for (int col = 0; col < g.colCount(); ++col) values << g.cell(col, row);
            rows << values.join(u';');
        }
        return rows.join(u'|');
    }

    qint64 baton = 0, anikin = 0, belov = 0, volkov = 0;
};

TEST_F(KtuPayTest, SharesEachDatesPoolByKtu) {
    calculate(kDay1, kDay3);
    EXPECT_EQ(reports().StringGrid3->cell(2, 0), QString()) << "nothing before the login";

    login();
    calculate(kDay1, kDay3);
    EXPECT_EQ(cells(*reports().StringGrid3),
              QStringLiteral(";;2024-03-15;2024-03-16;2024-03-17|"
                             "%1;Аникин;7,59/кту=1,5;0,00/кту=;0,00/кту=|"
                             "%2;Белов;6,07/кту=1,2;0,00/кту=;0,00/кту=|"
                             "%3;Волков;0,00/кту=;2,50/кту=0,8;0,00/кту=")
                  .arg(anikin)
                  .arg(belov)
                  .arg(volkov));
    EXPECT_EQ(cells(*reports().StringGrid4),
              QStringLiteral(";|Аникин;7,59|Белов;6,07|Волков;2,50"));
    EXPECT_TRUE(dlg.shown.empty());

    // The grid paints every cell itself, fixed ones too, cream, with level texts: the route
    // grid's look, turned in its totals row, stays the route grid's own.
    RouteGrid& route = *form->Form2->StringGrid1;
    route.RouteGridRowCount = 2;
    route.RouteGridDrawing = true;
    const QImage image = reports().StringGrid3->render();
    EXPECT_TRUE(route.RouteGridDrawing);
    EXPECT_EQ(image.pixelColor(reports().StringGrid3->cellRect(0, 0).topLeft() + QPoint(2, 2)),
              QColor(0xFF, 0xFB, 0xF0));
    const QRect name = ink(image, reports().StringGrid3->cellRect(1, 1));
    ASSERT_TRUE(name.isValid());
    EXPECT_GT(name.width(), name.height()) << "the name in the pay grid's row 1 is level";
}

// The calculation gives plain figures, the grids only show them.
TEST_F(KtuPayTest, ComputesPayAsData) {
    login();
    const KtuPay pay = computeKtuPay(form->db, kDay1, kDay3);
    EXPECT_EQ(pay.dates, std::vector<QDate>({kDay1, kDay2, kDay3}));
    ASSERT_EQ(pay.workers.size(), 3u);
    const struct {
        qint64 id;
        const char* name;
        double pay[3];
        std::optional<double> ktu[3];
        double total;
    } expected[] = {
        {anikin, "Аникин", {7.59, 0, 0}, {1.5, {}, {}}, 7.59},
        {belov, "Белов", {6.07, 0, 0}, {1.2, {}, {}}, 6.07},
        {volkov, "Волков", {0, 2.5, 0}, {{}, 0.8, {}}, 2.5},
    };
    for (size_t w = 0; w < pay.workers.size(); ++w) {
        const WorkerPay& worker = pay.workers[w];
        SCOPED_TRACE(expected[w].name);
        EXPECT_EQ(worker.id, expected[w].id);
        EXPECT_EQ(worker.name, QString::fromUtf8(expected[w].name));
        ASSERT_EQ(worker.days.size(), 3u);
        for (size_t d = 0; d < 3; ++d) {
            EXPECT_EQ(worker.days[d].pay, Decimal::fromDouble(expected[w].pay[d])) << d;
            const std::optional<double> ktu = expected[w].ktu[d];
            EXPECT_EQ(worker.days[d].ktu,
                      ktu ? std::optional(Decimal::fromDouble(*ktu)) : std::optional<Decimal>())
                << d;
        }
        EXPECT_EQ(worker.total, Decimal::fromDouble(expected[w].total));
    }
    EXPECT_FALSE(form->db.Sqlzakaz3.active());  // the grouped orders are not kept
}

// Both pay grids are named tables to a screen reader: the pay of a day is a cell under that
// date's header, in the row of the worker's id.
TEST_F(KtuPayTest, BothPayGridsAreTablesToAScreenReader) {
    login();
    calculate(kDay1, kDay3);
    for (TStringGrid* grid : {reports().StringGrid3, reports().StringGrid4}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->role(), QAccessible::Table);
        EXPECT_FALSE(table->text(QAccessible::Name).isEmpty());
        ASSERT_NE(table->tableInterface(), nullptr);
        EXPECT_EQ(table->tableInterface()->rowCount(), 3);
        EXPECT_EQ(table->childCount(), grid->colCount() * grid->rowCount());
    }
    QAccessibleTableInterface* pay =
        QAccessible::queryAccessibleInterface(reports().StringGrid3)->tableInterface();
    QAccessibleInterface* cell = pay->cellAt(0, 1);  // the first worker on the first date
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("7,59/кту=1,5"));
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    ASSERT_NE(place, nullptr);
    ASSERT_EQ(place->columnHeaderCells().size(), 1);
    EXPECT_EQ(place->columnHeaderCells()[0]->text(QAccessible::Name), QStringLiteral("2024-03-15"));
    ASSERT_EQ(place->rowHeaderCells().size(), 1);
    EXPECT_EQ(place->rowHeaderCells()[0]->text(QAccessible::Name), QString::number(anikin));
    EXPECT_EQ(pay->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("Аникин"));
}

// Day 2 gets 100000 "Батон" more (pool 125002,5) and a worker with a long name and a KTU of
// 1,2345 beside Волков (K = 2,0345). Every column of both grids shows its texts whole.
TEST_F(KtuPayTest, ColumnsShowTheirTextsWhole) {
    order(baton, 100000, kDay2, 1);
    const qint64 longName = worker("Константинопольский-Задунайский Александр Владимирович");
    work(longName, kDay2, 1, 1.2345);
    login();
    calculate(kDay1, kDay3);

    const TStringGrid& pay = *reports().StringGrid3;
    ASSERT_EQ(pay.rowCount(), 5);
    EXPECT_EQ(pay.cell(3, 3), QStringLiteral("49153,11/кту=0,8"));
    EXPECT_EQ(pay.cell(3, 4), QStringLiteral("75849,39/кту=1,2345"));
    // The pay grid draws its texts 5 pixels in, the totals grid 2.
    auto shownWhole = [](const TStringGrid& g, int indent) {
        for (int row = 0; row < g.rowCount(); ++row)
            for (int col = 0; col < g.colCount(); ++col)
                EXPECT_GE(g.colWidth(col) - indent, g.textWidth(g.cell(col, row)))
                    << g.objectName().toStdString() << " " << col << "," << row;
    };
    shownWhole(pay, 5);
    shownWhole(*reports().StringGrid4, 4);
    EXPECT_EQ(reports().StringGrid4->cell(1, 4), QStringLiteral("75849,39"));
}

TEST_F(KtuPayTest, EndBeforeStartGivesNoDatesAndZeroTotals) {
    login();
    for (const QDate& end : {kDay1.addDays(-1), kDay1.addDays(-30)}) {
        calculate(kDay1, end);
        EXPECT_EQ(
            cells(*reports().StringGrid3),
            QStringLiteral(";|%1;Аникин|%2;Белов|%3;Волков").arg(anikin).arg(belov).arg(volkov));
        EXPECT_EQ(cells(*reports().StringGrid4),
                  QStringLiteral(";|Аникин;0,00|Белов;0,00|Волков;0,00"));
    }
}

// The pay grid has a column a day: a period of three years or more is refused with a message and
// leaves both grids empty, as any run that fails.
TEST_F(KtuPayTest, PeriodOfThreeYearsOrMoreIsRefused) {
    login();
    calculate(kDay1, kDay1.addYears(3).addDays(-1));
    EXPECT_TRUE(dlg.shown.empty());
    EXPECT_EQ(reports().StringGrid3->colCount(), int(kDay1.daysTo(kDay1.addYears(3))) + 2);
    const QString refusal = QStringLiteral("Зарплата рассчитывается за период не длиннее 3 лет.");
    const std::pair<QDate, QDate> periods[] = {
        {kDay1, kDay1.addYears(3)},
        {reports().DateEdit7->minimumDate(), reports().DateEdit8->maximumDate()}};
    for (const auto& [from, to] : periods) {
        calculate(kDay1, kDay3);
        ASSERT_FALSE(empty(*reports().StringGrid3));
        ASSERT_FALSE(empty(*reports().StringGrid4));
        dlg.shown.clear();
        calculate(from, to);
        EXPECT_EQ(dlg.texts(QStringLiteral("message")), QStringList{refusal});
        EXPECT_TRUE(empty(*reports().StringGrid3)) << cells(*reports().StringGrid3).toStdString();
        EXPECT_TRUE(empty(*reports().StringGrid4)) << cells(*reports().StringGrid4).toStdString();
    }
}

// A KTU stored below zero shares out no pay: the run stops with a message naming the worker
// (by id once no longer on the staff) and the date, and leaves both grids empty.
TEST_F(KtuPayTest, NegativeKtuIsRefusedNamingWorkerAndDate) {
    login();
    const qint64 gone = worker("Ушедший", 1);
    const struct {
        qint64 who;
        const char* named;
    } cases[] = {{belov, "«Белов»"}, {gone, nullptr}};
    for (const auto& c : cases) {
        calculate(kDay1, kDay3);
        ASSERT_FALSE(empty(*reports().StringGrid4));
        work(c.who, kDay2, 2, -500);
        dlg.shown.clear();

        calculate(kDay1, kDay3);

        const QString named =
            c.named ? QString::fromUtf8(c.named) : QStringLiteral("№%1").arg(c.who);
        EXPECT_EQ(dlg.texts(QStringLiteral("message")),
                  QStringList(QStringLiteral("Зарплата не рассчитана: КТУ работника %1 на "
                                             "2024-03-16 меньше нуля (-500). Исправьте КТУ в "
                                             "записях о работе за эту дату.")
                                  .arg(named)));
        EXPECT_TRUE(empty(*reports().StringGrid3)) << cells(*reports().StringGrid3).toStdString();
        EXPECT_TRUE(empty(*reports().StringGrid4)) << cells(*reports().StringGrid4).toStdString();
        db.exec(QStringLiteral("delete from TRABOTA where FDATE = ? and FSMENA = 2"),
                {kDay2.toString(Qt::ISODate)});
    }
}

// A figure beyond the decimal's range stops the run with a message; neither grid keeps anything,
// of this run or of the one before.
TEST_F(KtuPayTest, FigureOutOfRangeStopsTheRunWithEmptyGrids) {
    login();
    const struct {
        const char* what;
        double rate, quantity;
        int orders;
    } cases[] = {
        {"quantity times rate", 1e10, 1e10, 1},
        {"equal orders adding up", 1e7, 1e7, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        calculate(kDay1, kDay3);
        ASSERT_FALSE(empty(*reports().StringGrid4));
        const qint64 big = addProduct(QString::fromUtf8(c.what));
        price(big, c.rate);
        for (int i = 0; i < c.orders; ++i) order(big, c.quantity, kDay2, 1);
        dlg.shown.clear();

        const CaughtWarnings warnings;
        calculate(kDay1, kDay3);

        EXPECT_EQ(warnings.texts().join(u'\n'),
                  QStringLiteral("pay report failed: Число вне допустимого диапазона"));
        EXPECT_EQ(dlg.texts(QStringLiteral("message")),
                  QStringList(QStringLiteral(
                      "Зарплата не рассчитана: сумма вне допустимого диапазона. Проверьте "
                      "количества, расценки и КТУ за период.")));
        EXPECT_TRUE(empty(*reports().StringGrid3)) << cells(*reports().StringGrid3).toStdString();
        EXPECT_TRUE(empty(*reports().StringGrid4)) << cells(*reports().StringGrid4).toStdString();
        db.exec(QStringLiteral("delete from TZAKAZ where FTOVAR = ?"), {big});
    }
}

}  // namespace
