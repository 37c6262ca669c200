/*
 * Holds a laid-out report: the template's objects flattened band after band, and pages of placed
 * items, each naming an object by index with a top in mm and its resolved text. drawPage paints
 * one page in hundredths of a millimetre. render and writePdf reach that scale through
 * scaleToHundredthsOfMm. Fonts are built once per object on first use. save and load stream the
 * title, the template XML and the pages in a versioned binary layout, and load rejects a file
 * whose counts, object indices or trailing bytes do not fit.
 */
#include "reports/engine/PreparedReport.h"

#include <QDataStream>
#include <QFile>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "reports/engine/ReportError.h"

namespace {

// Millimetres times 100, so one unit is 0.01 mm: 12.5 mm becomes 1250 units.
constexpr double kUnit = 100;           // drawing units per millimetre
constexpr double kTextPadding = 0.5;    // mm between a text and the sides of its box
constexpr quint32 kMagic = 0x4b525052;  // "KRPR"
// load rejects a file carrying any other version number.
constexpr quint16 kFileVersion = 1;

QRectF units(const QRectF& mm) {
    return QRectF(mm.x() * kUnit, mm.y() * kUnit, mm.width() * kUnit, mm.height() * kUnit);
}

// The line width in mm becomes units. Square caps reach half the width past each end, so framed
// sides meet at the corners.
QPen pen(const ReportObject& o) {
    QPen p(Qt::black, o.lineWidth * kUnit);
    p.setCapStyle(Qt::SquareCap);
    return p;
}

// FrameAll, matched exactly, draws one rectangle; any other mask draws just its chosen sides.
// Without a frame the pen is left as it was.
void drawFrame(QPainter& painter, const ReportObject& o, const QRectF& r) {
    if (!o.frame) return;
    painter.setPen(pen(o));
    if (o.frame == FrameAll) {
        // drawRect would fill with whatever brush was left set, so the brush is cleared first.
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
    // Rotation 90 reads bottom to top: the origin moves to the box's bottom left and the rotated
    // box swaps width and height, so the padding falls at the line's two ends. Any other rotation
    // draws horizontally.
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

[[noreturn]] void notAReport(const QString& path) {
    throw ReportError(QStringLiteral("Файл «%1» не является сохранённым отчётом").arg(path));
}

}  // namespace

void scaleToHundredthsOfMm(QPainter& painter, double dpiX, double dpiY) {
    painter.scale(dpiX / 25.4 / kUnit, dpiY / 25.4 / kUnit);
}

// An item's object index counts across all bands in template order; load rebuilds through this
// constructor, so saved indices meet the same order.
PreparedReport::PreparedReport(Template t, QString title)
    : template_(std::move(t)), title_(std::move(title)) {
    for (const Band& b : template_.bands)
        objects_.insert(objects_.end(), b.objects.begin(), b.objects.end());
}

// The page's left margin is added to x; y is the item's top plus the object's own offset, all in
// mm.
QRectF PreparedReport::itemRect(const PlacedObject& item) const {
    const ReportObject& o = objects_[size_t(item.object)];
    return QRectF(template_.page.left + o.x, item.top + o.y, o.width, o.height);
}

// The first call builds a font for every object. Points become units by size * 25.4 / 72 * 100, so
// 10 pt gives a pixel size of 353, never below 1. Hinting is off because these pixels are
// hundredths of a millimetre. The cache is filled once and never grows after, so the returned
// references stay valid.
const QFont& PreparedReport::font(int object) const {
    if (fonts_.empty()) {
        fonts_.reserve(objects_.size());
        for (const ReportObject& o : objects_) {
            QFont f(o.font);
            f.setPixelSize(qMax(1, qRound(o.size * 25.4 / 72 * kUnit)));
            f.setBold(o.bold);
            f.setItalic(o.italic);
            f.setHintingPreference(QFont::PreferNoHinting);
            fonts_.push_back(f);
        }
    }
    return fonts_[size_t(object)];
}

void PreparedReport::drawPage(QPainter& painter, int index, const PlacedObject* highlight) const {
    // A page index out of range draws nothing; save and restore leave the caller's painter as it
    // was.
    if (index < 0 || index >= pageCount()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Holds the address of the last cached font set, so a run of texts sharing an object's font
    // skips setFont.
    const QFont* current = nullptr;
    for (const PlacedObject& item : pages_[size_t(index)].items) {
        const ReportObject& o = objects_[size_t(item.object)];
        const QRectF r = units(itemRect(item));
        switch (o.kind) {
            case ObjectKind::Line:
                painter.setPen(pen(o));
                // A line runs from its box's top left to its bottom right, so a zero height draws
                // it horizontal.
                painter.drawLine(r.topLeft(), r.bottomRight());
                break;
            case ObjectKind::Rect:
                if (o.fill.isValid()) painter.fillRect(r, o.fill);
                drawFrame(painter, o, r);
                break;
            case ObjectKind::Text:
                if (o.fill.isValid()) painter.fillRect(r, o.fill);
                // The highlight is matched by address, so it must point into this page's own
                // items; it lies over the fill and under the text.
                if (&item == highlight) painter.fillRect(r, QColor(255, 230, 0, 160));
                // An empty text skips the font and the text, but its frame is still drawn.
                if (!item.text.isEmpty()) {
                    const QFont& f = font(item.object);
                    if (current != &f) painter.setFont(f);
                    current = &f;
                    drawText(painter, o, r, item.text);
                }
                drawFrame(painter, o, r);
                break;
        }
    }
    painter.restore();
}

// The paper comes from the template, with no device margins, because the template's margins are
// already part of the object positions. Pages print in the order given, and a repeated index
// prints again.
void PreparedReport::render(QPagedPaintDevice& device, const std::vector<int>& pages) const {
    const QPageLayout layout(QPageSize(paperSize(page().paper), QPageSize::Millimeter),
                             page().landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(), QPageLayout::Millimeter);
    device.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("Печать «%1» не началась").arg(title_));
    scaleToHundredthsOfMm(painter, device.logicalDpiX(), device.logicalDpiY());
    bool first = true;
    for (int index : pages) {
        // A new page is only started between pages; on failure the painter is ended before the
        // throw, so the device is not left open.
        if (!first && !device.newPage()) {
            painter.end();
            throw ReportError(QStringLiteral("Печать «%1» прервана").arg(title_));
        }
        first = false;
        drawPage(painter, index);
    }
    if (!painter.end()) throw ReportError(QStringLiteral("Печать «%1» не завершена").arg(title_));
}

void PreparedReport::writePdf(const QString& path) const {
    {
        // The probe gives the file's own error text for a path that cannot be written, rather than
        // the general failure from render.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw ReportError(
                QStringLiteral("Файл «%1» не записан: %2").arg(path, probe.errorString()));
    }
    QPdfWriter writer(path);
    writer.setTitle(title_);
    writer.setCreator(QStringLiteral("Korvel"));
    std::vector<int> all;
    for (int i = 0; i < pageCount(); ++i) all.push_back(i);
    render(writer, all);
}

void PreparedReport::save(const QString& path) const {
    // QSaveFile replaces the target only on commit, so a failed write keeps the old file. The
    // layout is magic, version, title, template XML, page count, then an item count per page and
    // the object index, top and text of each item.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        QDataStream out(&file);
        out.setVersion(QDataStream::Qt_6_0);
        out << kMagic << kFileVersion << title_ << templateXml(template_) << quint32(pages_.size());
        for (const PreparedPage& p : pages_) {
            out << quint32(p.items.size());
            for (const PlacedObject& item : p.items)
                out << qint32(item.object) << item.top << item.text;
        }
        // A stream error or a failed commit falls through to the throw.
        if (out.status() == QDataStream::Ok && file.commit()) return;
    }
    throw ReportError(QStringLiteral("Файл «%1» не записан: %2").arg(path, file.errorString()));
}

PreparedReport PreparedReport::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("Файл «%1» не читается: %2").arg(path, file.errorString()));
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    QString title;
    QByteArray xml;
    in >> magic >> version;
    // The magic is checked before the version, so a foreign file is reported as no report rather
    // than as an unknown version.
    if (magic != kMagic) notAReport(path);
    if (version != kFileVersion)
        throw ReportError(
            QStringLiteral("Файл «%1» сохранён в неизвестной версии %2").arg(path).arg(version));
    in >> title >> xml;
    if (in.status() != QDataStream::Ok) notAReport(path);
    // The template comes from the saved XML, so the object indices meet the same flattened order
    // they were saved with.
    PreparedReport report(parseTemplate(xml, path), title);
    quint32 pageCount = 0;
    in >> pageCount;
    // Every page and item takes bytes of the file: counts beyond them are corrupt.
    const auto bounded = [&](quint32 count) {
        // With 200 bytes left, a count of 1000 is rejected here, before resize allocates for it.
        if (in.status() != QDataStream::Ok || count > file.bytesAvailable()) notAReport(path);
    };
    bounded(pageCount);
    report.pages_.resize(pageCount);
    for (PreparedPage& p : report.pages_) {
        quint32 items = 0;
        in >> items;
        bounded(items);
        p.items.resize(items);
        for (PlacedObject& item : p.items) {
            qint32 object = 0;
            in >> object >> item.top >> item.text;
            // An index outside the flattened objects would read past objects_ in itemRect and
            // drawPage.
            if (in.status() != QDataStream::Ok || object < 0 ||
                size_t(object) >= report.objects_.size())
                notAReport(path);
            item.object = object;
        }
    }
    // Bytes left after the last item mean the file is not exactly one saved report.
    if (!in.atEnd()) notAReport(path);
    return report;
}
