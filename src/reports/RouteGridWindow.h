#pragma once

#include <QPixmap>
#include <QWidget>
#include <vector>

#include "widgets/TStringGrid.h"

class QLabel;
class QMenu;
class QPushButton;

// The route grid: its header row and, once its window has drawn a cell, its totals row draw their
// texts rotated; every other row draws as any grid's. A text longer than its cell is elided.
class RouteGrid : public TStringGrid {
    Q_OBJECT
  public:
    explicit RouteGrid(QWidget* parent = nullptr);

    // Makes the grid the order grid turned on its side, with one more row at the bottom for the
    // sums; a cell reading exactly "0" stays empty.
    void fill(const TStringGrid& orders);
    // The last filling's bottom row; -1 until the first filling.
    int totalsRow() const { return RouteGridRowCount - 1; }

    int RouteGridRowCount = 0;      // the row count of the last filling
    bool RouteGridDrawing = false;  // set by the window's cell drawing: the totals row turns

  protected:
    void DrawCellText(QPainter& p, int col, int row, const QRect& rect,
                      const QString& text) override;
};

// The route grid window "Маршрутная сетка"; created hidden at start-up. Its grid shows the order
// grid turned on its side (filled by "Сетка" on the order tab); a click on the grid or its menu
// item "Копировать" puts the window's screen area on the clipboard, the button below the grid the
// whole screen. Esc closes it.
class TForm2 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm2(QWidget* parent = nullptr);

    // Takes the width of every column's widest horizontal text (all rows but the header and
    // the totals) after a filling: the drawing makes no recipient's column narrower.
    void measureColumns();

    // Handlers.
    void StringGrid1DrawCell(int col, int row);
    void StringGrid1Click();
    void MenuItem1Click();
    void SpeedButton1Click();

    QLabel* Image1;  // lies behind the grid; holds the bitmap of the last copy
    RouteGrid* StringGrid1;
    QPushButton* SpeedButton1;
    QMenu* PopupMenu1;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPixmap bitmap_;               // the image's bitmap: none until the first copy
    std::vector<int> textWidths_;  // of each column, by measureColumns
};
