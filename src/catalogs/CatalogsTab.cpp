#include "catalogs/CatalogsTab.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "app/TForm1.h"
#include "widgets/Bounds.h"
#include "widgets/Controls.h"
#include "widgets/DBGrid.h"

namespace {

QLineEdit* edit(QWidget* parent, const char* name, const char* caption, int left, int top) {
    label(parent, QString::fromUtf8(caption), 8, top + 4);
    auto* e = make<QLineEdit>(parent, name, left, top, 200, 24);
    e->setReadOnly(true);
    return e;
}

}  // namespace

CatalogsTab::CatalogsTab(TForm1& form, QWidget* page) : QObject(page) {
    Datasets& db = form.db;
    PageControl2 = make<QTabWidget>(page, "PageControl2", 0, 0, 1008, 683);
    TabSheet7 = addTab(PageControl2, "TabSheet7", QStringLiteral("Транспорт"));
    TabSheet4 = addTab(PageControl2, "TabSheet4", QStringLiteral("Клиенты, маршруты"));
    TabSheet6 = addTab(PageControl2, "TabSheet6", QStringLiteral("Ассортимент"));
    TabSheet11 = addTab(PageControl2, "TabSheet11", QStringLiteral("Расценки"));
    TabSheet12 = addTab(PageControl2, "TabSheet12", QStringLiteral("Раскладки"));
    TabSheet13 = addTab(PageControl2, "TabSheet13", QStringLiteral("Персонал"));

    label(TabSheet7, QStringLiteral("Транспорт"), 8, 8);
    DBGrid5 =
        dbGrid(TabSheet7, "DBGrid5", db.SqlTRANSPORT,
               {column("FDESCR", "Описание"), column("FNOMERM", "Номер авто")}, 8, 32, 500, 400);

    label(TabSheet4, QStringLiteral("Группы клиентов"), 8, 8);
    DBGrid2 = dbGrid(TabSheet4, "DBGrid2", db.SqlGMAGAZIN,
                     {column("_ID", "№ Группы"), column("FDESCR", "Описание")}, 8, 32, 360, 240);
    label(TabSheet4, QStringLiteral("Клиенты"), 376, 8);
    DBGrid1 = dbGrid(TabSheet4, "DBGrid1", db.Sqlmagazin,
                     {column("_ID", "Код"), column("FDESCR", "Наименование"),
                      column("FADRESS", "Адрес"), column("FGROUP", "Группа№"), column("FINT", "I")},
                     376, 32, 616, 408);
    GroupBox11 = groupBox(TabSheet4, "GroupBox11", QStringLiteral("Клиент"), 376, 440, 616, 210);
    DBEdit22 = edit(GroupBox11, "DBEdit22", "Полное", 80, 40);
    DBEdit21 = edit(GroupBox11, "DBEdit21", "Договор", 120, 70);
    DBEdit3 = edit(GroupBox11, "DBEdit3", "Реквизиты", 80, 100);

    label(TabSheet6, QStringLiteral("Группы ассортимента"), 8, 8);
    DBGrid4 =
        dbGrid(TabSheet6, "DBGrid4", db.SqlGNOMENKL,
               {column("_ID", "№ группы   "), column("FDESCR", "Наименование")}, 8, 32, 384, 240);
    label(TabSheet6, QStringLiteral("Ассортимент"), 400, 8);
    DBGrid3 = dbGrid(TabSheet6, "DBGrid3", db.SqlNomenkl,
                     {column("_ID", "Код"), column("FDESCR", "Наименование"),
                      column("FGROUP", "Код группы"), column("FINT", "I")},
                     400, 32, 592, 440);
    GroupBox12 = groupBox(TabSheet6, "GroupBox12", QStringLiteral("Изделие"), 400, 476, 592, 150);

    label(TabSheet11, QStringLiteral("Изделия"), 8, 14);
    DBGrid21 =
        dbGrid(TabSheet11, "DBGrid21", db.SqlNomenkl,
               {column("_ID", "Код", 50), column("FDESCR", "Наименование", 340)}, 8, 38, 432, 508);
    label(TabSheet11, QStringLiteral("Цены"), 448, 14);
    DBGrid20 = dbGrid(TabSheet11, "DBGrid20", db.SqlRASCEN,
                      {column("FTOVAR", "Код изделия", 90), column("FCENAZ", "Цена вн.", 90),
                       column("FCENAR", "Цена розн.", 90), column("FZARP", "Зарплата", 90),
                       column("FGMAG", "Группа", 70)},
                      448, 38, 544, 506);
    GroupBox13 = groupBox(TabSheet11, "GroupBox13", QStringLiteral("Цена"), 8, 552, 984, 125);

    label(TabSheet12, QStringLiteral("Ингредиенты"), 0, 8);
    DBGrid13 =
        dbGrid(TabSheet12, "DBGrid13", db.SqlINGRIDIENT,
               {column("_ID", "Код"), column("FDESCR", "Наименование"), column("FIZM", "Ед.изм")},
               0, 32, 287, 440);
    label(TabSheet12, QStringLiteral("Ассортимент"), 288, 8);
    DBGrid15 = dbGrid(TabSheet12, "DBGrid15", db.SqlNomenkl,
                      {column("_ID", "Код"), column("FDESCR", "Наименование")}, 288, 32, 296, 440);
    Label13 = make<QLabel>(TabSheet12, "Label13", 644, 8, 120, 20);
    Label13->setText(QStringLiteral("Нормы расхода"));
    DBGrid14 = dbGrid(TabSheet12, "DBGrid14", db.SqlRASKLAD,
                      {column("FTOVAR", "Код изделия"), column("FDESCR", "Ингредиент"),
                       column("FINGRIDIENT", "Код ингредиента"), column("FKOLVO", "Количество")},
                      584, 32, 400, 440);
    GroupBox14 = groupBox(TabSheet12, "GroupBox14", QStringLiteral("Ингредиент"), 0, 476, 287, 125);
    GroupBox15 =
        groupBox(TabSheet12, "GroupBox15", QStringLiteral("Норма расхода"), 587, 476, 400, 125);

    DBGrid18 = dbGrid(TabSheet13, "DBGrid18", db.Sqlschtat,
                      {column("_ID", "Номер"), column("FSTRING", "Ф.И.О."), column("FKTU", "КТУ")},
                      8, 8, 500, 500);

    // The norms and the products of "Раскладки" are edited in place.
    for (DBGrid* g :
         {DBGrid5, DBGrid2, DBGrid1, DBGrid4, DBGrid3, DBGrid21, DBGrid20, DBGrid13, DBGrid18})
        g->setReadOnly(true);
}

void CatalogsTab::layOut(const WindowSize& size) {
    const int H = size.H, PW = size.PW;
    setTop(GroupBox11, H - 285);
    setWidth(GroupBox11, size.W - leftOf(GroupBox11) - 10);
    for (QLineEdit* e : {DBEdit22, DBEdit21, DBEdit3})
        setWidth(e, widthOf(GroupBox11) - leftOf(e) - 5);
    setHeight(DBGrid1, topOf(GroupBox11) - topOf(DBGrid1) - 5);
    setWidth(DBGrid1, PW - leftOf(DBGrid1) - 20);
    setTop(GroupBox12, H - 235);
    setHeight(DBGrid3, topOf(GroupBox12) - topOf(DBGrid3) - 5);
    setWidth(DBGrid3, PW - leftOf(DBGrid3) - 20);
    setTop(GroupBox13, H - 210);
    setHeight(DBGrid21, topOf(GroupBox13) - topOf(DBGrid21) - 5);
    setHeight(DBGrid20, heightOf(DBGrid21));
    setTop(GroupBox14, H - 210);
    setTop(GroupBox15, H - 210);
    setHeight(DBGrid13, topOf(GroupBox14) - topOf(DBGrid13) - 5);
    setHeight(DBGrid14, heightOf(DBGrid13));
    setHeight(DBGrid15, heightOf(DBGrid13));
    const int L = (PW - leftOf(DBGrid15)) / 2;
    setWidth(DBGrid14, L);
    setLeft(DBGrid14, L + leftOf(DBGrid15) - 15);
    setWidth(DBGrid15, L - 20);
    setLeft(Label13, leftOf(DBGrid14) + 60);
    setLeft(GroupBox15, leftOf(DBGrid14) + 3);
}

// Staff accounting shows "Персонал"; ingredient accounting "Расценки" and "Раскладки".
void CatalogsTab::applyOption(Option option, bool on) {
    if (option == Option::Staff) {
        setTabVisible(PageControl2, TabSheet13, on);
    } else {
        setTabVisible(PageControl2, TabSheet11, on);
        setTabVisible(PageControl2, TabSheet12, on);
    }
}

std::vector<DBGrid*> CatalogsTab::gridsToFit() const {
    return {DBGrid1, DBGrid2, DBGrid3, DBGrid4, DBGrid5, DBGrid13, DBGrid14, DBGrid15, DBGrid18};
}
