#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QImage>
#include <QString>
#include <functional>
#include <unordered_set>
#include <vector>

class QLineEdit;
class QPainter;
class QValidator;

// A grid of text cells with fixed rows and columns, drawn by the grid itself so that handlers can
// paint cells: cell (col, row), row 0 and column 0 fixed by default. The default drawing of a cell
// fills its background and draws its text through DrawCellText; the onDrawCell handler, when set,
// runs after it for the same cell and may paint over it. Cells are kept in one row-major vector.
// Tab and Shift+Tab move between cells, and on to the next or previous control past the last or
// first one; Ctrl+Tab and Ctrl+Shift+Tab go to the next or previous control at once. A screen
// reader sees it as a table (GridAccessible); the cell editor is named by the cell's headers.
class TStringGrid : public QAbstractScrollArea {
    Q_OBJECT
  public:
    enum Option {
        goFixedVertLine = 1 << 0,
        goFixedHorzLine = 1 << 1,
        goVertLine = 1 << 2,
        goHorzLine = 1 << 3,
        goRangeSelect = 1 << 4,
        goEditing = 1 << 5,
        goRowSelect = 1 << 6,
        goSmoothScroll = 1 << 7
    };

    explicit TStringGrid(QWidget* parent = nullptr);

    int colCount() const { return cols_; }
    int rowCount() const { return rows_; }
    // Resizing keeps the cells that remain; new cells are empty, new columns and rows get the
    // default size. An open editor is cancelled.
    void setColCount(int n);
    void setRowCount(int n);
    int fixedCols() const { return fixedCols_; }
    int fixedRows() const { return fixedRows_; }
    void setFixedCols(int n);
    void setFixedRows(int n);

    // Out of range, cell() reads "" and setCell() throws std::out_of_range.
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    void clearCells();  // empties every cell, fixed ones included

    int colWidth(int col) const;
    void setColWidth(int col, int width);
    int rowHeight(int row) const;
    void setRowHeight(int row, int height);
    int defaultColWidth() const { return defaultColWidth_; }
    // Sets the default and gives it to every column (row).
    void setDefaultColWidth(int width);
    void setDefaultRowHeight(int height);

    int options() const { return options_; }
    void setOptions(int options);

    int col() const { return col_; }
    int row() const { return row_; }
    // Makes (col, row) the current cell (onSelectCell may refuse it); fixed or missing cells are
    // ignored.
    void setCurrent(int col, int row);
    bool editing() const { return editing_; }
    QLineEdit* editor() const { return editor_; }  // the cell editor, once first opened
    // Ends an open edit: the editor's text goes into the cell and onEditingDone runs.
    void finishEditing();

    // Width of a text in the grid's font, as the grid measures it.
    int textWidth(const QString& text) const;
    // What a cell needs besides its text's width in the default drawing: 2 pixels on either
    // side, the grid line and one pixel of air.
    static constexpr int kTextRoom = 6;
    // Width of the widest text of a column in the rows from `first` to `last`; 0 for none.
    int widestText(int col, int first, int last) const;
    // Widens every column that is narrower than its widest text plus `room`; none narrows.
    void widenToTexts(int room = kTextRoom);
    // Cell rectangle in viewport coordinates; width and height are the column width and row
    // height (the grid lines lie on its last column and row of pixels).
    QRect cellRect(int col, int row) const;
    // Renders the visible part of the grid into an image (tests, screenshots).
    QImage render();
    // Draws a cell's text in one line within `room` (viewport coordinates), elided with "…"
    // when it does not fit; a cell so cut shows its whole text as a tool tip. Every text of the
    // grid, the handlers' included, is drawn through it.
    void drawText(QPainter& p, int col, int row, const QRect& room, Qt::Alignment align,
                  const QString& text) const;
    bool isElided(int col, int row) const;

    std::function<void(QPainter&, int col, int row, const QRect&)> onDrawCell;
    std::function<void(int col, int row, bool& canSelect)> onSelectCell;
    std::function<void()> onEditingDone;
    std::function<void()> onEnter;
    std::function<void(QKeyEvent*)> onKeyDown;
    std::function<void(QChar&)> onKeyPress;
    // Whether the editor may hold a text (already passed through onKeyPress); a typed key, paste
    // or input-method text that would make the text refused is undone.
    std::function<bool(const QString&)> onAcceptText;

  protected:
    // Draws the text of one cell over its background. Default: left-aligned 2 pixels in,
    // vertically centred, clipped to the cell.
    virtual void DrawCellText(QPainter& p, int col, int row, const QRect& rect,
                              const QString& text);
    // Records whether the text drawn in a cell was cut, for drawing of its own (not drawText).
    void markElided(int col, int row, bool cut) const;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

  private:
    void paintGrid(QPainter& p, const QRect& area);
    void paintCell(QPainter& p, int col, int row, const QRect& area);
    void drawGridLines(QPainter& p, const QRect& rect, bool fixed);

    const std::vector<int>& colEdges() const;  // left edge of every column, then the total width
    const std::vector<int>& rowEdges() const;
    void sizesChanged();
    void updateScrollBars();
    void ensureVisible(int col, int row);
    int hitCol(int x) const;  // -1 outside the cells
    int hitRow(int y) const;
    int pageRow(int from, int direction) const;

    bool navigate(QKeyEvent* event);  // true when the key moved the current cell
    bool moveCurrent(int col, int row);
    bool typeKey(QKeyEvent* event);  // passes typed characters through onKeyPress
    QString keyFiltered(const QString& text) const;
    void startEditing(const QString& initial, bool selectAll);
    void cancelEditing();
    bool editorKey(QKeyEvent* event);
    void placeEditor();
    QString headersOf(int col, int row) const;
    void shapeChanged();

    int cols_ = 1, rows_ = 1, fixedCols_ = 1, fixedRows_ = 1;
    int defaultColWidth_ = 64, defaultRowHeight_ = 24;
    std::vector<QString> cells_;
    std::vector<int> colWidths_, rowHeights_;
    mutable std::vector<int> colEdges_, rowEdges_;
    mutable bool edgesValid_ = false;
    int options_ = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    int col_ = 1, row_ = 1;
    QLineEdit* editor_ = nullptr;
    QValidator* editorFilter_ = nullptr;
    bool editing_ = false;
    bool focusFromEditor_ = false;               // the focus came back from the editor: no onEnter
    mutable std::unordered_set<qint64> elided_;  // cells (row * columns + col) drawn cut
};
