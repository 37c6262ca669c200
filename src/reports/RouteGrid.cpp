#include "context/AppContext.h"
#include "data/DatabaseDate.h"
#include "data/NumberText.h"
#include "data/Trim.h"
#include "reports/Names.h"
#include "reports/ReportsTab.h"
#include "reports/RouteGridWindow.h"
#include "reports/Totals.h"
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

// "Сетка": the order grid on its side, with each recipient's money total of the date, shift and
// current transport in the last row; the window opens at the main window's place. Date and shift
// are those the order tab's boxes show at the press.
void ReportsTab::SpeedButton18Click(const TStringGrid& orders, TForm2& window) {
    Datasets& db = context_.db;
    const WorkingDay& day = context_.day;
    Dataset& sums = db.SqlSVOD2;
    const ControlsDisabled quiet({&sums});
    sums.query(QStringLiteral("select %1 as summag, sum(FKOLVO) as sumkol, FMAGAZIND "
                              "from TZAKAZ where FUD <> 1 and FKOLVO > 0 and FDATE = ? and "
                              "FTRANSPORT = ? and FSMENA = ? group by FMAGAZIND order by FMAGAZIND")
                   .arg(moneyTotal()),
               {databaseDate(day.shownDate),
                db.SqlTRANSPORT.field(QStringLiteral("_ID")).asInteger(), day.shift});

    TStringGrid& route = *window.StringGrid1;
    transpose(orders, route);
    const int totals = route.rowCount() - 1;
    context_.state.RouteGridRowCount = route.rowCount();
    // A name finds the first sum row, in name order, of the whole name in any letter case.
    for (int col = 1; col < route.colCount(); ++col) {
        const QString name = trimText(orders.cell(0, col));
        if (!name.isEmpty() && locateName(sums, QStringLiteral("FMAGAZIND"), name))
            route.setCell(
                col, totals,
                numberText(sums.field(QStringLiteral("summag")).value(), NumberFormat::Money));
    }
    route.setCell(0, 0, trimText(db.SqlTRANSPORT.field(QStringLiteral("FDESCR")).asText()));
    route.setCell(0, totals, QStringLiteral("СУММА :"));
    window.measureColumns();

    window.move(context_.window.pos());
    window.update();
    window.show();
}
