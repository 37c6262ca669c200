#include <QPushButton>
#include <QTabWidget>

#include "app/TForm1.h"
#include "context/Tab.h"
#include "widgets/Bounds.h"

namespace {

// The row below the main tab control that holds the two exit buttons: nothing else lies there,
// so a click meant for a tab's control can never end the program.
constexpr int kExitRow = 30;

}  // namespace

// Places the main tab control above the exit buttons' row and the buttons in it, then lets every
// tab place its own controls from the sizes so set; the tabs see the window without that row.
void TForm1::FormResize() {
    const int W = width(), H = height() - kExitRow;
    setWidth(PageControl1, W - 3);
    setHeight(PageControl1, H - 18);
    setTop(SpeedButton6, height() - kExitRow + 2);
    setLeft(SpeedButton6, W - widthOf(SpeedButton6));
    // The picture exit button stays beside the flat one.
    setTop(BitBtn1, topOf(SpeedButton6));
    setLeft(BitBtn1, leftOf(SpeedButton6) - widthOf(BitBtn1) - 3);
    const WindowSize size{W, H, widthOf(PageControl1), heightOf(PageControl1)};
    for (Tab* tab : tabs()) tab->layOut(size);
}
