// The order grid load of 300 recipients by 100 products with 30,000 stored orders of the date and
// shift, against a bare sqlite3 read of the same three queries in the same run.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>
#include <chrono>
#include <stdexcept>

#include "QtBenchMain.h"
#include "StepAndRead.h"
#include "app/TForm1.h"
#include "context/ProgramDir.h"
#include "data/Schema.h"
#include "orders/OrderTab.h"
#include "support/ScriptedDialogs.h"
#include "widgets/TStringGrid.h"

namespace {

// The grid has one row per recipient plus a header row, and one column per product plus two. The
// check after the loop expects this: 301 rows and 102 columns.
constexpr int kRecipients = 300;
constexpr int kProducts = 100;
constexpr int kShift = 1;
const QString kDate = QStringLiteral("2024-03-15");

// These are the three reads the bare side repeats in each iteration. Only the orders query takes
// parameters, the date and the shift, which readAll binds.
const char* const kRecipientsSql = "select * from TMAGAZIN  where FUD<>1 order by FINT";
const char* const kProductsSql = "select * from TNOMENKL where FUD<>1 order by FINT";
const char* const kOrdersSql = "select * from TZAKAZ where FDATE=? and FSMENA=? and FUD<>1";

// SQLITE_DONE and SQLITE_ROW also count as success, so one check serves exec, prepare and step.
// Any other code throws with the connection's last error message.
void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void exec(sqlite3* db, const QString& sql) {
    check(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), db);
}

// Runs one prepared insert with text or integer values.
void insert(sqlite3* db, sqlite3_stmt* st, const std::vector<QVariant>& values) {
    // Parameters bind by position from 1. A QString binds as text, a double as real, and anything
    // else as a 64-bit integer. For example, FINT in {name, address, "7"} binds as the text "7",
    // since QString::number gives a QString.
    for (size_t i = 0; i < values.size(); ++i) {
        const int index = int(i) + 1;
        if (values[i].typeId() == QMetaType::QString) {
            const QByteArray utf8 = values[i].toString().toUtf8();
            // SQLITE_TRANSIENT makes sqlite copy the bytes. This is needed because utf8 is
            // destroyed at the end of this block, before the step runs.
            sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        } else if (values[i].typeId() == QMetaType::Double) {
            sqlite3_bind_double(st, index, values[i].toDouble());
        } else {
            sqlite3_bind_int64(st, index, values[i].toLongLong());
        }
    }
    check(sqlite3_step(st), db);
    // The reset lets the same prepared statement run again. Each call rebinds every parameter, so
    // no value from the previous row is left over.
    sqlite3_reset(st);
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db);
    return st;
}

// korvel.db with the recipients, the products, one transport and one order per grid cell.
void makeDatabase(const QString& path) {
    createFromSchema(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // One transaction wraps every insert, so the 30,000 orders commit once instead of each insert
    // committing on its own.
    exec(db, QStringLiteral("begin"));
    exec(db, QStringLiteral("insert into TTRANSPORT (FDESCR, FUD) values ('Газель', 0)"));
    sqlite3_stmt* recipient =
        prepare(db, "insert into TMAGAZIN (FDESCR, FADRESS, FUD, FINT) values (?, ?, 0, ?)");
    for (int i = 1; i <= kRecipients; ++i)
        insert(db, recipient,
               {QStringLiteral("Магазин №%1 на улице Садовой").arg(i),
                QStringLiteral("ул. Садовая, %1").arg(i), QString::number(i)});
    sqlite3_finalize(recipient);
    sqlite3_stmt* product =
        prepare(db, "insert into TNOMENKL (FDESCR, FUD, FINT) values (?, 0, ?)");
    for (int j = 1; j <= kProducts; ++j)
        insert(db, product, {QStringLiteral("Батон нарезной %1").arg(j), j});
    sqlite3_finalize(product);
    sqlite3_stmt* order = prepare(
        db,
        "insert into TZAKAZ (FMAGAZIN, FTOVAR, FKOLVO, FTRANSPORT, FUD, FDATE, FNAKL, FTOVARD, "
        "FTRANSPORTD, FMAGAZIND, FSMENA, FCENA, FSUM, fkolob, fmarshrut) "
        "values (?, ?, ?, 1, 0, ?, '0', ?, 'Газель', ?, ?, 12.5, ?, ?, 1)");
    for (int i = 1; i <= kRecipients; ++i)
        for (int j = 1; j <= kProducts; ++j) {
            // Quantities cycle through 1 to 40. For recipient 3 and product 20, (60 % 40) + 1 =
            // 21, and FSUM is 21 * 12.5 = 262.5.
            const int quantity = (i * j) % 40 + 1;
            insert(db, order,
                   {i, j, quantity, kDate, QStringLiteral("Батон нарезной %1").arg(j),
                    QStringLiteral("Магазин №%1 на улице Садовой").arg(i), kShift, quantity * 12.5,
                    j % 3 == 0 ? 1.5 : 0.0});
        }
    sqlite3_finalize(order);
    exec(db, QStringLiteral("commit"));
    sqlite3_close(db);
}

// Steps through a query and touches every column of every row; returns a checksum.
int64_t readAll(sqlite3* db, const char* sql, bool bindDateAndShift) {
    sqlite3_stmt* st = prepare(db, sql);
    // date is declared outside the if because SQLITE_STATIC binds without a copy. The bytes must
    // therefore stay alive through stepAndRead.
    const QByteArray date = kDate.toUtf8();
    if (bindDateAndShift) {
        sqlite3_bind_text(st, 1, date.constData(), int(date.size()), SQLITE_STATIC);
        sqlite3_bind_int(st, 2, kShift);
    }
    const int64_t sum = stepAndRead(st);
    sqlite3_finalize(st);
    return sum;
}

// The three checksums are added so the result depends on every read, and DoNotOptimize can keep
// it.
int64_t bareRead(sqlite3* db) {
    return readAll(db, kRecipientsSql, false) + readAll(db, kProductsSql, false) +
           readAll(db, kOrdersSql, true);
}

// The second field of statm counts resident pages. Pages times page size over 2^20 gives
// megabytes, for example 25,600 pages of 4,096 bytes is 100 MB. The result is 0 when the file
// cannot be read.
double residentMb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20) : 0;
}

double peakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
    return double(usage.ru_maxrss) / 1024;
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

void BM_OrderGridLoad(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korvel.db"));
    makeDatabase(path);

    // The password file and the queued "bench" password answer the prompt raised by
    // SpeedButton10Click. The program folder must point at the temporary directory before the
    // button is pressed.
    QFile password(dir.filePath(QStringLiteral("korvel_default_password")));
    password.open(QIODevice::WriteOnly);
    password.write("bench\n");
    password.close();
    setProgramFolder(dir.path() + QLatin1Char('/'));

    ScopedDialogs dlg;
    TForm1 form;
    dlg.passwords.push_back(QStringLiteral("bench"));
    form.SpeedButton10Click();
    form.orders->DateEdit3->setDate(QDate::fromString(kDate, Qt::ISODate));
    form.show();
    QApplication::processEvents();
    TStringGrid& grid = *form.orders->StringGrid1;

    sqlite3* bare = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr);
    const double before = residentMb();
    double loadTotal = 0, bareTotal = 0, firstLoad = 0, firstBare = 0;
    // Each iteration queues a yes for the load's dialog. Only SpeedButton1Click is timed as the
    // iteration's manual time. The bare reads are then timed on a separate read-only connection to
    // the same file.
    for (auto _ : state) {
        dlg.answers.push_back(true);
        Clock::time_point start = Clock::now();
        form.orders->SpeedButton1Click();
        const double load = seconds(start);
        state.SetIterationTime(load);
        loadTotal += load;

        start = Clock::now();
        benchmark::DoNotOptimize(bareRead(bare));
        const double bareRun = seconds(start);
        bareTotal += bareRun;
        // The first iteration's pair of times is kept for first_ratio. A zero firstLoad marks it
        // as not yet recorded.
        if (firstLoad == 0) {
            firstLoad = load;
            firstBare = bareRun;
        }
        // Pending events are handled outside the timed span, so work queued by one load does not
        // land in the next measured load.
        QApplication::processEvents();
    }
    sqlite3_close(bare);
    setProgramFolder(QString());

    // These checks run once, after the loop. The last message must be "Загружено", and the grid
    // must have its header row and two extra columns. The cell at column kProducts+1, row
    // kRecipients must also be filled. Otherwise the run is marked as failed.
    if (dlg.texts(QStringLiteral("message")).last() != QStringLiteral("Загружено") ||
        grid.rowCount() != kRecipients + 1 || grid.colCount() != kProducts + 2 ||
        grid.cell(kProducts + 1, kRecipients).isEmpty())
        state.SkipWithError("the grid was not loaded");
    const double n = double(state.iterations());
    state.counters["load_ms"] = loadTotal / n * 1000;
    state.counters["bare_sqlite_ms"] = bareTotal / n * 1000;
    // This is a ratio of totals, so a value of 3 means the window load took three times as long as
    // the bare reads.
    state.counters["ratio"] = loadTotal / bareTotal;
    // The first load of a window, while its datasets still grow to the size of the rows.
    state.counters["first_ratio"] = firstLoad / firstBare;
    // before is taken after login and before the first load, so this counts memory held on after
    // all the loads of the run.
    state.counters["rss_growth_MB"] = residentMb() - before;
    state.counters["peak_rss_MB"] = peakMb();
}
BENCHMARK(BM_OrderGridLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(onceInSmokeRun);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
