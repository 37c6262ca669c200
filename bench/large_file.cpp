// The window's actions on files of many orders: a month and a year of a large bakehouse (300
// recipients by 100 products, two shifts, 60% of the cells filled: 1.1 and 13.1 million order
// rows, about one in a thousand marked deleted), each with today's orders besides. Measured: the
// login (which reads today's orders), the grid load and write of the middle day, the two views of
// every order on the reports tab (first rows, then a hundred pages read on, and the memory that
// takes), the moves within the live view as the operator makes them (its navigator's "last",
// "first", "next" and "prior", and its grid scrolled to the end of what it shows a hundred
// times; the slowest move, and the process's memory after "last" and after the scrolling) and
// the ingredient consumption of the whole period, with and without the recipe norms' index.
// Prints the year's figures against the month's, so that growth shows.
//
// The files are generated once into /tmp/korvel_large_bench (or KORVEL_LARGE_BENCH_DIR) and
// kept for later runs; a changed schema makes them anew, and a run on another day moves the
// orders of the day they were made for to today. Generation builds the indexes last and prints how
// long that took. The write runs the window's own write of the loaded grid: every filled cell of
// the date and shift is updated with its stored values, so the file stays as it was.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>

#include "Memory.h"
#include "Prepared.h"
#include "QtBenchMain.h"
#include "app/TForm1.h"
#include "context/ProgramDir.h"
#include "data/Indexes.h"
#include "orders/OrderTab.h"
#include "reports/ReportsTab.h"
#include "support/ScriptedDialogs.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"
#include "widgets/TStringGrid.h"

namespace {

constexpr int kRecipients = 300;
constexpr int kProducts = 100;
constexpr int kShifts = 2;
constexpr int kIngredients = 20;
constexpr int kNormsPerProduct = 5;
const int kMonth = sized(30, 2);
const int kYear = sized(365, 3);
const int kScrolledPages = sized(100, 2);
const QDate kFirstDay(2024, 1, 1);
const char* const kPassword = "bench";

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

QByteArray schemaText() {
    QFile schema(QStringLiteral(KORVEL_SCHEMA_FILE));
    if (!schema.open(QIODevice::ReadOnly)) throw std::runtime_error("schema.sql not found");
    return schema.readAll();
}

QByteArray isoDate(const QDate& date) { return date.toString(Qt::ISODate).toUtf8(); }

QByteArray recipientName(int i) {
    return QStringLiteral("Магазин №%1 на улице Садовой").arg(i).toUtf8();
}
QByteArray productName(int j) { return QStringLiteral("Батон нарезной %1").arg(j).toUtf8(); }

bool filled(int day, int shift, int i, int j) {
    return (i * 7 + j * 13 + day * 3 + shift) % 10 < 6;
}

// About one order in a thousand is marked deleted.
bool deleted(int day, int i, int j) { return (i * 31 + j * 17 + day * 7) % 1000 == 0; }

// The tables, without any index.
void createTables(sqlite3* db) {
    execScript(db, schemaText());
    QByteArrayList names;
    {
        Prepared indexes(db, "select name from sqlite_master where type = 'index'");
        while (indexes.step()) names << indexes.columnText(0);
    }
    for (const QByteArray& name : names) execScript(db, "drop index " + name);
}

// The books with the recipe norms, then day by day (the last one today) and shift by shift the
// orders, one document per recipient and the shift's three work records; the indexes come last,
// built as the login builds them.
void generate(const QString& path, int days, const QDate& today) {
    sqlite3* db = nullptr;
    check(db, sqlite3_open(path.toUtf8().constData(), &db));
    execScript(db,
               "pragma journal_mode = off; pragma synchronous = off; "
               "pragma cache_size = -200000;");
    createTables(db);
    execScript(db, "begin");
    execScript(db,
               "insert into TTRANSPORT (FDESCR, FUD) values ('Газель', 0);"
               "insert into TMARSHRUT (FGROUP, FDESCR, FCLIENTS, FUD) values (1, 'Весь город', "
               "'1', 0);"
               "insert into TSCHTAT (FSTRING, FUD, FKTU) values ('Иванов И.', 0, 1), "
               "('Петров П.', 0, 1.2), ('Сидоров С.', 0, 0.8);");
    {
        Prepared recipient(db, "insert into TMAGAZIN (FDESCR, FUD, FINT) values (?, 0, ?)");
        for (int i = 1; i <= kRecipients; ++i)
            recipient.text(recipientName(i)).text(QByteArray::number(i)).run();
        Prepared ingredient(db, "insert into TINGRIDIENT (FDESCR, FIZM, FUD) values (?, 'кг', 0)");
        for (int k = 1; k <= kIngredients; ++k)
            ingredient.text(QStringLiteral("Мука сорта %1").arg(k).toUtf8()).run();
        Prepared product(db, "insert into TNOMENKL (FDESCR, FUD, FINT) values (?, 0, ?)");
        Prepared price(db, "insert into TRASCEN (FTOVAR, FCENAR, FUD, FGMAG) values (?, ?, 0, 0)");
        Prepared norm(db,
                      "insert into TRASKLAD (FDESCR, FTOVAR, FINGRIDIENT, FKOLVO, FUD) "
                      "values (?, ?, ?, ?, 0)");
        for (int j = 1; j <= kProducts; ++j) {
            product.text(productName(j)).integer(j).run();
            price.integer(j).real(10 + j * 0.25).run();
            for (int n = 0; n < kNormsPerProduct; ++n) {
                const int k = (j + n * 3) % kIngredients + 1;
                norm.text(QStringLiteral("Мука сорта %1").arg(k).toUtf8())
                    .integer(j)
                    .integer(k)
                    .real(0.05 * (n + 1))
                    .run();
            }
        }
    }
    Prepared order(db,
                   "insert into TZAKAZ (FMAGAZIN, FTOVAR, FKOLVO, FTRANSPORT, FUD, FDATE, FNAKL, "
                   "FTOVARD, FTRANSPORTD, FMAGAZIND, FSMENA, FCENA, FSUM, fkolob, fmarshrut) "
                   "values (?, ?, ?, 1, ?, ?, '0', ?, 'Газель', ?, ?, ?, ?, ?, 1)");
    Prepared document(db,
                      "insert into Tdocument (fpozitions, fclient, fdate, fsmena, ftransport, "
                      "fmarshrut) values (?, ?, ?, ?, 1, 1)");
    Prepared work(db, "insert into TRABOTA (FRAB, FDATE, FSMENA, FKTU) values (?, ?, ?, ?)");
    std::vector<QByteArray> recipients, products;
    for (int i = 1; i <= kRecipients; ++i) recipients.push_back(recipientName(i));
    for (int j = 1; j <= kProducts; ++j) products.push_back(productName(j));
    for (int day = 0; day <= days; ++day) {
        const QByteArray date = isoDate(day < days ? kFirstDay.addDays(day) : today);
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
                                                  .integer(deleted(day, i, j) ? 1 : 0)
                                                  .text(date)
                                                  .text(products[size_t(j - 1)])
                                                  .text(recipients[size_t(i - 1)])
                                                  .integer(shift)
                                                  .real(price)
                                                  .real(price * quantity)
                                                  .integer(j % 5 == 0 ? 1 : 0)
                                                  .insert();
                    if (!keys.isEmpty()) keys += ',';
                    keys += QByteArray::number(key);
                }
                if (!keys.isEmpty()) document.text(keys).integer(i).text(date).integer(shift).run();
            }
            for (int worker = 1; worker <= 3; ++worker)
                work.integer(worker).text(date).integer(shift).real(1).run();
        }
    }
    execScript(db, "commit");
    sqlite3_close(db);

    const Clock::time_point start = Clock::now();
    MissingIndexes missing(path);
    missing.create([] {});
    std::printf("%d days: the indexes took %.1f s to build\n", days, seconds(start));
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Moves the orders, documents and work records of the day the file was last made ready for to
// today.
void moveToToday(const QString& dir, const QDate& today) {
    const QString marker = dir + QStringLiteral("today");
    const QByteArray was = readAll(marker);
    if (was == isoDate(today)) return;
    sqlite3* db = openAsDatasets(dir + kDatabaseFile);
    execScript(db, "begin");
    for (const char* sql : {"update TZAKAZ set FDATE = ? where FDATE = ?",
                            "update Tdocument set fdate = ? where fdate = ?",
                            "update TRABOTA set FDATE = ? where FDATE = ?"})
        Prepared(db, sql).text(isoDate(today)).text(was).run();
    execScript(db, "commit");
    sqlite3_close(db);
    writeAll(marker, isoDate(today));
}

// The program folder of a file of `days` days, generated unless a run before left it there.
QString programFolder(int days) {
    const QByteArray chosen = qgetenv("KORVEL_LARGE_BENCH_DIR");
    const QString root = chosen.isEmpty() ? QStringLiteral("/tmp/korvel_large_bench")
                                          : QString::fromLocal8Bit(chosen);
    const QString dir = root + QStringLiteral("/days%1/").arg(days);
    const QDate today = QDate::currentDate();
    const QByteArray stamp =
        QCryptographicHash::hash(schemaText() + "generator 3", QCryptographicHash::Sha1).toHex();
    if (readAll(dir + QStringLiteral("stamp")) == stamp) {
        moveToToday(dir, today);
        return dir;
    }
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    std::printf("generating %d days in %s\n", days, qPrintable(dir));
    std::fflush(stdout);
    const QString part = dir + QStringLiteral("korvel.db.part");
    generate(part, days, today);
    QFile::rename(part, dir + kDatabaseFile);
    writeAll(dir + kDefaultPasswordFile, QByteArray(kPassword) + '\n');
    writeAll(dir + QStringLiteral("today"), isoDate(today));
    writeAll(dir + QStringLiteral("stamp"), stamp);
    return dir;
}

// Fastest time of each step in milliseconds, and the memory of the views, by number of days.
struct Figures {
    double login = 1e300, load = 1e300, write = 1e300;
    double deletedView = 0, liveView = 0, viewsMB = 0, residentBefore = 0, residentMB = 0;
    double lastMove = 0, slowestMove = 0, afterLastMB = 0, afterScrollingMB = 0;
    double consumption = 0, consumptionUnindexed = 0;
};
std::map<int, Figures> figures;

double milliseconds(const std::function<void()>& step) {
    const Clock::time_point start = Clock::now();
    step();
    return seconds(start) * 1000;
}

// Opens a view of every order (the first page of rows), then reads a hundred pages on as a grid
// scrolled to its end does; the time of the opening.
double openView(QAction& item, Dataset& orders) {
    const double ms = milliseconds([&] { item.trigger(); });
    for (int page = 0; page < kScrolledPages && orders.canFetchMore(); ++page) {
        orders.fetchMore();
        orders.moveTo(orders.recordCount() - 1);
    }
    return ms;
}

// Both views of every order, one after the other; the heap they left taken, and the process's
// memory then.
void measureViews(TForm1& form, Figures& best) {
    ReportsTab& reports = *form.reports;
    Dataset& orders = form.db.Sqlzakaz2;
    const size_t before = heapInUse();
    best.residentBefore = residentMB();
    best.deletedView = openView(*reports.MenuItem48, orders);
    best.liveView = openView(*reports.MenuItem51, orders);
    best.viewsMB = double(heapInUse() - before) / 1e6;
    best.residentMB = residentMB();
}

// The live view's moves: its navigator's buttons and its grid scrolled to the end of what it shows,
// each followed by the repainting it causes; the slowest move, and the process's memory after
// "last" and after the scrolling.
void measureMoves(TForm1& form, Figures& best) {
    ReportsTab& reports = *form.reports;
    DBGrid& grid = *reports.DBGrid6;
    const auto move = [&](const std::function<void()>& step) {
        const double ms = milliseconds([&] {
            step();
            QApplication::processEvents();
        });
        best.slowestMove = std::max(best.slowestMove, ms);
        return ms;
    };
    const auto press = [&](DBNavigator::Button b) {
        return move([&] { reports.DBNavigator6->button(b)->click(); });
    };
    best.lastMove = press(DBNavigator::nbLast);
    best.afterLastMB = residentMB();
    for (DBNavigator::Button b : {DBNavigator::nbPrior, DBNavigator::nbFirst, DBNavigator::nbNext,
                                  DBNavigator::nbLast, DBNavigator::nbFirst})
        press(b);
    QScrollBar& bar = *grid.verticalScrollBar();
    for (int page = 0; page < kScrolledPages; ++page) move([&] { bar.setValue(bar.maximum()); });
    best.afterScrollingMB = residentMB();
}

// The consumption of the whole period without the norms' index and with it, each twice in turn;
// the faster of each.
void measureConsumption(TForm1& form, int days, Figures& best) {
    ReportsTab& reports = *form.reports;
    reports.DateEdit5->setDate(kFirstDay);
    reports.DateEdit6->setDate(kFirstDay.addDays(days - 1));
    best.consumption = best.consumptionUnindexed = 1e300;
    for (int round = 0; round < 2; ++round) {
        form.db.Sqlexe.execSql(QStringLiteral("drop index IRASKLAD_TOVAR"));
        best.consumptionUnindexed =
            std::min(best.consumptionUnindexed, milliseconds([&] { reports.SpeedButton5Click(); }));
        MissingIndexes(form.db.Sqlexe.fileName()).create([] {});
        best.consumption =
            std::min(best.consumption, milliseconds([&] { reports.SpeedButton5Click(); }));
    }
}

// Logs in and loads the grid of the middle day's first shift `kTries` times; after the last load
// writes the grid once, opens the views of every order and computes the consumption.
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
            const double ms = milliseconds(step);
            fastest = std::min(fastest, ms);
            total += ms / 1000;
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
                QFile::remove(dir + kLogFile);
                form.reports->PageControl3->setCurrentWidget(form.reports->TabSheet1);
                form.PageControl1->setCurrentWidget(form.TabSheet5);
                form.show();
                measureViews(form, best);
                measureMoves(form, best);
                measureConsumption(form, days, best);
            }
            if (!form.state.LoggedIn) messages << QStringLiteral("not logged in");
            messages << dlg.texts(QStringLiteral("message")) << dlg.texts(QStringLiteral("error"));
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
    state.counters["deleted_view_ms"] = best.deletedView;
    state.counters["live_view_ms"] = best.liveView;
    state.counters["views_MB"] = best.viewsMB;
    state.counters["process_before_views_MB"] = best.residentBefore;
    state.counters["process_MB"] = best.residentMB;
    state.counters["last_ms"] = best.lastMove;
    state.counters["slowest_move_ms"] = best.slowestMove;
    state.counters["process_after_last_MB"] = best.afterLastMB;
    state.counters["process_after_scrolling_MB"] = best.afterScrollingMB;
    state.counters["consumption_ms"] = best.consumption;
    state.counters["consumption_unindexed_ms"] = best.consumptionUnindexed;
}

BENCHMARK(BM_LargeFile)
    ->Arg(kMonth)
    ->Arg(kYear)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(onceInSmokeRun);

}  // namespace

int main(int argc, char** argv) {
    return runQtBenchmarks(argc, argv, [] {
        for (const auto& [days, f] : figures)
            std::printf(
                "%d days: views of every order open in %.0f ms (deleted) and %.0f ms (live), "
                "%.1f MB for both after %d pages each, the process %.0f MB before them and "
                "%.0f MB after; \"last\" %.0f ms, the slowest move %.0f ms, the process %.0f MB "
                "after \"last\" and %.0f MB after scrolling (target: moves 300 ms, process "
                "150 MB); consumption %.0f ms, %.0f ms without the norms' index\n",
                days, f.deletedView, f.liveView, f.viewsMB, kScrolledPages, f.residentBefore,
                f.residentMB, f.lastMove, f.slowestMove, f.afterLastMB, f.afterScrollingMB,
                f.consumption, f.consumptionUnindexed);
        if (!figures.count(kMonth) || !figures.count(kYear)) return;
        const Figures& m = figures[kMonth];
        const Figures& y = figures[kYear];
        std::printf(
            "year / month: login %.2f, load %.2f, write %.2f (target: load and write at "
            "most 2)\n",
            y.login / m.login, y.load / m.load, y.write / m.write);
    });
}
