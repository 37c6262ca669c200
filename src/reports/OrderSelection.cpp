#include <QAction>
#include <QDateEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <exception>

#include "context/AppContext.h"
#include "data/DatabaseDate.h"
#include "data/Warn.h"
#include "reports/ReportsTab.h"
#include "widgets/Colours.h"
#include "widgets/Controls.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"
#include "widgets/EventGuard.h"

namespace {

constexpr size_t kOrdersFlag = 10;  // the orders list's place among the ShowDeleted flags

QAction* menuItem(QMenu* menu, const char* name, const char* caption) {
    QAction* item = menu->addAction(QString::fromUtf8(caption));
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

}  // namespace

// The controls of "Заявки"; the list starts in its live view.
void ReportsTab::createOrderSelection() {
    label(TabSheet1, QStringLiteral("Дата"), 8, 12);
    DateEdit9 = dateEdit(TabSheet1, "DateEdit9", 48, 8, 120, 24);
    label(TabSheet1, QStringLiteral("Смена"), 184, 12);
    SpinEdit3 = make<QSpinBox>(TabSheet1, "SpinEdit3", 232, 8, 50, 24);
    SpinEdit3->setRange(1, 4);
    SpinEdit3->setValue(1);
    SpeedButton13 =
        button(TabSheet1, "SpeedButton13", QStringLiteral("Выборка заявок"), 300, 6, 140, 28);

    DBGrid6 =
        dbGrid(TabSheet1, "DBGrid6", context_.db.Sqlzakaz2,
               {column("FMAGAZIND", "Получатель"), column("FTOVARD", "Изделие"),
                column("FKOLVO", "Кол-во", NumberFormat::Quantity), column("FNAKL", "Накл-я"),
                column("FTRANSPORTD", "Трансп."), column("FSUM", "Сумма", NumberFormat::Money)},
               8, 48, 976, 534);
    DBGrid6->setColor(clCream);
    DBNavigator6 = make<DBNavigator>(TabSheet1, "DBNavigator6", 8, 592, 240, 25);
    DBNavigator6->setDataset(&context_.db.Sqlzakaz2);
    using B = DBNavigator::Button;
    DBNavigator6->setVisibleButtons({B::nbFirst, B::nbPrior, B::nbNext, B::nbLast, B::nbRefresh});

    PopupMenu12 = new QMenu(DBGrid6);
    PopupMenu12->setObjectName(QStringLiteral("PopupMenu12"));
    DBGrid6->setPopupMenu(PopupMenu12);
    MenuItem47 = menuItem(PopupMenu12, "MenuItem47", "Удалить");
    MenuItem48 = menuItem(PopupMenu12, "MenuItem48", "Показать удаленные");
    MenuItem51 = menuItem(PopupMenu12, "MenuItem51", "Скрыть удаленные");
    MenuItem50 = menuItem(PopupMenu12, "MenuItem50", "Отменить удаление");
    MenuItem51->setVisible(false);
    MenuItem50->setVisible(false);

    on(SpeedButton13, &QPushButton::clicked, this, [this] { SpeedButton13Click(); });
    on(MenuItem47, &QAction::triggered, this, [this] { MenuItem47Click(); });
    on(MenuItem48, &QAction::triggered, this, [this] { MenuItem48Click(); });
    on(MenuItem51, &QAction::triggered, this, [this] { MenuItem51Click(); });
    on(MenuItem50, &QAction::triggered, this, [this] { MenuItem50Click(); });
}

// The live orders of the date and shift, newest first; the view stays as it is.
void ReportsTab::SpeedButton13Click() {
    if (!context_.state.LoggedIn) return;
    context_.db.Sqlzakaz2.query(QStringLiteral("select * from TZAKAZ where FUD <> 1 and FSMENA = ? "
                                               "and FDATE = ? order by _ID desc"),
                                {SpinEdit3->value(), databaseDate(DateEdit9->date())});
    DBGrid6->autoSizeColumns();
}

void ReportsTab::MenuItem47Click() { setOrderDeleted(1); }

void ReportsTab::MenuItem48Click() { showOrders(true); }

void ReportsTab::MenuItem51Click() { showOrders(false); }

void ReportsTab::MenuItem50Click() { setOrderDeleted(0); }

// Every deleted or every live order of the file, newest first, in the silver or the cream view;
// the list reads them page by page as the operator scrolls, whatever the size of the file. A
// failed query leaves the view, its menu and its colour as they were.
void ReportsTab::showOrders(bool deletedView) {
    uint8_t& flag = context_.state.ShowDeleted[kOrdersFlag];
    if (!context_.state.LoggedIn || (flag != 0) == deletedView) return;
    // The mark stands in the text, so that the deleted orders' partial index serves the list.
    context_.db.Sqlzakaz2.queryPaged(deletedView
                                         ? QStringLiteral("select * from TZAKAZ where FUD = 1")
                                         : QStringLiteral("select * from TZAKAZ where FUD = 0"),
                                     {}, QStringLiteral("_ID"));
    MenuItem47->setVisible(!deletedView);
    MenuItem48->setVisible(!deletedView);
    MenuItem51->setVisible(deletedView);
    MenuItem50->setVisible(deletedView);
    flag = deletedView ? 1 : 0;
    DBGrid6->setColor(deletedView ? clSilver : clCream);
}

// Marks the current order deleted (1) or live (0) and reads the list again with its query;
// any failure ends the command silently.
void ReportsTab::setOrderDeleted(int deleted) {
    if (!context_.state.LoggedIn) return;
    Dataset& orders = context_.db.Sqlzakaz2;
    try {
        if (orders.recordCount() == 0) return;
        context_.db.Sqlexe.execSql(QStringLiteral("update TZAKAZ set FUD = ? where _ID = ?"),
                                   {deleted, orders.field(QStringLiteral("_ID")).asInteger()});
        orders.close();
        orders.open();
    } catch (const std::exception& e) {
        warnFailure("order deletion mark failed", e);
    }
}
