#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "orders/OrderFixture.h"
#include "reports/ReportsTab.h"
#include "support/Expect.h"
#include "support/Warnings.h"
#include "widgets/DBGrid.h"

namespace {

const QDate kFirst(2024, 3, 15), kSecond(2024, 3, 16);

// Products "Батон" (norms: "Мука" 0,5, "Соль" 0,01, "Salt" 0,001) and "Хлеб" ("Мука" 0,4, "SALT"
// 0,002, a different ingredient); orders of "Батон" 10 and 4 on the first date in shifts 1 and
// 2, of "Хлеб" 5 on the second date, a deleted order and one after the period.
class PeriodReportsTest : public OrderFixture {
  protected:
    void SetUp() override {
        baton = addProduct(QStringLiteral("Батон"), 1);
        khleb = addProduct(QStringLiteral("Хлеб"), 2);
        norm(baton, 1, "Мука", 0.5);
        norm(baton, 2, "Соль", 0.01);
        norm(baton, 3, "Salt", 0.001);
        norm(khleb, 1, "Мука", 0.4);
        norm(khleb, 4, "SALT", 0.002);
        order(baton, "Батон", 10, 25.5, kFirst, 1);
        order(baton, "Батон", 4, 10.2, kFirst, 2);
        order(khleb, "Хлеб", 5, 12.35, kSecond, 1);
        order(khleb, "Хлеб", 100, 1000, kSecond, 1, 1);
        order(khleb, "Хлеб", 7, 70, kSecond.addDays(1), 1);
        login();
        reports().DateEdit5->setDate(kFirst);
        reports().DateEdit6->setDate(kSecond);
    }

    void norm(qint64 product, int ingredient, const char* name, double quantity) {
        db.exec(QStringLiteral("insert into TRASKLAD (FDESCR, FTOVAR, FINGRIDIENT, FKOLVO, FUD) "
                               "values (?, ?, ?, ?, 0)"),
                {QString::fromUtf8(name), product, ingredient, Decimal::fromDouble(quantity)});
    }

    void order(qint64 product, const char* name, double quantity, double sum, const QDate& date,
               int shift, int deleted = 0) {
        db.exec(QStringLiteral("insert into TZAKAZ (FTOVAR, FTOVARD, FKOLVO, FSUM, FDATE, FSMENA, "
                               "FUD) values (?, ?, ?, ?, ?, ?, ?)"),
                {product, QString::fromUtf8(name), Decimal::fromDouble(quantity),
                 Decimal::fromDouble(sum), date.toString(Qt::ISODate), shift, deleted});
    }

    ReportsTab& reports() { return *form->reports; }

    // Name and amount of every row of the consumption totals, "name=amount" joined by "|".
    QString consumption() {
        const TStringGrid& g = *reports().StringGrid2;
        QStringList rows;
        for (int row = 0; row < g.rowCount(); ++row) rows << g.cell(0, row) + u'=' + g.cell(1, row);
        return rows.join(u'|');
    }

    // A dataset's rows, each its fields' texts joined by ":", joined by "|".
    static QString rows(Dataset& ds, const QStringList& fields) {
        QStringList out;
        for (int row = 0; row < ds.recordCount(); ++row) {
            ds.moveTo(row);
            QStringList values;
            for (const QString& f : fields) values << ds.field(f).asText();
            out << values.join(u':');
        }
        return out.join(u'|');
    }

    qint64 baton = 0, khleb = 0;
};

TEST_F(PeriodReportsTest, ConsumptionAddsUpShiftsAndDatesPerIngredient) {
    reports().SpeedButton5->click();
    EXPECT_TRUE(dlg.shown.empty());
    // Per date and ingredient, both shifts of the first date added up.
    EXPECT_EQ(rows(form->db.Sqlraschod, {"FDATE", "FDESCR", "NGCOL"}),
              QStringLiteral("2024-03-15:Мука:7.0|2024-03-15:Соль:0.14|2024-03-15:Salt:0.014|"
                             "2024-03-16:Мука:2.0|2024-03-16:SALT:0.01"));
    // "SALT" joins "Salt" (Latin letter case does not count); rows after the last stay empty.
    EXPECT_EQ(consumption(), QStringLiteral("=|Мука=9|Соль=0,14|Salt=0,024|=|="));
    const TStringGrid& g = *reports().StringGrid2;
    EXPECT_GE(g.colWidth(0), g.textWidth(QStringLiteral("Мука    ")));

    reports().CheckBox2->setChecked(true);
    reports().SpinEdit2->setValue(2);
    reports().SpeedButton5->click();
    EXPECT_EQ(consumption(), QStringLiteral("=|Мука=2|Соль=0,04|Salt=0,004"));
}

// Orders of 0,5 on ten dates. A norm of 0,0003 gives 0.00015 a date, which adds up to 0,0015
// exactly; one of 0,0001 gives 5.0e-05, read as the number it is.
TEST_F(PeriodReportsTest, ConsumptionReadsSmallFiguresAndAddsThemExactly) {
    const qint64 sugar = addProduct(QStringLiteral("Сахарок"), 3);
    norm(sugar, 6, "Корица", 0.0003);
    for (int day = 0; day < 10; ++day) order(sugar, "Сахарок", 0.5, 1, kFirst.addDays(day), 1);
    reports().DateEdit6->setDate(kFirst.addDays(9));
    reports().SpeedButton5->click();
    EXPECT_TRUE(consumption().split(u'|').contains(QStringLiteral("Корица=0,0015")))
        << consumption().toStdString();

    norm(sugar, 5, "Ваниль", 0.0001);
    reports().SpeedButton5->click();

    EXPECT_TRUE(dlg.shown.empty()) << dlg.shown.front().text.toStdString();
    EXPECT_TRUE(rows(form->db.Sqlraschod, {"FDESCR", "NGCOL"})
                    .contains(QStringLiteral("Ваниль:5.0e-05|Корица:0.00015")));
    const QStringList totals = consumption().split(u'|');
    EXPECT_TRUE(totals.contains(QStringLiteral("Ваниль=0,0005"))) << consumption().toStdString();
    EXPECT_TRUE(totals.contains(QStringLiteral("Корица=0,0015"))) << consumption().toStdString();
}

TEST_F(PeriodReportsTest, ConsumptionOfANormWithoutQuantityAsksForTheNorms) {
    db.exec(QStringLiteral("update TRASKLAD set FKOLVO = null where FDESCR = 'Соль'"));
    const CaughtWarnings warnings;
    reports().SpeedButton5->click();
    EXPECT_EQ(dlg.texts(QStringLiteral("message")),
              QStringList{QStringLiteral("Не для всех товаров заданы нормы расхода?")});
    EXPECT_EQ(warnings.texts().join(u'\n'),
              QStringLiteral("consumption report failed: not a consumption: "));
    EXPECT_EQ(reports().StringGrid2->cell(0, 1), QStringLiteral("Мука"));  // filled so far stays
}

// The figures that the database gives as text ("7.0", "0.14", "14.5") show as numbers with a
// comma, the revenue in kopecks; the columns of the three grids show every text whole.
TEST_F(PeriodReportsTest, FiguresWithACommaInColumnsThatFitThem) {
    order(baton, "Батон", 0.5, 1.2345, kSecond, 1);
    norm(khleb, 5, "Дрожжи", 1234567.125);
    form->PageControl1->setCurrentWidget(form->TabSheet5);
    reports().PageControl3->setCurrentWidget(reports().TabSheet9);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    reports().SpeedButton5->click();
    reports().SpeedButton7->click();
    reports().SpeedButton8->click();
    EXPECT_TRUE(dlg.shown.empty());

    // The texts of a grid's rows, each its cells joined by ":", joined by "|"; every one shown
    // whole within the grid.
    auto shown = [](DBGrid& grid) {
        QStringList rows;
        for (int row = 0; row < grid.model()->rowCount(); ++row) {
            QStringList cells;
            for (int col = 0; col < grid.model()->columnCount(); ++col) {
                const QModelIndex index = grid.model()->index(row, col);
                cells << index.data().toString();
                EXPECT_GE(grid.visualRect(index).width(),
                          grid.fontMetrics().horizontalAdvance(cells.back()))
                    << cells.back().toStdString();
                EXPECT_LE(grid.columnViewportPosition(col) + grid.columnWidth(col),
                          grid.viewport()->width());
            }
            rows << cells.join(u':');
        }
        return rows.join(u'|');
    };
    EXPECT_EQ(shown(*reports().DBGrid17),
              QStringLiteral("Мука:7|Соль:0,14|Salt:0,014|Мука:2,25|Соль:0,005|Salt:0,0005|"
                             "SALT:0,01|Дрожжи:6172835,625"));
    EXPECT_EQ(shown(*reports().DBGrid16), QStringLiteral("Батон:14,5|Хлеб:5"));
    EXPECT_EQ(reports().Label2->text(), QStringLiteral("49,28"));
    const TStringGrid& totals = *reports().StringGrid2;
    for (int row = 1; row < totals.rowCount(); ++row)
        EXPECT_GE(totals.colWidth(1) - 4, totals.textWidth(totals.cell(1, row))) << row;
    EXPECT_EQ(totals.cell(1, 4), QStringLiteral("6172835,625"));
}

TEST_F(PeriodReportsTest, ProductsThenRevenueOfLiveOrders) {
    EXPECT_FALSE(reports().SpeedButton8->isEnabled());
    reports().SpeedButton7->click();
    EXPECT_TRUE(reports().SpeedButton8->isEnabled());
    EXPECT_EQ(rows(form->db.SqlITOGO, {"FTOVARD", "FITOGO"}), QStringLiteral("Батон:14|Хлеб:5"));
    reports().SpeedButton8->click();
    EXPECT_EQ(reports().Label2->text(), QStringLiteral("48,05"));

    reports().CheckBox1->setChecked(true);
    reports().SpinEdit2->setValue(2);
    reports().SpeedButton7->click();
    EXPECT_EQ(rows(form->db.SqlITOGO, {"FTOVARD", "FITOGO"}), QStringLiteral("Батон:4"));
    reports().SpeedButton8->click();
    EXPECT_EQ(reports().Label2->text(), QStringLiteral("10,20"));

    reports().SpinEdit2->setValue(3);  // no orders
    reports().SpeedButton8->click();
    EXPECT_EQ(reports().Label2->text(), QString());
    EXPECT_TRUE(dlg.shown.empty());
}

}  // namespace
