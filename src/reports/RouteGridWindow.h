#pragma once

#include <QPixmap>
#include <QWidget>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;
class TStringGrid;
struct WindowState;

// The route grid window "Маршрутная сетка"; created hidden at start-up. Its grid shows the order
// grid turned on its side (filled by "Сетка" on the order tab); a click on the grid or its menu
// item "Копировать" puts the window's screen area on the clipboard, the button below the grid the
// whole screen. Esc closes it.
class TForm2 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm2(WindowState& state, QWidget* parent = nullptr);

    // Takes the width of every column's widest horizontal text (all rows but the header and
    // the totals) after a filling: the drawing makes no recipient's column narrower.
    void measureColumns();

    // Handlers.
    void StringGrid1DrawCell(int col, int row);
    void StringGrid1Click();
    void MenuItem1Click();
    void SpeedButton1Click();

    QLabel* Image1;  // lies behind the grid; holds the bitmap of the last copy
    TStringGrid* StringGrid1;
    QPushButton* SpeedButton1;
    QMenu* PopupMenu1;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    WindowState& state_;
    QPixmap bitmap_;               // the image's bitmap: none until the first copy
    std::vector<int> textWidths_;  // of each column, by measureColumns
};
