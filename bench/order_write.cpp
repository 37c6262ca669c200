// The grid write of 300 recipients by 100 products, half the cells filled, into a database without
// orders, against its floor: a bare sqlite3 program that runs the same queries and statements in
// one transaction on a copy of the same database. Both run in every iteration, in turn; the
// counters give the ratio of their total times and the statements per second of each.
//
// The first argument selects the schema as it is (0) or with indexes on the looked-up columns (1);
// the second the folder of the database: in memory (0: a tmpfs, /dev/shm, unless KORVEL_BENCH_DIR
// names another folder) or on disk (1: the working directory, unless KORVEL_BENCH_DISK_DIR names
// another folder).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <stdexcept>

#include "QtBenchMain.h"
#include "data/Datasets.h"
#include "data/Schema.h"
#include "orders/OrderWriter.h"
#include "widgets/TStringGrid.h"

namespace {

constexpr int kRecipients = 300;
constexpr int kProducts = 100;
constexpr int kShift = 1;
const QDate kDate(2024, 3, 5);
const char* const kDateText = "2024-03-05";
const QStringList kStaff{QStringLiteral("1  Иванов"), QStringLiteral("2  Петров"),
                         QStringLiteral("3  Сидоров")};

void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void execScript(sqlite3* db, const QString& sql) {
    check(db, sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr));
}

QString recipientName(int i) { return QStringLiteral("Получатель %1").arg(i); }
QString productName(int j) { return QStringLiteral("Изделие %1").arg(j); }

// The cell of recipient i and product j: every other cell, in four forms.
QString cellText(int i, int j) {
    if ((i + j) % 2) return {};
    static const QString forms[] = {QStringLiteral("5"), QStringLiteral("3-1"),
                                    QStringLiteral("2,5"), QStringLiteral("12")};
    return forms[(i / 2 + j) % 4];
}

// The database before the write: books filled, no orders.
void makeDatabase(const QString& path, bool indexed) {
    createFromSchema(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    QString fill = QStringLiteral("begin;");
    for (int i = 1; i <= kRecipients; ++i)
        fill += QStringLiteral(
                    "insert into TMAGAZIN (_ID, FDESCR, FUD, FINT) values (%1, '%2', 0, '%1');")
                    .arg(i)
                    .arg(recipientName(i));
    for (int j = 1; j <= kProducts; ++j)
        fill += QStringLiteral(
                    "insert into TNOMENKL (_ID, FDESCR, FUD, FINT) values (%1, '%2', 0, %1);"
                    "insert into TRASCEN (FTOVAR, FCENAR, FUD, FGMAG) values (%1, %3, 0, 0);")
                    .arg(j)
                    .arg(productName(j))
                    .arg(10 + j * 0.0123, 0, 'f', 4);
    fill += QStringLiteral(
        "insert into TTRANSPORT (_ID, FDESCR, FUD) values (1, 'Газель', 0);"
        "insert into TMARSHRUT (_ID, FDESCR, FCLIENTS, FUD) values (1, 'Север', '1,2,3', 0);"
        "insert into TSCHTAT (_ID, FSTRING, FUD, FKTU) values (1, 'Иванов', 0, 1), "
        "(2, 'Петров', 0, 1.2), (3, 'Сидоров', 0, 0.8);");
    if (indexed)
        fill += QStringLiteral(
            "create index zakaz_cell on TZAKAZ (FMAGAZIN, FTOVAR, FDATE, FSMENA);"
            "create index rascen_tovar on TRASCEN (FTOVAR);"
            "create index document_client on Tdocument (fclient, fdate, fsmena, ftransport);");
    execScript(db, fill + QStringLiteral("commit;"));
    sqlite3_close(db);
}

// The same queries and statements as the writer, in one transaction on one connection, each
// prepared, bound, run and finalized; only the first row of a look-up is read.
class BareWrite {
  public:
    explicit BareWrite(const QString& path) {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~BareWrite() { sqlite3_close(db_); }

    long statements = 0;

    void run() {
        check(db_, sqlite3_exec(db_, "begin immediate", nullptr, nullptr, nullptr));
        exec("delete from TRABOTA where FDATE=? and FSMENA=?",
             [&](Stmt& s) { s.text(kDateText).integer(kShift); });
        for (int i = 1; i <= kRecipients; ++i)
            for (int j = 1; j <= kProducts; ++j) writeCell(i, j);
        for (int w = 1; w <= 3; ++w)
            exec("insert into TRABOTA (FRAB, FDATE, FSMENA, FKTU) values (?,?,?,?)",
                 [&](Stmt& s) { s.integer(w).text(kDateText).integer(kShift).real(1.0); });
        for (int i = 1; i <= kRecipients; ++i) writeDocument(i);
        check(db_, sqlite3_exec(db_, "commit", nullptr, nullptr, nullptr));
    }

  private:
    struct Stmt {
        sqlite3_stmt* st = nullptr;
        int next = 1;
        Stmt& integer(sqlite3_int64 v) {
            sqlite3_bind_int64(st, next++, v);
            return *this;
        }
        Stmt& real(double v) {
            sqlite3_bind_double(st, next++, v);
            return *this;
        }
        Stmt& text(const char* v) {
            sqlite3_bind_text(st, next++, v, -1, SQLITE_STATIC);
            return *this;
        }
        Stmt& text(const QByteArray& v) {
            sqlite3_bind_text(st, next++, v.constData(), int(v.size()), SQLITE_TRANSIENT);
            return *this;
        }
        Stmt& decimal(Decimal d) {
            return d.isWhole() ? integer(d.units() / Decimal::kScale) : real(d.toDouble());
        }
    };

    template <typename Bind>
    Stmt prepare(const char* sql, Bind bind) {
        Stmt s;
        check(db_, sqlite3_prepare_v2(db_, sql, -1, &s.st, nullptr));
        bind(s);
        ++statements;
        return s;
    }

    template <typename Bind>
    void exec(const char* sql, Bind bind) {
        Stmt s = prepare(sql, bind);
        const int rc = sqlite3_step(s.st);
        sqlite3_finalize(s.st);
        check(db_, rc);
    }

    void writeCell(int i, int j) {
        const QString cell = cellText(i, j);
        if (cell.isEmpty()) return;
        const qsizetype dash = cell.indexOf(QLatin1Char('-'));
        const Decimal quantity = *Decimal::parse(dash < 0 ? cell : cell.left(dash));
        const Decimal returns =
            *Decimal::parse(dash < 0 ? QStringLiteral("0") : cell.mid(dash + 1));

        Stmt stored = prepare(
            "select * from TZAKAZ where FMAGAZIN=? and FTOVAR=? and FDATE=? and FSMENA=? "
            "order by FUD=1, _ID desc",
            [&](Stmt& s) { s.integer(i).integer(j).text(kDateText).integer(kShift); });
        const bool update = sqlite3_step(stored.st) == SQLITE_ROW;
        const sqlite3_int64 key = update ? sqlite3_column_int64(stored.st, 0) : 0;
        sqlite3_finalize(stored.st);

        Stmt price = prepare("select * from TRASCEN where FTOVAR=? order by FUD=1, _ID desc",
                             [&](Stmt& s) { s.integer(j); });
        const Decimal unitPrice = sqlite3_step(price.st) == SQLITE_ROW
                                      ? Decimal::fromDouble(sqlite3_column_double(price.st, 3))
                                      : Decimal();
        sqlite3_finalize(price.st);

        const QByteArray shop = recipientName(i).toUtf8();
        const QByteArray product = productName(j).toUtf8();
        const auto bindOrder = [&](Stmt& s) {
            s.integer(i).integer(1).integer(j).text(shop).text("Газель").text(product);
            s.decimal(quantity).text(kDateText).integer(0).text("0").integer(kShift);
            s.decimal(unitPrice).decimal(unitPrice.mulTruncated(quantity)).decimal(returns);
        };
        if (update)
            exec(
                "update TZAKAZ set FMAGAZIN=?, FTRANSPORT=?, FTOVAR=?, FMAGAZIND=?, FTRANSPORTD=?, "
                "FTOVARD=?, FKOLVO=?, FDATE=?, FUD=?, FNAKL=?, FSMENA=?, FCENA=?, FSUM=?, fkolob=? "
                "where _ID=?",
                [&](Stmt& s) {
                    bindOrder(s);
                    s.integer(key);
                });
        else
            exec(
                "insert into TZAKAZ (FMAGAZIN, FTRANSPORT, FTOVAR, FMAGAZIND, FTRANSPORTD, "
                "FTOVARD, "
                "FKOLVO, FDATE, FUD, FNAKL, FSMENA, FCENA, FSUM, fkolob, fmarshrut) "
                "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                [&](Stmt& s) {
                    bindOrder(s);
                    s.integer(1);
                });
    }

    void writeDocument(int i) {
        Stmt docs = prepare(
            "select * from Tdocument where fclient=? and fdate=? and fsmena=? and ftransport=?",
            [&](Stmt& s) { s.integer(i).text(kDateText).integer(kShift).integer(1); });
        const bool found = sqlite3_step(docs.st) == SQLITE_ROW;
        sqlite3_finalize(docs.st);

        Stmt orders =
            found ? prepare(
                        "select * from TZAKAZ where FMAGAZIN=? and FDATE=? and FSMENA=? and "
                        "FTRANSPORT=? and fmarshrut=? order by _ID",
                        [&](Stmt& s) {
                            s.integer(i).text(kDateText).integer(kShift).integer(1).integer(1);
                        })
                  : prepare(
                        "select * from TZAKAZ where FMAGAZIN=? and FDATE=? and FSMENA=? "
                        "order by _ID",
                        [&](Stmt& s) { s.integer(i).text(kDateText).integer(kShift); });
        QByteArray keys;
        while (sqlite3_step(orders.st) == SQLITE_ROW) {
            if (!keys.isEmpty()) keys += ',';
            keys += QByteArray::number(sqlite3_column_int64(orders.st, 0));
        }
        sqlite3_finalize(orders.st);
        if (keys.isEmpty()) return;
        if (found)
            exec(
                "update Tdocument set fpozitions=? where fclient=? and fdate=? and fsmena=? and "
                "ftransport=? and fmarshrut=?",
                [&](Stmt& s) {
                    s.text(keys).integer(i).text(kDateText).integer(kShift).integer(1).integer(1);
                });
        else
            exec(
                "insert into Tdocument (fpozitions, fclient, fdate, fsmena, ftransport, fmarshrut) "
                "values (?,?,?,?,?,?)",
                [&](Stmt& s) {
                    s.text(keys).integer(i).text(kDateText).integer(kShift).integer(1).integer(1);
                });
    }

    sqlite3* db_ = nullptr;
};

QString benchDir(bool onDisk) {
    const QByteArray chosen = qgetenv(onDisk ? "KORVEL_BENCH_DISK_DIR" : "KORVEL_BENCH_DIR");
    if (!chosen.isEmpty()) return QString::fromLocal8Bit(chosen);
    if (onDisk) return QDir::currentPath();
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                     : QDir::tempPath();
}

// The total wall time of the runs of one side.
struct Timer {
    double total = 0;

    // Times run() (and only it) and returns its wall time.
    template <typename Run>
    double time(Run run) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        total += elapsed;
        return elapsed;
    }
};

void BM_OrderWrite(benchmark::State& state) {
    QTemporaryDir dir(benchDir(state.range(1) != 0) + QStringLiteral("/korvel_bench_XXXXXX"));
    const QString pristine = dir.filePath(QStringLiteral("pristine.db"));
    const QString work = dir.filePath(QStringLiteral("korvel.db"));
    makeDatabase(pristine, state.range(0) != 0);

    TStringGrid grid;
    grid.setRowCount(kRecipients + 1);
    grid.setColCount(kProducts + 2);
    for (int i = 1; i <= kRecipients; ++i) grid.setCell(0, i, recipientName(i));
    for (int j = 1; j <= kProducts; ++j) {
        grid.setCell(j + 1, 0, productName(j));
        for (int i = 1; i <= kRecipients; ++i) grid.setCell(j + 1, i, cellText(i, j));
    }

    const QString log = dir.filePath(QStringLiteral("korvel.log"));
    const auto fresh = [&] {
        QFile::remove(work);
        QFile::remove(log);
        QFile::copy(pristine, work);
    };
    Timer writer, bare;
    long statements = 0;
    int round = 0;
    for (auto _ : state) {
        const auto runFloor = [&] {
            fresh();
            bare.time([&] {
                BareWrite write(work);
                write.run();
                statements = write.statements;
            });
        };
        const auto runWriter = [&] {
            fresh();
            Datasets db;
            db.setFileName(work);
            db.Sqlmagazin.query(
                QStringLiteral("select * from TMAGAZIN where FUD<>1 order by FINT"));
            db.SqlNomenkl.query(
                QStringLiteral("select * from TNOMENKL where FUD<>1 order by FINT"));
            db.SqlTRANSPORT.query(QStringLiteral("select * from TTRANSPORT where FUD<>1"));
            db.Sqlmarshrut.query(QStringLiteral("select * from TMARSHRUT where FUD<>1"));
            db.Sqlschtat.query(
                QStringLiteral("select * from TSCHTAT where FUD=0 order by FSTRING"));
            state.SetIterationTime(
                writer.time([&] { OrderWriter(db, log, kDate, kShift).write(grid, kStaff); }));
        };
        if (round++ % 2) {
            runFloor();
            runWriter();
        } else {
            runWriter();
            runFloor();
        }
    }
    const double n = double(state.iterations());
    state.counters["writer_ms"] = writer.total / n * 1000;
    state.counters["floor_ms"] = bare.total / n * 1000;
    state.counters["ratio"] = writer.total / bare.total;
    state.counters["writer_stmts/s"] = double(statements) * n / writer.total;
    state.counters["floor_stmts/s"] = double(statements) * n / bare.total;
    state.counters["statements"] = double(statements);
}

}  // namespace

BENCHMARK(BM_OrderWrite)
    ->ArgNames({"indexed", "disk"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
