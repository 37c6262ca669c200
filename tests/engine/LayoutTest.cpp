// Page breaks, headers and footers on every page, groups and aggregates, checked in the PDF.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "engine/EngineSupport.h"
#include "engine/ObjectPainter.h"
#include "engine/Report.h"
#include "engine/ReportError.h"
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

TableSource quantities(int rows) {
    std::vector<std::vector<Value>> data;
    for (int i = 1; i <= rows; ++i)
        data.push_back({Value(Decimal::fromUnits(i * 1000))});  // 0,1 * i
    return TableSource(QStringLiteral("T"), {QStringLiteral("QTY")}, data);
}

QStringList preparedPages(const QString& xml, BandDataSource* source, QTemporaryDir& dir) {
    Report report;
    report.setTemplate(templateOf(xml));
    report.setDataSource(source);
    return pdfPages(writePdf(report.prepare(), dir));
}

bool hasLine(const QString& page, const QString& text) {
    return page.contains(QRegularExpression(
        QStringLiteral("(^|\\s)%1(\\s|$)").arg(QRegularExpression::escape(text))));
}

}  // namespace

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
        EXPECT_EQ(page.contains(QStringLiteral("Заголовок отчёта")), p == 0);
        EXPECT_EQ(page.count(QStringLiteral("Шапка страницы")), 1);
        EXPECT_EQ(page.count(QStringLiteral("Колонки")), 1);
        EXPECT_TRUE(hasLine(page, QStringLiteral("Строка %1").arg(first[p])));
        EXPECT_TRUE(hasLine(page, QStringLiteral("Строка %1").arg(last[p])));
        EXPECT_FALSE(hasLine(page, QStringLiteral("Строка %1").arg(first[p] - 1)));
        EXPECT_FALSE(hasLine(page, QStringLiteral("Строка %1").arg(last[p] + 1)));
        EXPECT_TRUE(page.contains(QStringLiteral("Страница %1 из 3, по странице %2")
                                      .arg(p + 1)
                                      .arg(QLatin1String(pageSums[p]))))
            << page.toStdString();
    }
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Итого 127,5 в 50 строках")));
    // Headers stand above the rows, the footer below them.
    const QString& p2 = pages[1];
    EXPECT_LT(p2.indexOf(QStringLiteral("Колонки")), p2.indexOf(QStringLiteral("Строка 23")));
    EXPECT_GT(p2.indexOf(QStringLiteral("Страница 2")), p2.indexOf(QStringLiteral("Строка 46")));
}

// The summary is never alone on a page: when it does not fit under the last row, that row goes
// with it.
TEST(ReportLayout, SummaryThatDoesNotFitTakesTheLastRowAlongAndEmptyDataStillPrints) {
    QTemporaryDir dir;
    TableSource full = quantities(46);  // pages 1 and 2 exactly full
    QStringList pages = preparedPages(kPaged, &full, dir);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(hasLine(pages[1], QStringLiteral("Строка 45")));
    EXPECT_FALSE(hasLine(pages[1], QStringLiteral("Строка 46")));
    EXPECT_TRUE(hasLine(pages[2], QStringLiteral("Строка 46")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Итого 108,1 в 46 строках")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Страница 3 из 3, по странице 4,6")));

    TableSource empty = quantities(0);
    pages = preparedPages(kPaged, &empty, dir);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Заголовок отчёта")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Итого 0 в 0 строках")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Страница 1 из 1")));
}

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
    qsizetype at = -1;
    for (const QString& text : order) {
        const qsizetype next = all.indexOf(text, at + 1);
        EXPECT_GT(next, at) << text.toStdString() << " in order in\n" << all.toStdString();
        at = next;
    }
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Лютик")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Получатель Лютик")));
}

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
    EXPECT_EQ(reportErrorOf([&] { report.prepare(); }),
              QStringLiteral("Шаблон «%1»: Ошибка в выражении [T.\"NOPE\"]: нет поля "
                             "T.\"NOPE\" в данных отчёта")
                  .arg(path));
}

namespace {

// Rows of products, one with a name longer than its cell and one with a word longer than it.
TableSource products() {
    return TableSource(
        QStringLiteral("T"), {QStringLiteral("NAME"), QStringLiteral("QTY")},
        {{"Булка", Value(qint64(3))},
         {"Хлеб зерновой с отрубями и семенами льна, нарезка, 0,5 кг", Value(qint64(12))},
         {"Сверхдлинноенаименованиебезединогопробела", Value(qint64(1))},
         {"Сушки", Value(qint64(7))}});
}

// The places of the items made from the object whose template text is `text`, in print order.
std::vector<QRectF> placesOf(const PreparedReport& report, const QString& text) {
    std::vector<QRectF> places;
    for (const PreparedPage& page : report.pages())
        for (const PlacedObject& item : page.items)
            if (report.objects()[size_t(item.object)].text == text)
                places.push_back(report.itemRect(item));
    return places;
}

}  // namespace

// A stretching band grows to the lines of its wrapping texts: the cells of a row keep one height,
// what lies below a grown text moves down, the next row starts under the grown one, and every
// text shows whole.
TEST(ReportLayout, StretchingBandsGrowToTheirTextsAndKeepTheirCellsAligned) {
    const QString xml = QStringLiteral(R"(<report version="1">
      <page paper="A4" orientation="portrait" left="10" top="10" right="10" bottom="10"/>
      <band type="reportTitle" height="12" stretch="true">
        <text x="0" y="0" width="20" height="5">Кому:</text>
        <text x="20" y="0" width="40" height="5" wrap="true">[firm]</text>
        <text x="0" y="6" width="60" height="5">Ниже</text>
      </band>
      <band type="masterData" height="6" stretch="true">
        <text x="0" y="0" width="10" height="6" frame="all">[LINE]</text>
        <text x="10" y="0" width="40" height="6" valign="middle" wrap="true" frame="all">[T."NAME"]</text>
        <text x="50" y="0" width="20" height="6" align="right" valign="middle" frame="all">[T."QTY"]</text>
        <line x="0" y="6" width="70" height="0"/>
      </band>
    </report>)");
    TableSource source = products();
    Report report;
    report.setTemplate(templateOf(xml));
    report.setDataSource(&source);
    report.setVariableCallback([](const QString& name, Value& value) {
        if (name == QLatin1String("firm"))
            value = QStringLiteral("ООО «Пекарня Колосок», г. Омск, ул. Красный Путь, д. 12");
    });
    const PreparedReport prepared = report.prepare();

    const auto firm = placesOf(prepared, QStringLiteral("[firm]"));
    const auto label = placesOf(prepared, QStringLiteral("Кому:"));
    const auto below = placesOf(prepared, QStringLiteral("Ниже"));
    ASSERT_EQ(firm.size(), 1u);
    const double grown = firm[0].height() - 5;
    EXPECT_GT(grown, 3);
    EXPECT_DOUBLE_EQ(label[0].top(), 10);
    EXPECT_DOUBLE_EQ(below[0].top(), 16 + grown);

    const auto numbers = placesOf(prepared, QStringLiteral("[LINE]"));
    const auto names = placesOf(prepared, QStringLiteral("[T.\"NAME\"]"));
    const auto quantities = placesOf(prepared, QStringLiteral("[T.\"QTY\"]"));
    const auto lines = placesOf(prepared, QString());
    ASSERT_EQ(names.size(), 4u);
    EXPECT_DOUBLE_EQ(numbers[0].top(), 22 + grown);  // under the title that grew
    for (size_t row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const bool wraps = row == 1 || row == 2;
        EXPECT_EQ(names[row].height() > 6, wraps);
        EXPECT_EQ(numbers[row], QRectF(10, names[row].top(), 10, names[row].height()));
        EXPECT_EQ(quantities[row], QRectF(60, names[row].top(), 20, names[row].height()));
        EXPECT_DOUBLE_EQ(lines[row].top(), names[row].bottom());
        EXPECT_DOUBLE_EQ(lines[row].height(), 0);
        if (row > 0) {
            EXPECT_DOUBLE_EQ(names[row].top(), names[row - 1].bottom());
        }
    }
    for (const PlacedObject& item : prepared.pages()[0].items) {
        if (item.text.isEmpty()) continue;
        const ReportObject& o = prepared.objects()[size_t(item.object)];
        const QRectF area = textArea(o, prepared.itemRect(item)).adjusted(-0.01, -0.01, 0.01, 0.01);
        EXPECT_TRUE(area.contains(
            textBounds(o, prepared.itemRect(item), item.text, prepared.font(item.object))))
            << item.text.toStdString();
    }
}

// A group that runs on to the next page repeats its header there, marked as continued and with
// the aggregates of the whole group; its footer is never alone at the top of a page.
TEST(ReportLayout, AGroupRunningOnRepeatsItsHeaderAndKeepsItsFooterWithARow) {
    // 100 mm of bands per page: the column and group headers and eight rows fill the first.
    const QString xml = QStringLiteral(R"(<report version="1">
      <page paper="A5" orientation="landscape" left="10" top="10" right="10" bottom="38"/>
      <band type="columnHeader" height="10"><text x="0" y="0" width="80" height="8">Колонки</text></band>
      <band type="groupHeader" height="10" field='T."SHOP"' repeat="true"><text x="0" y="0" width="150" height="8">Получатель [T."SHOP"][IF(CONTINUED, ' (продолжение)', '')], [COUNT()] поз.</text></band>
      <band type="masterData" height="10"><text x="10" y="0" width="60" height="8">Строка [LINE]</text></band>
      <band type="groupFooter" height="10" field='T."SHOP"'><text x="0" y="0" width="120" height="8">Итого по [T."SHOP"]: [SUM(T."QTY")]</text></band>
      <band type="reportSummary" height="10"><text x="0" y="0" width="100" height="8">Всего [SUM(T."QTY")]</text></band>
    </report>)");
    std::vector<std::vector<Value>> rows;
    for (int i = 0; i < 16; ++i) rows.push_back({"Ромашка", Value(qint64(1))});
    rows.push_back({"Лютик", Value(qint64(5))});
    TableSource source(QStringLiteral("T"), {QStringLiteral("SHOP"), QStringLiteral("QTY")}, rows);
    QTemporaryDir dir;

    QStringList pages = preparedPages(xml, &source, dir);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Получатель Ромашка, 16 поз.")));
    EXPECT_TRUE(hasLine(pages[0], QStringLiteral("Строка 8")));
    // Rows 9 to 15 fill the second page under the repeated header; the last row goes on with the
    // footer it is kept with.
    for (int p : {1, 2}) {
        EXPECT_EQ(pages[p].count(QStringLiteral("Колонки")), 1);
        EXPECT_LT(pages[p].indexOf(QStringLiteral("Колонки")),
                  pages[p].indexOf(QStringLiteral("Получатель Ромашка (продолжение), 16 поз.")))
            << pages[p].toStdString();
    }
    EXPECT_TRUE(hasLine(pages[1], QStringLiteral("Строка 15")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("Итого")));
    EXPECT_TRUE(hasLine(pages[2], QStringLiteral("Строка 16")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Итого по Ромашка: 16")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Получатель Лютик, 1 поз.")));
    EXPECT_EQ(pages.join(QString()).count(QStringLiteral("продолжение")), 2);
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Всего 21")));

    // Without repeat the header prints once.
    QString once = xml;
    once.replace(QStringLiteral(" repeat=\"true\""), QString());
    pages = preparedPages(once, &source, dir);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages.join(QString()).count(QStringLiteral("Получатель Ромашка")), 1);
}

// The column footer stands under the last row of every page that has rows and totals that page;
// on the last page it comes before the summary.
TEST(ReportLayout, AColumnFooterTotalsEachPageUnderItsLastRow) {
    const QString xml = QStringLiteral(R"(<report version="1">
      <page paper="A4" orientation="portrait" left="10" top="10" right="10" bottom="7"/>
      <band type="columnHeader" height="10"><text x="0" y="0" width="100" height="8">Колонки</text></band>
      <band type="masterData" height="10"><text x="0" y="0" width="40" height="8">Строка [LINE]</text></band>
      <band type="columnFooter" height="10"><text x="0" y="0" width="150" height="8">Итого по странице [SUM(T."QTY")] в [COUNT()] строках</text></band>
      <band type="reportSummary" height="10"><text x="0" y="0" width="150" height="8">Всего [SUM(T."QTY")]</text></band>
      <band type="pageFooter" height="10"><text x="0" y="0" width="100" height="8">Страница [PAGE]</text></band>
    </report>)");
    QTemporaryDir dir;
    // 280 mm of bands: the headers, the page and column footers leave room for 25 rows.
    TableSource source = quantities(30);
    const QStringList pages = preparedPages(xml, &source, dir);
    ASSERT_EQ(pages.size(), 2);
    const QString first = QStringLiteral("Итого по странице 32,5 в 25 строках");
    EXPECT_TRUE(pages[0].contains(first)) << pages[0].toStdString();
    EXPECT_LT(pages[0].indexOf(QStringLiteral("Строка 25")), pages[0].indexOf(first));
    EXPECT_LT(pages[0].indexOf(first), pages[0].indexOf(QStringLiteral("Страница 1")));
    const QString second = QStringLiteral("Итого по странице 14 в 5 строках");
    EXPECT_LT(pages[1].indexOf(QStringLiteral("Строка 30")), pages[1].indexOf(second));
    EXPECT_LT(pages[1].indexOf(second), pages[1].indexOf(QStringLiteral("Всего 46,5")));

    TableSource empty = quantities(0);
    const QStringList none = preparedPages(xml, &empty, dir);
    ASSERT_EQ(none.size(), 1);
    EXPECT_FALSE(none[0].contains(QStringLiteral("Итого по странице")));
    EXPECT_TRUE(none[0].contains(QStringLiteral("Всего 0")));
}

// A template may name the fields of a further source: they read its first row, nothing while it
// has none.
TEST(ReportLayout, FieldsOfAFurtherSourceReadItsFirstRow) {
    const QString xml = QStringLiteral(R"(<report version="1">
      <band type="reportTitle" height="10"><text x="0" y="0" width="150" height="8">Транспорт [Z."CAR"], смена [Z."SHIFT"]</text></band>
      <band type="masterData" height="10"><text x="0" y="0" width="40" height="8">[T."QTY"]</text></band>
    </report>)");
    TableSource source = quantities(2);
    TableSource orders(QStringLiteral("Z"), {QStringLiteral("CAR"), QStringLiteral("SHIFT")},
                       {{"Газель", Value(qint64(2))}, {"Камаз", Value(qint64(3))}});
    TableSource none(QStringLiteral("Z"), {QStringLiteral("CAR"), QStringLiteral("SHIFT")}, {});
    Report report;
    report.setTemplate(templateOf(xml));
    report.setDataSource(&source);
    QTemporaryDir dir;
    report.setFieldSources({&orders});
    EXPECT_TRUE(pdfText(writePdf(report.prepare(), dir))
                    .contains(QStringLiteral("Транспорт Газель, смена 2")));
    report.setFieldSources({&none});
    EXPECT_TRUE(
        pdfText(writePdf(report.prepare(), dir)).contains(QStringLiteral("Транспорт , смена")));
    report.setFieldSources({});
    EXPECT_EQ(reportErrorOf([&] { report.prepare(); }),
              QStringLiteral("Ошибка в выражении [Z.\"CAR\"]: нет поля Z.\"CAR\" в данных отчёта"));
}

// A stretching text that depends on the page count is measured with the count it prints.
TEST(ReportLayout, AStretchingTextThatNamesThePageCountGetsTheRoomItPrintsIn) {
    const QString xml = QStringLiteral(R"(<report version="1">
      <band type="masterData" height="10" stretch="true">
        <text x="0" y="0" width="40" height="10" wrap="true" frame="all">[IF(PAGES - 1, 'Строка одного листа из нескольких листов отчёта о выпечке за смену', 'Строка')]</text>
      </band>
    </report>)");
    TableSource source = quantities(30);  // 27 rows of 10 mm to a page
    Report report;
    report.setTemplate(templateOf(xml));
    report.setDataSource(&source);
    const PreparedReport prepared = report.prepare();
    ASSERT_EQ(prepared.pageCount(), 2);
    for (const PreparedPage& page : prepared.pages())
        for (const PlacedObject& item : page.items) {
            const ReportObject& o = prepared.objects()[size_t(item.object)];
            EXPECT_NE(item.text, QStringLiteral("Строка"));
            EXPECT_TRUE(textArea(o, prepared.itemRect(item))
                            .adjusted(-0.01, -0.01, 0.01, 0.01)
                            .contains(textBounds(o, prepared.itemRect(item), item.text,
                                                 prepared.font(item.object))));
        }
}
