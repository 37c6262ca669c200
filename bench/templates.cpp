// The five shipped templates prepared (not drawn) from rows shaped as the demo data's: a month of
// one transport's orders (3,596 order rows of 6 recipients' names, 20 products, quantities,
// returns, prices and sums) for the route sheet and the invoices, and the month's totals per
// product for the two summaries. Each iteration also prepares the floor: the same template with
// its bands not stretching, so that no text is measured. Both run in turn; the counters give the
// preparation's time a row and the ratio of the two sides' total times.

#include <benchmark/benchmark.h>

#include <QStringList>
#include <cstdio>
#include <vector>

#include "QtBenchMain.h"
#include "engine/EngineSupport.h"
#include "engine/Report.h"

namespace {

// Prepares each shipped template twice per iteration: once as loaded and once with every band's
// stretch off, against in-memory TableSources built from generated order rows and per-product
// totals. orderRows fills the 16 SqlZAKAZ columns in their declared order, and totalRows fills the
// four SqLSVOD columns. The two summaries take the totals as their data source, every report gets
// the orders as a field source, and variables supplies the named values. The counters turn the
// accumulated times into microseconds per data row and a shipped-to-floor ratio.
const int kOrderRows = sized(3596, 40);
constexpr int kProducts = 20;
const QStringList kRecipients = {
    QStringLiteral("Магазин \"Колосок\""),
    QStringLiteral("Кафе \"Берёзка\""),
    QStringLiteral("Магазин \"Ромашка\" на углу Садовой и Лесной улиц"),
    QStringLiteral("Столовая школы №3"),
    QStringLiteral("Магазин \"Астра\""),
    QStringLiteral("Детский сад \"Солнышко\"")};

QString product(int j) { return QStringLiteral("Батон нарезной в упаковке №%1").arg(j + 1); }

Decimal price(int j) { return Decimal::fromUnits(250000 + j * 12500); }

// Recipient id and name change every 20 rows and cycle through the six names. For i = 25 the
// product is j = 5, the recipient index is 25 / 20 % 6 = 1, the quantity is 25 % 37 + 1 = 26 and
// the return is 25 % 3 = 1.
std::vector<std::vector<Value>> orderRows() {
    std::vector<std::vector<Value>> rows;
    for (int i = 0; i < kOrderRows; ++i) {
        const int j = i % kProducts;
        const Decimal quantity = Decimal::fromInt(i % 37 + 1);
        rows.push_back({Value(qint64(i + 1)), Value(qint64(i / kProducts % 6 + 1)),
                        Value(qint64(j + 1)), quantity, Value(qint64(1)), Value(qint64(0)),
                        QStringLiteral("2024-03-15"), QStringLiteral("0"), product(j),
                        QStringLiteral("Газель"), kRecipients[i / kProducts % 6], Value(qint64(1)),
                        price(j), quantity.mulRounded(price(j)), Decimal::fromInt(i % 3),
                        Value(qint64(1))});
    }
    return rows;
}

// One row per product, all as strings. With 3596 order rows the quantity is 3596 / 20 * 19 = 179 *
// 19 = 3401, and the sum is the price times that, written with a dot as the decimal separator.
std::vector<std::vector<Value>> totalRows() {
    std::vector<std::vector<Value>> rows;
    for (int j = 0; j < kProducts; ++j)
        rows.push_back({QString::number(kOrderRows / kProducts * 19),
                        price(j)
                            .mulRounded(Decimal::fromInt(kOrderRows / kProducts * 19))
                            .toPlainString(QLatin1Char('.')),
                        product(j), QString::number(j)});
    return rows;
}

// Any name not listed here leaves v as it was.
void variables(const QString& name, Value& v) {
    if (name == QLatin1String("ccs")) v = qint64(kOrderRows);
    if (name == QLatin1String("nakl")) v = qint64(1);
    if (name == QLatin1String("FirmName")) v = QStringLiteral("ООО \"Пекарня\", ИНН 7700000000");
    if (name == QLatin1String("FirmAdr")) v = QStringLiteral("г. Москва, ул. Садовая, 1");
    if (name == QLatin1String("fdatezak")) v = QStringLiteral("15.03.2024");
}

void BM_ShippedTemplate(benchmark::State& state, const char* file, bool totals) {
    TableSource orders(
        QStringLiteral("SqlZAKAZ"),
        {"_ID", "FMAGAZIN", "FTOVAR", "FKOLVO", "FTRANSPORT", "FUD", "FDATE", "FNAKL", "FTOVARD",
         "FTRANSPORTD", "FMAGAZIND", "FSMENA", "FCENA", "FSUM", "fkolob", "fmarshrut"},
        orderRows());
    TableSource sums(QStringLiteral("SqLSVOD"), {"sumkol", "sumcen", "FTOVARD", "sumkolob"},
                     totalRows());
    const auto load = [&](bool stretching) {
        Report report;
        report.loadFromFile(QStringLiteral(KORVEL_TEMPLATES_DIR "/") + QString::fromLatin1(file));
        // The floor copy keeps everything except stretch, which is turned off on every band, so
        // the gap between the two times is what stretching costs.
        if (!stretching) {
            Template t = report.reportTemplate();
            for (Band& b : t.bands) b.stretch = false;
            report.setTemplate(std::move(t));
        }
        report.setDataSource(totals ? &sums : &orders);
        // Both reports keep pointers to orders and sums, which are locals that live until this
        // function returns.
        report.setFieldSources({&orders});
        report.setVariableCallback(variables);
        return report;
    };
    Report shipped = load(true);
    Report floor = load(false);
    double measured = 0, unstretched = 0;
    int pages = 0, round = 0;
    for (auto _ : state) {
        const auto runShipped = [&] {
            state.SetIterationTime(timed(measured, [&] { pages = shipped.prepare().pageCount(); }));
        };
        const auto runFloor = [&] { timed(unstretched, [&] { floor.prepare(); }); };
        if (round++ % 2) {
            runFloor();
            runShipped();
        } else {
            runShipped();
            runFloor();
        }
    }
    const double n = double(state.iterations());
    const int rows = totals ? kProducts : kOrderRows;
    state.counters["pages"] = pages;
    // For the totals templates the time is divided by 20 rows, and for the others by kOrderRows.
    state.counters["us_per_row"] = measured / n / rows * 1e6;
    state.counters["floor_ms"] = unstretched / n * 1000;
    state.counters["ratio"] = measured / unstretched;
}
BENCHMARK_CAPTURE(BM_ShippedTemplate, route_sheet, "m_list.lrf", false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(onceInSmokeRun);
BENCHMARK_CAPTURE(BM_ShippedTemplate, invoice, "naklA4.lrf", false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(onceInSmokeRun);
BENCHMARK_CAPTURE(BM_ShippedTemplate, torg12, "torg12.lrf", false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(onceInSmokeRun);
BENCHMARK_CAPTURE(BM_ShippedTemplate, transport_summary, "svodz.lrf", true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(onceInSmokeRun);
BENCHMARK_CAPTURE(BM_ShippedTemplate, shift_summary, "svods.lrf", true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(onceInSmokeRun);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
