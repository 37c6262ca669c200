#include "engine/ObjectPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kUnit = 100;         // drawing units per millimetre
constexpr double kTextPadding = 0.5;  // mm between a text and the sides of its box
constexpr double kTextMargin = 0.75;  // mm a text that needs more height keeps above and below

QRectF units(const QRectF& mm) {
    return QRectF(mm.x() * kUnit, mm.y() * kUnit, mm.width() * kUnit, mm.height() * kUnit);
}

QPen pen(const ReportObject& o) {
    QPen p(Qt::black, o.lineWidth * kUnit);
    p.setCapStyle(Qt::SquareCap);
    return p;
}

void drawFrame(QPainter& painter, const ReportObject& o, const QRectF& r) {
    if (!o.frame) return;
    painter.setPen(pen(o));
    if (o.frame == FrameAll) {
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        return;
    }
    if (o.frame & FrameLeft) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (o.frame & FrameTop) painter.drawLine(r.topLeft(), r.topRight());
    if (o.frame & FrameRight) painter.drawLine(r.topRight(), r.bottomRight());
    if (o.frame & FrameBottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
}

// A text object's box seen along its text: where the text starts and turns, how long its lines
// may be and the room across them (drawing units).
struct TextFrame {
    QTransform toPage;
    double length = 0;
    double depth = 0;
};

TextFrame textFrame(const ReportObject& o, const QRectF& r) {
    TextFrame f;
    if (o.rotation == 90) {
        f.toPage.translate(r.left(), r.bottom());
        f.toPage.rotate(-90);
        f.length = r.height();
        f.depth = r.width();
    } else {
        f.toPage.translate(r.left(), r.top());
        f.length = r.width();
        f.depth = r.height();
    }
    return f;
}

// Lays the text out in lines no longer than `width`, from (0, 0) down; returns their height.
double layOut(QTextLayout& layout, const ReportObject& o, double width) {
    QTextOption option(o.align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(o.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 0.0));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// The text with its line ends as the layout takes them.
QString layoutText(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return t;
}

// Whether the text stands on one line no longer than `width` (drawing units) without being laid
// out: it has no line end and its glyphs together are no wider.
bool fitsOnOneLine(const QString& text, const QFont& font, double width) {
    return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
           QFontMetricsF(font).horizontalAdvance(text) <= width;
}

// The height of one line of the font as a layout gives it.
double lineHeight(const QFont& font) {
    const QFontMetricsF metrics(font);
    return std::ceil(metrics.ascent() + metrics.descent());
}

// How far down the lines start in the room across them.
double linesTop(const ReportObject& o, double depth, double height) {
    if (o.align & Qt::AlignBottom) return depth - height;
    if (o.align & Qt::AlignVCenter) return (depth - height) / 2;
    return 0;
}

// The rectangle the laid out lines cover.
QRectF linesRect(const QTextLayout& layout) {
    QRectF lines;
    for (int i = 0; i < layout.lineCount(); ++i) lines |= layout.lineAt(i).naturalTextRect();
    return lines;
}

// How long the lines of a text object that is not turned may be in a box `width` mm wide (drawing
// units).
double lineLength(double width) { return width * kUnit - 2 * kTextPadding * kUnit; }

// Whether the painter lays the text out alone (the same way as a layout, and faster): a text that
// is not turned and either does not wrap or stands on one line.
bool drawnWithoutLayout(const ReportObject& o, const QRectF& box, const QString& text,
                        const QFont& font, const std::optional<TextLines>& lines) {
    if (o.rotation != 0) return false;
    if (!o.wrap) return true;
    return lines ? lines->oneLine : fitsOnOneLine(text, font, lineLength(box.width()));
}

void drawText(QPainter& painter, const ReportObject& o, const QRectF& box, const QString& text,
              const QFont& font, const std::optional<TextLines>& lines) {
    const double pad = kTextPadding * kUnit;
    const QRectF r = units(box);
    if (drawnWithoutLayout(o, box, text, font, lines)) {
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(r.adjusted(pad, 0, -pad, 0), int(o.align), text);
        return;
    }
    const TextFrame f = textFrame(o, r);
    QTextLayout layout(layoutText(text), font);
    const QPointF start(pad, linesTop(o, f.depth, layOut(layout, o, f.length - 2 * pad)));
    const QRectF area(pad, 0, f.length - 2 * pad, f.depth);
    // Only a text that reaches beyond its box is clipped: a clip costs much on paper.
    const bool clip = !area.contains(linesRect(layout).translated(start));
    painter.setPen(Qt::black);
    if (o.rotation == 0 && !clip) {
        layout.draw(&painter, r.topLeft() + start);
        return;
    }
    painter.save();
    painter.setTransform(f.toPage, true);
    if (clip) painter.setClipRect(area, Qt::IntersectClip);
    layout.draw(&painter, start);
    painter.restore();
}

}  // namespace

QFont objectFont(const ReportObject& o) {
    QFont f(o.font);
    f.setPixelSize(qMax(1, qRound(o.size * 25.4 / 72 * kUnit)));
    f.setBold(o.bold);
    f.setItalic(o.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void drawObject(QPainter& painter, const ReportObject& o, const QRectF& box, const QString& text,
                const QFont& font, const QColor& highlight, const std::optional<TextLines>& lines) {
    const QRectF r = units(box);
    switch (o.kind) {
        case ObjectKind::Line:
            painter.setPen(pen(o));
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ObjectKind::Rect:
            if (o.fill.isValid()) painter.fillRect(r, o.fill);
            drawFrame(painter, o, r);
            break;
        case ObjectKind::Text:
            if (o.fill.isValid()) painter.fillRect(r, o.fill);
            if (highlight.isValid()) painter.fillRect(r, highlight);
            if (!text.isEmpty()) drawText(painter, o, box, text, font, lines);
            drawFrame(painter, o, r);
            break;
    }
}

TextLines measureLines(const ReportObject& o, const QString& text, const QFont& font) {
    const double width = lineLength(o.width);
    if (fitsOnOneLine(text, font, width)) return {true, lineHeight(font)};
    QTextLayout layout(layoutText(text), font);
    return {false, layOut(layout, o, width)};
}

double neededHeight(const TextLines& lines) { return lines.height / kUnit + 2 * kTextMargin; }

QRectF textBounds(const ReportObject& o, const QRectF& box, const QString& text,
                  const QFont& font) {
    if (text.isEmpty()) return {};
    const double pad = kTextPadding * kUnit;
    const TextFrame f = textFrame(o, units(box));
    QTextLayout layout(layoutText(text), font);
    const double height = layOut(layout, o, f.length - 2 * pad);
    const QRectF r =
        f.toPage.mapRect(linesRect(layout).translated(pad, linesTop(o, f.depth, height)));
    return QRectF(r.x() / kUnit, r.y() / kUnit, r.width() / kUnit, r.height() / kUnit);
}

QRectF textArea(const ReportObject& o, const QRectF& box) {
    return o.rotation == 90 ? box.adjusted(0, kTextPadding, 0, -kTextPadding)
                            : box.adjusted(kTextPadding, 0, -kTextPadding, 0);
}

void scaleToHundredthsOfMm(QPainter& painter, double dpiX, double dpiY) {
    painter.scale(dpiX / 25.4 / kUnit, dpiY / 25.4 / kUnit);
}
