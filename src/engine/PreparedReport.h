#pragma once

#include <QFont>
#include <QHash>
#include <QRectF>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "engine/ObjectPainter.h"
#include "engine/Template.h"

class QPagedPaintDevice;
class QPainter;

// One object of a band as placed on a page: its band's top on the page (mm; bands start at the
// left margin), for a text the text its expressions gave, and how far a band that stretched
// moved the object down and made it taller (mm).
struct PlacedObject {
    int object = 0;  // index into PreparedReport::objects()
    double top = 0;
    QString text;
    double shift = 0;
    double grow = 0;
};

struct PreparedPage {
    std::vector<PlacedObject> items;
};

// The pages of a prepared report. They draw the same way on screen, printer and PDF: every
// device gets a painter measuring in hundredths of a millimetre from the paper's corner.
class PreparedReport {
  public:
    PreparedReport() = default;
    explicit PreparedReport(Template t, QString title = {});

    const QString& title() const { return title_; }
    const PageSettings& page() const { return template_.page; }
    QSizeF pageSize() const { return ::pageSize(template_.page); }  // mm
    const std::vector<ReportObject>& objects() const { return objects_; }
    int pageCount() const { return int(pages_.size()); }
    const std::vector<PreparedPage>& pages() const { return pages_; }
    std::vector<PreparedPage>& pages() { return pages_; }
    // The place of an item on its page, mm.
    QRectF itemRect(const PlacedObject& item) const;
    // The font of a text object, made once.
    const QFont& font(int object) const;
    // The lines `text` stands on in text object `object` when that wraps and is not turned (none
    // for any other object or an empty text), measured once for each object and text: preparing
    // measures them to stretch bands, drawing the pages takes them as they were measured.
    std::optional<TextLines> textLines(int object, const QString& text) const;

    // Draws page `index` (from 0) with a painter in hundredths of a millimetre.
    void drawPage(QPainter& painter, int index, const PlacedObject* highlight = nullptr) const;
    // Sends pages (from 0, in order, repeats allowed) to a printer or PDF writer.
    void render(QPagedPaintDevice& device, const std::vector<int>& pages) const;
    // All pages into a PDF file; ReportError when it cannot be written.
    void writePdf(const QString& path) const;

    // The prepared pages in a file of our own; ReportError naming the file on failure. A file
    // to load must be a regular file of at most 64 MB whose counts fit its size, with pages
    // within ReportBounds; save refuses pages that loading would refuse.
    void save(const QString& path) const;
    static PreparedReport load(const QString& path);

  private:
    // ReportError in the operator's words for pages beyond ReportBounds or a text beyond the
    // template's bound.
    void checkBounds() const;

    Template template_;
    QString title_;
    std::vector<ReportObject> objects_;  // the template's objects, band by band
    std::vector<PreparedPage> pages_;
    mutable std::vector<QFont> fonts_;
    mutable QHash<std::pair<int, QString>, TextLines> lines_;
};
