/*
 * Exposes a TStringGrid to screen readers as a table whose children are all its cells in row-major
 * order, headers included, plus the in-place editor while one is open. cell() makes cell
 * interfaces on demand, registers them with QAccessible and caches their ids in cells_ keyed by
 * (row, col); modelChange and the destructor delete them all. The table-interface methods count
 * rows and columns without the fixed ones, so cellAt adds the fixed counts back before calling
 * cell().
 */
#include "widgets/GridAccessible.h"

#include <QLineEdit>

#include "widgets/TStringGrid.h"

namespace {

// One cell of a string grid: a header (fixed row or column) or a table cell, read-only to the
// screen reader; its text is the cell's text.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
  public:
    // Holds only coordinates and a guarded pointer to the grid; every answer is read from the grid
    // at call time.
    GridCellAccessible(TStringGrid* grid, int col, int row) : grid_(grid), col_(col), row_(row) {}

    // False once the grid is gone or has shrunk past this cell's column or row.
    bool isValid() const override {
        return grid_ && col_ < grid_->colCount() && row_ < grid_->rowCount();
    }
    // Cells have no QObject of their own; indexOfChild relies on this to tell them apart from the
    // editor.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return table()->window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return table(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name || t == QAccessible::Value ? grid_->cell(col_, row_)
                                                                 : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        // cellRect is in viewport coordinates; its top-left corner is mapped to the screen
        // coordinates that an accessible rect uses.
        const QRect r = grid_->cellRect(col_, row_);
        return QRect(grid_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override {
        // Fixed rows are tested first, so a corner cell that is in both a fixed row and a fixed
        // column counts as a column header.
        if (row_ < grid_->fixedRows()) return QAccessible::ColumnHeader;
        if (col_ < grid_->fixedCols()) return QAccessible::RowHeader;
        return QAccessible::Cell;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        const QRect r = grid_->cellRect(col_, row_);
        s.invisible = !grid_->isVisible();
        s.offscreen = !grid_->viewport()->rect().intersects(r);
        if (role() != QAccessible::Cell) return s;
        s.focusable = s.selectable = true;
        // Cells are editable only while the grid has the goEditing option.
        s.readOnly = !(grid_->options() & TStringGrid::goEditing);
        s.selected = isSelected();
        // A cell counts as focused only when it is the current cell and the grid itself has the
        // focus.
        s.focused = s.selected && grid_->hasFocus();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // Only table cells offer the table-cell interface; headers do not.
        return type == QAccessible::TableCellInterface && role() == QAccessible::Cell
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override { return col_ == grid_->col() && row_ == grid_->row(); }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        QList<QAccessibleInterface*> out;
        // The header cells of this column are the grid's fixed rows in the same column.
        for (int r = 0; r < grid_->fixedRows(); ++r) out << access().cell(col_, r);
        return out;
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override {
        QList<QAccessibleInterface*> out;
        for (int c = 0; c < grid_->fixedCols(); ++c) out << access().cell(c, row_);
        return out;
    }
    int columnIndex() const override { return col_ - grid_->fixedCols(); }
    int rowIndex() const override { return row_ - grid_->fixedRows(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override {
        return QAccessible::queryAccessibleInterface(grid_.data());
    }

  private:
    // The cast assumes the grid's interface is one that create() made.
    GridAccessible& access() const { return *static_cast<GridAccessible*>(table()); }

    QPointer<TStringGrid> grid_;
    int col_, row_;
};

}  // namespace

GridAccessible::GridAccessible(TStringGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

GridAccessible::~GridAccessible() { dropCells(); }

QAccessibleInterface* GridAccessible::create(const QString&, QObject* object) {
    if (auto* grid = qobject_cast<TStringGrid*>(object)) return new GridAccessible(grid);
    return nullptr;
}

TStringGrid* GridAccessible::grid() const { return static_cast<TStringGrid*>(widget()); }

void GridAccessible::dropCells() {
    // Deleting through QAccessible also removes each cell from its registry.
    for (const auto& [at, id] : cells_) QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
}

void* GridAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::Role GridAccessible::role() const { return QAccessible::Table; }

QAccessibleInterface* GridAccessible::cell(int col, int row) const {
    const TStringGrid* g = grid();
    if (col < 0 || row < 0 || col >= g->colCount() || row >= g->rowCount()) return nullptr;
    const auto found = cells_.find({row, col});
    if (found != cells_.end()) return QAccessible::accessibleInterface(found->second);
    auto* made = new GridCellAccessible(grid(), col, row);
    // QAccessible takes ownership of the interface; cells_ keeps only the id needed to find it
    // again.
    cells_[{row, col}] = QAccessible::registerAccessibleInterface(made);
    return made;
}

int GridAccessible::childCount() const {
    const TStringGrid* g = grid();
    // Counts every cell, headers included, plus one child for the editor while editing: 5 columns
    // by 4 rows gives 20, or 21 during an edit.
    return g->colCount() * g->rowCount() + (g->editing() ? 1 : 0);
}

QAccessibleInterface* GridAccessible::child(int index) const {
    const TStringGrid* g = grid();
    const int cells = g->colCount() * g->rowCount();
    // Row-major order: with 5 columns, index 12 is column 2 of row 2.
    if (index >= 0 && index < cells) return cell(index % g->colCount(), index / g->colCount());
    if (index == cells && g->editing()) return QAccessible::queryAccessibleInterface(g->editor());
    return nullptr;
}

int GridAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child) return -1;
    const TStringGrid* g = grid();
    // The editor is tested first because cells_ holds only cell ids.
    if (g->editing() && child->object() == g->editor()) return g->colCount() * g->rowCount();
    // Inverts child(): the cell at row 2, column 2 of a 5-column grid gives 2*5+2 = 12. Only cells
    // already made are found.
    for (const auto& [at, id] : cells_)
        if (QAccessible::accessibleInterface(id) == child)
            return at.first * g->colCount() + at.second;
    return -1;
}

QAccessibleInterface* GridAccessible::childAt(int x, int y) const {
    const TStringGrid* g = grid();
    // Screen coordinates are mapped to the viewport, where cellRect lives, and then every cell is
    // tested in turn.
    const QPoint p = g->viewport()->mapFromGlobal(QPoint(x, y));
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < g->colCount(); ++c)
            if (g->cellRect(c, r).contains(p)) return cell(c, r);
    return nullptr;
}

QAccessibleInterface* GridAccessible::focusChild() const {
    const TStringGrid* g = grid();
    // While a cell is being edited, the focus belongs to the editor; otherwise it belongs to the
    // current cell.
    if (g->editing()) return QAccessible::queryAccessibleInterface(g->editor());
    return cell(g->col(), g->row());
}

QAccessibleInterface* GridAccessible::cellAt(int row, int column) const {
    const TStringGrid* g = grid();
    if (row < 0 || column < 0) return nullptr;
    // Table indices leave out the fixed rows and columns, so with one fixed row and one fixed
    // column, cellAt(0, 0) becomes cell(1, 1).
    return cell(column + g->fixedCols(), row + g->fixedRows());
}

int GridAccessible::selectedCellCount() const { return selectedCells().size(); }

QList<QAccessibleInterface*> GridAccessible::selectedCells() const {
    QAccessibleInterface* current = cell(grid()->col(), grid()->row());
    // Empty when the current cell is a header or out of range.
    return current && current->role() == QAccessible::Cell ? QList{current}
                                                           : QList<QAccessibleInterface*>{};
}

// The texts of a column's fixed rows, of a row's fixed columns.
QString GridAccessible::columnDescription(int column) const {
    const TStringGrid* g = grid();
    QStringList texts;
    // Two fixed rows reading "Total" and "RUB" give "Total RUB".
    for (int r = 0; r < g->fixedRows(); ++r) texts << g->cell(column + g->fixedCols(), r);
    return texts.join(QLatin1Char(' '));
}

QString GridAccessible::rowDescription(int row) const {
    const TStringGrid* g = grid();
    QStringList texts;
    for (int c = 0; c < g->fixedCols(); ++c) texts << g->cell(c, row + g->fixedRows());
    return texts.join(QLatin1Char(' '));
}

int GridAccessible::columnCount() const {
    // Kept at zero when the fixed columns are as many as all the columns or more.
    return std::max(0, grid()->colCount() - grid()->fixedCols());
}

int GridAccessible::rowCount() const {
    return std::max(0, grid()->rowCount() - grid()->fixedRows());
}

// Any change to the grid's shape drops the cached cells; they are made again on demand with the
// current coordinates.
void GridAccessible::modelChange(QAccessibleTableModelChangeEvent*) { dropCells(); }
