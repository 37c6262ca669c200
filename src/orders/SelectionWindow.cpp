/*
 * Shows a recipient's earlier order for a chosen date and shift, and copies its quantities into
 * the order grid. The recipient is the name in the first column of the order grid's current row.
 * "Выбрать из БД" looks that name up and loads its orders into the read-only grid. "Загрузить в
 * сетку" then copies them into the order grid's current row. Both datasets read the database file
 * in the program directory, set once when the window is built.
 */
#include "orders/SelectionWindow.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>

#include "context/AppContext.h"
#include "context/ProgramDir.h"
#include "data/DatabaseDate.h"
#include "data/Trim.h"
#include "data/Walk.h"
#include "orders/CellText.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Colours.h"
#include "widgets/Controls.h"
#include "widgets/DBGrid.h"
#include "widgets/Dialogs.h"
#include "widgets/EscapeKey.h"
#include "widgets/EventGuard.h"
#include "widgets/TStringGrid.h"

Tf_podbor::Tf_podbor(AppContext& context, TStringGrid& orderGrid)
    : QWidget(nullptr, Qt::Tool), context_(context), orderGrid_(orderGrid) {
    setObjectName(QStringLiteral("f_podbor"));
    setWindowTitle(QStringLiteral("Подбор по предыдущей заявке получателя"));
    setFixedSize(449, 666);
    QFont narrow(QStringLiteral("Arial Narrow"));
    narrow.setPixelSize(16);
    setFont(narrow);

    DateEdit3 = dateEdit(this, "DateEdit3", 296, 0, 143, 28);
    Label6 = label(this, QStringLiteral("Смена"), 16, 0, "Label6");
    SpinEdit1 = make<QSpinBox>(this, "SpinEdit1", 8, 24, 50, 27);
    SpinEdit1->setRange(1, 4);
    SpinEdit1->setValue(1);
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    SpinEdit1->setFont(bold);
    setBackground(SpinEdit1, QPalette::Base, clCream);
    Label1 = label(this, QStringLiteral("Клиент"), 72, 8, "Label1");
    QPalette maroon = Label1->palette();
    maroon.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    Label1->setPalette(maroon);
    SpeedButton1 = button(this, "SpeedButton1", QStringLiteral("Выбрать из БД"), 80, 32, 160, 22);
    SpeedButton2 =
        button(this, "SpeedButton2", QStringLiteral("Загрузить в сетку"), 264, 32, 160, 22);

    DBGrid1 = make<DBGrid>(this, "DBGrid1", 0, 56, 448, 608);
    DBGrid1->setReadOnly(true);
    setBackground(DBGrid1, QPalette::Base, QColor(0xA6, 0xCA, 0xF0));  // clSkyBlue
    DBGrid1->setDataset(&Sqlzakaz3);
    DBGrid1->setColumns({{QStringLiteral("FTOVARD"), QStringLiteral("Изделие"), 69},
                         {QStringLiteral("FKOLVO"), QStringLiteral("Кол-во"), 58},
                         {QStringLiteral("FMAGAZIND"), QStringLiteral("Получатель"), 89}});

    BitBtn1 = make<QPushButton>(this, "BitBtn1", 416, 636, 32, 29);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    setAccessibleNames({{DateEdit3, "Дата прежней заявки"},
                        {SpinEdit1, "Смена прежней заявки"},
                        {DBGrid1, "Прежняя заявка клиента"},
                        {BitBtn1, "Закрыть"}});

    on(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    on(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    new EscapeKey(this, [this] { BitBtn1Click(); });
    on(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    FormCreate();
}

void Tf_podbor::FormCreate() {
    const QString file = context_.state.ProgramDir + kDatabaseFile;
    SqlMAGAZIN.setFileName(file);
    Sqlzakaz3.setFileName(file);
}

void Tf_podbor::SpeedButton1Click() {
    // Without a login nothing is looked up, and the read-only grid keeps whatever it showed
    // before.
    if (!context_.state.LoggedIn) return;
    const TStringGrid& grid = orderGrid_;
    // The name is trimmed, but the match against FDESCR is exact, so a stored name that differs in
    // letter case or inner spacing leads to the message.
    const QString name = trimText(grid.cell(0, grid.row()));
    SqlMAGAZIN.query(QStringLiteral("select _ID, FGROUP, FDESCR, FADRESS, FUD, FTRANSPORT, FINT "
                                    "from TMAGAZIN where FDESCR=?"),
                     {name});
    if (SqlMAGAZIN.recordCount() == 0) {
        dialogs().message(QStringLiteral("Нет такого-") + name);
        return;
    }
    // If several recipients share the name, the first row read is the one whose orders are loaded.
    SqlMAGAZIN.first();
    // Orders come by _ID, so when the copy meets one product twice, the later row's quantity is
    // the one left in the cell.
    Sqlzakaz3.query(QStringLiteral("select _ID, FMAGAZIN, FTOVAR, FKOLVO, FTRANSPORT, FUD, FDATE, "
                                   "FNAKL, FTOVARD, FTRANSPORTD, FMAGAZIND, FSMENA, FCENA, FSUM "
                                   "from TZAKAZ where FMAGAZIN=? and FDATE=? and FSMENA=? "
                                   "order by _ID"),
                    {SqlMAGAZIN.field(QStringLiteral("_ID")).value(),
                     databaseDate(DateEdit3->date()), SpinEdit1->value()});
    Label1->setText(SqlMAGAZIN.field(QStringLiteral("FDESCR")).asText());
    Label1->adjustSize();
    DBGrid1->autoSizeColumns();
    // Only the recipient's key and name were needed; Sqlzakaz3 stays open because the copy walks
    // it.
    SqlMAGAZIN.close();
}

void Tf_podbor::SpeedButton2Click() {
    TStringGrid& grid = orderGrid_;
    grid.finishEditing();  // an open editor would put its text back over the copy
    // The row is taken when the button is clicked, so the copy goes to whatever row is current
    // then, which need not be the row whose recipient was looked up.
    const int row = grid.row();
    const Field product = Sqlzakaz3.field(QStringLiteral("FTOVARD"));
    const Field quantity = Sqlzakaz3.field(QStringLiteral("FKOLVO"));
    walk(Sqlzakaz3, [&] {
        const QString name = trimText(product.asText());
        // Product columns start at 2 and match on the exact text of their row-0 header. A loaded
        // product with no such column is skipped, and cells of products the earlier order lacks
        // keep their text.
        for (int col = 2; col < grid.colCount(); ++col)
            if (grid.cell(col, 0) == name) grid.setCell(col, row, quantityText(quantity.value()));
    });
}

// The window is only hidden, so its date, shift and loaded orders are still there when it is shown
// again.
void Tf_podbor::BitBtn1Click() { hide(); }
