// Widget speed: the order grid's size (301 rows x 102 columns) filled and repainted, and a
// data-aware grid over 100,000 rows reopened and followed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include "QtBenchMain.h"
#include "data/Dataset.h"
#include "widgets/DBGrid.h"
#include "widgets/TStringGrid.h"

namespace {

constexpr int kRows = 301, kCols = 102;
const int kDbRows = sized(100000, 1000);

void fill(TStringGrid& grid) {
    grid.setRowCount(kRows);
    grid.setColCount(kCols);
    for (int r = 1; r < kRows; ++r)
        for (int c = 2; c < kCols; ++c) grid.setCell(c, r, QStringLiteral("12-3"));
}

void BM_StringGridFill(benchmark::State& state) {
    TStringGrid grid;
    grid.show();
    for (auto _ : state) {
        grid.clearCells();
        fill(grid);
    }
}
BENCHMARK(BM_StringGridFill)->Unit(benchmark::kMillisecond)->Apply(onceInSmokeRun);

// A full-screen grid painted by the default drawing or by a handler that paints every cell.
void BM_StringGridRender(benchmark::State& state) {
    TStringGrid grid;
    fill(grid);
    if (state.range(0)) {
        grid.onDrawCell = [&grid](QPainter& p, int c, int r, const QRect& rect) {
            p.fillRect(rect, r % 3 ? Qt::white : Qt::yellow);
            p.drawText(rect.left() + 5, rect.top() + 1 + p.fontMetrics().ascent(), grid.cell(c, r));
        };
    }
    grid.resize(1280, 1000);
    grid.show();
    for (auto _ : state) benchmark::DoNotOptimize(grid.render());
}
BENCHMARK(BM_StringGridRender)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Apply(onceInSmokeRun);

// A file with 100,000 rows, read by a dataset.
struct BigTable {
    QTemporaryDir dir;
    Dataset ds{QStringLiteral("Big")};
    BigTable() {
        QFile file(dir.filePath(QStringLiteral("big.db")));
        file.open(QIODevice::WriteOnly);  // an empty file is an empty database
        file.close();
        ds.setFileName(file.fileName());
        ds.execSql(QStringLiteral(
            "create table T (_ID integer primary key, FDESCR varchar(255), FSUM decimal(15,4))"));
        ds.execSql(QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n "
                                  "where x < ?) insert into T select x, 'name ' || x, x * 1.25 "
                                  "from n"),
                   {kDbRows});
    }
    void reopen() { reopen(ds); }
    static void reopen(Dataset& ds) { ds.query(QStringLiteral("select * from T order by _ID")); }
};

// A grid's dataset reopened and the grid drawn, against its baseline, another dataset of the same
// file reopened without a view; the two run in turn in every iteration.
void BM_DBGridReopen(benchmark::State& state) {
    BigTable t;
    Dataset plain(QStringLiteral("Plain"));
    plain.setFileName(t.ds.fileName());
    DBGrid grid;
    grid.setDataset(&t.ds);
    grid.resize(800, 600);
    grid.show();
    double gridTotal = 0, plainTotal = 0;
    for (auto _ : state) {
        timed(plainTotal, [&] { BigTable::reopen(plain); });
        state.SetIterationTime(timed(gridTotal, [&] {
            t.reopen();
            benchmark::DoNotOptimize(grid.grab());
        }));
    }
    const double n = double(state.iterations());
    state.counters["grid_ms"] = gridTotal / n * 1000;
    state.counters["reopen_ms"] = plainTotal / n * 1000;
    state.counters["ratio"] = gridTotal / plainTotal;
}
BENCHMARK(BM_DBGridReopen)->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(onceInSmokeRun);

void BM_DBGridFollowsCurrentRow(benchmark::State& state) {
    BigTable t;
    t.reopen();
    DBGrid grid;
    grid.setDataset(&t.ds);
    grid.resize(800, 600);
    grid.show();
    int row = 0;
    for (auto _ : state) {
        row = (row + 7919) % kDbRows;
        t.ds.moveTo(row);
    }
}
BENCHMARK(BM_DBGridFollowsCurrentRow)->Unit(benchmark::kMicrosecond)->Apply(onceInSmokeRun);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
