/*
 * Implements a string grid on a scroll area: a table of texts stored row by row in one vector,
 * whose leading fixed rows and columns stay in place while the others scroll under them. Column
 * widths and row heights are summed lazily into edge tables that geometry, hit testing, scrolling
 * and painting all read; every size or shape change marks them stale through sizesChanged. The
 * current cell is kept at or past the fixed ones and moves by keys and mouse through moveCurrent,
 * which asks onSelectCell and commits any open edit. Typing, F2, Enter or a double click opens one
 * QLineEdit over the current cell; its keys come back through eventFilter to editorKey, and
 * finishEditing stores its text.
 */
#include "widgets/TStringGrid.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <stdexcept>

#include "widgets/GridAccessible.h"
#include "widgets/TextFilter.h"

namespace {

constexpr QChar kBackspace(8);

// A key whose text is made of characters that the cell text takes (Backspace included). Ctrl
// and Ctrl+Shift keys are commands (copy, paste), whatever text the platform gives them.
bool isTyped(const QKeyEvent& event) {
    // The keypad flag is masked out so number pad digits type like the others; Ctrl with Alt is
    // not among the command combinations, so characters entered that way still type.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    const QString text = event.text();
    if (text.isEmpty()) return false;
    // A text with any other control character, such as the one Return or Escape gives, is not
    // typing.
    return std::all_of(text.begin(), text.end(),
                       [](QChar ch) { return ch.isPrint() || ch == kBackspace; });
}

[[noreturn]] void outOfRange(const char* what, int col, int row) {
    // Column checks pass 0 as the row and row checks 0 as the column.
    throw std::out_of_range(QStringLiteral("Grid %1 (%2, %3) is out of range")
                                .arg(QLatin1String(what))
                                .arg(col)
                                .arg(row)
                                .toStdString());
}

// Index of the span of edges that holds position pos (edges ascending, last one the end).
int spanAt(const std::vector<int>& edges, int pos) {
    // upper_bound finds the first edge above pos, and the span before it holds pos. With edges
    // {0,20,50,80}: pos 20 gives 1, pos -1 gives -1, and pos 80 gives 3, one past the last span,
    // which callers reject.
    return int(std::upper_bound(edges.begin(), edges.end(), pos) - edges.begin()) - 1;
}

// The smallest scroll position from `pos` on that puts a row's (column's) edge right at the end
// of the fixed ones: no scrolled row then lies half under the fixed rows.
int alignedScroll(const std::vector<int>& edges, int fixed, int pos) {
    const int base = edges[size_t(fixed)];
    // With edges {0,30,50,80,120}, fixed 1 and pos 25: base 30, the first edge at or after 55 is
    // 80, so the result is 50. A pos beyond the last edge comes back unchanged.
    const auto edge = std::lower_bound(edges.begin() + fixed, edges.end(), base + pos);
    return edge == edges.end() ? pos : *edge - base;
}

}  // namespace

TStringGrid::TStringGrid(QWidget* parent)
    : QAbstractScrollArea(parent),
      cells_(1),
      colWidths_(1, defaultColWidth_),
      rowHeights_(1, defaultRowHeight_) {
    // The comma expression lets a function-local static install the factory once per process, when
    // the first grid is built.
    static const bool accessible = (QAccessible::installFactory(&GridAccessible::create), true);
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::StrongFocus);
    // paintGrid fills all it repaints with the Base colour, so Qt need not clear the viewport
    // first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    updateScrollBars();
}

// ---- cells and sizes ----

void TStringGrid::setColCount(int n) {
    // The column count is the row stride, so cells are copied into a new vector keeping each row's
    // first min(old, new) columns. From 3 columns to 2, cell (col 1, row 1) moves from index 4 to
    // index 3.
    n = std::max(n, 0);
    if (n == cols_) return;
    // The edit closes without storing, as its cell may no longer exist.
    cancelEditing();
    std::vector<QString> cells(size_t(rows_) * size_t(n));
    const int keep = std::min(n, cols_);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < keep; ++c)
            cells[size_t(r) * n + c] = std::move(cells_[size_t(r) * cols_ + c]);
    cells_.swap(cells);
    colWidths_.resize(size_t(n), defaultColWidth_);
    cols_ = n;
    // Re-clamps the fixed columns and current column to the new count and reports the new shape.
    setFixedCols(fixedCols_);
}

void TStringGrid::setRowCount(int n) {
    n = std::max(n, 0);
    if (n == rows_) return;
    cancelEditing();
    // Rows are the outer index, so resizing keeps the leading rows where they are; added cells are
    // empty.
    cells_.resize(size_t(n) * size_t(cols_));
    rowHeights_.resize(size_t(n), defaultRowHeight_);
    rows_ = n;
    setFixedRows(fixedRows_);
}

void TStringGrid::setFixedCols(int n) {
    fixedCols_ = std::clamp(n, 0, cols_);
    // When every column is fixed or none exists, col_ lands on cols_, one past the last; navigate
    // and startEditing treat that as no current cell.
    col_ = std::clamp(col_, fixedCols_, std::max(fixedCols_, cols_ - 1));
    shapeChanged();
}

void TStringGrid::setFixedRows(int n) {
    fixedRows_ = std::clamp(n, 0, rows_);
    row_ = std::clamp(row_, fixedRows_, std::max(fixedRows_, rows_ - 1));
    shapeChanged();
}

// Rows, columns or fixed ones changed: a screen reader reads the table anew.
void TStringGrid::shapeChanged() {
    // elided_ is keyed by row * cols_ + col, which changes meaning with the shape; painting fills
    // it again.
    elided_.clear();
    sizesChanged();
    if (!QAccessible::isActive()) return;
    QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
}

QString TStringGrid::cell(int col, int row) const {
    // Unlike setCell, reading outside the grid returns an empty text instead of throwing.
    if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return {};
    return cells_[size_t(row) * cols_ + col];
}

void TStringGrid::setCell(int col, int row, const QString& text) {
    if (col < 0 || col >= cols_ || row < 0 || row >= rows_) outOfRange("cell", col, row);
    cells_[size_t(row) * cols_ + col] = text;
    viewport()->update();
}

void TStringGrid::clearCells() {
    std::fill(cells_.begin(), cells_.end(), QString());
    viewport()->update();
}

int TStringGrid::colWidth(int col) const {
    if (col < 0 || col >= cols_) outOfRange("column", col, 0);
    return colWidths_[size_t(col)];
}

void TStringGrid::setColWidth(int col, int width) {
    if (col < 0 || col >= cols_) outOfRange("column", col, 0);
    // A zero-width column takes no room and paintCell skips it as empty.
    width = std::max(width, 0);
    if (colWidths_[size_t(col)] == width) return;
    colWidths_[size_t(col)] = width;
    sizesChanged();
}

int TStringGrid::rowHeight(int row) const {
    if (row < 0 || row >= rows_) outOfRange("row", 0, row);
    return rowHeights_[size_t(row)];
}

void TStringGrid::setRowHeight(int row, int height) {
    if (row < 0 || row >= rows_) outOfRange("row", 0, row);
    height = std::max(height, 0);
    if (rowHeights_[size_t(row)] == height) return;
    rowHeights_[size_t(row)] = height;
    sizesChanged();
}

void TStringGrid::setDefaultColWidth(int width) {
    defaultColWidth_ = std::max(width, 0);
    // Every column gets the new width, not only ones added later; the width is also the horizontal
    // scroll step.
    std::fill(colWidths_.begin(), colWidths_.end(), defaultColWidth_);
    sizesChanged();
}

void TStringGrid::setDefaultRowHeight(int height) {
    defaultRowHeight_ = std::max(height, 0);
    std::fill(rowHeights_.begin(), rowHeights_.end(), defaultRowHeight_);
    sizesChanged();
}

void TStringGrid::setOptions(int options) {
    options_ = options;
    viewport()->update();
}

int TStringGrid::textWidth(const QString& text) const {
    return QFontMetrics(font()).horizontalAdvance(text);
}

int TStringGrid::widestText(int col, int first, int last) const {
    const QFontMetrics fm(font());
    int widest = 0;
    // Rows are clamped to those that exist, so an empty or reversed range gives 0.
    for (int r = std::max(first, 0); r <= std::min(last, rows_ - 1); ++r)
        widest = std::max(widest, fm.horizontalAdvance(cell(col, r)));
    return widest;
}

void TStringGrid::widenToTexts(int room) {
    for (int c = 0; c < cols_; ++c) {
        const int needed = widestText(c, 0, rows_ - 1) + room;
        // Columns only grow; each widening runs sizesChanged once.
        if (needed > colWidth(c)) setColWidth(c, needed);
    }
}

// ---- geometry ----

const std::vector<int>& TStringGrid::colEdges() const {
    // Both tables are rebuilt together and share edgesValid_: edges[i] is where span i starts and
    // the last entry is the total. Widths {30,20} give {0,30,50}.
    if (!edgesValid_) {
        auto sums = [](const std::vector<int>& sizes, std::vector<int>& edges) {
            edges.assign(sizes.size() + 1, 0);
            for (size_t i = 0; i < sizes.size(); ++i) edges[i + 1] = edges[i] + sizes[i];
        };
        sums(colWidths_, colEdges_);
        sums(rowHeights_, rowEdges_);
        edgesValid_ = true;
    }
    return colEdges_;
}

const std::vector<int>& TStringGrid::rowEdges() const {
    // Called only to rebuild the tables when they are stale.
    colEdges();
    return rowEdges_;
}

void TStringGrid::sizesChanged() {
    edgesValid_ = false;
    // The scroll ranges, which may clamp the scroll values, are set before placeEditor reads those
    // values through cellRect.
    updateScrollBars();
    if (editing_) placeEditor();
    viewport()->update();
}

void TStringGrid::updateScrollBars() {
    const std::vector<int>& ce = colEdges();
    const std::vector<int>& re = rowEdges();
    const QSize view = viewport()->size();
    // The end of the range shows the last row (column) whole with the first one below the
    // fixed ones whole too.
    auto set = [](QScrollBar* bar, const std::vector<int>& edges, int fixed, int visible,
                  int step) {
        // Edges {0,20,50,80,100}, fixed 1, view 60: 100 - 60 = 40 rounds up to 60, where row 3
        // starts right at the fixed part's end, x 20.
        bar->setRange(0, alignedScroll(edges, fixed, std::max(0, edges.back() - visible)));
        // A page is the scrolled area's extent; the single step is the default size.
        bar->setPageStep(std::max(1, visible - edges[size_t(fixed)]));
        bar->setSingleStep(std::max(1, step));
    };
    set(horizontalScrollBar(), ce, fixedCols_, view.width(), defaultColWidth_);
    set(verticalScrollBar(), re, fixedRows_, view.height(), defaultRowHeight_);
}

QRect TStringGrid::cellRect(int col, int row) const {
    if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return {};
    // Viewport coordinates: fixed cells ignore scrolling, scrolled ones shift by the scroll value
    // and may lie under the fixed part or outside the viewport.
    const int x =
        colEdges()[size_t(col)] - (col >= fixedCols_ ? horizontalScrollBar()->value() : 0);
    const int y = rowEdges()[size_t(row)] - (row >= fixedRows_ ? verticalScrollBar()->value() : 0);
    return QRect(x, y, colWidths_[size_t(col)], rowHeights_[size_t(row)]);
}

int TStringGrid::hitCol(int x) const {
    const std::vector<int>& ce = colEdges();
    // Points inside the fixed part map directly; points past it are in scrolled content. Left of 0
    // or past the last edge gives -1.
    if (x >= ce[size_t(fixedCols_)]) x += horizontalScrollBar()->value();
    const int c = spanAt(ce, x);
    return x >= 0 && c < cols_ ? c : -1;
}

int TStringGrid::hitRow(int y) const {
    const std::vector<int>& re = rowEdges();
    if (y >= re[size_t(fixedRows_)]) y += verticalScrollBar()->value();
    const int r = spanAt(re, y);
    return y >= 0 && r < rows_ ? r : -1;
}

void TStringGrid::ensureVisible(int col, int row) {
    auto reveal = [](QScrollBar* bar, const std::vector<int>& edges, int i, int fixed, int view) {
        // Fixed rows never scroll. A cell ending past the view is scrolled to end there, rounded
        // to an edge; the second test comes last, so a cell larger than the scrolled area shows
        // its start. Edges {0,20,50,80,100}, fixed 1, view 60, value 0, i 3: 100 > 60 sets 60, and
        // 80 - 60 = 20 is not below 20, so 60 stays.
        if (i < fixed) return;
        int v = bar->value();
        if (edges[size_t(i) + 1] - v > view)
            v = alignedScroll(edges, fixed, edges[size_t(i) + 1] - view);
        if (edges[size_t(i)] - v < edges[size_t(fixed)])
            v = edges[size_t(i)] - edges[size_t(fixed)];
        // QScrollBar::setValue clamps to the range.
        bar->setValue(v);
    };
    reveal(horizontalScrollBar(), colEdges(), col, fixedCols_, viewport()->width());
    reveal(verticalScrollBar(), rowEdges(), row, fixedRows_, viewport()->height());
}

// The row a page away from `from` (direction -1 up, +1 down), at least one row on.
int TStringGrid::pageRow(int from, int direction) const {
    const std::vector<int>& re = rowEdges();
    // Edges {0,20,40,60,80,100}, fixed 1, view 60: page 40; from row 2 down, 40 + 40 = 80 lies in
    // row 4. Moving above the top gives -1 and moving past the end gives rows_, both clamped.
    const int page = std::max(1, viewport()->height() - re[size_t(fixedRows_)]);
    int r = spanAt(re, re[size_t(from)] + direction * page);
    // A row taller than a page would give back itself, so one step is forced.
    if (r == from) r += direction;
    return std::clamp(r, fixedRows_, std::max(fixedRows_, rows_ - 1));
}

void TStringGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Painting reads the scroll values directly, so the whole viewport repaints and the editor follows
// its cell.
void TStringGrid::scrollContentsBy(int, int) {
    if (editing_) placeEditor();
    viewport()->update();
}

// ---- painting ----

void TStringGrid::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    paintGrid(p, event->rect());
}

QImage TStringGrid::render() {
    // Paints the visible part, onDrawCell included, with the same code as the screen.
    QImage image(viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    paintGrid(p, image.rect());
    return image;
}

// Scrolled cells first, fixed cells over them; each part is clipped to its own area so that
// unclipped texts (the route grid's) stay out of the fixed areas they do not belong to.
void TStringGrid::paintGrid(QPainter& p, const QRect& area) {
    p.fillRect(area, palette().color(QPalette::Base));
    const std::vector<int> ce = colEdges();  // copies: a handler may resize the grid
    const std::vector<int> re = rowEdges();
    const QSize view = viewport()->size();
    const int fixedW = ce[size_t(fixedCols_)], fixedH = re[size_t(fixedRows_)];

    // Fixed spans that start within the extent, and scrolled ones from the span at the fixed
    // part's end plus offset to the last that starts before the extent's end. Edges
    // {0,20,50,80,100}, fixed 1, offset 25, extent 60: scrolled starts at span of 45, so {1,2,3};
    // span 1 lies partly under the fixed part and its clip hides that.
    auto spans = [](const std::vector<int>& edges, int fixed, int count, int offset, int extent) {
        std::vector<int> fixedOnes, scrolled;
        for (int i = 0; i < fixed && edges[size_t(i)] < extent; ++i) fixedOnes.push_back(i);
        for (int i = std::max(fixed, spanAt(edges, edges[size_t(fixed)] + offset));
             i < count && edges[size_t(i)] - offset < extent; ++i)
            scrolled.push_back(i);
        return std::pair{fixedOnes, scrolled};
    };
    const auto [fixedC, scrolledC] =
        spans(ce, fixedCols_, cols_, horizontalScrollBar()->value(), view.width());
    const auto [fixedR, scrolledR] =
        spans(re, fixedRows_, rows_, verticalScrollBar()->value(), view.height());

    struct Part {
        const std::vector<int>& rows;
        const std::vector<int>& cols;
        QRect clip;
    };
    // The corner comes last, so fixed cells paint over anything scrolled under them.
    const Part parts[] = {
        {scrolledR, scrolledC, QRect(QPoint(fixedW, fixedH), view)},
        {scrolledR, fixedC, QRect(QPoint(0, fixedH), view)},
        {fixedR, scrolledC, QRect(QPoint(fixedW, 0), view)},
        {fixedR, fixedC, QRect(QPoint(0, 0), view)},
    };
    for (const Part& part : parts) {
        p.setClipRect(part.clip.intersected(area));
        for (int r : part.rows)
            for (int c : part.cols) paintCell(p, c, r, area);
    }
}

void TStringGrid::paintCell(QPainter& p, int col, int row, const QRect& area) {
    if (col >= cols_ || row >= rows_) return;  // a handler shrank the grid
    const QRect rect = cellRect(col, row);
    // Zero-size cells and cells outside the repaint area, off-screen scrolled ones included, draw
    // nothing.
    if (rect.isEmpty() || !rect.intersects(area)) return;
    const bool fixed = col < fixedCols_ || row < fixedRows_;
    // With goRowSelect the whole current row counts as current; with onDrawCell set the current
    // cell keeps Base colours and gets no highlight.
    const bool current = !fixed && row == row_ && (col == col_ || (options_ & goRowSelect));
    const bool highlight = current && !onDrawCell;
    const QPalette& pal = palette();

    p.save();
    p.fillRect(rect, pal.color(fixed       ? QPalette::Button
                               : highlight ? QPalette::Highlight
                                           : QPalette::Base));
    p.setPen(pal.color(fixed       ? QPalette::ButtonText
                       : highlight ? QPalette::HighlightedText
                                   : QPalette::Text));
    p.setFont(font());
    const QString text = cells_[size_t(row) * cols_ + col];
    // The text is drawn before onDrawCell, so the handler paints over it; grid lines and the focus
    // rectangle come after, over both.
    if (!text.isEmpty()) DrawCellText(p, col, row, rect, text);
    p.restore();

    if (onDrawCell) {
        p.save();
        p.setFont(font());
        p.setPen(pal.color(QPalette::Text));
        onDrawCell(p, col, row, rect);
        p.restore();
    }
    drawGridLines(p, rect, fixed);
    // The dotted focus rectangle marks only the current cell, only with focus and not in row
    // selection.
    if (current && col == col_ && hasFocus() && !(options_ & goRowSelect)) {
        p.save();
        p.setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect.adjusted(1, 1, -3, -3));
        p.restore();
    }
}

void TStringGrid::drawGridLines(QPainter& p, const QRect& rect, bool fixed) {
    // Only the right and bottom edges are drawn; the left and top come from neighbouring cells.
    const bool vert = options_ & (fixed ? goFixedVertLine : goVertLine);
    const bool horz = options_ & (fixed ? goFixedHorzLine : goHorzLine);
    if (!vert && !horz) return;
    p.save();
    p.setPen(palette().color(fixed ? QPalette::Dark : QPalette::Mid));
    if (vert) p.drawLine(rect.topRight(), rect.bottomRight());
    if (horz) p.drawLine(rect.bottomLeft(), rect.bottomRight());
    p.restore();
}

bool TStringGrid::isRouteText(int row) const {
    // Row 0 and the row routeTotalsRow_ names, only while that callback is set.
    return routeTotalsRow_ && (row == 0 || row == routeTotalsRow_());
}

void TStringGrid::DrawCellText(QPainter& p, int col, int row, const QRect& rect,
                               const QString& text) {
    if (isRouteText(row)) return drawRouteText(p, col, row, rect, text);
    // Leaves 2 pixels on the left, 3 on the right and 1 at the bottom.
    drawText(p, col, row, rect.adjusted(2, 0, -3, -1), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void TStringGrid::drawText(QPainter& p, int col, int row, const QRect& room, Qt::Alignment align,
                           const QString& text) const {
    const QFontMetrics fm(p.font());
    const QString shown = fm.elidedText(text, Qt::ElideRight, std::max(room.width(), 0));
    const qint64 at = qint64(row) * cols_ + col;
    // Records whether this cell's text was cut, for the tooltip; the flag changes only when the
    // cell is painted.
    if (shown == text)
        elided_.erase(at);
    else
        elided_.insert(at);
    p.save();
    // IntersectClip keeps the part's clip and narrows it to the room.
    p.setClipRect(room, Qt::IntersectClip);
    p.drawText(room, int(align) | Qt::TextSingleLine, shown);
    p.restore();
}

bool TStringGrid::isElided(int col, int row) const {
    return elided_.count(qint64(row) * cols_ + col) > 0;
}

// Header and totals texts of the route grid: upward and centred in the cell from column 1 on,
// horizontal 2 pixels in for column 0. Both start (top left of the text as it reads) at
// y = bottom - (H - TW) / 2. A longer text than its cell holds is elided: a rotated one to the
// cell's height less 2 pixels at either end; a horizontal one to the width less 2 pixels at
// either end and to what leaves a line's height below it (the start moves down as TW grows).
void TStringGrid::drawRouteText(QPainter& p, int col, int row, const QRect& rect,
                                const QString& full) {
    const QFontMetrics fm(p.font());
    const int room =
        col >= 1 ? rect.height() - 4 : std::min(rect.width() - 4, rect.height() - 2 * fm.height());
    const QString text = fm.elidedText(full, Qt::ElideRight, std::max(room, 0));
    const qint64 at = qint64(row) * cols_ + col;
    if (text == full)
        elided_.erase(at);
    else
        elided_.insert(at);
    const int tw = fm.horizontalAdvance(text);
    const int bottom = rect.top() + rect.height();
    const int y = bottom - (rect.height() - tw) / 2;
    p.save();
    if (col >= 1) {
        // The line's height is centred across the cell; after rotating by -90 the x axis points up
        // and y points right, so (0, ascent) puts the baseline ascent to the right. With height 60
        // and text width 40, the text runs from bottom - 10 up to top + 10.
        p.translate(rect.left() + (rect.width() - fm.height()) / 2, y);
        p.rotate(-90);
        p.drawText(0, fm.ascent(), text);
    } else {
        p.drawText(rect.left() + 2, y + fm.ascent(), text);
    }
    p.restore();
}

// ---- current cell ----

void TStringGrid::setCurrent(int col, int row) { moveCurrent(col, row); }

bool TStringGrid::moveCurrent(int col, int row) {
    // Checked again after the handlers, which may change the counts.
    auto inside = [&] {
        return col >= fixedCols_ && col < cols_ && row >= fixedRows_ && row < rows_;
    };
    if (!inside()) return false;
    // onSelectCell may veto a move; staying on the same cell skips it but still scrolls the cell
    // into view.
    if (col != col_ || row != row_) {
        bool canSelect = true;
        if (onSelectCell) onSelectCell(col, row, canSelect);
        if (!canSelect) return false;
        // An open edit is stored into the old cell, with onEditingDone, before the move.
        finishEditing();
        if (!inside()) return false;  // a handler changed the grid
        col_ = col;
        row_ = row;
        viewport()->update();
        if (hasFocus() && QAccessible::isActive()) {
            QAccessibleEvent event(this, QAccessible::Focus);
            // row * cols_ + col is the child index of the cell in GridAccessible's row-by-row
            // order of all cells, headers included.
            event.setChild(row * cols_ + col);
            QAccessible::updateAccessibility(&event);
        }
    }
    ensureVisible(col, row);
    return true;
}

bool TStringGrid::navigate(QKeyEvent* event) {
    // Returns true for every handled key, even one that leaves the current cell where it was after
    // clamping.
    if (col_ >= cols_ || row_ >= rows_) return false;  // no cell to stand on
    const int lastCol = cols_ - 1, lastRow = rows_ - 1;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int c = col_, r = row_;
    switch (event->key()) {
        case Qt::Key_Left:
            --c;
            break;
        case Qt::Key_Right:
            ++c;
            break;
        case Qt::Key_Up:
            --r;
            break;
        case Qt::Key_Down:
            ++r;
            break;
        case Qt::Key_Home:
            c = fixedCols_;
            if (ctrl) r = fixedRows_;
            break;
        case Qt::Key_End:
            c = lastCol;
            if (ctrl) r = lastRow;
            break;
        case Qt::Key_PageUp:
            r = pageRow(r, -1);
            break;
        case Qt::Key_PageDown:
            r = pageRow(r, 1);
            break;
        case Qt::Key_Tab:
            // Tab past the last column wraps to the first scrolled column of the next row; on the
            // very last cell it returns false.
            if (ctrl || (c == lastCol && r == lastRow)) return false;  // the focus moves on
            if (++c > lastCol) {
                c = fixedCols_;
                ++r;
            }
            break;
        case Qt::Key_Backtab:
            if (ctrl || (c == fixedCols_ && r == fixedRows_)) return false;
            if (--c < fixedCols_) {
                c = lastCol;
                --r;
            }
            break;
        default:
            return false;
    }
    // Clamping keeps, e.g., Left on the first scrolled column in place.
    moveCurrent(std::clamp(c, fixedCols_, lastCol), std::clamp(r, fixedRows_, lastRow));
    return true;
}

// ---- keys, mouse and focus ----

bool TStringGrid::event(QEvent* event) {
    // Tab moves between cells before it moves the focus.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // QWidget::event turns Tab into a focus change before keyPressEvent; Shift is allowed,
        // since Shift+Tab arrives as Backtab.
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
    if (editing_) {  // keys sent to the grid itself go on to its editor
        // eventFilter hands the key on to editorKey.
        QCoreApplication::sendEvent(editor_, event);
        return;
    }
    // What onKeyDown does to the event is not checked; the key is still handled below.
    if (onKeyDown) onKeyDown(event);
    if (navigate(event)) return;
    switch (event->key()) {
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The editor opens on the cell's text with all of it selected.
            startEditing(cell(col_, row_), true);
            return;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            focusNextPrevChild(event->key() == Qt::Key_Tab);
            return;
        default:
            break;
    }
    // A typed key opens the editor with the typed text in place of the cell's; other keys go to
    // the scroll area.
    if (!typeKey(event)) QAbstractScrollArea::keyPressEvent(event);
}

bool TStringGrid::typeKey(QKeyEvent* event) {
    if (!isTyped(*event)) return false;
    const QString text = event->text();
    QString kept = keyFiltered(text);
    if (editing_) {
        // An unchanged text lets QLineEdit handle the key itself; a changed one is replayed
        // character by character.
        if (kept == text) return false;  // the editor takes the key as it came
        for (QChar ch : kept) ch == kBackspace ? editor_->backspace() : editor_->insert(ch);
        return true;
    }
    // Without an open editor Backspace has nothing to erase, and a key that filters to nothing is
    // still swallowed.
    kept.remove(kBackspace);
    if (!kept.isEmpty()) startEditing(kept, false);
    return true;
}

// The characters of a text that onKeyPress keeps, as it changes them.
QString TStringGrid::keyFiltered(const QString& text) const {
    return ::keyFiltered(text, onKeyPress);
}

// A key in the open editor; true when the grid took it.
bool TStringGrid::editorKey(QKeyEvent* event) {
    if (onKeyDown) onKeyDown(event);
    // onKeyDown may have closed the edit; the key is then dropped.
    if (!editing_) return true;
    switch (event->key()) {
        case Qt::Key_Escape:
            cancelEditing();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            finishEditing();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // Moving commits the edit through moveCurrent; at the first or last row nothing moves
            // and the edit stays open. Left and Right fall to default, so they move the caret.
            navigate(event);
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (!navigate(event)) {  // past the last cell: the focus moves on
                finishEditing();
                focusNextPrevChild(event->key() == Qt::Key_Tab);
            }
            return true;
        default:
            return typeKey(event);
    }
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
    // A click outside the cells gives -1, which moveCurrent refuses.
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    moveCurrent(hitCol(event->position().toPoint().x()), hitRow(event->position().toPoint().y()));
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // The double click's first press has already made the clicked cell current.
    if (event->button() == Qt::LeftButton && hitCol(pos.x()) == col_ && hitRow(pos.y()) == row_)
        startEditing(cell(col_, row_), true);
}

void TStringGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    // Focus coming back from the grid's own editor does not count as entering the grid.
    if (focusFromEditor_) {
        focusFromEditor_ = false;
        return;
    }
    if (onEnter) onEnter();
}

void TStringGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched != editor_) return QAbstractScrollArea::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) return editorKey(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::FocusOut) {
        focusFromEditor_ = QApplication::focusWidget() == this;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A popup such as the editor's context menu, or a switch of window, keeps the edit open;
        // any other loss of focus commits it.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            finishEditing();
    }
    // False lets the editor handle the event as well; for keys, editorKey decides.
    return false;
}

// Keys that the editor leaves unused come up through the viewport, its parent: they end here,
// as in an edit box (the grid's own key handling would send them back to the editor).
bool TStringGrid::viewportEvent(QEvent* event) {
    if (editing_ && event->type() == QEvent::KeyPress) {
        event->accept();
        return true;
    }
    // A tooltip shows only over a cell whose text was elided; the event is taken either way.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int c = hitCol(help->pos().x()), r = hitRow(help->pos().y());
        if (c >= 0 && r >= 0 && isElided(c, r))
            QToolTip::showText(help->globalPos(), cell(c, r), viewport(), cellRect(c, r));
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// ---- in-place editor ----

void TStringGrid::startEditing(const QString& initial, bool selectAll) {
    // Nothing opens when editing is off, an edit is open, or there is no current cell.
    if (!(options_ & goEditing) || editing_ || col_ >= cols_ || row_ >= rows_) return;
    if (!editor_) {
        // A child of the viewport, so it is clipped and scrolled with the cells; built once and
        // reused.
        editor_ = new QLineEdit(viewport());
        editor_->setFrame(false);
        editor_->installEventFilter(this);
        // keyRule's result becomes the editor's validator below, built from onKeyPress and
        // onAcceptText.
        editorFilter_ = keyRule(
            [this](QChar& ch) {
                if (onKeyPress) onKeyPress(ch);
            },
            [this](const QString& text) { return !onAcceptText || onAcceptText(text); }, editor_);
    }
    editor_->setFont(font());
    const QString headers = headersOf(col_, row_);
    editor_->setAccessibleName(headers.isEmpty() ? accessibleName() : headers);
    // Scrolling comes first so placeEditor uses the final scroll values.
    ensureVisible(col_, row_);
    placeEditor();
    editor_->setValidator(nullptr);  // the cell's own text opens unchanged
    editor_->setText(initial);
    editor_->setValidator(editorFilter_);
    if (selectAll) editor_->selectAll();
    // Set before focus moves to the editor, so its events find the edit open.
    editing_ = true;
    editor_->show();
    editor_->setFocus();
}

// The texts of a cell's row headers, then of its column headers, the empty ones left out:
// "Астра, Батон".
QString TStringGrid::headersOf(int col, int row) const {
    QStringList texts;
    for (int c = 0; c < fixedCols_; ++c) texts << cell(c, row).trimmed();
    for (int r = 0; r < fixedRows_; ++r) texts << cell(col, r).trimmed();
    texts.removeAll(QString());
    return texts.join(QStringLiteral(", "));
}

void TStringGrid::placeEditor() {
    // One pixel narrower and shorter, so the cell's grid lines stay visible.
    editor_->setGeometry(cellRect(col_, row_).adjusted(0, 0, -1, -1));
}

void TStringGrid::finishEditing() {
    if (!editing_) return;
    // editing_ turns false before the focus moves back, so the editor's FocusOut reaching
    // eventFilter returns at once from finishEditing.
    cancelEditing();
    cells_[size_t(row_) * cols_ + col_] = editor_->text();
    // Runs after the text is stored.
    if (onEditingDone) onEditingDone();
}

void TStringGrid::cancelEditing() {
    if (!editing_) return;
    editing_ = false;
    // The grid takes focus back only from its editor, not from a widget the focus went to.
    if (editor_->hasFocus()) setFocus();
    editor_->hide();
    viewport()->update();
}
