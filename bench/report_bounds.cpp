// The heaviest template within the template bounds: one master band of 1000 text objects that
// wrap, each made of a field and text up to 4000 characters, in a band that stretches or not,
// prepared for 20 rows and then written to PDF; and the same band with 12 objects, whose 20 rows
// stay just within the report bounds. Each benchmark runs once: run one at a time
// (--benchmark_filter) to read its peak memory. Preparing stops at the report bounds, so the
// counters tell whether the report was refused and how long that took.

#include <sys/resource.h>

#include <QTemporaryDir>

#include "QtBenchMain.h"
#include "engine/Report.h"
#include "engine/ReportError.h"

namespace {

constexpr int kRows = 20;

class NameSource final : public BandDataSource {
  public:
    QString name() const override { return QStringLiteral("T"); }
    QStringList fieldNames() const override { return {QStringLiteral("NAME")}; }
    int rowCount() const override { return kRows; }
    void goToRow(int row) override { row_ = row; }
    int fieldIndex(const QString& f) const override { return int(fieldNames().indexOf(f)); }
    Value value(int) const override { return QStringLiteral("Ряд %1").arg(row_ + 1); }

  private:
    int row_ = 0;
};

// Ten boxes to a line, each a field and words up to 4000 characters.
Template worstTemplate(bool stretch, int objects) {
    Template t;
    Band band;
    band.height = 250;
    band.stretch = stretch;
    const QString field = QStringLiteral("[T.\"NAME\"] ");
    QString words;
    while (words.size() + field.size() < Template::kMaxTextLength)
        words += QStringLiteral("хлеб ржаной ");
    for (int i = 0; i < objects; ++i) {
        ReportObject o;
        o.x = (i % 10) * 19;
        o.y = (i / 10) * 2.5;
        o.width = 19;
        o.height = 2.5;
        o.wrap = true;
        o.text = (field + words).left(Template::kMaxTextLength);
        band.objects.push_back(o);
    }
    t.bands.push_back(band);
    return t;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double peakMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

void BM_WorstTemplate(benchmark::State& state) {
    const bool stretch = state.range(0) != 0;
    const int objects = int(state.range(1));
    for (auto _ : state) {
        NameSource source;
        Report report;
        report.setTemplate(worstTemplate(stretch, objects));
        report.setDataSource(&source);
        auto start = std::chrono::steady_clock::now();
        bool refused = false;
        double pdf = 0;
        int pages = 0;
        try {
            const PreparedReport prepared = report.prepare();
            state.counters["prepare_s"] = seconds(start);
            pages = prepared.pageCount();
            QTemporaryDir dir(benchDir() + QStringLiteral("/bounds-XXXXXX"));
            start = std::chrono::steady_clock::now();
            prepared.writePdf(dir.filePath(QStringLiteral("worst.pdf")));
            pdf = seconds(start);
        } catch (const ReportError& e) {
            state.counters["prepare_s"] = seconds(start);
            refused = true;
            state.SetLabel(e.text().toStdString());
        }
        state.counters["pdf_s"] = pdf;
        state.counters["pages"] = pages;
        state.counters["refused"] = refused;
    }
    state.counters["peak_MB"] = peakMB();
}
BENCHMARK(BM_WorstTemplate)
    ->ArgNames({"stretch", "objects"})
    ->ArgsProduct({{0, 1}, {Template::kMaxObjects, 12}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
