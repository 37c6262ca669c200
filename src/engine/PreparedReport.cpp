/*
 * Holds the pages of a prepared report: the template, its objects flattened band by band, and for
 * each page the items that point into that list. Fonts and measured text lines are cached on first
 * use in mutable members, so drawing and preparing share one measurement of each text. Pages are
 * drawn with drawObject in hundredths of a millimetre. render sends them to a printer or PDF
 * writer, and writePdf builds the PDF in memory before writing it. save and load use a stream
 * format: magic, version, title, template XML, then pages and their items. load checks every count
 * against the bytes left and against ReportBounds before it allocates anything.
 */
#include "engine/PreparedReport.h"

#include <QBuffer>
#include <QDataStream>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QtEndian>
#include <cmath>

#include "data/WholeFile.h"
#include "engine/ObjectPainter.h"
#include "engine/ReportBounds.h"
#include "engine/ReportError.h"

namespace {

constexpr quint32 kMagic = 0x4b525052;  // "KRPR"
// Version 1 items lack the shift and growth, and load leaves both at 0 for them.
constexpr quint16 kFileVersion = 2;     // 2: items keep how a stretched band moved them
// Used as the read limit on load and as the size cap on save.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
// The fewest bytes a page and an item take: the item count; the object, the top and a text, and
// from version 2 the shift and the growth.
constexpr qint64 kPageBytes = 4;
// The object index, the top as a double and a text that counts only its 4-byte length prefix, the
// least an empty text takes.
constexpr qint64 kItemBytes = 4 + 8 + 4;
constexpr qint64 kStretchBytes = 8 + 8;
// Its alpha of 160 lets the object's own fill show through the highlight.
const QColor kHighlight(255, 230, 0, 160);

[[noreturn]] void notAReport(const QString& path) {
    throw ReportError(QStringLiteral("Файл «%1» не является сохранённым отчётом").arg(path));
}

[[noreturn]] void notWritten(const QString& path, const QString& reason) {
    throw ReportError(QStringLiteral("Файл «%1» не записан: %2").arg(path, reason));
}

// Reads a text of at most `maxLength` characters; false for a longer one, refused by the length
// it claims before anything is read for it.
bool readText(QDataStream& in, qsizetype maxLength, QString& text) {
    // peek leaves the stream where it was, so the stream still reads the length prefix itself. The
    // prefix counts UTF-16 bytes, two per character, and 0xffffffff marks a null string.
    const QByteArray head = in.device()->peek(sizeof(quint32));
    if (head.size() != sizeof(quint32)) return false;
    const quint32 bytes = qFromBigEndian<quint32>(head.constData());
    if (bytes != 0xffffffff && bytes > quint32(2 * maxLength)) return false;
    in >> text;
    return in.status() == QDataStream::Ok;
}

}  // namespace

PreparedReport::PreparedReport(Template t, QString title)
    : template_(std::move(t)), title_(std::move(title)) {
    // PlacedObject::object indexes this flat list, so items depend on the bands and objects
    // keeping this order.
    for (const Band& b : template_.bands)
        objects_.insert(objects_.end(), b.objects.begin(), b.objects.end());
}

QRectF PreparedReport::itemRect(const PlacedObject& item) const {
    const ReportObject& o = objects_[size_t(item.object)];
    // Bands start at the left margin. The object's offset is added to its band's top, and a
    // stretched band adds the shift down and the growth in height.
    return QRectF(template_.page.left + o.x, item.top + o.y + item.shift, o.width,
                  o.height + item.grow);
}

const QFont& PreparedReport::font(int object) const {
    // Every object's font is built on the first call at once; `object` must be a valid index.
    if (fonts_.empty()) {
        fonts_.reserve(objects_.size());
        for (const ReportObject& o : objects_) fonts_.push_back(objectFont(o));
    }
    return fonts_[size_t(object)];
}

std::optional<TextLines> PreparedReport::textLines(int object, const QString& text) const {
    const ReportObject& o = objects_[size_t(object)];
    // Other objects get nullopt and drawObject measures for itself.
    if (o.kind != ObjectKind::Text || !o.wrap || o.rotation != 0 || text.isEmpty()) return {};
    const std::pair<int, QString> key(object, text);
    // Keyed by object and text, so a text repeated on many pages is measured once.
    if (const auto it = lines_.constFind(key); it != lines_.cend()) return *it;
    return *lines_.insert(key, measureLines(o, text, font(object)));
}

void PreparedReport::drawPage(QPainter& painter, int index, const PlacedObject* highlight) const {
    if (index < 0 || index >= pageCount()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The highlight is matched by address, so it must point into this report's pages.
    for (const PlacedObject& item : pages_[size_t(index)].items)
        drawObject(painter, objects_[size_t(item.object)], itemRect(item), item.text,
                   font(item.object), &item == highlight ? kHighlight : QColor(),
                   textLines(item.object, item.text));
    painter.restore();
}

void PreparedReport::render(QPagedPaintDevice& device, const std::vector<int>& pages) const {
    // The page has no margins: objects are placed from the paper's corner, and itemRect already
    // adds the template's margin.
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
        // Every page but the first needs a new page first; the painter is ended before the error
        // so the device is not left painting.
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
    // Drawn in memory first, so that the file is replaced as a whole or not at all.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The writer exists only inside this block, so it is gone before the buffer's bytes are
        // taken.
        QPdfWriter writer(&pdf);
        writer.setTitle(title_);
        writer.setCreator(QStringLiteral("Korvel"));
        std::vector<int> all;
        for (int i = 0; i < pageCount(); ++i) all.push_back(i);
        render(writer, all);
    }
    // writeWholeFile gives an empty text on success, else the reason.
    const QString failure = writeWholeFile(path, pdf.data());
    if (!failure.isEmpty()) notWritten(path, failure);
}

void PreparedReport::save(const QString& path) const {
    // Nothing is saved that loading would refuse.
    try {
        // Bound errors come back under the file's name, like a write failure.
        checkBounds();
    } catch (const ReportError& e) {
        notWritten(path, e.text());
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    // The template goes in as XML, so a saved report loads without its template file.
    out << kMagic << kFileVersion << title_ << templateXml(template_) << quint32(pages_.size());
    for (const PreparedPage& p : pages_) {
        out << quint32(p.items.size());
        for (const PlacedObject& item : p.items)
            out << qint32(item.object) << item.top << item.text << item.shift << item.grow;
    }
    if (bytes.size() > kMaxFileSize) notWritten(path, QStringLiteral("отчёт слишком велик"));
    // A stream that failed is reported as too large.
    const QString failure = out.status() == QDataStream::Ok ? writeWholeFile(path, bytes)
                                                            : QStringLiteral("отчёт слишком велик");
    if (!failure.isEmpty()) notWritten(path, failure);
}

PreparedReport PreparedReport::load(const QString& path) {
    const FileBytes file = readWholeFile(path, kMaxFileSize);
    if (!file.failure.isEmpty())
        throw ReportError(QStringLiteral("Файл «%1» не читается: %2").arg(path, file.failure));
    QDataStream in(file.bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    QString title;
    QByteArray xml;
    in >> magic >> version;
    if (magic != kMagic) notAReport(path);
    // Version 0 and versions newer than this code are refused with the number found.
    if (version < 1 || version > kFileVersion)
        throw ReportError(
            QStringLiteral("Файл «%1» сохранён в неизвестной версии %2").arg(path).arg(version));
    if (!readText(in, ReportBounds::kMaxTitleLength, title)) notAReport(path);
    in >> xml;
    if (in.status() != QDataStream::Ok) notAReport(path);
    // The template comes from the file itself, so object indices are checked against its objects.
    PreparedReport report(parseTemplate(xml, path), title);
    quint32 pageCount = 0;
    in >> pageCount;
    // Every page and item takes bytes of the file: counts beyond what is left are corrupt, and
    // are refused before anything is reserved for them, as are counts beyond the report bounds.
    ReportTally tally(QStringLiteral("Файл «%1»").arg(path));
    // The division avoids overflow: with 100 bytes left and 32 per version 2 item, 3 items pass
    // and 4 are refused.
    const auto bounded = [&](quint32 count, qint64 bytesEach) {
        const qint64 left = file.bytes.size() - in.device()->pos();
        if (in.status() != QDataStream::Ok || qint64(count) > left / bytesEach) notAReport(path);
    };
    bounded(pageCount, kPageBytes);
    tally.addPages(pageCount);
    // Memory is reserved only after both the byte check and the tally have accepted the count.
    report.pages_.resize(pageCount);
    for (PreparedPage& p : report.pages_) {
        quint32 items = 0;
        in >> items;
        // A version 2 item takes 16 more bytes, for its shift and growth.
        bounded(items, kItemBytes + (version > 1 ? kStretchBytes : 0));
        tally.addItems(items);
        p.items.resize(items);
        for (PlacedObject& item : p.items) {
            qint32 object = 0;
            in >> object >> item.top;
            if (!readText(in, Template::kMaxTextLength, item.text)) notAReport(path);
            tally.addCharacters(item.text.size());
            if (version > 1) in >> item.shift >> item.grow;
            // itemRect and drawing index objects_ unchecked, so the index must be in range. The
            // negated tests also refuse NaN for shift and growth.
            if (in.status() != QDataStream::Ok || object < 0 ||
                size_t(object) >= report.objects_.size() || !std::isfinite(item.top) ||
                !(item.shift >= 0 && std::isfinite(item.shift)) ||
                !(item.grow >= 0 && std::isfinite(item.grow)))
                notAReport(path);
            item.object = object;
        }
    }
    // Trailing bytes make the file invalid as well.
    if (!in.atEnd()) notAReport(path);
    return report;
}

void PreparedReport::checkBounds() const {
    // The title is checked first, as the tally does not see it.
    if (title_.size() > ReportBounds::kMaxTitleLength)
        throw ReportError(
            QStringLiteral("заголовок длиннее %1 знаков").arg(ReportBounds::kMaxTitleLength));
    ReportTally tally;
    tally.addPages(pageCount());
    for (const PreparedPage& p : pages_) {
        tally.addItems(qint64(p.items.size()));
        for (const PlacedObject& item : p.items) {
            // Each text is bounded by the template's limit, the same one readText applies on load.
            if (item.text.size() > Template::kMaxTextLength)
                throw ReportError(
                    QStringLiteral("текст длиннее %1 знаков").arg(Template::kMaxTextLength));
            tally.addCharacters(item.text.size());
        }
    }
}
