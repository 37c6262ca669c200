// Pay by KTU for a month of 10,000 orders a day (100 products) and 20 workers, against a bare
// sqlite3 program that computes the same per-date pools and KTU sums with aggregate queries and
// the pay from them. Both run in every iteration, in turn, on one database; the counters give the
// ratio of their times. The run fails when the two disagree on any worker's total. Also given: the
// heap that the pay leaves held (the window's datasets still open) and the process's memory after
// it, the largest of the iterations.
//
// Pay rates have at most three decimals and quantities at most one, so that every product is
// exact in four decimals and the bare program's floating-point sums round to the same pools.
// The database lives on a tmpfs (/dev/shm) unless KORVEL_BENCH_DIR names another folder.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "Memory.h"
#include "QtBenchMain.h"
#include "data/Datasets.h"
#include "reports/KtuPay.h"
#include "widgets/TStringGrid.h"

namespace {

const int kDays = sized(31, 2);
const int kOrdersPerDay = sized(10000, 100);
constexpr int kProducts = 100;
constexpr int kWorkers = 20;
const QDate kFirst(2024, 3, 1);
const QDate kLast = kFirst.addDays(kDays - 1);

void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

QByteArray dateText(const QDate& d) { return d.toString(Qt::ISODate).toUtf8(); }

// Runs one statement with the values bound as given (integers, doubles or texts).
class Insert {
  public:
    Insert(sqlite3* db, const char* sql) : db_(db) {
        check(db, sqlite3_prepare_v2(db, sql, -1, &st_, nullptr));
    }
    ~Insert() { sqlite3_finalize(st_); }
    template <typename... Values>
    void run(Values... values) {
        int i = 0;
        (bind(++i, values), ...);
        check(db_, sqlite3_step(st_));
        sqlite3_reset(st_);
    }

  private:
    void bind(int i, int v) { sqlite3_bind_int(st_, i, v); }
    void bind(int i, double v) { sqlite3_bind_double(st_, i, v); }
    void bind(int i, const QByteArray& v) {
        sqlite3_bind_text(st_, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

void makeDatabase(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    QFile schema(QStringLiteral(KORVEL_SCHEMA_FILE));
    if (!schema.open(QIODevice::ReadOnly)) throw std::runtime_error("schema.sql not found");
    check(db, sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr));
    check(db, sqlite3_exec(db, "begin", nullptr, nullptr, nullptr));
    {
        Insert price(db, "insert into TRASCEN (FTOVAR, FZARP, FUD) values (?, ?, ?)");
        for (int p = 1; p <= kProducts; ++p) {
            if (p % 10 == 0) continue;              // no price: adds nothing
            if (p % 7 == 0) price.run(p, 99.0, 1);  // deleted, before the live one
            price.run(p, 0.5 + (p % 13) * 0.125, 0);
            price.run(p, 50.0, 0);  // a later live row is not the rate
        }
        Insert worker(db, "insert into TSCHTAT (FSTRING, FUD, FKTU) values (?, ?, 1)");
        for (int w = 1; w <= kWorkers; ++w)
            worker.run(QStringLiteral("Работник %1").arg(w).toUtf8(), 0);
        Insert work(db, "insert into TRABOTA (FRAB, FDATE, FSMENA, FKTU) values (?, ?, ?, ?)");
        Insert order(db,
                     "insert into TZAKAZ (FMAGAZIN, FTOVAR, FMAGAZIND, FTOVARD, FKOLVO, FDATE, "
                     "FSMENA, FUD, FNAKL, FCENA, FSUM, fkolob) "
                     "values (?, ?, 'Получатель', 'Изделие', ?, ?, ?, ?, '0', 10, 0, 0)");
        for (int d = 0; d < kDays; ++d) {
            const QByteArray date = dateText(kFirst.addDays(d));
            if (d % 9 != 8)  // some dates have no work records
                for (int w = 1; w <= kWorkers; ++w) {
                    if ((w + d) % 5 == 0) continue;  // off that day
                    work.run(w, date, 1 + w % 2, 0.8 + (w % 4) * 0.1);
                    if ((w + d) % 6 == 0) work.run(w, date, 2, 0.5);  // a second shift
                }
            for (int i = 0; i < kOrdersPerDay; ++i)
                order.run(i % 300 + 1, (i * 7 + d) % kProducts + 1, 1 + (i % 37) * 0.5, date,
                          1 + i % 2, i % 101 == 0 ? 1 : 0);
        }
    }
    check(db, sqlite3_exec(db, "commit", nullptr, nullptr, nullptr));
    sqlite3_close(db);
}

// The bare program: pools and KTU sums per date by aggregate queries, each worker's pay from
// them by the same arithmetic; returns each worker's total for the period.
QHash<int, Decimal> barePay(const QString& path) {
    sqlite3* db = nullptr;
    check(db, sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr));
    const QByteArray first = dateText(kFirst), last = dateText(kLast);
    auto query = [&](const char* sql, auto eachRow) {
        sqlite3_stmt* st = nullptr;
        check(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr));
        sqlite3_bind_text(st, 1, first.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, last.constData(), -1, SQLITE_STATIC);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) eachRow(st);
        sqlite3_finalize(st);
        check(db, rc);
    };
    auto text = [](sqlite3_stmt* st, int col) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)));
    };

    QHash<QString, double> pool;
    query(
        "select d.FDATE, sum(d.quantity * r.FZARP) from "
        "(select FDATE, FTOVAR, sum(FKOLVO) as quantity from TZAKAZ "
        "where FUD <> 1 and FDATE between ?1 and ?2 group by FDATE, FTOVAR) d "
        "join TRASCEN r on r.FTOVAR = d.FTOVAR and r._ID in "
        "(select min(_ID) from TRASCEN where FUD <> 1 group by FTOVAR) group by d.FDATE",
        [&](sqlite3_stmt* st) { pool[text(st, 0)] = sqlite3_column_double(st, 1); });
    QHash<QString, double> dateKtu;
    QHash<QString, QHash<int, double>> workerKtu;
    query(
        "select FDATE, FRAB, sum(FKTU) from TRABOTA where FDATE between ?1 and ?2 "
        "group by FDATE, FRAB",
        [&](sqlite3_stmt* st) {
            const double k = sqlite3_column_double(st, 2);
            dateKtu[text(st, 0)] += k;
            workerKtu[text(st, 0)][sqlite3_column_int(st, 1)] = k;
        });
    QHash<int, Decimal> totals;
    query("select _ID from TSCHTAT where FUD <> 1 and ?1 <= ?2", [&](sqlite3_stmt* st) {
        const int w = sqlite3_column_int(st, 0);
        Decimal sum;
        for (int d = 0; d < kDays; ++d) {
            const QString date = kFirst.addDays(d).toString(Qt::ISODate);
            const Decimal k = Decimal::fromDouble(dateKtu.value(date));
            if (k == Decimal()) continue;
            const Decimal m = Decimal::fromDouble(workerKtu.value(date).value(w));
            const Decimal q = m.mulTruncated(Decimal::fromDouble(pool.value(date)));
            sum = sum +
                  Decimal::fromDouble(std::nearbyint(q.toDouble() / k.toDouble() / 0.01) * 0.01);
        }
        totals[w] = sum;
    });
    sqlite3_close(db);
    return totals;
}

QString benchDir() {
    const QByteArray chosen = qgetenv("KORVEL_BENCH_DIR");
    if (!chosen.isEmpty()) return QString::fromLocal8Bit(chosen);
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                     : QDir::tempPath();
}

template <typename Run>
double seconds(Run run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_KtuPay(benchmark::State& state) {
    QTemporaryDir dir(benchDir() + QStringLiteral("/korvel_bench_XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("korvel.db"));
    makeDatabase(path);
    TStringGrid pay, totals;
    totals.setColCount(2);
    KtuPay computed;
    QHash<int, Decimal> bare;
    double payTime = 0, bareTime = 0, keptMB = 0, processMB = 0;
    int round = 0;
    for (auto _ : state) {
        const auto runPay = [&] {
            Datasets db;
            db.setFileName(path);
            const double heapBefore = double(heapInUse());
            const double t = seconds([&] {
                computed = computeKtuPay(db, kFirst, kLast);
                showKtuPay(computed, pay, totals);
            });
            // What the pay leaves held while the window's datasets stay open.
            keptMB = std::max(keptMB, (double(heapInUse()) - heapBefore) / 1e6);
            processMB = std::max(processMB, residentMB());
            payTime += t;
            state.SetIterationTime(t);
        };
        const auto runBare = [&] { bareTime += seconds([&] { bare = barePay(path); }); };
        if (round++ % 2) {
            runBare();
            runPay();
        } else {
            runPay();
            runBare();
        }
    }
    for (const WorkerPay& worker : computed.workers) {
        const Decimal expected = bare.value(int(worker.id));
        if (worker.total != expected) {
            const std::string message =
                QStringLiteral("worker %1: %2, bare %3")
                    .arg(worker.id)
                    .arg(worker.total.toPlainString(), expected.toPlainString())
                    .toStdString();
            state.SkipWithError(message.c_str());
            return;
        }
    }
    if (computed.workers.size() != size_t(kWorkers) || totals.rowCount() != kWorkers + 1)
        state.SkipWithError("not every worker was paid");
    const double n = double(state.iterations());
    state.counters["pay_ms"] = payTime / n * 1000;
    state.counters["bare_ms"] = bareTime / n * 1000;
    state.counters["ratio"] = payTime / bareTime;
    state.counters["kept_after_pay_MB"] = keptMB;
    state.counters["process_after_pay_MB"] = processMB;
}

}  // namespace

BENCHMARK(BM_KtuPay)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6)
    ->Apply(onceInSmokeRun);

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
