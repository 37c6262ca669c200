// Page breaks, headers and footers on every page, groups and aggregates, checked in the PDF.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "reports/engine/EngineSupport.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportError.h"
#include "support/Expect.h"

namespace {

// A4 with 10 mm top and 7 mm bottom margins: 280 mm of bands. Page header, column header and
// page footer take 40, so 24 master rows of 10 mm fill a page exactly; the title takes two more
// rows' room on the first page.
const QString kPaged = QStringLiteral(R"(<report version="1">
  <page paper="A4" orientation="portrait" left="10" top="10" right="10" bottom="7"/>
  <band type="reportTitle" height="20"><text x="0" y="0" width="100" height="8">Заголовок отчёта</text></band>
  <band type="pageHeader" height="10"><text x="0" y="0" width="100" height="8">Шапка страницы</text></band>
  <band type="columnHeader" height="10"><text x="0" y="0" width="100" height="8">Колонки</text></band>
  <band type="masterData" height="10">
    <text x="0" y="0" width="40" height="8">Строка [LINE]</text>
    <text x="50" y="0" width="40" height="8" align="right">[T."QTY"]</text>
  </band>
  <band type="reportSummary" height="10"><text x="0" y="0" width="150" height="8">Итого [SUM(T."QTY")] в [COUNT()] строках</text></band>
  <band type="pageFooter" height="20"><text x="0" y="10" width="190" height="8">Страница [PAGE] из [PAGES], по странице [SUM(T."QTY")]</text></band>
</report>)");

// Row i holds Decimal::fromUnits(i * 1000), so the QTY column over n rows sums to 0,1 * n(n+1)/2.
// For example, 50 rows give 0,1 * 1275 = 127,5, and 46 rows give 0,1 * 1081 = 108,1. With rows 0
// the loop never runs and the source has the column but no data.
TableSource quantities(int rows) {
    std::vector<std::vector<Value>> data;
    for (int i = 1; i <= rows; ++i)
        data.push_back({Value(Decimal::fromUnits(i * 1000))});  // 0,1 * i
    return TableSource(QStringLiteral("T"), {QStringLiteral("QTY")}, data);
}

// Builds the report from the XML, binds the caller's source by pointer (so it must outlive the
// call), prepares it, writes the PDF into dir and returns the text that pdfPages extracts, one
// entry per page.
QStringList preparedPages(const QString& xml, BandDataSource* source, QTemporaryDir& dir) {
    Report report;
    report.setTemplate(templateOf(xml));
    report.setDataSource(source);
    return pdfPages(writePdf(report.prepare(), dir));
}

// The text must stand between whitespace or the ends of the page, so "Строка 2" does not match
// inside "Строка 23". It is escaped so that quotes and brackets in it match literally.
bool hasLine(const QString& page, const QString& text) {
    return page.contains(QRegularExpression(
        QStringLiteral("(^|\\s)%1(\\s|$)").arg(QRegularExpression::escape(text))));
}

}  // namespace

// On page 1, 280 mm less title 20, page header 10, column header 10 and footer 20 leaves 220 mm,
// which is 22 rows. Later pages have 240 mm, which is 24 rows: rows 23 to 46, then rows 47 to 50
// with the summary on page 3. Page sums: 1+..+22 = 253, giving 25,3; 23+..+46 = 828, giving 82,8;
// 47+..+50 = 194, giving 19,4.
TEST(ReportLayout, PagesBreakAtTheExactRowWithHeadersAndFootersOnEach) {
    QTemporaryDir dir;
    TableSource source = quantities(50);
    const QStringList pages = preparedPages(kPaged, &source, dir);
    ASSERT_EQ(pages.size(), 3);
    // First and last row of each page; the row after the last is on the next page.
    const int first[] = {1, 23, 47}, last[] = {22, 46, 50};
    const char* const pageSums[] = {"25,3", "82,8", "19,4"};  // 0,1 * (1+..+22) and so on
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        const QString& page = pages[p];
        // The report title prints on the first page only, while the page and column headers print
        // exactly once on every page.
        EXPECT_EQ(page.contains(QStringLiteral("Заголовок отчёта")), p == 0);
        EXPECT_EQ(page.count(QStringLiteral("Шапка страницы")), 1);
        EXPECT_EQ(page.count(QStringLiteral("Колонки")), 1);
        EXPECT_TRUE(hasLine(page, QStringLiteral("Строка %1").arg(first[p])));
        EXPECT_TRUE(hasLine(page, QStringLiteral("Строка %1").arg(last[p])));
        // The rows just outside each page's range must be absent, which pins the break to the
        // exact row rather than merely to the right page.
        EXPECT_FALSE(hasLine(page, QStringLiteral("Строка %1").arg(first[p] - 1)));
        EXPECT_FALSE(hasLine(page, QStringLiteral("Строка %1").arg(last[p] + 1)));
        // [PAGES] already reads 3 on page 1, and the footer's SUM covers only that page's rows.
        EXPECT_TRUE(page.contains(QStringLiteral("Страница %1 из 3, по странице %2")
                                      .arg(p + 1)
                                      .arg(QLatin1String(pageSums[p]))))
            << page.toStdString();
    }
    // The summary's SUM and COUNT run over all 50 rows, not over the last page.
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Итого 127,5 в 50 строках")));
    // Headers stand above the rows, the footer below them.
    const QString& p2 = pages[1];
    // Text order in the extracted page stands for vertical order here.
    EXPECT_LT(p2.indexOf(QStringLiteral("Колонки")), p2.indexOf(QStringLiteral("Строка 23")));
    EXPECT_GT(p2.indexOf(QStringLiteral("Страница 2")), p2.indexOf(QStringLiteral("Строка 46")));
}

// The summary is never alone on a page: when it does not fit under the last row, that row goes
// with it.
TEST(ReportLayout, SummaryThatDoesNotFitTakesTheLastRowAlongAndEmptyDataStillPrints) {
    QTemporaryDir dir;
    // Rows 1 to 22 and 23 to 46 leave no room for the 10 mm summary on page 2. Row 46 therefore
    // moves to page 3 with it, and page 3's footer sums only that row, 4,6.
    TableSource full = quantities(46);  // pages 1 and 2 exactly full
    QStringList pages = preparedPages(kPaged, &full, dir);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(hasLine(pages[1], QStringLiteral("Строка 45")));
    EXPECT_FALSE(hasLine(pages[1], QStringLiteral("Строка 46")));
    EXPECT_TRUE(hasLine(pages[2], QStringLiteral("Строка 46")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Итого 108,1 в 46 строках")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Страница 3 из 3, по странице 4,6")));

    // With no rows there is still one page, with title, summary and footer. SUM gives 0 and COUNT
    // gives 0 over nothing.
    TableSource empty = quantities(0);
    pages = preparedPages(kPaged, &empty, dir);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Заголовок отчёта")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Итого 0 в 0 строках")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Страница 1 из 1")));
}

// A5 landscape is 148 mm tall, and the 10 mm top and 38 mm bottom margins leave 100 mm, ten bands
// of 10. Ромашка takes 4 bands (header, 2 rows, footer) and Василёк 5, so Лютик's header would be
// the tenth. Rows are grouped in the order given, not sorted, and a new group starts where SHOP
// changes.
TEST(ReportLayout, GroupBandsOnAFieldChangeWithSubtotalsAndHeadersKeptWithTheirRows) {
    // 100 mm of bands per page: the third group's header would be the page's last band, so it
    // moves with its first row to the next page.
    const QString xml = QStringLiteral(R"(<report version="1">
      <page paper="A5" orientation="landscape" left="10" top="10" right="10" bottom="38"/>
      <band type="groupHeader" height="10" field='T."SHOP"'><text x="0" y="0" width="80" height="8">Получатель [T."SHOP"]</text></band>
      <band type="masterData" height="10">
        <text x="10" y="0" width="60" height="8">[T."ITEM"]: [T."QTY"]</text>
      </band>
      <band type="groupFooter" height="10" field='T."SHOP"'><text x="0" y="0" width="120" height="8">Итого по [T."SHOP"]: [SUM(T."QTY")] ([COUNT()] поз.)</text></band>
      <band type="reportSummary" height="10"><text x="0" y="0" width="100" height="8">Всего [SUM(T."QTY")]</text></band>
    </report>)");
    // The first QTY is a Decimal of 2,5 and the others are integers, so the sums mix both: Ромашка
    // 2,5+3 = 5,5, and the total 2,5+3+4+1+2+7 = 19,5.
    TableSource source(QStringLiteral("T"),
                       {QStringLiteral("SHOP"), QStringLiteral("ITEM"), QStringLiteral("QTY")},
                       {{"Ромашка", "Батон", Value(Decimal::fromUnits(25000))},
                        {"Ромашка", "Булка", Value(qint64(3))},
                        {"Василёк", "Батон", Value(qint64(4))},
                        {"Василёк", "Кекс", Value(qint64(1))},
                        {"Василёк", "Хлеб", Value(qint64(2))},
                        {"Лютик", "Сушки", Value(qint64(7))}});
    QTemporaryDir dir;
    const QStringList pages = preparedPages(xml, &source, dir);
    ASSERT_EQ(pages.size(), 2);
    const QString all = pages.join(QString());
    const QStringList order = {QStringLiteral("Получатель Ромашка"),
                               QStringLiteral("Батон: 2,5"),
                               QStringLiteral("Булка: 3"),
                               QStringLiteral("Итого по Ромашка: 5,5 (2 поз.)"),
                               QStringLiteral("Получатель Василёк"),
                               QStringLiteral("Кекс: 1"),
                               QStringLiteral("Итого по Василёк: 7 (3 поз.)"),
                               QStringLiteral("Получатель Лютик"),
                               QStringLiteral("Сушки: 7"),
                               QStringLiteral("Итого по Лютик: 7 (1 поз.)"),
                               QStringLiteral("Всего 19,5")};
    // Each text is searched from just after the previous match, so a text that is missing or out
    // of order gives an index not greater than at and fails. Starting at -1 lets the first search
    // begin at 0.
    qsizetype at = -1;
    for (const QString& text : order) {
        const qsizetype next = all.indexOf(text, at + 1);
        EXPECT_GT(next, at) << text.toStdString() << " in order in\n" << all.toStdString();
        at = next;
    }
    // No trace of Лютик on page 1 shows that its header left the page together with its first row.
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Лютик")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Получатель Лютик")));
}

// The template goes through a file so that the error can name its path. An unknown field passes
// loading and fails only in prepare, against the bound source.
TEST(ReportLayout, FieldsTheDataSourceLacksAreErrorsThatNameTheTemplate) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.lrf"));
    writeTemplate(templateOf(QStringLiteral(R"(<report version="1">
      <band type="masterData" height="5"><text x="0" y="0" width="40" height="5">[T."NOPE"]</text></band>
    </report>)")),
                  path);
    TableSource source = quantities(1);
    Report report;
    report.loadFromFile(path);
    report.setDataSource(&source);
    try {
        report.prepare();
        // Reached only when prepare returns instead of throwing.
        ADD_FAILURE() << "prepared";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Шаблон «%1»: Ошибка в выражении [T.\"NOPE\"]: нет поля "
                                           "T.\"NOPE\" в данных отчёта")
                                .arg(path));
    }
}
