#include "engine/ObjectPainter.h"

#include <QPainter>

namespace {

constexpr double kUnit = 100;         // drawing units per millimetre
constexpr double kTextPadding = 0.5;  // mm between a text and the sides of its box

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

void drawText(QPainter& painter, const ReportObject& o, const QRectF& r, const QString& text) {
    const int flags = int(o.align) | (o.wrap ? Qt::TextWordWrap : 0);
    const double pad = kTextPadding * kUnit;
    painter.setPen(Qt::black);
    if (o.rotation == 90) {
        painter.save();
        painter.translate(r.bottomLeft());
        painter.rotate(-90);
        painter.drawText(QRectF(0, 0, r.height(), r.width()).adjusted(pad, 0, -pad, 0), flags,
                         text);
        painter.restore();
    } else {
        painter.drawText(r.adjusted(pad, 0, -pad, 0), flags, text);
    }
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
                const QFont& font, const QColor& highlight) {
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
            if (!text.isEmpty()) {
                painter.setFont(font);
                drawText(painter, o, r, text);
            }
            drawFrame(painter, o, r);
            break;
    }
}

void scaleToHundredthsOfMm(QPainter& painter, double dpiX, double dpiY) {
    painter.scale(dpiX / 25.4 / kUnit, dpiY / 25.4 / kUnit);
}
