// The grid write of 300 recipients by 100 products against its floor: a bare sqlite3 program that
// runs the same queries and statements in one transaction on a copy of the same database, each
// statement prepared once and run again with new values. Both sides run in every iteration, in
// turn; the counters give the ratio of their total times and the statements per second of each.
//
// BM_OrderWrite runs the writer on datasets of its own, half the cells filled, into a database
// without orders. Its first argument selects the schema as it is (0) or with more indexes on the
// looked-up columns (1); the second the folder of the database: in memory (0: a tmpfs, /dev/shm,
// unless KORVEL_BENCH_DIR names another folder) or on disk (1: the working directory, unless
// KORVEL_BENCH_DISK_DIR names another folder).
//
// BM_WindowWrite presses "Записать в БД" in the program's main window, on disk, after a login and
// a load of today's stored orders (60% of the cells, each with its document and the shift's work
// records): every cell is updated with the values it holds. Beside the statement-sequence floor it
// has a second, lower one: the bare UPDATEs of those cells, one statement prepared once, in one
// transaction, with the order keys read beforehand.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <map>
#include <stdexcept>

#include "Prepared.h"
#include "QtBenchMain.h"
#include "app/TForm1.h"
#include "app/Windows.h"
#include "context/ProgramDir.h"
#include "data/Datasets.h"
#include "data/Schema.h"
#include "orders/OrderTab.h"
#include "orders/OrderWriter.h"
#include "support/ScriptedDialogs.h"
#include "widgets/TStringGrid.h"

namespace {

constexpr int kRecipients = 300;
constexpr int kProducts = 100;
constexpr int kShift = 1;
const QStringList kStaff{QStringLiteral("1  Иванов"), QStringLiteral("2  Петров"),
                         QStringLiteral("3  Сидоров")};
const char* const kPassword = "bench";

QString recipientName(int i) { return QStringLiteral("Получатель %1").arg(i); }
QString productName(int j) { return QStringLiteral("Изделие %1").arg(j); }
double unitPrice(int j) { return 10 + j * 0.0123; }

// The cell of recipient i and product j typed for the writer: every other cell, in four forms.
QString typedCell(int i, int j) {
    if ((i + j) % 2) return {};
    static const QString forms[] = {QStringLiteral("5"), QStringLiteral("3-1"),
                                    QStringLiteral("2,5"), QStringLiteral("12")};
    return forms[(i / 2 + j) % 4];
}

// The stored order of recipient i and product j, as the grid load shows it: 60% of the cells.
QString storedCell(int i, int j) {
    if ((i * 7 + j * 13) % 10 >= 6) return {};
    return QString::number((i * j) % 40 + 1);
}

using CellText = QString (*)(int, int);

// The queries and statements of the writer, in one transaction on one connection, each prepared
// once; only the first row of a look-up is read.
class FloorWrite {
  public:
    FloorWrite(const QString& path, const QDate& date, CellText cell)
        : db_(openAsDatasets(path)), date_(date.toString(Qt::ISODate).toUtf8()), cell_(cell) {}
    ~FloorWrite() {
        statements_.clear();
        sqlite3_close(db_);
    }

    long statements = 0;

    void run() {
        execScript(db_, "begin immediate");
        use("delete from TRABOTA where FDATE=? and FSMENA=?").text(date_).integer(kShift).run();
        for (int i = 1; i <= kRecipients; ++i)
            for (int j = 1; j <= kProducts; ++j) writeCell(i, j);
        for (int w = 1; w <= 3; ++w)
            use("insert into TRABOTA (FRAB, FDATE, FSMENA, FKTU) values (?,?,?,?)")
                .integer(w)
                .text(date_)
                .integer(kShift)
                .real(1.0)
                .run();
        for (int i = 1; i <= kRecipients; ++i) writeDocument(i);
        execScript(db_, "commit");
    }

  private:
    // The statement of the text, prepared at its first use.
    Prepared& use(const char* sql) {
        ++statements;
        auto it = statements_.find(sql);
        if (it == statements_.end())
            it = statements_.emplace(sql, std::make_unique<Prepared>(db_, sql)).first;
        return *it->second;
    }

    void writeCell(int i, int j) {
        const QString cell = cell_(i, j);
        if (cell.isEmpty()) return;
        const qsizetype dash = cell.indexOf(QLatin1Char('-'));
        const Decimal quantity = *Decimal::parse(dash < 0 ? cell : cell.left(dash));
        const Decimal returns =
            *Decimal::parse(dash < 0 ? QStringLiteral("0") : cell.mid(dash + 1));

        Prepared& stored =
            use("select * from TZAKAZ where FMAGAZIN=? and FTOVAR=? and FDATE=? and FSMENA=? "
                "order by FUD=1, _ID desc");
        stored.integer(i).integer(j).text(date_).integer(kShift);
        const bool update = stored.step();
        const sqlite3_int64 key = update ? stored.columnInteger(0) : 0;
        stored.reset();

        Prepared& price = use("select * from TRASCEN where FTOVAR=? order by FUD=1, _ID desc");
        price.integer(j);
        const Decimal unit = price.step() ? Decimal::fromDouble(price.columnReal(3)) : Decimal();
        price.reset();

        const auto bindOrder = [&](Prepared& s) -> Prepared& {
            s.integer(i).integer(1).integer(j).text(recipientName(i).toUtf8());
            s.text(QByteArrayLiteral("Газель")).text(productName(j).toUtf8());
            s.decimal(quantity).text(date_).integer(0).text("0").integer(kShift);
            return s.decimal(unit).decimal(unit.mulTruncated(quantity)).decimal(returns);
        };
        if (update)
            bindOrder(use("update TZAKAZ set FMAGAZIN=?, FTRANSPORT=?, FTOVAR=?, FMAGAZIND=?, "
                          "FTRANSPORTD=?, FTOVARD=?, FKOLVO=?, FDATE=?, FUD=?, FNAKL=?, FSMENA=?, "
                          "FCENA=?, FSUM=?, fkolob=? where _ID=?"))
                .integer(key)
                .run();
        else
            bindOrder(use("insert into TZAKAZ (FMAGAZIN, FTRANSPORT, FTOVAR, FMAGAZIND, "
                          "FTRANSPORTD, FTOVARD, FKOLVO, FDATE, FUD, FNAKL, FSMENA, FCENA, FSUM, "
                          "fkolob, fmarshrut) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"))
                .integer(1)
                .run();
    }

    void writeDocument(int i) {
        Prepared& docs = use(
            "select * from Tdocument where fclient=? and fdate=? and fsmena=? and ftransport=?");
        docs.integer(i).text(date_).integer(kShift).integer(1);
        const bool found = docs.step();
        docs.reset();

        Prepared& orders =
            found ? use("select * from TZAKAZ where FMAGAZIN=? and FDATE=? and FSMENA=? and "
                        "FTRANSPORT=? and fmarshrut=? order by _ID")
                        .integer(i)
                        .text(date_)
                        .integer(kShift)
                        .integer(1)
                        .integer(1)
                  : use("select * from TZAKAZ where FMAGAZIN=? and FDATE=? and FSMENA=? "
                        "order by _ID")
                        .integer(i)
                        .text(date_)
                        .integer(kShift);
        QByteArray keys;
        while (orders.step()) {
            if (!keys.isEmpty()) keys += ',';
            keys += QByteArray::number(orders.columnInteger(0));
        }
        orders.reset();
        if (keys.isEmpty()) return;
        Prepared& write =
            found ? use("update Tdocument set fpozitions=? where fclient=? and fdate=? and "
                        "fsmena=? and ftransport=? and fmarshrut=?")
                  : use("insert into Tdocument (fpozitions, fclient, fdate, fsmena, ftransport, "
                        "fmarshrut) values (?,?,?,?,?,?)");
        write.text(keys).integer(i).text(date_).integer(kShift).integer(1).integer(1).run();
    }

    sqlite3* db_;
    QByteArray date_;
    CellText cell_;
    std::map<std::string, std::unique_ptr<Prepared>> statements_;
};

// The UPDATE of every stored order of the day with the values it holds, in one transaction.
class UpdateFloor {
  public:
    UpdateFloor(const QString& path, const QDate& date)
        : db_(openAsDatasets(path)), date_(date.toString(Qt::ISODate).toUtf8()) {
        Prepared orders(db_,
                        "select _ID, FMAGAZIN, FTOVAR, FKOLVO from TZAKAZ where FDATE=? and "
                        "FSMENA=? order by _ID");
        orders.text(date_).integer(kShift);
        while (orders.step())
            rows_.push_back({orders.columnInteger(0), int(orders.columnInteger(1)),
                             int(orders.columnInteger(2)), orders.columnInteger(3)});
    }
    ~UpdateFloor() { sqlite3_close(db_); }

    void run() {
        execScript(db_, "begin immediate");
        {
            Prepared update(db_,
                            "update TZAKAZ set FMAGAZIN=?, FTRANSPORT=?, FTOVAR=?, FMAGAZIND=?, "
                            "FTRANSPORTD=?, FTOVARD=?, FKOLVO=?, FDATE=?, FUD=?, FNAKL=?, "
                            "FSMENA=?, FCENA=?, FSUM=?, fkolob=? where _ID=?");
            for (const Row& row : rows_) {
                const Decimal unit = Decimal::fromDouble(unitPrice(row.product));
                const Decimal quantity = Decimal::fromDouble(double(row.quantity));
                update.integer(row.recipient).integer(1).integer(row.product);
                update.text(recipientName(row.recipient).toUtf8())
                    .text(QByteArrayLiteral("Газель"));
                update.text(productName(row.product).toUtf8()).decimal(quantity).text(date_);
                update.integer(0).text("0").integer(kShift).decimal(unit);
                update.decimal(unit.mulTruncated(quantity)).integer(0).integer(row.key).run();
            }
        }
        execScript(db_, "commit");
    }

    long statements() const { return long(rows_.size()); }

  private:
    struct Row {
        sqlite3_int64 key;
        int recipient, product;
        sqlite3_int64 quantity;
    };
    sqlite3* db_;
    QByteArray date_;
    std::vector<Row> rows_;
};

// The books; with a date, also the stored orders of that date (storedCell), each recipient's
// document and the shift's work records, as an earlier write left them.
void makeDatabase(const QString& path, bool indexed, const QDate& ordersOf = {}) {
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
                    .arg(unitPrice(j), 0, 'f', 4);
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
    if (ordersOf.isValid()) {
        const QString date = ordersOf.toString(Qt::ISODate);
        fill += QStringLiteral(
                    "insert into TRABOTA (FRAB, FDATE, FSMENA, FKTU) values (1, '%1', %2, 1), "
                    "(2, '%1', %2, 1.2), (3, '%1', %2, 0.8);")
                    .arg(date)
                    .arg(kShift);
        for (int i = 1; i <= kRecipients; ++i) {
            for (int j = 1; j <= kProducts; ++j) {
                const QString cell = storedCell(i, j);
                if (cell.isEmpty()) continue;
                fill += QStringLiteral(
                            "insert into TZAKAZ (FMAGAZIN, FTRANSPORT, FTOVAR, FMAGAZIND, "
                            "FTRANSPORTD, FTOVARD, FKOLVO, FDATE, FUD, FNAKL, FSMENA, FCENA, "
                            "FSUM, fkolob, fmarshrut) values (%1, 1, %2, '%3', 'Газель', '%4', "
                            "%5, '%6', 0, '0', %7, %8, %8 * %5, 0, 1);")
                            .arg(i)
                            .arg(j)
                            .arg(recipientName(i), productName(j), cell, date)
                            .arg(kShift)
                            .arg(unitPrice(j), 0, 'f', 4);
            }
            fill += QStringLiteral(
                        "insert into Tdocument (fpozitions, fclient, fdate, fsmena, ftransport, "
                        "fmarshrut) select group_concat(_ID, ','), %1, '%2', %3, 1, 1 from "
                        "(select _ID from TZAKAZ where FMAGAZIN = %1 order by _ID) "
                        "having count(*) > 0;")
                        .arg(i)
                        .arg(date)
                        .arg(kShift);
        }
    }
    execScript(db, (fill + QStringLiteral("commit;")).toUtf8());
    sqlite3_close(db);
}

QString benchDir(bool onDisk) {
    const QByteArray chosen = qgetenv(onDisk ? "KORVEL_BENCH_DISK_DIR" : "KORVEL_BENCH_DIR");
    if (!chosen.isEmpty()) return QString::fromLocal8Bit(chosen);
    if (onDisk) return QDir::currentPath();
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                     : QDir::tempPath();
}

// A folder with the database both sides start from; fresh() copies it for the next run.
class Workspace {
  public:
    explicit Workspace(bool onDisk)
        : dir_(benchDir(onDisk) + QStringLiteral("/korvel_bench_XXXXXX")),
          folder_(dir_.path() + QLatin1Char('/')) {}
    const QString& folder() const { return folder_; }
    QString pristine() const { return folder_ + QStringLiteral("pristine.db"); }
    QString work() const { return folder_ + kDatabaseFile; }
    QString log() const { return folder_ + kLogFile; }
    void fresh() const {
        QFile::remove(work());
        QFile::remove(log());
        QFile::copy(pristine(), work());
    }

  private:
    QTemporaryDir dir_;
    QString folder_;
};

// The total times of the side being measured and of the floors: the statement sequence and,
// where it is run, the bare UPDATEs.
struct Sides {
    double measured = 0, floor = 0, updates = 0;
    long statements = 0, updateStatements = 0;

    void runFloor(const Workspace& space, const QDate& date, CellText cell) {
        space.fresh();
        timed(floor, [&] {
            FloorWrite write(space.work(), date, cell);
            write.run();
            statements = write.statements;
        });
    }

    void runUpdateFloor(const Workspace& space, const QDate& date) {
        space.fresh();
        UpdateFloor write(space.work(), date);
        updateStatements = write.statements();
        timed(updates, [&] { write.run(); });
    }

    void report(benchmark::State& state, const char* name) const {
        const double n = double(state.iterations());
        state.counters[std::string(name) + "_ms"] = measured / n * 1000;
        state.counters["floor_ms"] = floor / n * 1000;
        state.counters["ratio"] = measured / floor;
        state.counters[std::string(name) + "_stmts/s"] = double(statements) * n / measured;
        state.counters["floor_stmts/s"] = double(statements) * n / floor;
        state.counters["statements"] = double(statements);
        if (updates == 0) return;
        state.counters["updates_floor_ms"] = updates / n * 1000;
        state.counters["updates_ratio"] = measured / updates;
        state.counters["updates"] = double(updateStatements);
    }
};

// Runs the two sides of each iteration in turn, the floor first every other time; `measured`
// returns the seconds of its run.
template <typename Measured, typename Floor>
void alternate(benchmark::State& state, Measured measured, Floor floor) {
    int round = 0;
    for (auto _ : state) {
        if (round++ % 2) {
            floor();
            state.SetIterationTime(measured());
        } else {
            state.SetIterationTime(measured());
            floor();
        }
    }
}

void BM_OrderWrite(benchmark::State& state) {
    const Workspace space(state.range(1) != 0);
    makeDatabase(space.pristine(), state.range(0) != 0);
    const QDate date(2024, 3, 5);

    TStringGrid grid;
    grid.setRowCount(kRecipients + 1);
    grid.setColCount(kProducts + 2);
    for (int i = 1; i <= kRecipients; ++i) grid.setCell(0, i, recipientName(i));
    for (int j = 1; j <= kProducts; ++j) {
        grid.setCell(j + 1, 0, productName(j));
        for (int i = 1; i <= kRecipients; ++i) grid.setCell(j + 1, i, typedCell(i, j));
    }

    Sides sides;
    alternate(
        state,
        [&] {
            space.fresh();
            Datasets db;
            db.setFileName(space.work());
            db.Sqlmagazin.query(
                QStringLiteral("select * from TMAGAZIN where FUD<>1 order by FINT"));
            db.SqlNomenkl.query(
                QStringLiteral("select * from TNOMENKL where FUD<>1 order by FINT"));
            db.SqlTRANSPORT.query(QStringLiteral("select * from TTRANSPORT where FUD<>1"));
            db.Sqlmarshrut.query(QStringLiteral("select * from TMARSHRUT where FUD<>1"));
            db.Sqlschtat.query(
                QStringLiteral("select * from TSCHTAT where FUD=0 order by FSTRING"));
            return timed(sides.measured,
                         [&] { OrderWriter(db, space.log(), date, kShift).write(grid, kStaff); });
        },
        [&] { sides.runFloor(space, date, typedCell); });
    sides.report(state, "writer");
}

// Writes the file into the program folder.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void BM_WindowWrite(benchmark::State& state) {
    const Workspace space(true);
    const QDate today = QDate::currentDate();
    makeDatabase(space.pristine(), false, today);
    writeFile(space.folder() + kDefaultPasswordFile, QByteArray(kPassword) + '\n');
    writeFile(space.folder() + kSettingsFile, {});
    setProgramFolder(space.folder());

    Sides sides;
    alternate(
        state,
        [&] {
            space.fresh();
            ScopedDialogs dlg;
            Windows windows;
            TForm1& form = *windows.Form1;
            form.show();
            dlg.passwords.push_back(QString::fromLatin1(kPassword));
            form.SpeedButton10Click();
            OrderTab& tab = *form.orders;
            tab.DateEdit3->setDate(today);
            tab.SpinEdit1->setValue(kShift);
            dlg.answers = {true, true};
            tab.SpeedButton1->click();
            const double s = timed(sides.measured, [&] { tab.SpeedButton2->click(); });
            const QStringList messages = dlg.texts(QStringLiteral("message"));
            if (messages != QStringList{"Загружено", "Записано."})
                state.SkipWithError(qPrintable(messages.join(QStringLiteral(", "))));
            return s;
        },
        [&] {
            sides.runFloor(space, today, storedCell);
            sides.runUpdateFloor(space, today);
        });
    setProgramFolder(QString());
    sides.report(state, "window");
}

}  // namespace

BENCHMARK(BM_OrderWrite)
    ->ArgNames({"indexed", "disk"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

BENCHMARK(BM_WindowWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
