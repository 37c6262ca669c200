// A route sheet of 1,000 order rows (50 recipients of 20 products, grouped by recipient with
// subtotals) prepared by the report engine and written to PDF, against a bare QPdfWriter +
// QPainter program that lays out and draws the same texts at the same places. Both run in every
// iteration, in turn; the counters give the ratio of their total times. A second benchmark times
// preparing (not drawing) 10,000 rows.

#include <benchmark/benchmark.h>

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <chrono>

#include "QtBenchMain.h"
#include "engine/Report.h"

namespace {

// Builds one set of order rows and feeds it both to the report engine, through RowSource and the
// XML route-sheet template, and to BareSheet, which lays out the same sheet by hand and draws it
// with one QPainter on a QPdfWriter. makeRows fixes every value up front, including each row's
// sum, so both sides print the same numbers. The PDF benchmark reports prepare plus writePdf as
// its iteration time, times BareSheet::write alongside it and alternates which runs first. The
// prepare-only benchmark reuses the template with ten times the rows. Rows change recipient every
// kProductsPerShop rows, which is what the group bands split on.
constexpr int kProductsPerShop = 20;

struct Row {
    QString shop, item;
    Decimal qty, price, sum;
    qint64 ret;
};

// Row i belongs to recipient i / 20 and product i % 20, so each recipient's rows are contiguous.
// For example, i = 45 gives recipient label 003, product 6, quantity units (45 % 37 + 1) * 5000 =
// 45000, price units 150000 + 5 * 1234 = 156170 and return 45 % 3 = 0.
std::vector<Row> makeRows(int count) {
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        const int shop = i / kProductsPerShop, item = i % kProductsPerShop;
        Row r{QStringLiteral("Получатель %1").arg(shop + 1, 3, 10, QLatin1Char('0')),
              QStringLiteral("Изделие хлебное №%1").arg(item + 1),
              Decimal::fromUnits((i % 37 + 1) * 5000),
              Decimal::fromUnits(150000 + item * 1234),
              {},
              i % 3};
        // The sum is stored once here, so the engine's FSUM field and BareSheet's money(r.sum)
        // print the same value.
        r.sum = r.qty.mulTruncated(r.price);
        rows.push_back(r);
    }
    return rows;
}

// goToRow only records the row and value reads that row, so goToRow must be called with an index
// in 0..rowCount()-1 before value.
class RowSource final : public BandDataSource {
  public:
    explicit RowSource(const std::vector<Row>& rows) : rows_(rows) {}
    QString name() const override { return QStringLiteral("SqlZAKAZ"); }
    QStringList fieldNames() const override {
        return {"FMAGAZIND", "FTOVARD", "FKOLVO", "FCENA", "FSUM", "fkolob"};
    }
    int rowCount() const override { return int(rows_.size()); }
    void goToRow(int row) override { row_ = row; }
    int fieldIndex(const QString& f) const override { return int(fieldNames().indexOf(f)); }
    // Columns follow the fieldNames order: 0 to 4 are shop, item, qty, price and sum, and any
    // other index, including 5 for fkolob, gives the return count.
    Value value(int column) const override {
        const Row& r = rows_[size_t(row_)];
        switch (column) {
            case 0:
                return r.shop;
            case 1:
                return r.item;
            case 2:
                return r.qty;
            case 3:
                return r.price;
            case 4:
                return r.sum;
            default:
                return r.ret;
        }
    }

  private:
    // Only a reference is kept, so the vector passed in must outlive the source.
    const std::vector<Row>& rows_;
    int row_ = 0;
};

// Sizes are millimetres inside the 10 mm margins, and the six columns (10 + 80 + 25 + 25 + 30 +
// 20) fill the 190 mm between them. Both group bands key on FMAGAZIND, so rows must arrive grouped
// by recipient.
const char* const kTemplate = R"(<report version="1">
  <page paper="A4" orientation="portrait" left="10" top="10" right="10" bottom="10"/>
  <band type="pageHeader" height="12">
    <text x="0" y="0" width="130" height="7" size="12" bold="true">Маршрутный лист на [fdatezak]</text>
    <text x="130" y="0" width="60" height="7" align="right">Лист [PAGE] из [PAGES]</text>
  </band>
  <band type="columnHeader" height="7">
    <text x="0" y="0" width="10" height="7" bold="true" align="center" valign="middle" frame="all">№</text>
    <text x="10" y="0" width="80" height="7" bold="true" valign="middle" frame="all">Изделие</text>
    <text x="90" y="0" width="25" height="7" bold="true" align="right" valign="middle" frame="all">Кол-во</text>
    <text x="115" y="0" width="25" height="7" bold="true" align="right" valign="middle" frame="all">Цена</text>
    <text x="140" y="0" width="30" height="7" bold="true" align="right" valign="middle" frame="all">Сумма</text>
    <text x="170" y="0" width="20" height="7" bold="true" align="right" valign="middle" frame="all">Возврат</text>
  </band>
  <band type="groupHeader" height="7" field='SqlZAKAZ."FMAGAZIND"'>
    <text x="0" y="1" width="190" height="6" bold="true">[SqlZAKAZ."FMAGAZIND"]</text>
  </band>
  <band type="masterData" height="6">
    <text x="0" y="0" width="10" height="6" align="center" valign="middle" frame="all">[LINE]</text>
    <text x="10" y="0" width="80" height="6" valign="middle" frame="all">[SqlZAKAZ."FTOVARD"]</text>
    <text x="90" y="0" width="25" height="6" align="right" valign="middle" frame="all">[SqlZAKAZ."FKOLVO"]</text>
    <text x="115" y="0" width="25" height="6" align="right" valign="middle" frame="all" format="0.00">[SqlZAKAZ."FCENA"]</text>
    <text x="140" y="0" width="30" height="6" align="right" valign="middle" frame="all" format="0.00">[SqlZAKAZ."FSUM"]</text>
    <text x="170" y="0" width="20" height="6" align="right" valign="middle" frame="all">[SqlZAKAZ."fkolob"]</text>
  </band>
  <band type="groupFooter" height="7" field='SqlZAKAZ."FMAGAZIND"'>
    <text x="10" y="0" width="130" height="6" bold="true">Итого по [SqlZAKAZ."FMAGAZIND"]</text>
    <text x="140" y="0" width="30" height="6" bold="true" align="right" format="0.00">[SUM(SqlZAKAZ."FSUM")]</text>
  </band>
  <band type="reportSummary" height="8">
    <text x="0" y="1" width="190" height="7" bold="true">Всего: [SUM(SqlZAKAZ."FKOLVO")] шт. на сумму [FORMAT(SUM(SqlZAKAZ."FSUM"), '0.00')]</text>
  </band>
  <band type="pageFooter" height="6">
    <text x="0" y="0" width="190" height="6" align="center" valign="bottom">Страница [PAGE]</text>
  </band>
</report>)";

// The returned Report keeps a pointer to source, which must stay alive while the report is
// prepared. The callback fills only fdatezak and leaves any other variable untouched.
Report routeSheet(RowSource& source) {
    Report report;
    report.setTemplate(parseTemplate(kTemplate, QStringLiteral("bench")));
    report.setDataSource(&source);
    report.setTitle(QStringLiteral("Маршрутный лист"));
    report.setVariableCallback([](const QString& name, Value& v) {
        if (name == QLatin1String("fdatezak")) v = QStringLiteral("05.03.2024");
    });
    return report;
}

// The same sheet by hand: layout arithmetic, texts and drawing with one painter.
class BareSheet {
  public:
    explicit BareSheet(const std::vector<Row>& rows) : rows_(rows) {
        normal_ = font(10, false);
        bold_ = font(10, true);
        title_ = font(12, true);
    }

    // The first pass has no painter, so it draws nothing and opens no pages, but it counts them so
    // that the second pass can print the total in every header. pages_ is reset before each pass
    // because newPage numbers pages by incrementing it.
    void write(const QString& path) {
        pages_ = 0;
        layout(nullptr);  // the page count comes first
        const int pages = pages_;
        QPdfWriter writer(path);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {},
                                         QPageLayout::Millimeter));
        QPainter p(&writer);
        // Scaling by logical DPI over 2540 makes one painter unit a hundredth of a millimetre,
        // which is why text multiplies millimetre values by 100.
        p.scale(writer.logicalDpiX() / 2540.0, writer.logicalDpiY() / 2540.0);
        p.setRenderHint(QPainter::Antialiasing);
        pageCount_ = pages;
        pages_ = 0;
        writer_ = &writer;
        layout(&p);
    }

  private:
    static QFont font(double points, bool bold) {
        QFont f(QStringLiteral("Liberation Sans"));
        // The pixel size is in the same hundredth-millimetre units: 10 points gives qRound(10 *
        // 2540 / 72) = qRound(352.8) = 353.
        f.setPixelSize(qRound(points * 2540 / 72));
        f.setBold(bold);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    }

    void text(QPainter* p, const QFont& f, double x, double y, double w, double h, int flags,
              const QString& s, bool frame) {
        if (!p) return;
        const QRectF r(x * 100, y * 100, w * 100, h * 100);
        p->setFont(f);
        p->setPen(Qt::black);
        // The text is inset 50 units (0.5 mm) on each side, and the frame is drawn on the full
        // rectangle with a 20-unit (0.2 mm) pen.
        p->drawText(r.adjusted(50, 0, -50, 0), flags, s);
        if (frame) {
            p->setPen(QPen(Qt::black, 20));
            p->drawRect(r);
        }
    }

    // Closing a page draws its footer at 281 mm (297 mm page minus the 10 mm margin and the 6 mm
    // footer) before the next page opens. Each page then starts at the 10 mm margin with the 12 mm
    // header and the 7 mm column header, so top_ becomes 29 mm. X positions are the template's
    // plus 10 mm, e.g. 130 becomes 140.
    void newPage(QPainter* p) {
        if (pages_ > 0) {
            text(p, normal_, 10, 281, 190, 6, Qt::AlignHCenter | Qt::AlignBottom,
                 QStringLiteral("Страница %1").arg(pages_), false);
            if (p) writer_->newPage();
        }
        ++pages_;
        y_ = 10;
        text(p, title_, 10, y_, 130, 7, 0, QStringLiteral("Маршрутный лист на 05.03.2024"), false);
        text(p, normal_, 140, y_, 60, 7, Qt::AlignRight,
             QStringLiteral("Лист %1 из %2").arg(pages_).arg(pageCount_), false);
        y_ += 12;
        const int c = Qt::AlignVCenter;
        text(p, bold_, 10, y_, 10, 7, c | Qt::AlignHCenter, QStringLiteral("№"), true);
        text(p, bold_, 20, y_, 80, 7, c, QStringLiteral("Изделие"), true);
        text(p, bold_, 100, y_, 25, 7, c | Qt::AlignRight, QStringLiteral("Кол-во"), true);
        text(p, bold_, 125, y_, 25, 7, c | Qt::AlignRight, QStringLiteral("Цена"), true);
        text(p, bold_, 150, y_, 30, 7, c | Qt::AlignRight, QStringLiteral("Сумма"), true);
        text(p, bold_, 180, y_, 20, 7, c | Qt::AlignRight, QStringLiteral("Возврат"), true);
        y_ += 7;
        top_ = y_;
    }

    void room(QPainter* p, double h) {
        // Breaks only when the block would cross 281 mm and something already sits below the
        // column header, so a block taller than the free area goes on a fresh page instead of
        // breaking again. The 1e-6 tolerance absorbs floating-point error in the summed heights.
        if (y_ + h > 281 + 1e-6 && y_ > top_ + 1e-6) newPage(p);
    }

    static QString money(Decimal d) {
        // Divides units by 100, rounding half away from zero, then splits off two digits: 156170
        // units give (156170 + 50) / 100 = 1562, printed as 15,62.
        const qint64 cents = (d.units() + (d.units() >= 0 ? 50 : -50)) / 100;
        return QStringLiteral("%1,%2")
            .arg(cents / 100)
            .arg(qAbs(cents % 100), 2, 10, QLatin1Char('0'));
    }

    void footer(QPainter* p, const QString& shop, Decimal sum) {
        room(p, 7);
        text(p, bold_, 20, y_, 130, 6, 0, QStringLiteral("Итого по ") + shop, false);
        text(p, bold_, 150, y_, 30, 6, Qt::AlignRight, money(sum), false);
        y_ += 7;
    }

    void layout(QPainter* p) {
        newPage(p);
        Decimal groupSum, totalQty, totalSum;
        const int c = Qt::AlignVCenter;
        for (size_t i = 0; i < rows_.size(); ++i) {
            const Row& r = rows_[i];
            // A group starts at the first row and wherever the recipient differs from the previous
            // row. The previous group's footer is written first, with the sum collected so far.
            if (i == 0 || r.shop != rows_[i - 1].shop) {
                if (i > 0) footer(p, rows_[i - 1].shop, groupSum);
                groupSum = Decimal();
                // 13 mm is the 7 mm group header plus one 6 mm row, so a header is not left alone
                // at the foot of a page.
                room(p, 13);
                text(p, bold_, 10, y_ + 1, 190, 6, 0, r.shop, false);
                y_ += 7;
            }
            room(p, 6);
            text(p, normal_, 10, y_, 10, 6, c | Qt::AlignHCenter, QString::number(i + 1), true);
            text(p, normal_, 20, y_, 80, 6, c, r.item, true);
            text(p, normal_, 100, y_, 25, 6, c | Qt::AlignRight, r.qty.toString(), true);
            text(p, normal_, 125, y_, 25, 6, c | Qt::AlignRight, money(r.price), true);
            text(p, normal_, 150, y_, 30, 6, c | Qt::AlignRight, money(r.sum), true);
            text(p, normal_, 180, y_, 20, 6, c | Qt::AlignRight, QString::number(r.ret), true);
            y_ += 6;
            groupSum = groupSum + r.sum;
            totalQty = totalQty + r.qty;
            totalSum = totalSum + r.sum;
        }
        // rows_.back() needs at least one row. The last group is closed here because the loop
        // closes a group only when the next one starts.
        footer(p, rows_.back().shop, groupSum);
        room(p, 8);
        text(p, bold_, 10, y_ + 1, 190, 7, 0,
             QStringLiteral("Всего: %1 шт. на сумму %2").arg(totalQty.toString(), money(totalSum)),
             false);
        // newPage draws a footer only for a page it closes, so the last page's footer is drawn
        // here.
        text(p, normal_, 10, 281, 190, 6, Qt::AlignHCenter | Qt::AlignBottom,
             QStringLiteral("Страница %1").arg(pages_), false);
    }

    const std::vector<Row>& rows_;
    QFont normal_, bold_, title_;
    QPdfWriter* writer_ = nullptr;
    int pages_ = 0, pageCount_ = 0;
    double y_ = 0, top_ = 0;
};

// Rows, source, report and the bare writer are built outside the loop, so only preparing and
// drawing are timed. Both PDFs are rewritten in one temporary directory on each iteration.
void BM_RouteSheetToPdf(benchmark::State& state) {
    const std::vector<Row> rows = makeRows(1000);
    RowSource source(rows);
    Report report = routeSheet(source);
    BareSheet bare(rows);
    QTemporaryDir dir;
    double engine = 0, hand = 0;
    int round = 0, pages = 0;
    for (auto _ : state) {
        const auto runEngine = [&] {
            // Only the engine's time goes to SetIterationTime, so under UseManualTime the reported
            // time is the engine's. The bare time only accumulates in hand.
            state.SetIterationTime(timed(engine, [&] {
                const PreparedReport prepared = report.prepare();
                prepared.writePdf(dir.filePath(QStringLiteral("engine.pdf")));
                pages = prepared.pageCount();
            }));
        };
        const auto runBare = [&] {
            timed(hand, [&] { bare.write(dir.filePath(QStringLiteral("bare.pdf"))); });
        };
        // Alternating the order means each side runs first in half of the iterations.
        if (round++ % 2) {
            runBare();
            runEngine();
        } else {
            runEngine();
            runBare();
        }
    }
    const double n = double(state.iterations());
    state.counters["engine_ms"] = engine / n * 1000;
    state.counters["bare_ms"] = hand / n * 1000;
    state.counters["ratio"] = engine / hand;
    state.counters["pages"] = pages;
}
BENCHMARK(BM_RouteSheetToPdf)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(forSecondsOrOnce<3>);

// 10,000 rows make 500 recipient groups. The prepared report is discarded after its page count is
// read.
void BM_Prepare10000Rows(benchmark::State& state) {
    const std::vector<Row> rows = makeRows(10000);
    RowSource source(rows);
    Report report = routeSheet(source);
    int pages = 0;
    for (auto _ : state) pages = report.prepare().pageCount();
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Prepare10000Rows)->Unit(benchmark::kMillisecond)->Apply(onceInSmokeRun);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
