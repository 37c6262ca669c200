#pragma once

#include <QAccessibleWidget>
#include <QPointer>
#include <map>
#include <utility>

class TStringGrid;

// What a screen reader sees of a string grid: a table of its scrolled cells, whose column
// headers are the cells of the fixed rows and whose row headers are the cells of the fixed
// columns. Its children are all cells, headers included, row by row, and the cell editor while
// it is open; the current cell (or the open editor) is the focused child.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    explicit GridAccessible(TStringGrid* grid);
    ~GridAccessible() override;

    // For QAccessible::installFactory: the interface of a string grid, else none.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::Role role() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    // The interface of the grid's cell (col, row), fixed ones included; kept until the grid's
    // shape changes.
    QAccessibleInterface* cell(int col, int row) const;

  private:
    TStringGrid* grid() const;
    void dropCells();

    mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;  // (row, col)
};
