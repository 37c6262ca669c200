#pragma once

#include <QTableView>
#include <vector>

#include "data/NumberText.h"

class QMenu;
class Dataset;

// Columns shown by a data-aware grid: a dataset field, its title and how its numbers show.
struct GridColumn {
    QString field;
    QString title;
    int width = 64;
    NumberFormat format = NumberFormat::Plain;
};

// Data-aware grid: shows the rows a dataset holds, a row being edited or inserted included, and
// follows the dataset's signals; its current row is the dataset's current row (a click moves the
// dataset, moving the dataset moves the selection). Decimals show as "0.###" unless their column
// has a number format; numbers (by field kind or column format) are right-aligned.
// Unless read-only, a cell edited in place puts the dataset into edit mode and sets the field.
// editingDone comes when the focus leaves the grid, on Enter, when a cell edit is committed and
// when a button that takes no focus is clicked while the grid holds the focus. Tab and Shift+Tab
// move the focus to the next and previous control unless a cell is being edited; they never move
// the current row. While it holds the focus a frame in the highlight colour runs round its cells.
class DBGrid : public QTableView {
    Q_OBJECT
  public:
    explicit DBGrid(QWidget* parent = nullptr);
    void setDataset(Dataset* dataset);
    Dataset* dataset() const { return dataset_; }
    // Without columns every field of the dataset is shown under its own name.
    void setColumns(std::vector<GridColumn> columns);
    void setReadOnly(bool on);
    // Whether typing a key in a cell starts editing it (double click and F2 always do).
    void setEditOnKey(bool on);
    void setColor(const QColor& color);  // background of the cells
    QColor color() const;
    // The menu the grid shows on a context-menu request (right click, menu key).
    void setPopupMenu(QMenu* menu) { popupMenu_ = menu; }
    QMenu* popupMenu() const { return popupMenu_; }
    // Fits each column to its title and contents. When they are wider together than the grid,
    // the widest text columns give up width (none below its title) so that the numbers and the
    // other texts stay in view.
    void autoSizeColumns();
    static constexpr int kFocusFrame = 2;  // pixels of the frame that shows the focus

  signals:
    void cellClicked();                       // a data cell was clicked, its row made current
    void titleClicked(const QString& field);  // a column title was clicked
    void editingDone();  // the focus left the grid, Enter was pressed or a cell edit was committed

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void commitData(QWidget* editor) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void verticalScrollbarValueChanged(int value) override;

  private:
    void reopened();
    void updateEditTriggers();
    QWidget* openEditor() const;
    void rebuild();
    void showCurrent(bool scroll = true);
    void followRows(int row, int change);
    void fitTextsToRoom();

    Dataset* dataset_ = nullptr;
    class Model;
    Model* model_;
    bool syncing_ = false;  // the view is being moved to the dataset's row
    bool editOnKey_ = true;
    QMenu* popupMenu_ = nullptr;
};
