#include <QDateEdit>
#include <QSpinBox>

#include "app/TForm1.h"
#include "data/Trim.h"
#include "orders/CellText.h"
#include "orders/OrderTab.h"
#include "reports/ReportsTab.h"
#include "reports/TForm2.h"
#include "widgets/TStringGrid.h"

namespace {

// The order grid transposed into the route grid, one more row at the bottom for the sums; a
// cell reading exactly "0" stays empty.
void transpose(const TStringGrid& orders, TStringGrid& route) {
    route.setRowCount(orders.colCount() + 1);
    route.setColCount(orders.rowCount());
    route.clearCells();
    for (int r = 0; r < orders.rowCount(); ++r)
        for (int c = 0; c < orders.colCount(); ++c) {
            const QString text = orders.cell(c, r);
            if (text != u"0") route.setCell(r, c, text);
        }
}

}  // namespace

// "Сетка": the order grid on its side, with each recipient's money sum of the date, shift and
// current transport in the last row; the window opens at the main window's place.
void ReportsTab::SpeedButton18Click() {
    Datasets& db = form_.db;
    OrderTab& orders = *form_.orders;
    Dataset& sums = db.SqlSVOD2;
    const ControlsDisabled quiet({&sums});
    sums.query(
        QStringLiteral("select sum(FSUM) as summag, sum(FKOLVO) as sumkol, FMAGAZIND "
                       "from TZAKAZ where FUD <> 1 and FKOLVO > 0 and FDATE = ? and "
                       "FTRANSPORT = ? and FSMENA = ? group by FMAGAZIND order by FMAGAZIND"),
        {orders.DateEdit3->date().toString(QStringLiteral("yyyy-MM-dd")),
         db.SqlTRANSPORT.field(QStringLiteral("_ID")).asInteger(), orders.SpinEdit1->value()});

    TForm2& window = *form_.Form2;
    TStringGrid& route = *window.StringGrid1;
    transpose(*orders.StringGrid1, route);
    const int totals = route.rowCount() - 1;
    form_.state.RouteGridRowCount = route.rowCount();
    // A name finds the first sum row, in name order, that begins with it in any letter case.
    for (int col = 1; col < route.colCount(); ++col) {
        const QString name = trimText(orders.StringGrid1->cell(0, col));
        if (!name.isEmpty() &&
            sums.locate(QStringLiteral("FMAGAZIND"), name, CaseInsensitive | PartialKey))
            route.setCell(col, totals, quantityText(sums.field(QStringLiteral("summag")).value()));
    }
    route.setCell(0, 0, trimText(db.SqlTRANSPORT.field(QStringLiteral("FDESCR")).asText()));
    route.setCell(0, totals, QStringLiteral("СУММА :"));

    window.move(form_.pos());
    window.update();
    window.show();
}
