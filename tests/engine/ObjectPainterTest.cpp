// The lines a text stands on, measured once while preparing and taken as they are for drawing.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "engine/EngineSupport.h"
#include "engine/ObjectPainter.h"
#include "engine/Report.h"

namespace {

constexpr double kDpi = 100;

// A title that wraps beyond its box, which does not stretch; stretching rows of a wrapping text,
// the same text not wrapping, and turned.
const QString kRows = QStringLiteral(R"(<report version="1">
  <band type="reportTitle" height="6">
    <text x="0" y="0" width="30" height="5" align="right" wrap="true">Лист выпечки на утреннюю смену</text>
  </band>
  <band type="masterData" height="6" stretch="true">
    <text x="0" y="0" width="40" height="6" valign="middle" wrap="true" frame="all">[T."NAME"]</text>
    <text x="40" y="0" width="40" height="6" frame="all">[T."NAME"]</text>
    <text x="80" y="0" width="8" height="6" rotation="90" wrap="true" frame="all">[T."NAME"]</text>
  </band>
</report>)");

const QStringList kNames = {QStringLiteral("Булка"),
                            QStringLiteral("Хлеб зерновой с отрубями и семенами льна, 0,5 кг"),
                            QStringLiteral("Хлеб\nчёрный"),
                            QStringLiteral("Сверхдлинноенаименованиебезединогопробела"),
                            QString(),
                            QStringLiteral("Булка")};

TableSource names() {
    std::vector<std::vector<Value>> rows;
    for (const QString& name : kNames) rows.push_back({name});
    return TableSource(QStringLiteral("T"), {QStringLiteral("NAME")}, rows);
}

PreparedReport prepared(TableSource& source) {
    Report report;
    report.setTemplate(templateOf(kRows));
    report.setDataSource(&source);
    return report.prepare();
}

QImage blankPage(const PreparedReport& report) {
    const QSizeF mm = report.pageSize();
    QImage image(qRound(mm.width() / 25.4 * kDpi), qRound(mm.height() / 25.4 * kDpi),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage drawnPage(const PreparedReport& report, int index) {
    QImage image = blankPage(report);
    QPainter painter(&image);
    scaleToHundredthsOfMm(painter, kDpi, kDpi);
    report.drawPage(painter, index);
    return image;
}

// The page drawn object by object, every text measured afresh.
QImage measuredAfresh(const PreparedReport& report, int index) {
    QImage image = blankPage(report);
    QPainter painter(&image);
    scaleToHundredthsOfMm(painter, kDpi, kDpi);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PlacedObject& item : report.pages()[size_t(index)].items)
        drawObject(painter, report.objects()[size_t(item.object)], report.itemRect(item), item.text,
                   report.font(item.object));
    return image;
}

}  // namespace

// A text wrapping in an object that is not turned has lines; a short one stands on one line of
// the font's height, the others on lines a layout breaks, and each band grows to them.
TEST(TextLines, AreMeasuredForWrappingTextsThatAreNotTurned) {
    TableSource source = names();
    const PreparedReport report = prepared(source);
    const int wrapping = 1, plain = 2, turned = 3;
    const double oneLine =
        measureLines(report.objects()[wrapping], kNames[0], report.font(wrapping)).height;
    EXPECT_GT(oneLine, 0);
    const struct {
        int row;
        bool oneLine;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const QString& name = kNames[c.row];
        const auto lines = report.textLines(wrapping, name);
        ASSERT_TRUE(lines.has_value());
        EXPECT_EQ(lines->oneLine, c.oneLine);
        EXPECT_EQ(lines->height > oneLine, !c.oneLine);
        const TextLines measured =
            measureLines(report.objects()[wrapping], name, report.font(wrapping));
        EXPECT_EQ(lines->oneLine, measured.oneLine);
        EXPECT_DOUBLE_EQ(lines->height, measured.height);
        const PlacedObject& item = report.pages()[0].items[size_t(3 * c.row + wrapping)];
        EXPECT_DOUBLE_EQ(report.itemRect(item).height(), std::max(6.0, neededHeight(*lines)));
        EXPECT_FALSE(report.textLines(plain, name).has_value());
        EXPECT_FALSE(report.textLines(turned, name).has_value());
    }
    EXPECT_FALSE(report.textLines(wrapping, QString()).has_value());
}

// Pages drawn with the lines measured while preparing look as those measured afresh, also from
// saved pages that were never measured.
TEST(TextLines, TakenForDrawingLeaveThePageAsMeasuringAfresh) {
    TableSource source = names();
    const PreparedReport report = prepared(source);
    ASSERT_EQ(report.pageCount(), 1);
    const QImage afresh = measuredAfresh(report, 0);
    EXPECT_NE(afresh, blankPage(report));
    EXPECT_EQ(drawnPage(report, 0), afresh);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.krp"));
    report.save(path);
    const PreparedReport loaded = PreparedReport::load(path);
    EXPECT_EQ(drawnPage(loaded, 0), afresh);  // measures its texts
    EXPECT_EQ(drawnPage(loaded, 0), afresh);  // takes what it measured
}
