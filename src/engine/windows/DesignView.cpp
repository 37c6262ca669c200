/*
 * Draws a report template on screen at a chosen zoom and turns mouse and key input into edits of a
 * DesignDocument. The geometry helpers map millimetres in the shown template to pixels: the paper
 * lies inside a grey surround, and each band sits below a caption strip, so the pixel offset of a
 * band is not a plain multiple of its millimetres. A left press picks one gesture into drag_.
 * Moves past the drag distance then build a preview_ copy of the template. The release alone
 * passes the result to the document, and any document change drops a drag in progress. Text is
 * edited in place by a TextEditor child, which must be committed through finishTextEdit before a
 * new press or edit can go ahead.
 */
#include "engine/windows/DesignView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ObjectPainter.h"
#include "engine/ReportError.h"
#include "widgets/Colours.h"
#include "widgets/Dialogs.h"

namespace {

constexpr int kSurround = 16;  // pixels of grey around the paper
constexpr double kHandle = 7;  // pixels, the side of a resize handle
// Pixels above and below a band's lower edge that grab it: mostly below, so that objects
// standing on the edge are still taken by their lower side.
constexpr double kEdgeAbove = 1;
constexpr double kEdgeBelow = 4;
constexpr double kMinHit = 7;      // pixels: thinner objects are hit within this much
constexpr double kFreeStep = 0.1;  // mm the arrows move by without snapping
// Pixels per millimetre; setZoom clamps to this range.
constexpr double kMinZoom = 0.5;
constexpr double kMaxZoom = 20;
// Grid step in millimetres; setGridStep clamps to this range.
constexpr double kMinGrid = 0.5;
constexpr double kMaxGrid = 50;
constexpr double kMinGridPixels = 6;  // grid lines closer than this are thinned out

// Colours of the design surface: surround, margin dashes, caption strips (the current band's
// darker), captions, grid, band lower edges, text outlines and selection.
const QColor kSurroundColour(0x80, 0x80, 0x80);
const QColor kMarginColour(0xb8, 0xc4, 0xd6);
const QColor kStripColour(0xe6, 0xeb, 0xf2);
const QColor kCurrentStripColour(0xc4, 0xd7, 0xf2);
const QColor kCaptionColour(0x3a, 0x4a, 0x60);
const QColor kGridColour(0xe9, 0xee, 0xf5);
const QColor kEdgeColour(0x8a, 0x9c, 0xb8);
const QColor kOutlineColour(0xc8, 0xc8, 0xc8);
const QColor kSelectionColour(0x1a, 0x6f, 0xd8);

// The resize handles of a box, corners and edge middles clockwise from the top left: which
// side each one moves (-1 left or top, 1 right or bottom, 0 neither) and its cursor.
struct Handle {
    int x, y;
    Qt::CursorShape cursor;
};
// handleAt returns an index into this array and drag_.handle keeps it, so resizedBox and
// updateCursor read the same entry; the order also sets which handle wins in handleAt's rank ties.
constexpr Handle kHandles[] = {
    {-1, -1, Qt::SizeFDiagCursor}, {0, -1, Qt::SizeVerCursor},  {1, -1, Qt::SizeBDiagCursor},
    {1, 0, Qt::SizeHorCursor},     {1, 1, Qt::SizeFDiagCursor}, {0, 1, Qt::SizeVerCursor},
    {-1, 1, Qt::SizeBDiagCursor},  {-1, 0, Qt::SizeHorCursor},
};

// Maps -1, 0 and 1 to the near edge, the middle and the far edge: for a box at left 10 and width
// 40, x -1 gives 10, 0 gives 30 and 1 gives 50.
QPointF handleCentre(const QRectF& r, const Handle& h) {
    return {r.left() + r.width() * (h.x + 1) / 2, r.top() + r.height() * (h.y + 1) / 2};
}

// A box widened to kMinHit so that lines and thin objects can be hit.
QRectF hitRect(const QRectF& r) {
    // Works in pixels: a horizontal line of height 0 gets dy 3.5, so it is hit within 3.5 pixels
    // above and below it; a box already wider than kMinHit keeps its width.
    const double dx = std::max(0.0, kMinHit - r.width()) / 2;
    const double dy = std::max(0.0, kMinHit - r.height()) / 2;
    return r.adjusted(-dx, -dy, dx, dy);
}

// Open boxes overlap: a line along an edge does not cover the box.
bool overlaps(const QRectF& a, const QRectF& b) {
    // Strict comparisons: boxes that only touch, such as 0..40 and 40..80, do not overlap, so
    // freeBox may place a box flush against another.
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() &&
           b.top() < a.bottom();
}

void setBox(ReportObject& o, const QRectF& box) {
    o.x = box.x();
    o.y = box.y();
    o.width = box.width();
    o.height = box.height();
}

// Millimetres; a line starts horizontal with no height.
QSizeF defaultSize(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::Text:
            return {40, 6};
        case ObjectKind::Line:
            return {40, 0};
        case ObjectKind::Rect:
            return {40, 20};
    }
    // Reached only by a value outside the enumerators.
    return {40, 6};
}

// Keeps stored lengths to 0.01 mm, so that sums of steps such as 0.1 + 0.2, which give
// 0.30000000000000004 in doubles, are stored as 0.3.
double hundredths(double mm) { return std::round(mm * 100) / 100; }

// The in-place editor of a text: it holds at most the characters a template's text may hold,
// and a paste is cut to the room left before it goes in.
class TextEditor final : public QPlainTextEdit {
    Q_OBJECT
  public:
    // Every change, typed or inserted, is checked against the bound after it lands.
    explicit TextEditor(QWidget* parent) : QPlainTextEdit(parent) {
        connect(this, &QPlainTextEdit::textChanged, this, &TextEditor::cutExcess);
    }

  protected:
    void insertFromMimeData(const QMimeData* source) override {
        // The selection is replaced by the paste, so its length counts as room: with 3990
        // characters and 5 selected, 15 characters of the paste go in. std::max keeps a negative
        // room from reaching left().
        const int room =
            Template::kMaxTextLength - length() + int(textCursor().selectedText().size());
        insertPlainText(source->text().left(std::max(0, room)));
    }

  private:
    // characterCount counts the document's closing paragraph separator as well, hence the minus
    // one.
    int length() const { return document()->characterCount() - 1; }
    // What else goes beyond the bound (typing, an inserted expression) is cut at the cursor.
    void cutExcess() {
        // Removing the excess fires textChanged again, but the length is then within the bound, so
        // the second call returns at once.
        const int excess = length() - Template::kMaxTextLength;
        if (excess <= 0) return;
        QTextCursor c = textCursor();
        // The excess is taken from just before the cursor, where the text that overflowed went in.
        c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, excess);
        c.removeSelectedText();
    }
};

}  // namespace

// The widget font is shrunk to 85 percent but kept at 7 points or more for the band captions, and
// stripHeight_ is derived from it. A content change goes through documentChanged, while a
// selection change only repaints.
DesignView::DesignView(DesignDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    QFont caption = font();
    caption.setPointSizeF(std::max(7.0, caption.pointSizeF() * 0.85));
    setFont(caption);
    stripHeight_ = fontMetrics().height() + 4;
    connect(&document_, &DesignDocument::changed, this, &DesignView::documentChanged);
    connect(&document_, &DesignDocument::selectionChanged, this, qOverload<>(&QWidget::update));
    refresh();
}

// Zoom changes every pixel size, so the widget is resized and the editor moved.
void DesignView::setZoom(double pixelsPerMm) {
    zoom_ = std::clamp(pixelsPerMm, kMinZoom, kMaxZoom);
    refresh();
}

// The grid changes no geometry, only the painting, so a repaint is enough.
void DesignView::setGridStep(double mm) {
    grid_ = std::clamp(mm, kMinGrid, kMaxGrid);
    update();
}

void DesignView::setSnap(bool on) {
    snap_ = on;
    update();
}

// Only arms the next press; nothing is placed until the release in finishDrag.
void DesignView::startInsert(ObjectKind kind) {
    insert_ = kind;
    setCursor(Qt::CrossCursor);
}

// Bands and their strips can run past the paper's bottom, so the height reaches whichever is
// lower: the paper, or the last band plus the bottom margin. kSurround is added to the right and
// bottom to mirror the offset at the left and top.
QSize DesignView::sizeHint() const {
    const QRectF paper = paperRect();
    double bottom = paper.bottom();
    const std::vector<QRectF> bands = bandRects();
    if (!bands.empty())
        bottom = std::max(bottom, bands.back().bottom() + shown().page.bottom * zoom_);
    return QSize(int(std::ceil(paper.right())) + kSurround, int(std::ceil(bottom)) + kSurround);
}

// Geometry. The paper lies kSurround pixels in; below its top margin each band follows the
// caption strip that names it.

QRectF DesignView::paperRect() const {
    const QSizeF mm = pageSize(shown().page);
    return QRectF(kSurround, kSurround, mm.width() * zoom_, mm.height() * zoom_);
}

// Each band is preceded by a strip of stripHeight_ pixels, which does not scale with zoom: at zoom
// 4 with a top margin of 10 mm, the first band starts at 16 + 40 + stripHeight_ pixels.
std::vector<QRectF> DesignView::bandRects() const {
    const Template& t = shown();
    const QRectF paper = paperRect();
    const double left = paper.left() + t.page.left * zoom_;
    const double width = paper.width() - (t.page.left + t.page.right) * zoom_;
    double top = paper.top() + t.page.top * zoom_;
    std::vector<QRectF> rects;
    rects.reserve(t.bands.size());
    for (const Band& b : t.bands) {
        top += stripHeight_;
        rects.emplace_back(left, top, width, b.height * zoom_);
        top += b.height * zoom_;
    }
    return rects;
}

QRectF DesignView::bandRect(int band) const {
    const std::vector<QRectF> rects = bandRects();
    // An empty rectangle for an out-of-range band, so that toMm with -1 measures from the widget's
    // corner.
    return band >= 0 && size_t(band) < rects.size() ? rects[size_t(band)] : QRectF();
}

// Takes the template and the band rectangles so that loops over all objects compute bandRects only
// once; a stale reference gives an empty rectangle.
QRectF DesignView::objectRect(const Template& t, const std::vector<QRectF>& bands,
                              ObjectRef ref) const {
    if (ref.band < 0 || size_t(ref.band) >= bands.size()) return {};
    const auto& objects = t.bands[size_t(ref.band)].objects;
    if (ref.object < 0 || size_t(ref.object) >= objects.size()) return {};
    const ReportObject& o = objects[size_t(ref.object)];
    const QPointF origin = bands[size_t(ref.band)].topLeft();
    return QRectF(origin.x() + o.x * zoom_, origin.y() + o.y * zoom_, o.width * zoom_,
                  o.height * zoom_);
}

QRectF DesignView::objectRect(ObjectRef ref) const { return objectRect(shown(), bandRects(), ref); }

// The band whose caption strip or area the point lies in, across the paper's width.
int DesignView::bandAt(const QPointF& p) const {
    const QRectF paper = paperRect();
    // Points over the side margins still count, since the test is against the paper's width, not
    // the band's.
    if (p.x() < paper.left() || p.x() > paper.right()) return -1;
    const std::vector<QRectF> rects = bandRects();
    for (size_t i = 0; i < rects.size(); ++i)
        if (p.y() >= rects[i].top() - stripHeight_ && p.y() <= rects[i].bottom()) return int(i);
    return -1;
}

int DesignView::bandEdgeAt(const QPointF& p) const {
    const std::vector<QRectF> rects = bandRects();
    // Searched from the last band, so where two grab zones overlap, the later band wins.
    for (size_t i = rects.size(); i-- > 0;) {
        const QRectF& r = rects[i];
        if (p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.bottom() - kEdgeAbove &&
            p.y() <= r.bottom() + kEdgeBelow)
            return int(i);
    }
    return -1;
}

// The topmost object under the point: later objects are drawn over earlier ones.
std::optional<ObjectRef> DesignView::objectAt(const QPointF& p) const {
    const Template& t = shown();
    const std::vector<QRectF> rects = bandRects();
    for (int b = int(t.bands.size()) - 1; b >= 0; --b)
        for (int o = int(t.bands[size_t(b)].objects.size()) - 1; o >= 0; --o)
            if (hitRect(objectRect(t, rects, {b, o})).contains(p)) return ObjectRef{b, o};
    return std::nullopt;
}

// Where handles of a thin object lie on each other, a side's middle goes before a corner and
// growing before shrinking: a line's ends then change its length, its middle its height.
int DesignView::handleAt(const QPointF& p) const {
    // Handles exist only for a single selection, matching paintSelection. Each handle is grabbed
    // within 4.5 pixels of its centre.
    if (document_.selection().size() != 1) return -1;
    const QRectF r = objectRect(document_.selection().front());
    int found = -1;
    int foundRank = 0;
    for (int i = 0; i < int(std::size(kHandles)); ++i) {
        const Handle& h = kHandles[i];
        const QPointF c = handleCentre(r, h);
        if (std::abs(p.x() - c.x()) > kHandle / 2 + 1 || std::abs(p.y() - c.y()) > kHandle / 2 + 1)
            continue;
        // Rank 0 is a side's middle on the right or bottom, 1 one on the left or top, 2 and 3 the
        // corners likewise. On a line of height 0, the right end holds handles 2, 3 and 4, and 3
        // wins; the middle holds 1 and 5, and 5 wins, so height grows downward.
        const int rank = (h.x != 0 && h.y != 0) * 2 + (h.x < 0 || h.y < 0);
        if (found < 0 || rank < foundRank) {
            found = i;
            foundRank = rank;
        }
    }
    return found;
}

QPointF DesignView::toMm(const QPointF& pixels, int band) const {
    return (pixels - bandRect(band).topLeft()) / zoom_;
}

// A length on the grid when snapping is on, else to a tenth of a millimetre.
double DesignView::snapped(double mm) const {
    // With a grid of 2.5 mm, 6.3 gives round(2.52) = 3 steps, 7.5 mm; without snapping, 6.34 gives
    // 6.3.
    if (!snap_) return std::round(mm / kFreeStep) * kFreeStep;
    return hundredths(std::round(mm / grid_) * grid_);
}

// Drawing.

void DesignView::paintEvent(QPaintEvent*) {
    // Paints in layers: surround, white paper, dashed margin box, then all bands, then all
    // objects, then the selection, then a gesture's box.
    QPainter painter(this);
    painter.fillRect(rect(), kSurroundColour);
    const Template& t = shown();
    const QRectF paper = paperRect();
    painter.fillRect(paper, Qt::white);
    painter.setPen(QPen(kMarginColour, 1, Qt::DashLine));
    painter.drawRect(paper.adjusted(t.page.left * zoom_, t.page.top * zoom_, -t.page.right * zoom_,
                                    -t.page.bottom * zoom_));
    const std::vector<QRectF> rects = bandRects();
    // Objects may reach past their band's lower edge, as they print: they go over all bands.
    for (size_t i = 0; i < rects.size(); ++i) paintBand(painter, int(i), rects[i]);
    for (size_t i = 0; i < rects.size(); ++i) paintObjects(painter, int(i), rects[i]);
    paintSelection(painter);

    // The rubber band, the box of an object being placed.
    const auto drawBox = [&](const QRectF& box) {
        QColor fill = kSelectionColour;
        fill.setAlpha(40);
        painter.setPen(QPen(kSelectionColour, 1, Qt::DashLine));
        painter.setBrush(fill);
        painter.drawRect(box);
    };
    if (drag_.started && drag_.gesture == Gesture::Rubber)
        drawBox(QRectF(drag_.press, drag_.at).normalized());
    if (drag_.started && drag_.gesture == Gesture::Insert) {
        const QRectF box = insertBox(drag_);
        drawBox(QRectF(bandRect(drag_.band).topLeft() + box.topLeft() * zoom_, box.size() * zoom_));
    }
}

void DesignView::paintBand(QPainter& painter, int band, const QRectF& r) const {
    const Band& b = shown().bands[size_t(band)];
    const QRectF strip(r.left(), r.top() - stripHeight_, r.width(), stripHeight_);
    // The current band's strip is coloured apart from the others.
    painter.fillRect(strip, band == currentBand_ ? kCurrentStripColour : kStripColour);
    QString caption = bandCaption(b.kind);
    // Only bands with a field, the group bands, show it after their name.
    if (!b.field.isEmpty()) caption += QStringLiteral(": ") + b.field;
    painter.setPen(kCaptionColour);
    const QRectF captionRect = strip.adjusted(4, 0, -4, 0);
    // The caption is cut with an ellipsis to the strip width minus 4 pixels of padding on each
    // side.
    painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(caption, Qt::ElideRight, int(captionRect.width())));

    painter.fillRect(r, Qt::white);
    if (snap_) {
        // Thins the grid to lines at least kMinGridPixels apart: a 1 mm grid at zoom 2 is 2 pixels
        // a step, so every is 3 and lines fall every 6 pixels (3 mm). The grid is drawn only while
        // snapping.
        const int every = int(std::ceil(kMinGridPixels / (grid_ * zoom_)));
        const double step = grid_ * every * zoom_;
        painter.setPen(QPen(kGridColour, 0));
        for (double x = r.left() + step; x < r.right(); x += step)
            painter.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
        for (double y = r.top() + step; y < r.bottom(); y += step)
            painter.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
    painter.setPen(QPen(kEdgeColour, 1));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
}

void DesignView::paintObjects(QPainter& painter, int band, const QRectF& r) const {
    const Band& b = shown().bands[size_t(band)];
    // Every text shows where its box lies, also one that prints nothing but its frame.
    painter.setPen(QPen(kOutlineColour, 0, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    for (const ReportObject& o : b.objects)
        if (o.kind == ObjectKind::Text)
            painter.drawRect(
                QRectF(r.topLeft() + QPointF(o.x, o.y) * zoom_, QSizeF(o.width, o.height) * zoom_));

    // The transform is confined to save and restore so that the selection and gesture boxes are
    // still drawn in pixels.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(r.topLeft());
    // zoom_ × 25.4 is the zoom in pixels per inch, given for both axes.
    scaleToHundredthsOfMm(painter, zoom_ * 25.4, zoom_ * 25.4);
    for (const ReportObject& o : b.objects) drawObject(painter, o, o.box(), o.text, objectFont(o));
    painter.restore();
}

void DesignView::paintSelection(QPainter& painter) const {
    const auto& selection = document_.selection();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kSelectionColour, 1, Qt::DashLine));
    // The outline is drawn one pixel outside the box so that it does not hide the object's own
    // frame.
    for (const ObjectRef& ref : selection) painter.drawRect(objectRect(ref).adjusted(-1, -1, 1, 1));
    if (selection.size() != 1) return;
    const QRectF r = objectRect(selection.front());
    for (const Handle& h : kHandles) {
        const QPointF c = handleCentre(r, h);
        painter.fillRect(QRectF(c.x() - kHandle / 2, c.y() - kHandle / 2, kHandle, kHandle),
                         kSelectionColour);
    }
}

// Mouse.

void DesignView::setCurrentBand(int band) {
    // Emits only on a real change.
    if (band == currentBand_) return;
    currentBand_ = band;
    update();
    emit currentBandChanged(band);
}

void DesignView::mousePressEvent(QMouseEvent* event) {
    // Other buttons, and a press while a gesture is still running, are ignored.
    if (event->button() != Qt::LeftButton || drag_.gesture != Gesture::None) return;
    // An open text editor is committed first; if the document refuses its text, the press is
    // dropped and the editor stays.
    if (!finishTextEdit()) return;
    const QPointF p = event->position();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    drag_ = Drag{};
    drag_.press = drag_.at = p;
    const int band = bandAt(p);
    // The checks run in priority order: insert mode, a handle of the selected object, a band's
    // lower edge, an object, then empty space. A press outside every band in insert mode does
    // nothing and leaves insert_ armed.
    if (insert_) {
        if (band < 0) return;
        setCurrentBand(band);
        drag_.gesture = Gesture::Insert;
        drag_.band = band;
    } else if (const int handle = handleAt(p); handle >= 0) {
        drag_.gesture = Gesture::Resize;
        drag_.ref = document_.selection().front();
        drag_.handle = handle;
    } else if (const int edge = bandEdgeAt(p); edge >= 0) {
        setCurrentBand(edge);
        drag_.gesture = Gesture::BandHeight;
        drag_.band = edge;
    } else if (const auto ref = objectAt(p)) {
        setCurrentBand(ref->band);
        pressObject(*ref, shift);
    } else {
        if (band >= 0) setCurrentBand(band);
        drag_.gesture = Gesture::Rubber;
        // With Shift the rubber band adds to the existing selection; without it, the selection
        // starts empty.
        if (shift) drag_.kept = document_.selection();
        document_.setSelection(drag_.kept);
    }
}

// A Shift press toggles ref in the selection; a plain press on an unselected object selects it
// alone. A plain press on an object already selected among several keeps the whole group for
// moving, and selectAlone makes a release without a drag select it alone.
void DesignView::pressObject(ObjectRef ref, bool toggle) {
    std::vector<ObjectRef> selection = document_.selection();
    const auto found = std::find(selection.begin(), selection.end(), ref);
    const bool selected = found != selection.end();
    if (toggle) {
        if (selected)
            selection.erase(found);
        else
            selection.push_back(ref);
        document_.setSelection(selection);
        if (selected) return;  // nothing left under the mouse to drag
    } else if (!selected) {
        document_.setSelection({ref});
    }
    drag_.gesture = Gesture::Move;
    drag_.ref = ref;
    drag_.selectAlone = !toggle && selected && selection.size() > 1;
}

void DesignView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    if (drag_.gesture == Gesture::None) {
        updateCursor(p);
        return;
    }
    if (!drag_.started) {
        // Movement under the system drag distance is treated as part of a click, so a small jitter
        // moves nothing.
        if ((p - drag_.press).manhattanLength() < QApplication::startDragDistance()) return;
        drag_.started = true;
    }
    dragTo(p);
}

// Shows what the drag would do if it ended here; only the release changes the document.
void DesignView::dragTo(const QPointF& p) {
    drag_.at = p;
    const Template& t = document_.reportTemplate();
    switch (drag_.gesture) {
        case Gesture::Move: {
            // The pressed object's corner lands on the grid; no object goes above or left of
            // its band's corner.
            const ReportObject& anchor = document_.object(drag_.ref);
            // The displacement is measured from the press each time, not from the previous move,
            // so the rounding never accumulates.
            const QPointF raw = (p - drag_.press) / zoom_;
            // With grid 5, an anchor at x 12.3 dragged 4 mm gives snapped(16.3) = 15, so dx is 2.7
            // for every selected object.
            double dx = hundredths(snapped(anchor.x + raw.x()) - anchor.x);
            double dy = hundredths(snapped(anchor.y + raw.y()) - anchor.y);
            for (const ObjectRef& r : document_.selection()) {
                // Limits the move so that the leftmost or topmost selected object stops at 0:
                // another object at x 1 limits dx to -1 or more.
                dx = std::max(dx, -document_.object(r).x);
                dy = std::max(dy, -document_.object(r).y);
            }
            drag_.delta = QPointF(dx, dy);
            // The preview is a full copy of the document's template, edited so that painting shows
            // the result while the document stays unchanged.
            preview_ = t;
            for (const ObjectRef& r : document_.selection()) {
                ReportObject& o = preview_->bands[size_t(r.band)].objects[size_t(r.object)];
                o.x += dx;
                o.y += dy;
            }
            break;
        }
        case Gesture::Resize: {
            drag_.box = resizedBox();
            preview_ = t;
            setBox(preview_->bands[size_t(drag_.ref.band)].objects[size_t(drag_.ref.object)],
                   drag_.box);
            break;
        }
        case Gesture::BandHeight: {
            // The pixel distance is converted to millimetres and added to the band's height in the
            // document, not in the preview.
            const double height =
                t.bands[size_t(drag_.band)].height + (p.y() - drag_.press.y()) / zoom_;
            drag_.height = std::clamp(snapped(height), 0.0, DesignDocument::kMaxLength);
            preview_ = t;
            preview_->bands[size_t(drag_.band)].height = drag_.height;
            break;
        }
        case Gesture::Rubber: {
            const QRectF area = QRectF(drag_.press, p).normalized();
            // The rubber band changes the selection live, with no preview; each move rebuilds it
            // from the kept selection.
            std::vector<ObjectRef> selection = drag_.kept;
            const std::vector<QRectF> rects = bandRects();
            for (int b = 0; b < int(t.bands.size()); ++b)
                for (int o = 0; o < int(t.bands[size_t(b)].objects.size()); ++o)
                    if (hitRect(objectRect(t, rects, {b, o})).intersects(area))
                        selection.push_back({b, o});
            document_.setSelection(std::move(selection));
            break;
        }
        case Gesture::Insert:
        case Gesture::None:
            break;
    }
    refresh();
}

// The box of the resized object with the dragged sides on the grid; a side stops at the
// opposite one.
QRectF DesignView::resizedBox() const {
    // Starts from the box in the document, not the preview, and applies the total displacement
    // since the press.
    const QRectF box = document_.object(drag_.ref).box();
    const Handle& h = kHandles[drag_.handle];
    const QPointF d = (drag_.at - drag_.press) / zoom_;
    double left = box.left(), top = box.top(), right = box.right(), bottom = box.bottom();
    // With the left handle dragged past the right side, left is clamped to right and the width
    // becomes 0; sides also stay between 0 and kMaxLength.
    if (h.x < 0) left = std::clamp(snapped(left + d.x()), 0.0, right);
    if (h.x > 0) right = std::clamp(snapped(right + d.x()), left, DesignDocument::kMaxLength);
    if (h.y < 0) top = std::clamp(snapped(top + d.y()), 0.0, bottom);
    if (h.y > 0) bottom = std::clamp(snapped(bottom + d.y()), top, DesignDocument::kMaxLength);
    return QRectF(QPointF(hundredths(left), hundredths(top)),
                  QPointF(hundredths(right), hundredths(bottom)));
}

// The box a new object gets, in mm of its band: the dragged box, or its default size at the
// press.
QRectF DesignView::insertBox(const Drag& drag) const {
    const auto mm = [&](const QPointF& p) {
        const QPointF v = toMm(p, drag.band);
        // Both corners are snapped and kept at or right of and below the band's corner.
        return QPointF(std::max(0.0, snapped(v.x())), std::max(0.0, snapped(v.y())));
    };
    const QPointF from = mm(drag.press);
    const QRectF dragged = QRectF(from, mm(drag.at)).normalized();
    // A drag with either side non-zero keeps its box, so a flat drag makes a line of height 0; a
    // click, or a drag that snaps back to a point, gets the kind's default size at the press.
    if (drag.started && (dragged.width() > 0 || dragged.height() > 0)) return dragged;
    return QRectF(from, defaultSize(*insert_));
}

void DesignView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || drag_.gesture == Gesture::None) return;
    // Applies the release position, so that a last move with no event of its own still counts.
    if (drag_.started) dragTo(event->position());
    finishDrag();
    updateCursor(event->position());
}

void DesignView::finishDrag() {
    // drag_ is cleared before the document is changed, since the document's changed signal also
    // resets drag_ in documentChanged; the local copy keeps the gesture's values.
    const Drag drag = std::exchange(drag_, Drag{});
    // A preview exists only if dragTo ran for a move, resize or band-height gesture; a press
    // without a drag leaves those unchanged.
    const bool dragged = preview_.has_value();
    preview_.reset();
    switch (drag.gesture) {
        case Gesture::Move:
            if (dragged)
                document_.moveSelection(drag.delta.x(), drag.delta.y());
            else if (drag.selectAlone)
                document_.setSelection({drag.ref});
            break;
        case Gesture::Resize:
            if (dragged) document_.setGeometry(drag.ref, drag.box);
            break;
        case Gesture::BandHeight:
            if (dragged) document_.setBandHeight(drag.band, drag.height);
            break;
        case Gesture::Insert:
            // An insert is placed even without a drag, at the default size.
            placeNew(drag.band, insertBox(drag));
            break;
        case Gesture::Rubber:
        case Gesture::None:
            break;
    }
    refresh();
}

void DesignView::placeNew(int band, const QRectF& box) {
    const ObjectKind kind = *insert_;
    // Insert mode lasts for one object only.
    insert_.reset();
    ReportObject o;
    o.kind = kind;
    setBox(o, box);
    // A rectangle always gets its full outline, as the template requires.
    if (kind == ObjectKind::Rect) o.frame = FrameAll;
    document_.insertObject(band, o);
    // editText acts only if the selection is then that one text.
    if (kind == ObjectKind::Text) editText();
}

void DesignView::mouseDoubleClickEvent(QMouseEvent* event) {
    const auto ref = objectAt(event->position());
    const bool onText = event->button() == Qt::LeftButton && !insert_ && !editor_ && ref &&
                        document_.object(*ref).kind == ObjectKind::Text;
    // A double click that is not on a text outside insert and edit mode is handled as a press, so
    // quick pairs of clicks still select and drag.
    if (!onText) {
        mousePressEvent(event);  // the second click of a quick pair
        return;
    }
    document_.setSelection({*ref});
    editText();
}

// Tests in the same order as mousePressEvent, so the cursor shows what a press here would do.
void DesignView::updateCursor(const QPointF& p) {
    if (insert_) {
        setCursor(Qt::CrossCursor);
    } else if (const int handle = handleAt(p); handle >= 0) {
        setCursor(kHandles[handle].cursor);
    } else if (bandEdgeAt(p) >= 0) {
        setCursor(Qt::SizeVerCursor);
    } else if (const auto ref = objectAt(p)) {
        const auto& selection = document_.selection();
        const bool selected =
            std::find(selection.begin(), selection.end(), *ref) != selection.end();
        setCursor(selected ? Qt::SizeAllCursor : Qt::ArrowCursor);
    } else {
        unsetCursor();
    }
}

// Keys.

void DesignView::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is dropped so that keypad arrows act like the others; any modifier other
    // than Shift goes to the base class.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods & ~Qt::ShiftModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool shift = mods & Qt::ShiftModifier;
    // With snapping off, one key press moves 0.1 mm.
    const double step = snap_ ? grid_ : kFreeStep;
    double dx = 0, dy = 0;
    switch (event->key()) {
        case Qt::Key_Left:
            dx = -step;
            break;
        case Qt::Key_Right:
            dx = step;
            break;
        case Qt::Key_Up:
            dy = -step;
            break;
        case Qt::Key_Down:
            dy = step;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F2:
            editText();
            return;
        case Qt::Key_Escape:
            if (insert_) {
                insert_.reset();
                unsetCursor();
            } else if (!document_.selection().empty()) {
                document_.setSelection({});
            } else {
                event->ignore();  // nothing to cancel: Esc closes the window
            }
            return;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    // Arrows with nothing selected, or during a drag, are ignored and reach the scroll area.
    if (document_.selection().empty() || drag_.gesture != Gesture::None) {
        event->ignore();  // the scroll area scrolls
        return;
    }
    // Shift and an arrow resize the selection by the step; a plain arrow moves it.
    if (shift)
        document_.resizeSelection(dx, dy, true);
    else
        document_.moveSelection(dx, dy, true);
}

// The document changed under the view (an edit, undo or redo, another template): a drag in
// progress is dropped, and the current band and the editor follow.
void DesignView::documentChanged() {
    // The drag and the preview are dropped, since the references they hold may no longer exist.
    drag_ = Drag{};
    preview_.reset();
    const auto& bands = document_.reportTemplate().bands;
    // The current band is cleared if that band no longer exists.
    if (currentBand_ >= int(bands.size())) setCurrentBand(-1);
    if (editor_) {
        // The editor is closed without committing when its object is gone or is no longer a text.
        const bool exists = edited_.band >= 0 && size_t(edited_.band) < bands.size() &&
                            edited_.object >= 0 &&
                            size_t(edited_.object) < bands[size_t(edited_.band)].objects.size() &&
                            document_.object(edited_).kind == ObjectKind::Text;
        if (!exists) closeEditor();
    }
    refresh();
}

void DesignView::refresh() {
    // The editor is moved first, so that it follows a change of zoom or of the object's box.
    if (editor_) placeEditor();
    updateGeometry();
    // The widget is resized to its hint, so it grows and shrinks with the page and the bands.
    resize(sizeHint());
    update();
}

// In-place text editing.

void DesignView::editText() {
    const auto& selection = document_.selection();
    if (selection.size() != 1 || document_.object(selection.front()).kind != ObjectKind::Text)
        return;
    // Any other open edit is committed first; if it is refused, no new editor opens.
    if (!finishTextEdit()) return;
    edited_ = selection.front();
    editor_ = new TextEditor(this);
    editor_->setObjectName(QStringLiteral("textEditor"));
    editor_->setTabChangesFocus(true);
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, clMoneyGreen);  // being edited
    editor_->setPalette(palette);
    editor_->document()->setDocumentMargin(1);
    editor_->setPlainText(document_.object(edited_).text);
    editor_->moveCursor(QTextCursor::End);
    // The filter gives Ctrl+Enter a commit and Esc a cancel, both through eventFilter.
    editor_->installEventFilter(this);
    placeEditor();
    editor_->show();
    editor_->setFocus();
}

void DesignView::placeEditor() {
    const ReportObject& o = document_.object(edited_);
    QFont f = objectFont(o);  // in hundredths of a millimetre
    // The font is in hundredths of a millimetre and is scaled to pixels: 353 at zoom 4 gives
    // qRound(14.12) = 14 pixels, and never less than 1.
    f.setPixelSize(std::max(1, qRound(f.pixelSize() * zoom_ / 100)));
    editor_->setFont(f);
    editor_->setLineWrapMode(o.wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    const int frame = 2 * editor_->frameWidth() + 2;
    QRect r = objectRect(edited_).toAlignedRect();
    // At least 120 pixels wide and one line plus the frame high, so that a narrow or flat text
    // stays editable.
    r.setWidth(std::max(r.width(), 120));
    r.setHeight(std::max(r.height(), QFontMetrics(f).lineSpacing() + frame + 2));
    editor_->setGeometry(r);
}

bool DesignView::finishTextEdit() {
    if (!editor_) return true;
    try {
        document_.setText(edited_, editor_->toPlainText());
    } catch (const ReportError& e) {
        dialogs().message(e.text());
        if (editor_) editor_->setFocus();
        return false;
    }
    closeEditor();
    return true;
}

void DesignView::closeEditor() {
    if (!editor_) return;
    // editor_ is cleared first, so that a nested call returns at once.
    QPlainTextEdit* editor = editor_;
    editor_ = nullptr;
    // Focus is returned to the view before the editor is hidden, so that it does not go to another
    // widget.
    if (editor->hasFocus()) setFocus();
    editor->hide();
    editor->deleteLater();  // it may be in the middle of its own event
}

bool DesignView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != editor_ ||
        (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only Ctrl+Enter commits; a plain Enter is left to the editor as a new line.
    const bool commit = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                        (key->modifiers() & Qt::ControlModifier);
    const bool cancel = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
    if (!commit && !cancel) return false;
    // Accepting the override makes these keys arrive as a KeyPress to the editor instead of firing
    // a window shortcut, such as Esc closing the window.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();  // the keys are the editor's, not a window shortcut's
        return true;
    }
    if (commit)
        finishTextEdit();
    else
        closeEditor();
    return true;
}

void DesignView::insertExpression(const QString& expression) {
    if (editor_) {
        // Goes in at the editor's cursor; cutExcess trims it to the bound.
        editor_->insertPlainText(expression);
        return;
    }
    const auto& bands = document_.reportTemplate().bands;
    if (bands.empty()) return;
    // Without a current band, the first band gets the new text.
    const int band = currentBand_ >= 0 ? currentBand_ : 0;
    ReportObject o;
    o.text = expression;
    setBox(o, freeBox(band, defaultSize(ObjectKind::Text)));
    document_.insertObject(band, o);
}

// The first box of the size, row by row from the band's top left corner, that covers no object of
// the band and stays within it; the one at the corner when there is none.
QRectF DesignView::freeBox(int band, const QSizeF& size) const {
    // Rows step by the box height and columns by the grid step, or 1 mm without snapping, across
    // the printable width. The first row is always tried, even in a band lower than the box. For a
    // 40 × 6 box in a band 10 mm high, only y 0 is tried, because y 6 would need 12 mm.
    const Band& b = document_.band(band);
    const PageSettings& page = document_.reportTemplate().page;
    const double width = pageSize(page).width() - page.left - page.right;
    const double step = snap_ ? grid_ : 1;
    for (double y = 0; y == 0 || y + size.height() <= b.height; y += size.height())
        for (double x = 0; x + size.width() <= width; x += step) {
            const QRectF box(QPointF(x, y), size);
            const bool free =
                std::none_of(b.objects.begin(), b.objects.end(),
                             [&](const ReportObject& o) { return overlaps(box, o.box()); });
            if (free) return box;
        }
    return QRectF(QPointF(), size);
}

#include "DesignView.moc"
