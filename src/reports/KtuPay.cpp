#include "reports/KtuPay.h"

#include <QDate>
#include <QDateEdit>
#include <QHash>
#include <QPainter>
#include <cmath>
#include <stdexcept>

#include "context/AppContext.h"
#include "data/DatabaseDate.h"
#include "data/DatabaseError.h"
#include "data/Datasets.h"
#include "data/NumberText.h"
#include "data/Trim.h"
#include "data/Walk.h"
#include "data/Warn.h"
#include "reports/ReportsTab.h"
#include "widgets/Colours.h"
#include "widgets/Dialogs.h"
#include "widgets/TStringGrid.h"

namespace {

// The longest period of the pay grid, a column a day.
constexpr int kPayYears = 3;
// The pay grid draws its texts this far in; a column leaves as much free after its widest text.
constexpr int kPayTextLeft = 5;

// Money of the period's dates: the pool of each date, the KTU sum of each date and of each worker
// on each date.
struct PeriodPay {
    QHash<QString, Decimal> pool;
    QHash<QString, Decimal> dateKtu;
    QHash<QPair<QString, qint64>, Decimal> workerKtu;
};

// Pay rate of each product: its first live price row in the table's order.
QHash<qint64, Decimal> payRates(Dataset& prices) {
    prices.query(QStringLiteral("select * from TRASCEN where FUD <> 1"));
    QHash<qint64, Decimal> rates;
    const Field product = prices.field(QStringLiteral("FTOVAR"));
    const Field rate = prices.field(QStringLiteral("FZARP"));
    walk(prices, [&] {
        if (!rates.contains(product.asInteger()))
            rates.insert(product.asInteger(), rate.asDecimal());
    });
    return rates;
}

// A worker's name, or the id of one no longer among the live workers.
QString workerName(const std::vector<WorkerPay>& workers, qint64 id) {
    for (const WorkerPay& w : workers)
        if (w.id == id) return QStringLiteral("«%1»").arg(w.name);
    return QStringLiteral("№%1").arg(id);
}

PeriodPay readPeriod(Datasets& db, const QString& first, const QString& last,
                     const std::vector<WorkerPay>& workers) {
    PeriodPay period;
    const QHash<qint64, Decimal> rates = payRates(db.SqlRASCEN);

    // Equal orders of a date are read once, with their count: each adds the same rounded product.
    Dataset& orders = db.Sqlzakaz3;
    orders.query(QStringLiteral("select FDATE, FTOVAR, FKOLVO, count(*) as N from TZAKAZ "
                                "where FUD <> 1 and FDATE between ? and ? "
                                "group by FDATE, FTOVAR, FKOLVO"),
                 {first, last});
    const Field orderDate = orders.field(QStringLiteral("FDATE"));
    const Field product = orders.field(QStringLiteral("FTOVAR"));
    const Field quantity = orders.field(QStringLiteral("FKOLVO"));
    const Field count = orders.field(QStringLiteral("N"));
    walk(orders, [&] {
        const Decimal each = quantity.asDecimal().mulRounded(rates.value(product.asInteger()));
        Decimal& pool = period.pool[orderDate.asText()];
        pool = pool + each.mulTruncated(Decimal::fromInt(count.asInteger()));
    });
    orders.close();  // the pools are all the pay needs of the grouped orders

    Dataset& work = db.SqlRABOTA;
    work.query(QStringLiteral("select * from TRABOTA where FDATE between ? and ?"), {first, last});
    const Field workDate = work.field(QStringLiteral("FDATE"));
    const Field worker = work.field(QStringLiteral("FRAB"));
    const Field ktu = work.field(QStringLiteral("FKTU"));
    walk(work, [&] {
        const QString date = workDate.asText();
        const Decimal value = ktu.asDecimal();
        if (value < Decimal())
            throw KtuPayRefused(
                QStringLiteral("Зарплата не рассчитана: КТУ работника %1 на %2 меньше нуля (%3). "
                               "Исправьте КТУ в записях о работе за эту дату.")
                    .arg(workerName(workers, worker.asInteger()), date, value.toPlainString()));
        Decimal& dateSum = period.dateKtu[date];
        dateSum = dateSum + value;
        Decimal& own = period.workerKtu[{date, worker.asInteger()}];
        own = own + value;
    });
    return period;
}

// q / K rounded to two decimals half to even, in double precision as the pay always was.
Decimal share(Decimal q, Decimal k) {
    if (k == Decimal()) return {};
    const double hundredths = std::nearbyint(q.toDouble() / k.toDouble() / 0.01);
    return Decimal::fromDouble(hundredths * 0.01);
}

// Live workers in the database's order, their days still to be paid.
std::vector<WorkerPay> liveWorkers(Dataset& staff) {
    staff.query(QStringLiteral("select * from tschtat where fud<>1"));
    std::vector<WorkerPay> workers;
    const Field id = staff.field(QStringLiteral("_ID"));
    const Field name = staff.field(QStringLiteral("FSTRING"));
    walk(staff, [&] { workers.push_back({id.asInteger(), trimText(name.asText()), {}, {}}); });
    return workers;
}

}  // namespace

KtuPay computeKtuPay(Datasets& db, const QDate& first, const QDate& last) {
    KtuPay result;
    const qint64 days = std::max<qint64>(0, first.daysTo(last) + 1);
    for (qint64 d = 0; d < days; ++d) result.dates.push_back(first.addDays(d));
    result.workers = liveWorkers(db.Sqlschtat);

    const PeriodPay period =
        readPeriod(db, databaseDate(first), databaseDate(last), result.workers);
    for (const QDate& day : result.dates) {
        const QString date = databaseDate(day);
        const Decimal pool = period.pool.value(date);
        const Decimal k = period.dateKtu.value(date);
        for (WorkerPay& worker : result.workers) {
            const auto own = period.workerKtu.constFind({date, worker.id});
            DayPay paid;
            if (own != period.workerKtu.cend()) paid.ktu = *own;
            paid.pay = share(paid.ktu.value_or(Decimal()).mulTruncated(pool), k).roundedAway(2);
            worker.total = worker.total + paid.pay;
            worker.days.push_back(paid);
        }
    }
    return result;
}

void showKtuPay(const KtuPay& pay, TStringGrid& payGrid, TStringGrid& totals) {
    const int days = int(pay.dates.size());
    const int workers = int(pay.workers.size());
    payGrid.clearCells();
    payGrid.setColCount(days + 2);
    payGrid.setRowCount(workers + 1);
    for (int d = 0; d < days; ++d) payGrid.setCell(d + 2, 0, databaseDate(pay.dates[size_t(d)]));
    totals.setRowCount(workers + 1);
    for (int row = 1; row <= workers; ++row) {
        const WorkerPay& worker = pay.workers[size_t(row - 1)];
        payGrid.setCell(0, row, QString::number(worker.id));
        payGrid.setCell(1, row, worker.name);
        for (int d = 0; d < days; ++d) {
            const DayPay& day = worker.days[size_t(d)];
            const QString ktuText = day.ktu ? day.ktu->toPlainString() : QString();
            payGrid.setCell(d + 2, row, moneyText(day.pay) + QStringLiteral("/кту=") + ktuText);
        }
        totals.setCell(0, row, worker.name);
        totals.setCell(1, row, moneyText(worker.total));
    }
    payGrid.widenToTexts(2 * kPayTextLeft);
    totals.widenToTexts();
}

// A database failure ends the calculation silently, a refused period or figure with a message;
// each leaves both grids empty.
void ReportsTab::SpeedButton9Click() {
    if (!context_.state.LoggedIn) return;
    const QDate first = DateEdit7->date();
    const QDate last = DateEdit8->date();
    const auto clear = [this] {
        StringGrid3->clearCells();
        StringGrid4->clearCells();
    };
    if (last >= first.addYears(kPayYears)) {
        clear();
        dialogs().message(
            QStringLiteral("Зарплата рассчитывается за период не длиннее %1 лет.").arg(kPayYears));
        return;
    }
    try {
        showKtuPay(computeKtuPay(context_.db, first, last), *StringGrid3, *StringGrid4);
    } catch (const DatabaseError& e) {
        warnFailure("pay report failed", e);
        clear();
    } catch (const KtuPayRefused& e) {
        clear();
        dialogs().message(QString::fromStdString(e.what()));
    } catch (const std::exception& e) {
        warnFailure("pay report failed", e);
        clear();
        dialogs().message(
            QStringLiteral("Зарплата не рассчитана: сумма вне допустимого диапазона. Проверьте "
                           "количества, расценки и КТУ за период."));
    }
}

// Every cell cream with its text in black, 5 pixels in and 1 down.
void ReportsTab::StringGrid3DrawCell(QPainter& p, int col, int row, const QRect& rect) {
    p.fillRect(rect, clCream);
    p.setPen(Qt::black);
    StringGrid3->drawText(p, col, row, rect.adjusted(kPayTextLeft, 1, -1, -1),
                          Qt::AlignLeft | Qt::AlignTop, StringGrid3->cell(col, row));
}
