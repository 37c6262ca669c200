// The invoice batch of 100 recipients with 20 order lines each, printed through a PDF-writing
// printer (numbering, the lines and totals queries, the template read per invoice), against the
// bare report engine preparing and writing the same 100 documents from rows already in memory.
// Both run in every iteration, in turn; the counters give the ratio of their total times.
//
// The files live on a tmpfs (/dev/shm) unless KORVEL_BENCH_DIR names another folder.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <chrono>
#include <stdexcept>

#include "QtBenchMain.h"
#include "app/TForm1.h"
#include "context/ProgramDir.h"
#include "data/Walk.h"
#include "engine/EngineSupport.h"
#include "engine/Report.h"
#include "orders/OrderTab.h"
#include "reports/InvoiceBatchWindow.h"
#include "support/ScriptedDialogs.h"

namespace {

// 100 invoices of 20 lines, or 2 of 3 in a smoke run.
const int kInvoices = sized(100, 2);
const int kLines = sized(20, 3);
// ISO form, used both in the rows' FDATE and to set the order tab's date.
const QString kDate = QStringLiteral("2024-03-15");

// Throws SQLite's message if any statement of the script fails.
void exec(sqlite3* db, const QString& sql) {
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// korvel.db with one transport, the recipients, the products and every recipient's lines.
void makeDatabase(const QString& path) {
    // The schema path is fixed at build time.
    QFile schema(QStringLiteral(KORVEL_SCHEMA_FILE));
    if (!schema.open(QIODevice::ReadOnly)) throw std::runtime_error("schema.sql not found");
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    exec(db, QString::fromUtf8(schema.readAll()));
    // All inserts go into one script inside begin/commit, run by a single exec.
    QString fill =
        QStringLiteral("begin; insert into TTRANSPORT (_ID, FDESCR, FUD) values (1, 'Газель', 0);");
    for (int j = 1; j <= kLines; ++j)
        fill += QStringLiteral(
                    "insert into TNOMENKL (_ID, FDESCR, FUD, FINT) values (%1, 'Батон нарезной "
                    "%1', 0, %1);")
                    .arg(j);
    // Recipient i's lines all carry FMAGAZIN = i, the key invoiceRows selects by.
    for (int i = 1; i <= kInvoices; ++i) {
        fill += QStringLiteral(
                    "insert into TMAGAZIN (_ID, FDESCR, FUD, FINT) values (%1, 'Магазин №%1', 0, "
                    "'%1');")
                    .arg(i);
        for (int j = 1; j <= kLines; ++j) {
            // Quantity runs from 1 to 40 and is never zero, so every line passes the FKOLVO <> 0
            // filter. For example, i = 3, j = 20 gives 60 % 40 + 1 = 21 and FSUM 262.5.
            const int quantity = (i * j) % 40 + 1;
            fill += QStringLiteral(
                        "insert into TZAKAZ (FMAGAZIN, FTOVAR, FKOLVO, FTRANSPORT, FUD, FDATE, "
                        "FNAKL, FTOVARD, FTRANSPORTD, FMAGAZIND, FSMENA, FCENA, FSUM, fkolob, "
                        "fmarshrut) values (%1, %2, %3, 1, 0, '%4', '0', 'Батон нарезной %2', "
                        "'Газель', 'Магазин №%1', 1, 12.5, %5, 0, 1);")
                        .arg(i)
                        .arg(j)
                        .arg(quantity)
                        .arg(kDate)
                        .arg(quantity * 12.5);
        }
    }
    exec(db, fill + QStringLiteral("commit;"));
    sqlite3_close(db);
}

// Every print into one PDF file, pages and copies as the job says.
class PdfPrinter final : public PrinterService {
  public:
    // Registers itself as the printer service for its lifetime and clears it on destruction, so it
    // must outlive every print of the batch.
    explicit PdfPrinter(QString path) : path_(std::move(path)) { setPrinterService(this); }
    ~PdfPrinter() override { setPrinterService(nullptr); }
    QStringList printers() override { return {QStringLiteral("PDF")}; }
    std::optional<PrintJob> askJob(QWidget*, int) override { return std::nullopt; }
    // Each print opens a new writer on the same path, overwriting the last PDF, and counts itself.
    void print(const PreparedReport& report, const PrintJob& job) override {
        QPdfWriter writer(path_);
        report.render(writer, pageSequence(job, report.pageCount()));
        ++prints;
    }
    int prints = 0;

  private:
    QString path_;
};

// Each recipient's invoice lines as the batch selects them, read once.
std::vector<TableSource> invoiceRows(Dataset& orders) {
    // One query per recipient, binding its key. Done before the timing loop, so the bare side
    // times only preparing and writing.
    std::vector<TableSource> sources;
    for (int i = 1; i <= kInvoices; ++i) {
        orders.query(QStringLiteral("select * from TZAKAZ where FMAGAZIN = ? and FKOLVO <> 0"),
                     {i});
        QStringList fields;
        for (const FieldDef& f : orders.fields()) fields << f.name;
        std::vector<std::vector<Value>> rows;
        // Copies every record's values column by column, so the report reads rows from memory, not
        // from the dataset.
        walk(orders, [&] {
            std::vector<Value> row;
            for (int c = 0; c < orders.columnCount(); ++c) row.push_back(orders.field(c).value());
            rows.push_back(std::move(row));
        });
        sources.emplace_back(orders.name(), fields, std::move(rows));
    }
    return sources;
}

void BM_InvoiceBatchToPdf(benchmark::State& state) {
    // XXXXXX becomes a unique name, and the folder is removed when dir goes out of scope.
    QTemporaryDir dir(benchDir() + QStringLiteral("/korvel-invoices-XXXXXX"));
    const QString folder = dir.path() + QLatin1Char('/');
    makeDatabase(folder + QStringLiteral("korvel.db"));
    QFile::copy(QStringLiteral(KORVEL_TEMPLATES_DIR "/naklA4.lrf"), folder + "naklA4.lrf");
    // The password file holds the same password queued below.
    QFile password(folder + QStringLiteral("korvel_default_password"));
    password.open(QIODevice::WriteOnly);
    password.write("bench\n");
    password.close();
    // Must be set before the form is made so it finds this folder's files. It is cleared at the
    // end.
    setProgramFolder(folder);

    ScopedDialogs dlg;
    TForm1 form;
    Tf_print_n batch(form.context);
    form.f_print_n = &batch;
    // Queued before the login click that asks for it, as in large_file's login.
    dlg.passwords.push_back(QStringLiteral("bench"));
    form.SpeedButton10Click();
    form.orders->DateEdit3->setDate(QDate::fromString(kDate, Qt::ISODate));
    dlg.answers.push_back(true);
    form.orders->SpeedButton1Click();  // the invoices show the date of the grid loaded
    form.SpeedButton11Click();
    // Dialogs seen during setup are forgotten, so any dialog the batch shows fails the run after
    // the loop.
    dlg.shown.clear();
    batch.CheckBox2->setChecked(false);
    batch.SpinEdit1->setValue(1);
    // Created after setup, so only the batch's invoices go through it.
    PdfPrinter printer(folder + QStringLiteral("print.pdf"));

    Dataset orders(QStringLiteral("SqlZAKAZ"));
    orders.setFileName(folder + QStringLiteral("korvel.db"));
    std::vector<TableSource> sources = invoiceRows(orders);
    Report bare;
    bare.loadFromFile(folder + QStringLiteral("naklA4.lrf"));
    // Fixed values for three template variables, the date written day first.
    bare.setVariableCallback([](const QString& name, Value& v) {
        if (name == QLatin1String("nakl")) v = 1;
        if (name == QLatin1String("ccs")) v = kLines;
        if (name == QLatin1String("fdatezak")) v = QStringLiteral("15.03.2024");
    });

    // Seconds summed over all iterations: engine for the batch, hand for the bare report.
    double engine = 0, hand = 0;
    int round = 0;
    for (auto _ : state) {
        const auto runBatch = [&] {
            // Only the batch's time is given to the manual timer, so the reported time per
            // iteration is the batch alone.
            state.SetIterationTime(timed(engine, [&] { batch.SpeedButton11Click(); }));
        };
        const auto runBare = [&] {
            timed(hand, [&] {
                for (TableSource& source : sources) {
                    bare.setDataSource(&source);
                    // Every document is written to the same bare.pdf, each replacing the last.
                    bare.prepare().writePdf(folder + QStringLiteral("bare.pdf"));
                }
            });
        };
        // Round 0 runs the batch first, round 1 the bare report first, and so on, so neither side
        // always follows the other.
        if (round++ % 2) {
            runBare();
            runBatch();
        } else {
            runBatch();
            runBare();
        }
    }
    // For example, 5 iterations of 100 invoices must come to 500 prints.
    if (printer.prints != kInvoices * int(state.iterations()) || !dlg.shown.empty())
        state.SkipWithError("the batch did not print every invoice");
    const double n = double(state.iterations());
    state.counters["batch_ms"] = engine / n * 1000;
    state.counters["bare_ms"] = hand / n * 1000;
    // For example, 12 s of batch against 8 s of bare gives 1.5.
    state.counters["ratio"] = engine / hand;
    setProgramFolder(QString());
}
// Manual time with at least 3 seconds of measuring, or one iteration in a smoke run.
BENCHMARK(BM_InvoiceBatchToPdf)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(forSecondsOrOnce<3>);

}  // namespace

// runQtBenchmarks makes the offscreen application the form's widgets need.
int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
