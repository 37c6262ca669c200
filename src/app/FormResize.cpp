#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "app/TForm1.h"
#include "catalogs/CatalogsTab.h"
#include "orders/OrderTab.h"
#include "reports/ReportsTab.h"
#include "widgets/Bounds.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/TStringGrid.h"

namespace {

int leftOf(const QWidget* w) { return bounds(w).left(); }
int topOf(const QWidget* w) { return bounds(w).top(); }
int widthOf(const QWidget* w) { return bounds(w).width(); }
int heightOf(const QWidget* w) { return bounds(w).height(); }

}  // namespace

// Places the controls that follow the window's size; each rule uses what the rules before set.
void TForm1::FormResize() {
    const int W = width(), H = height();
    CatalogsTab& c = *catalogs;
    ReportsTab& r = *reports;

    setWidth(PageControl1, W - 3);
    setHeight(PageControl1, H - 18);
    const int PW = widthOf(PageControl1), PH = heightOf(PageControl1);
    setWidth(orders->StringGrid1, PW - 10);
    setHeight(orders->StringGrid1, PH - 190);
    setTop(SpeedButton6, H - 30);
    setLeft(SpeedButton6, W - widthOf(SpeedButton6));
    // The picture exit button stays beside the flat one.
    setTop(BitBtn1, topOf(SpeedButton6));
    setLeft(BitBtn1, leftOf(SpeedButton6) - widthOf(BitBtn1) - 3);

    // Reference books.
    setTop(c.GroupBox11, H - 285);
    setWidth(c.GroupBox11, W - leftOf(c.GroupBox11) - 10);
    for (QLineEdit* e : {c.DBEdit22, c.DBEdit21, c.DBEdit3})
        setWidth(e, widthOf(c.GroupBox11) - leftOf(e) - 5);
    setHeight(c.DBGrid1, topOf(c.GroupBox11) - topOf(c.DBGrid1) - 5);
    setWidth(c.DBGrid1, PW - leftOf(c.DBGrid1) - 20);
    setTop(c.GroupBox12, H - 235);
    setHeight(c.DBGrid3, topOf(c.GroupBox12) - topOf(c.DBGrid3) - 5);
    setWidth(c.DBGrid3, PW - leftOf(c.DBGrid3) - 20);
    setTop(c.GroupBox13, H - 210);
    setHeight(c.DBGrid21, topOf(c.GroupBox13) - topOf(c.DBGrid21) - 5);
    setHeight(c.DBGrid20, heightOf(c.DBGrid21));
    setTop(c.GroupBox14, H - 210);
    setTop(c.GroupBox15, H - 210);
    setHeight(c.DBGrid13, topOf(c.GroupBox14) - topOf(c.DBGrid13) - 5);
    setHeight(c.DBGrid14, heightOf(c.DBGrid13));
    setHeight(c.DBGrid15, heightOf(c.DBGrid13));
    const int L = (PW - leftOf(c.DBGrid15)) / 2;
    setWidth(c.DBGrid14, L);
    setLeft(c.DBGrid14, L + leftOf(c.DBGrid15) - 15);
    setWidth(c.DBGrid15, L - 20);
    setLeft(c.Label13, leftOf(c.DBGrid14) + 60);
    setLeft(c.GroupBox15, leftOf(c.DBGrid14) + 3);

    // Reports.
    setHeight(r.PageControl3, PH - topOf(r.PageControl3));
    setHeight(r.GroupBox2, heightOf(r.PageControl3) - topOf(r.GroupBox2) - 70);
    setHeight(r.DBGrid17, heightOf(r.GroupBox2) - topOf(r.DBGrid17) - 30);
    setHeight(r.StringGrid2, heightOf(r.DBGrid17));
    setHeight(r.GroupBox4, heightOf(r.GroupBox2));
    setTop(r.GroupBox16, heightOf(r.GroupBox4) - heightOf(r.GroupBox16) - 20);
    setHeight(r.DBGrid16, heightOf(r.GroupBox4) - topOf(r.DBGrid16) - heightOf(r.GroupBox16) - 20);
    const int T = PW / 3;
    setWidth(r.GroupBox2, 2 * T - 25);
    setLeft(r.GroupBox4, 2 * T - 15 - leftOf(r.GroupBox2));
    setWidth(r.GroupBox4, T);
    setWidth(r.DBGrid16, widthOf(r.GroupBox4) - 2);
    setWidth(r.DBGrid17, T - 20);
    setLeft(r.StringGrid2, leftOf(r.DBGrid17) + widthOf(r.DBGrid17) + 2);
    setWidth(r.StringGrid2, widthOf(r.GroupBox2) - widthOf(r.DBGrid17) - 20);
    setWidth(r.GroupBox16, widthOf(r.GroupBox4) - 2);
    setHeight(r.DBGrid6, PH - topOf(r.DBGrid6) - 80);
    setTop(r.DBNavigator6, PH - 90);
    setWidth(r.DBGrid6, PW - 40);
    setWidth(r.StringGrid3, PW - 30);
    setHeight(r.StringGrid4, PH - topOf(r.StringGrid4) - 80);
}
