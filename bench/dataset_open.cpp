// Opening a dataset on 100,000 order rows against its floor, a bare sqlite3 loop over the same
// query on a connection opened as the datasets open theirs, which only steps and reads every value
// in place. Prints the time ratio and the memory the rows take (heap bytes in use while they are
// held).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Memory.h"
#include "Prepared.h"
#include "QtBenchMain.h"
#include "StepAndRead.h"
#include "data/Dataset.h"
#include "data/Schema.h"

namespace {

// In a smoke run only 1,000 rows are made; BM_DatasetOpen checks its row count against this same
// value, so generation and check always agree.
const int kRows = sized(100'000, 1'000);
// Both sides run this one query, so they read the same rows and columns.
const char* const kQuery = "select * from TZAKAZ";

// korvel.db from the schema with kRows orders over 40 recipients, 25 products and 250 days.
class OrdersDb {
  public:
    // Every insert runs inside one BEGIN/COMMIT, so the rows are committed once rather than each
    // as its own transaction.
    OrdersDb() {
        createFromSchema(path());
        sqlite3* db = nullptr;
        check(db, sqlite3_open(path().toUtf8().constData(), &db));
        execScript(db, "BEGIN");
        sqlite3_stmt* insert = nullptr;
        check(db,
              sqlite3_prepare_v2(db,
                                 "INSERT INTO TZAKAZ (FMAGAZIN, FTOVAR, FKOLVO, FTRANSPORT, FUD, "
                                 "FDATE, FNAKL, FTOVARD, "
                                 "FTRANSPORTD, FMAGAZIND, FSMENA, FCENA, FSUM, fkolob, fmarshrut) "
                                 "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                                 -1, &insert, nullptr));
        // Rows are laid out so that each block of 400 (40 recipients by 25 products) is one day.
        // For example, i = 1234 gives recipient 34, product 5 (1234 / 40 = 30, and 30 % 25 = 5),
        // day 3 and transport 2. 100,000 rows give days 0 to 249.
        for (int i = 0; i < kRows; ++i) {
            const int recipient = i % 40, product = (i / 40) % 25, day = i / 400,
                      transport = recipient % 4;
            // Every seventh row gets a fractional quantity from 2.5 to 6.5 (i = 14 gives 6.5); the
            // rest get whole quantities from 1 to 30 (i = 15 gives 16).
            const double quantity = (i % 7 == 0) ? 2.5 + i % 5 : double(1 + i % 30);
            const double price = 18.5 + product * 1.25;
            // Adding 100 and dropping the first digit pads to two digits. Day 30 gives month 1 +
            // (30 / 28) % 12 = 2 and day 1 + 30 % 28 = 3, so "2024-02-03".
            const std::string date = "2024-" + std::to_string(1 + day / 28 % 12 + 100).substr(1) +
                                     "-" + std::to_string(1 + day % 28 + 100).substr(1);
            const std::string productName =
                "Изделие хлебобулочное № " + std::to_string(product + 1);
            const std::string recipientName =
                "Магазин «Колосок» № " + std::to_string(recipient + 1);
            const std::string transportName = "Газель " + std::to_string(transport + 1);
            // Rows with i % 3 == 0 get "0"; the others share a number per 40 rows, e.g. i = 40
            // gives "1001".
            const std::string invoice = i % 3 ? std::to_string(1000 + i / 40) : "0";
            // Parameters are 1-based and bound in the order of the column list, so ++k before each
            // bind keeps them aligned.
            int k = 0;
            sqlite3_bind_int(insert, ++k, recipient + 1);
            sqlite3_bind_int(insert, ++k, product + 1);
            sqlite3_bind_double(insert, ++k, quantity);
            sqlite3_bind_int(insert, ++k, transport + 1);
            sqlite3_bind_int(insert, ++k, 0);
            // SQLITE_TRANSIENT makes SQLite copy the text, since these strings are destroyed at
            // the end of the loop body.
            sqlite3_bind_text(insert, ++k, date.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, ++k, invoice.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, ++k, productName.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, ++k, transportName.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, ++k, recipientName.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, ++k, 1 + i % 2);
            sqlite3_bind_double(insert, ++k, price);
            sqlite3_bind_double(insert, ++k, price * quantity);
            sqlite3_bind_int(insert, ++k, i % 11 == 0 ? 1 : 0);
            sqlite3_bind_int(insert, ++k, 1 + recipient % 3);
            check(db, sqlite3_step(insert));
            // Reset readies the statement for the next row; all 15 values are rebound each time.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        execScript(db, "COMMIT");
        // The connection is closed before either benchmark opens the file its own way.
        sqlite3_close(db);
    }
    QString path() const { return dir_.filePath(QStringLiteral("korvel.db")); }

  private:
    // The folder, and the file with it, is removed when this object is destroyed, at program exit
    // for the static below.
    QTemporaryDir dir_;
};

const OrdersDb& ordersDb() {
    // The file is built once, on the first call, and shared by both benchmarks. Each calls this
    // before its timing loop, so generation is never timed.
    static const OrdersDb db;
    return db;
}

// Preparing and finalizing happen on every call, so they count in each timed iteration of the
// floor.
sqlite3_int64 floorRead(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    check(db, sqlite3_prepare_v2(db, kQuery, -1, &stmt, nullptr));
    const int64_t sum = stepAndRead(stmt);
    sqlite3_finalize(stmt);
    return sum;
}

void BM_SqliteStepFloor(benchmark::State& state) {
    // The connection is opened once, outside the loop, just as the dataset's is before its loop.
    sqlite3* db = openAsDatasets(ordersDb().path());
    // DoNotOptimize keeps the checksum, so the reads cannot be dropped.
    for (auto _ : state) benchmark::DoNotOptimize(floorRead(db));
    sqlite3_close(db);
}

void BM_DatasetOpen(benchmark::State& state) {
    Dataset ds(QStringLiteral("SqlZAKAZ"));
    ds.setFileName(ordersDb().path());
    // The query and close, then the heap sample, then open: rows_MB is only the growth while the
    // rows are held.
    ds.query(QString::fromLatin1(kQuery));  // the connection, opened once as in the program
    ds.close();
    const size_t before = heapInUse();
    ds.open();
    // A wrong count means the file or the query does not match kRows; the run is marked failed.
    if (ds.recordCount() != kRows) state.SkipWithError("wrong row count");
    state.counters["rows_MB"] = double(heapInUse() - before) / 1e6;
    for (auto _ : state) {
        // Each iteration re-runs the query on the already open dataset. Reading recordCount uses
        // the result.
        ds.query(QString::fromLatin1(kQuery));
        benchmark::DoNotOptimize(ds.recordCount());
    }
}

// Repetitions run interleaved (see main) and the fastest counts: the machine may be busy.
double fastest(const std::vector<double>& times) {
    // Called with the six repetitions' times of one benchmark.
    return *std::min_element(times.begin(), times.end());
}

void fastestOfSix(benchmark::internal::Benchmark* b) {
    // Six repetitions, shown only as aggregates in milliseconds; the "min" statistic is what
    // RatioReporter picks up.
    b->Unit(benchmark::kMillisecond)
        ->Repetitions(6)
        ->ComputeStatistics("min", fastest)
        ->DisplayAggregatesOnly(true);
}

// onceInSmokeRun comes last, so a smoke run's one iteration holds.
BENCHMARK(BM_SqliteStepFloor)->Apply(fastestOfSix)->Apply(onceInSmokeRun);
BENCHMARK(BM_DatasetOpen)->Apply(fastestOfSix)->Apply(onceInSmokeRun);

// Console output plus the fastest real time of every benchmark, for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // GetAdjustedRealTime is in the benchmark's unit, milliseconds for both, so their ratio has no
    // unit.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
                realTime[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Keyed by function name, e.g. "BM_DatasetOpen".
    std::map<std::string, double> realTime;
};

}  // namespace

int main(int argc, char** argv) {
    // Interleaved repetitions unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    // A writable array, since argv holds char*. It goes right after the program name, ahead of
    // every flag given on the command line.
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    // args lives until main returns, so argv stays valid for Initialize and the run.
    argc = int(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Either may be missing, for instance when --benchmark_filter left it out; then no ratio is
    // printed.
    const auto dataset = reporter.realTime.find("BM_DatasetOpen");
    const auto floor = reporter.realTime.find("BM_SqliteStepFloor");
    const auto end = reporter.realTime.end();
    if (dataset != end && floor != end)
        std::printf(
            "Dataset open / floor, the loop that only steps and reads: %.2f (target: at most "
            "1.5)\n",
            dataset->second / floor->second);
    benchmark::Shutdown();
    return 0;
}
