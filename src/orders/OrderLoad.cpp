#include <QCheckBox>
#include <QDateEdit>
#include <QHash>
#include <QPushButton>
#include <QSpinBox>
#include <stdexcept>

#include "context/AppContext.h"
#include "data/DatabaseDate.h"
#include "data/IdList.h"
#include "data/Keys.h"
#include "data/Trim.h"
#include "data/Walk.h"
#include "data/Warn.h"
#include "orders/CellText.h"
#include "orders/OrderTab.h"
#include "widgets/CheckListBox.h"
#include "widgets/DBGrid.h"
#include "widgets/Dialogs.h"
#include "widgets/TStringGrid.h"

namespace {

using NameIndex = QHash<QString, QList<int>>;

// Widens a column to the width of the text and the room around it when that is wider; a column
// never narrows.
void growColumn(TStringGrid& grid, int col, const QString& text, int room = 0) {
    const int width = grid.textWidth(text) + room;
    if (width > grid.colWidth(col)) grid.setColWidth(col, width);
}

// The worker id of a staff list item.
qint64 staffId(const QString& item) {
    if (const auto id = itemKey(item)) return *id;
    throw std::invalid_argument(("not a worker id: " + item).toStdString());
}

// Rows 1..n: the recipients' trimmed names in column 0, which only grows to fit them; column 1
// back to 40 pixels. Returns the rows of each name.
NameIndex fillRows(TStringGrid& grid, Dataset& recipients) {
    grid.setRowCount(recipients.recordCount() + 1);
    grid.setColWidth(1, 40);
    NameIndex rowsByName;
    int row = 1;
    const Field name = recipients.field(QStringLiteral("FDESCR"));
    walk(recipients, [&] {
        const QString text = trimText(name.asText());
        grid.setCell(0, row, text);
        growColumn(grid, 0, text + QStringLiteral("    "));
        rowsByName[text].append(row++);
    });
    return rowsByName;
}

// Columns 2..m+1: the products' trimmed names in the header, each column growing to fit its
// name with a space as the grid draws it (from kTextLeft in). Returns the columns of each name.
NameIndex fillColumns(TStringGrid& grid, Dataset& products) {
    grid.setColCount(products.recordCount() + 2);
    NameIndex colsByName;
    int col = 2;
    const Field name = products.field(QStringLiteral("FDESCR"));
    walk(products, [&] {
        const QString text = trimText(name.asText());
        grid.setCell(col, 0, text);
        growColumn(grid, col, text + u' ', OrderTab::kTextLeft + OrderTab::kTextRight);
        colsByName[text].append(col++);
    });
    return colsByName;
}

// Puts every order into each row of its recipient's name (the recipient id into column 1) and
// each column of its product's name; an order read later overwrites an earlier one.
void placeOrders(TStringGrid& grid, Dataset& orders, const NameIndex& rowsByName,
                 const NameIndex& colsByName) {
    const Field recipientId = orders.field(QStringLiteral("FMAGAZIN"));
    const Field recipient = orders.field(QStringLiteral("FMAGAZIND"));
    const Field product = orders.field(QStringLiteral("FTOVARD"));
    const Field quantity = orders.field(QStringLiteral("FKOLVO"));
    const Field returns = orders.field(QStringLiteral("fkolob"));
    walk(orders, [&] {
        const auto rows = rowsByName.constFind(trimText(recipient.asText()));
        if (rows == rowsByName.cend()) return;
        const auto cols = colsByName.constFind(trimText(product.asText()));
        const bool hasColumn = cols != colsByName.cend();
        const QString id = recipientId.asText();
        const QString text =
            hasColumn ? orderCellText(quantity.value(), returns.value()) : QString();
        for (int row : *rows) {
            grid.setCell(1, row, id);
            if (hasColumn)
                for (int col : *cols) grid.setCell(col, row, text);
        }
    });
}

// Checks exactly the listed workers who are in the staff dataset and have a work record.
void recheckStaff(CheckListBox& list, Dataset& staff, Dataset& work) {
    for (int i = 0; i < list.count(); ++i) {
        const qint64 id = staffId(list.itemText(i));
        if (staff.locate(QStringLiteral("_ID"), id) && work.locate(QStringLiteral("FRAB"), id))
            list.setChecked(i, true);
    }
}

}  // namespace

void OrderTab::SpeedButton1Click() {
    if (!context_.edits.allowReread({&context_.db.Sqlmagazin, &context_.db.SqlNomenkl})) return;
    if (!dialogs().question(QStringLiteral("Продолжить загрузку  сетки заявок новыми данными?"),
                            QStringLiteral("Загрузка сетки")))
        return;
    StringGrid1->clearCells();
    CheckListBox1->uncheckAll();
    try {
        const bool emptyBooks = loadGrid();
        dialogs().message(emptyBooks ? QStringLiteral("Заполните справочники!")
                                     : QStringLiteral("Загружено"));
    } catch (const std::exception& e) {
        // The load ends silently; what it did so far stays.
        warnFailure("grid load stopped", e);
    }
}

// Fills the grid from the books and the stored orders, enables the next steps and checks the
// shift's workers again; whether the recipients or the transport list came out empty. The
// lists' views catch up once, at the end.
bool OrderTab::loadGrid() {
    Datasets& db = context_.db;
    const ControlsDisabled quiet(db.all());
    TStringGrid& grid = *StringGrid1;
    const bool byRoute = Chbx_marshrut->isChecked();
    std::vector<Value> clients;
    if (byRoute) {
        clients = storedRouteClients(db.Sqlmarshrut);
        db.Sqlmagazin.query(QStringLiteral("select * from TMAGAZIN where FUD<>1 and _ID in (%1) "
                                           "order by FINT")
                                .arg(parameterMarks(clients.size())),
                            clients);
    } else {
        db.Sqlmagazin.query(QStringLiteral("select * from TMAGAZIN  where FUD<>1 order by FINT"));
    }
    const NameIndex rowsByName = fillRows(grid, db.Sqlmagazin);

    db.SqlNomenkl.query(QStringLiteral("select * from TNOMENKL where FUD<>1 order by FINT"));
    const NameIndex colsByName = fillColumns(grid, db.SqlNomenkl);

    const QString date = databaseDate(DateEdit3->date());
    const int shift = SpinEdit1->value();
    std::vector<Value> params{date, shift};
    QString sql = QStringLiteral("select * from TZAKAZ where FDATE=? and FSMENA=? and FUD<>1");
    if (byRoute) {
        sql += QStringLiteral(" and FMAGAZIN in (%1)").arg(parameterMarks(clients.size()));
        params.insert(params.end(), clients.begin(), clients.end());
    }
    // In the order they were written, whatever index the database reads them by: a later order
    // of the same cell overwrites an earlier one.
    db.SqlZAKAZ.query(sql + QStringLiteral(" order by _ID"), params);
    context_.day.loadedDate = DateEdit3->date();
    placeOrders(grid, db.SqlZAKAZ, rowsByName, colsByName);

    for (QPushButton* b : {SpeedButton2, SpeedButton12, SpeedButton17}) b->setEnabled(true);
    for (QPushButton* b : {SpeedButton3, SpeedButton18, SpeedButton11}) b->setEnabled(false);

    db.SqlRABOTA.query(QStringLiteral("select * from TRABOTA where FDATE=? and FSMENA=?"),
                       {date, shift});
    recheckStaff(*CheckListBox1, db.Sqlschtat, db.SqlRABOTA);
    return !currentKey(db.Sqlmagazin) || !currentKey(db.SqlTRANSPORT);
}

void OrderTab::DBGrid12CellClick() { DBGrid12->autoSizeColumns(); }
