#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>
#include <stdexcept>

#include "context/AppContext.h"
#include "data/DatabaseDate.h"
#include "data/NumberText.h"
#include "data/Trim.h"
#include "data/Walk.h"
#include "data/Warn.h"
#include "reports/ReportsTab.h"
#include "reports/Totals.h"
#include "widgets/DBGrid.h"
#include "widgets/Dialogs.h"
#include "widgets/TStringGrid.h"

namespace {

// The condition on FDATE (and FSMENA when the shift filter is on) of a period report, with its
// values.
struct PeriodFilter {
    QString where;
    std::vector<Value> params;
};

PeriodFilter periodFilter(const QDateEdit& from, const QDateEdit& to, const QCheckBox& byShift,
                          const QSpinBox& shift) {
    PeriodFilter f{QStringLiteral("FDATE between ? and ?"),
                   {databaseDate(from.date()), databaseDate(to.date())}};
    if (byShift.isChecked()) {
        f.where += QStringLiteral(" and FSMENA = ?");
        f.params.push_back(shift.value());
    }
    return f;
}

// Letter case of Latin letters only does not count.
QString latinFolded(QString text) {
    for (QChar& ch : text)
        if (ch >= u'A' && ch <= u'Z') ch = QChar(ch.unicode() + ('a' - 'A'));
    return text;
}

// The view's figures are products of two four-decimal numbers: exact in hundred-millionths.
constexpr double kExactScale = 1e8;
constexpr double kAmountLimit = 1e10;  // keeps the hundred-millionths within 64 bits

// A figure of the view in hundred-millionths, in whatever form SQLite gives it ("2", "0.14",
// "5.0e-05").
qint64 exactAmount(const QString& text) {
    bool ok = false;
    const double value = trimText(text).toDouble(&ok);
    if (!ok || !(std::fabs(value) < kAmountLimit))
        throw std::invalid_argument("not a consumption: " + text.toStdString());
    return std::llround(value * kExactScale);
}

// An exact amount with at most four decimals.
QString amountText(qint64 exact) {
    return Decimal::fromDouble(double(exact) / kExactScale).toPlainString();
}

// Consumption per ingredient name: one row per name (Latin letter case aside) with the exact sum
// of its rows; the name column widens to fit a name and four spaces.
void fillConsumption(Dataset& rows, TStringGrid& grid) {
    grid.clearCells();
    grid.setRowCount(rows.recordCount() + 1);
    int next = 1;
    std::vector<qint64> totals(1);  // of each filled row
    const Field name = rows.field(QStringLiteral("FDESCR"));
    const Field amount = rows.field(QStringLiteral("NGCOL"));
    walk(rows, [&] {
        const QString text = trimText(name.asText());
        const QString key = latinFolded(text);
        const qint64 exact = exactAmount(amount.asText());
        int row = 0;
        while (row < next && latinFolded(grid.cell(0, row)) != key) ++row;
        if (row > 0 && row < next) {
            if (__builtin_add_overflow(totals[size_t(row)], exact, &totals[size_t(row)]))
                throw std::overflow_error("a consumption out of range");
            grid.setCell(1, row, amountText(totals[size_t(row)]));
            return;
        }
        grid.setCell(0, next, text);
        grid.setCell(1, next, amountText(exact));
        totals.push_back(exact);
        ++next;
        const int width = grid.textWidth(text + QStringLiteral("    "));
        if (width > grid.colWidth(0)) grid.setColWidth(0, width);
    });
}

}  // namespace

// Ingredient consumption of the period: the view's rows per date and ingredient, the shifts of a
// date added up unless one shift is chosen, then the totals per ingredient.
void ReportsTab::SpeedButton5Click() {
    if (!context_.state.LoggedIn) return;
    try {
        const PeriodFilter f = periodFilter(*DateEdit5, *DateEdit6, *CheckBox2, *SpinEdit2);
        Dataset& rows = context_.db.Sqlraschod;
        rows.query(QStringLiteral("select FDATE, FINGRIDIENT, FDESCR, sum(NGCOL) as NGCOL from "
                                  "RASCHOD where %1 group by FDATE, FINGRIDIENT, FDESCR "
                                  "order by FDATE, FINGRIDIENT, FDESCR")
                       .arg(f.where),
                   f.params);
        DBGrid17->autoSizeColumns();
        fillConsumption(rows, *StringGrid2);
        StringGrid2->widenToTexts();
    } catch (const std::exception& e) {
        warnFailure("consumption report failed", e);
        dialogs().message(QStringLiteral("Не для всех товаров заданы нормы расхода?"));
    }
}

// Quantity per product over the live orders of the period; enables the revenue.
void ReportsTab::SpeedButton7Click() {
    if (!context_.state.LoggedIn) return;
    try {
        const PeriodFilter f = periodFilter(*DateEdit5, *DateEdit6, *CheckBox1, *SpinEdit2);
        Dataset& products = context_.db.SqlITOGO;
        products.close();
        products.setSql(QStringLiteral("select FTOVARD, sum(FKOLVO) as FITOGO from TZAKAZ "
                                       "where FUD <> 1 and %1 group by FTOVAR, FTOVARD "
                                       "order by FTOVARD")
                            .arg(f.where),
                        f.params);
        SpeedButton8->setEnabled(true);
        products.open();
        DBGrid16->autoSizeColumns();
    } catch (const std::exception& e) {
        warnFailure("products report failed", e);
    }
}

// Money total of the live orders of the period; empty without orders.
void ReportsTab::SpeedButton8Click() {
    if (!context_.state.LoggedIn) return;
    const PeriodFilter f = periodFilter(*DateEdit5, *DateEdit6, *CheckBox1, *SpinEdit2);
    Dataset& revenue = context_.db.Sqlzakaz4;
    revenue.query(QStringLiteral("select %1 as mysum from TZAKAZ where FUD <> 1 and %2")
                      .arg(moneyTotal(), f.where),
                  f.params);
    Label2->setText(
        numberText(revenue.field(QStringLiteral("mysum")).value(), NumberFormat::Money));
}
