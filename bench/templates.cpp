// The five shipped templates prepared (not drawn) from rows shaped as the demo data's: a month of
// one transport's orders (3,596 order rows of 6 recipients' names, 20 products, quantities,
// returns, prices and sums) for the route sheet and the invoices, and the month's totals per
// product for the two summaries. Prints each template's preparation time and time a row.

#include <benchmark/benchmark.h>

#include <QStringList>
#include <cstdio>
#include <vector>

#include "QtBenchMain.h"
#include "engine/EngineSupport.h"
#include "engine/Report.h"

namespace {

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

void BM_ShippedTemplate(benchmark::State& state, const char* file, bool totals) {
    TableSource orders(
        QStringLiteral("SqlZAKAZ"),
        {"_ID", "FMAGAZIN", "FTOVAR", "FKOLVO", "FTRANSPORT", "FUD", "FDATE", "FNAKL", "FTOVARD",
         "FTRANSPORTD", "FMAGAZIND", "FSMENA", "FCENA", "FSUM", "fkolob", "fmarshrut"},
        orderRows());
    TableSource sums(QStringLiteral("SqLSVOD"), {"sumkol", "sumcen", "FTOVARD", "sumkolob"},
                     totalRows());
    Report report;
    report.loadFromFile(QStringLiteral(KORVEL_TEMPLATES_DIR "/") + QString::fromLatin1(file));
    report.setDataSource(totals ? &sums : &orders);
    report.setFieldSources({&orders});
    report.setVariableCallback([](const QString& name, Value& v) {
        if (name == QLatin1String("ccs")) v = qint64(kOrderRows);
        if (name == QLatin1String("nakl")) v = qint64(1);
        if (name == QLatin1String("FirmName"))
            v = QStringLiteral("ООО \"Пекарня\", ИНН 7700000000");
        if (name == QLatin1String("FirmAdr")) v = QStringLiteral("г. Москва, ул. Садовая, 1");
        if (name == QLatin1String("fdatezak")) v = QStringLiteral("15.03.2024");
    });
    int pages = 0;
    for (auto _ : state) pages = report.prepare().pageCount();
    state.counters["pages"] = pages;
    state.counters["us_per_row"] = benchmark::Counter(
        double(totals ? kProducts : kOrderRows),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_ShippedTemplate, route_sheet, "m_list.lrf", false)
    ->Unit(benchmark::kMillisecond)
    ->Apply(onceInSmokeRun);
BENCHMARK_CAPTURE(BM_ShippedTemplate, invoice, "naklA4.lrf", false)
    ->Unit(benchmark::kMillisecond)
    ->Apply(onceInSmokeRun);
BENCHMARK_CAPTURE(BM_ShippedTemplate, torg12, "torg12.lrf", false)
    ->Unit(benchmark::kMillisecond)
    ->Apply(onceInSmokeRun);
BENCHMARK_CAPTURE(BM_ShippedTemplate, transport_summary, "svodz.lrf", true)
    ->Unit(benchmark::kMillisecond)
    ->Apply(onceInSmokeRun);
BENCHMARK_CAPTURE(BM_ShippedTemplate, shift_summary, "svods.lrf", true)
    ->Unit(benchmark::kMillisecond)
    ->Apply(onceInSmokeRun);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
