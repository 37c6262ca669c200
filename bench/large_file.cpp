// Login, grid load and grid write of the window on files of many orders: a month and a year of a
// large bakehouse (300 recipients by 100 products, two shifts, 60% of the cells filled: 1.1
// and 13.1 million order rows). Prints the year's figures against the month's, so that growth
// shows.
//
// The files are generated once into /tmp/korvel_large_bench (or KORVEL_LARGE_BENCH_DIR) and
// kept for later runs; a changed schema makes them anew. Generation builds the indexes last and
// prints how long that took. The write runs the window's own write of the loaded grid: every
// filled cell of the date and shift is updated with its stored values, so the file stays as it
// was.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "QtBenchMain.h"
#include "app/ProgramDir.h"
#include "app/TForm1.h"
#include "data/Indexes.h"
#include "orders/OrderTab.h"
#include "support/ScriptedDialogs.h"

namespace {

constexpr int kRecipients = 300;
constexpr int kProducts = 100;
constexpr int kShifts = 2;
constexpr int kMonth = 30;
constexpr int kYear = 365;
const QDate kFirstDay(2024, 1, 1);
const char* const kPassword = "bench";

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void exec(sqlite3* db, const QByteArray& sql) {
    check(db, sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr));
}

QByteArray schemaText() {
    QFile schema(QStringLiteral(KORVEL_SCHEMA_FILE));
    if (!schema.open(QIODevice::ReadOnly)) throw std::runtime_error("schema.sql not found");
    return schema.readAll();
}

QByteArray recipientName(int i) {
    return QStringLiteral("Магазин №%1 на улице Садовой").arg(i).toUtf8();
}
QByteArray productName(int j) { return QStringLiteral("Батон нарезной %1").arg(j).toUtf8(); }

bool filled(int day, int shift, int i, int j) {
    return (i * 7 + j * 13 + day * 3 + shift) % 10 < 6;
}

// A prepared statement whose values are bound in order, run and reset by run().
class Insert {
  public:
    Insert(sqlite3* db, const char* sql) : db_(db) {
        check(db, sqlite3_prepare_v2(db, sql, -1, &st_, nullptr));
    }
    ~Insert() { sqlite3_finalize(st_); }
    Insert& integer(sqlite3_int64 v) {
        sqlite3_bind_int64(st_, next_++, v);
        return *this;
    }
    Insert& real(double v) {
        sqlite3_bind_double(st_, next_++, v);
        return *this;
    }
    Insert& text(const QByteArray& v) {
        sqlite3_bind_text(st_, next_++, v.constData(), int(v.size()), SQLITE_STATIC);
        return *this;
    }
    sqlite3_int64 run() {
        check(db_, sqlite3_step(st_));
        sqlite3_reset(st_);
        next_ = 1;
        return sqlite3_last_insert_rowid(db_);
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
    int next_ = 1;
};

// The books, then day by day and shift by shift the orders, one document per recipient and the
// shift's three work records; the indexes come last, built as the login builds them.
void generate(const QString& path, int days) {
    sqlite3* db = nullptr;
    check(db, sqlite3_open(path.toUtf8().constData(), &db));
    exec(db, "pragma journal_mode = off; pragma synchronous = off; pragma cache_size = -200000;");
    exec(db, schemaText());
    for (const char* index : {"IZAKAZ_DATE", "IDOCUMENT_DATE", "IRABOTA_DATE", "IRASCEN_TOVAR"})
        exec(db, QByteArray("drop index ") + index);
    exec(db, "begin");
    exec(db,
         "insert into TTRANSPORT (FDESCR, FUD) values ('Газель', 0);"
         "insert into TMARSHRUT (FGROUP, FDESCR, FCLIENTS, FUD) values (1, 'Весь город', '1', 0);"
         "insert into TSCHTAT (FSTRING, FUD, FKTU) values ('Иванов И.', 0, 1), "
         "('Петров П.', 0, 1.2), ('Сидоров С.', 0, 0.8);");
    {
        Insert recipient(db, "insert into TMAGAZIN (FDESCR, FUD, FINT) values (?, 0, ?)");
        for (int i = 1; i <= kRecipients; ++i)
            recipient.text(recipientName(i)).text(QByteArray::number(i)).run();
        Insert product(db, "insert into TNOMENKL (FDESCR, FUD, FINT) values (?, 0, ?)");
        Insert price(db, "insert into TRASCEN (FTOVAR, FCENAR, FUD, FGMAG) values (?, ?, 0, 0)");
        for (int j = 1; j <= kProducts; ++j) {
            product.text(productName(j)).integer(j).run();
            price.integer(j).real(10 + j * 0.25).run();
        }
    }
    Insert order(db,
                 "insert into TZAKAZ (FMAGAZIN, FTOVAR, FKOLVO, FTRANSPORT, FUD, FDATE, FNAKL, "
                 "FTOVARD, FTRANSPORTD, FMAGAZIND, FSMENA, FCENA, FSUM, fkolob, fmarshrut) "
                 "values (?, ?, ?, 1, 0, ?, '0', ?, 'Газель', ?, ?, ?, ?, ?, 1)");
    Insert document(db,
                    "insert into Tdocument (fpozitions, fclient, fdate, fsmena, ftransport, "
                    "fmarshrut) values (?, ?, ?, ?, 1, 1)");
    Insert work(db, "insert into TRABOTA (FRAB, FDATE, FSMENA, FKTU) values (?, ?, ?, ?)");
    std::vector<QByteArray> recipients, products;
    for (int i = 1; i <= kRecipients; ++i) recipients.push_back(recipientName(i));
    for (int j = 1; j <= kProducts; ++j) products.push_back(productName(j));
    for (int day = 0; day < days; ++day) {
        const QByteArray date = kFirstDay.addDays(day).toString(Qt::ISODate).toUtf8();
        for (int shift = 1; shift <= kShifts; ++shift) {
            for (int i = 1; i <= kRecipients; ++i) {
                QByteArray keys;
                for (int j = 1; j <= kProducts; ++j) {
                    if (!filled(day, shift, i, j)) continue;
                    const int quantity = (i * j + day) % 40 + 1;
                    const double price = 10 + j * 0.25;
                    const sqlite3_int64 key = order.integer(i)
                                                  .integer(j)
                                                  .integer(quantity)
                                                  .text(date)
                                                  .text(products[size_t(j - 1)])
                                                  .text(recipients[size_t(i - 1)])
                                                  .integer(shift)
                                                  .real(price)
                                                  .real(price * quantity)
                                                  .integer(j % 5 == 0 ? 1 : 0)
                                                  .run();
                    if (!keys.isEmpty()) keys += ',';
                    keys += QByteArray::number(key);
                }
                if (!keys.isEmpty()) document.text(keys).integer(i).text(date).integer(shift).run();
            }
            for (int worker = 1; worker <= 3; ++worker)
                work.integer(worker).text(date).integer(shift).real(1).run();
        }
    }
    exec(db, "commit");
    sqlite3_close(db);

    const Clock::time_point start = Clock::now();
    MissingIndexes missing(path);
    missing.create([] {});
    std::printf("%d days: the indexes took %.1f s to build\n", days, seconds(start));
}

// The program folder of a file of `days` days, generated unless a run before left it there.
QString programFolder(int days) {
    const QByteArray chosen = qgetenv("KORVEL_LARGE_BENCH_DIR");
    const QString root = chosen.isEmpty() ? QStringLiteral("/tmp/korvel_large_bench")
                                          : QString::fromLocal8Bit(chosen);
    const QString dir = root + QStringLiteral("/days%1/").arg(days);
    const QByteArray stamp =
        QCryptographicHash::hash(schemaText() + "generator 1", QCryptographicHash::Sha1).toHex();
    QFile stampFile(dir + QStringLiteral("stamp"));
    if (stampFile.open(QIODevice::ReadOnly) && stampFile.readAll() == stamp) return dir;
    stampFile.close();
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    std::printf("generating %d days in %s\n", days, qPrintable(dir));
    std::fflush(stdout);
    const QString part = dir + QStringLiteral("korvel.db.part");
    generate(part, days);
    QFile::rename(part, dir + QStringLiteral("korvel.db"));
    QFile password(dir + QStringLiteral("korvel_default_password"));
    if (!password.open(QIODevice::WriteOnly) || !stampFile.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write into " + dir.toStdString());
    password.write(QByteArray(kPassword) + '\n');
    stampFile.write(stamp);
    return dir;
}

// Fastest time of each step, in milliseconds, by number of days.
struct Figures {
    double login = 1e300, load = 1e300, write = 1e300;
};
std::map<int, Figures> figures;

// Logs in and loads the grid of the middle day's first shift `kTries` times, then writes the last
// grid once (the write is the slow step while it commits every statement by itself).
void BM_LargeFile(benchmark::State& state) {
    constexpr int kTries = 3;
    const int days = int(state.range(0));
    const QString dir = programFolder(days);
    setProgramFolder(dir);
    const QDate date = kFirstDay.addDays(days / 2);
    Figures& best = figures[days];
    for (auto _ : state) {
        double total = 0;
        const auto timed = [&](double& fastest, const auto& step) {
            const Clock::time_point start = Clock::now();
            step();
            const double elapsed = seconds(start);
            fastest = std::min(fastest, elapsed * 1000);
            total += elapsed;
        };
        QStringList messages;
        for (int attempt = 1; attempt <= kTries; ++attempt) {
            ScopedDialogs dlg;
            TForm1 form;
            dlg.passwords.push_back(QString::fromLatin1(kPassword));
            timed(best.login, [&] { form.SpeedButton10Click(); });
            OrderTab& tab = *form.orders;
            tab.DateEdit3->setDate(date);
            tab.SpinEdit1->setValue(1);
            dlg.answers.push_back(true);
            timed(best.load, [&] { tab.SpeedButton1Click(); });
            if (attempt == kTries) {
                dlg.answers.push_back(true);
                timed(best.write, [&] { tab.SpeedButton2Click(); });
                QFile::remove(dir + QStringLiteral("korvel.log"));
            }
            if (!form.state.LoggedIn) messages << QStringLiteral("not logged in");
            messages << dlg.texts(QStringLiteral("message"));
        }
        if (messages != QStringList{"Загружено", "Загружено", "Загружено", "Записано."}) {
            state.SkipWithError(qPrintable(messages.join(QStringLiteral(", "))));
            break;
        }
        state.SetIterationTime(total);
    }
    setProgramFolder(QString());
    state.counters["login_ms"] = best.login;
    state.counters["load_ms"] = best.load;
    state.counters["write_ms"] = best.write;
}

BENCHMARK(BM_LargeFile)
    ->Arg(kMonth)
    ->Arg(kYear)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runQtBenchmarks(argc, argv, [] {
        if (!figures.count(kMonth) || !figures.count(kYear)) return;
        const Figures& m = figures[kMonth];
        const Figures& y = figures[kYear];
        std::printf(
            "year / month: login %.2f, load %.2f, write %.2f (target: load and write at "
            "most 2)\n",
            y.login / m.login, y.load / m.load, y.write / m.write);
    });
}
