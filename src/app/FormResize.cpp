#include <QPushButton>
#include <QTabWidget>

#include "app/TForm1.h"
#include "context/Tab.h"
#include "widgets/Bounds.h"

// Places the main tab control and the exit buttons, then lets every tab place its own controls
// from the sizes so set.
void TForm1::FormResize() {
    const int W = width(), H = height();
    setWidth(PageControl1, W - 3);
    setHeight(PageControl1, H - 18);
    setTop(SpeedButton6, H - 30);
    setLeft(SpeedButton6, W - widthOf(SpeedButton6));
    // The picture exit button stays beside the flat one.
    setTop(BitBtn1, topOf(SpeedButton6));
    setLeft(BitBtn1, leftOf(SpeedButton6) - widthOf(BitBtn1) - 3);
    const WindowSize size{W, H, widthOf(PageControl1), heightOf(PageControl1)};
    for (Tab* tab : tabs()) tab->layOut(size);
}
