/*
 * Builds the catalogs tab: six sub-tabs whose grids, field-bound edit boxes, navigators and write
 * buttons all sit on the datasets held by the context, and then hands the finished tab to the
 * write, filter and deletion helpers. The constructor must create every control before those
 * helpers are made, since CatalogWrites connects to the write buttons through the tab reference as
 * it is built. layOut later places the bottom group boxes from the window height and fits the
 * grids above them. applyOption shows or hides sub-tabs, and browseSet and editingSet swap a
 * navigator's buttons around an edit.
 */
#include "catalogs/CatalogsTab.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "catalogs/CatalogDeletion.h"
#include "catalogs/CatalogFilters.h"
#include "catalogs/CatalogWrites.h"
#include "context/AppContext.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Bounds.h"
#include "widgets/Colours.h"
#include "widgets/Controls.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"

namespace {

// An edit box bound to a field, read-only and cream until a book's Edit or Insert opens it.
DBEdit* dbEdit(QWidget* parent, const char* name, Dataset& dataset, const char* field, int left,
               int top, int width) {
    // Every box starts read-only and cream at a fixed height of 24; a book's write makes its
    // locked boxes read-only again and turns its skyBlue boxes sky blue, so only an Edit or Insert
    // opens them in between.
    auto* e = make<DBEdit>(parent, name, left, top, width, 24);
    e->setDataField(&dataset, QString::fromLatin1(field));
    e->setReadOnly(true);
    e->setColor(clCream);
    return e;
}

// A navigator with the eight design buttons and the hints, shown only where asked.
DBNavigator* navigator(QWidget* parent, const char* name, Dataset& dataset, int left, int top) {
    auto* n = make<DBNavigator>(parent, name, left, top, 192, 25);
    n->setDataset(&dataset);
    using B = DBNavigator::Button;
    // Delete and Post are left out of the visible set, so a new or edited row reaches the file
    // only through the book's write button and its rules in CatalogWrites.
    n->setVisibleButtons({B::nbFirst, B::nbPrior, B::nbNext, B::nbLast, B::nbInsert, B::nbEdit,
                          B::nbCancel, B::nbRefresh});
    // Ten hints are given for eight visible buttons: the list also carries texts for Delete and
    // Post, which are not shown here.
    n->setHints({QStringLiteral("Первая "), QStringLiteral("Предыдущая "),
                 QStringLiteral("Следующая "), QStringLiteral("Последняя "),
                 QStringLiteral("Вставить "), QStringLiteral("Удалить "),
                 QStringLiteral("Редактировать "), QStringLiteral("Отправить "),
                 QStringLiteral("Отмена "), QStringLiteral("Обновить ")});
    return n;
}

// A write button, disabled until its book starts an edit.
QPushButton* writeButton(QWidget* parent, const char* name, const char* caption, int left, int top,
                         int width) {
    auto* b = button(parent, name, QString::fromUtf8(caption), left, top, width, 25);
    // Starts disabled, so a press cannot reach the write handler before the book has anything
    // being edited.
    b->setEnabled(false);
    return b;
}

// The (empty) context menu of a grid.
QMenu* popupMenu(DBGrid* grid, const char* name) {
    // Parented to the grid, so Qt deletes the menu with the grid; the object name is what lookups
    // by name such as findChild match on.
    auto* menu = new QMenu(grid);
    menu->setObjectName(QString::fromLatin1(name));
    grid->setPopupMenu(menu);
    return menu;
}

// Caption shared by most write buttons; the recipients, prices and staff buttons use "Записать"
// instead.
constexpr const char* kWrite = "Запись в базу данных";

}  // namespace

// The page is the QObject parent, so the tab and the helper objects created at its end are deleted
// with the page.
CatalogsTab::CatalogsTab(AppContext& context, QWidget* page) : QObject(page), context_(context) {
    Datasets& db = context.db;
    // The sub-tabs fill the tab.
    PageControl2 = make<QTabWidget>(page, "PageControl2", 0, 0, 1008, 683);
    auto* fill = new QVBoxLayout(page);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(PageControl2);
    // The order of these calls is the order of the sub-tabs; applyOption later hides TabSheet11,
    // TabSheet12 and TabSheet13 by their pointers, not by position.
    TabSheet7 = addTab(PageControl2, "TabSheet7", QStringLiteral("Транспорт"));
    TabSheet4 = addTab(PageControl2, "TabSheet4", QStringLiteral("Клиенты, маршруты"));
    TabSheet6 = addTab(PageControl2, "TabSheet6", QStringLiteral("Ассортимент"));
    TabSheet11 = addTab(PageControl2, "TabSheet11", QStringLiteral("Расценки"));
    TabSheet12 = addTab(PageControl2, "TabSheet12", QStringLiteral("Раскладки"));
    TabSheet13 = addTab(PageControl2, "TabSheet13", QStringLiteral("Персонал"));

    // "Транспорт".
    label(TabSheet7, QStringLiteral("Транспорт"), 8, 8);
    // The transport grid and its boxes keep their design geometry: layOut never moves anything on
    // this sub-tab.
    DBGrid5 =
        dbGrid(TabSheet7, "DBGrid5", db.SqlTRANSPORT,
               {column("FDESCR", "Описание"), column("FNOMERM", "Номер авто")}, 8, 32, 500, 400);
    label(TabSheet7, QStringLiteral("Описание"), 8, 444);
    DBEdit6 = dbEdit(TabSheet7, "DBEdit6", db.SqlTRANSPORT, "FDESCR", 100, 440, 408);
    label(TabSheet7, QStringLiteral("Номер"), 8, 474);
    DBEdit7 = dbEdit(TabSheet7, "DBEdit7", db.SqlTRANSPORT, "FNOMERM", 100, 470, 200);
    DBNavigator5 = navigator(TabSheet7, "DBNavigator5", db.SqlTRANSPORT, 8, 504);
    DBNavigator5->setShowHint(true);
    Button8 = writeButton(TabSheet7, "Button8", kWrite, 208, 504, 180);
    PopupMenu11 = popupMenu(DBGrid5, "PopupMenu11");

    // "Клиенты, маршруты": groups and routes on the left, recipients on the right.
    label(TabSheet4, QStringLiteral("Группы клиентов"), 8, 8);
    DBGrid2 = dbGrid(TabSheet4, "DBGrid2", db.SqlGMAGAZIN,
                     {column("_ID", "№ Группы"), column("FDESCR", "Описание")}, 8, 32, 360, 160);
    DBEdit1 = dbEdit(TabSheet4, "DBEdit1", db.SqlGMAGAZIN, "FDESCR", 8, 198, 360);
    DBNavigator2 = navigator(TabSheet4, "DBNavigator2", db.SqlGMAGAZIN, 8, 226);
    Button4 = writeButton(TabSheet4, "Button4", kWrite, 208, 226, 160);
    PopupMenu1 = popupMenu(DBGrid2, "PopupMenu1");

    // The routes box is created without an object name and is not touched by layOut.
    routesBox = groupBox(TabSheet4, nullptr, QStringLiteral("Маршруты доставки"), 8, 258, 360, 352);
    DBGrid23 = dbGrid(routesBox, "DBGrid23", db.Sqlmarshrut,
                      {column("_ID", "Код", 40), column("FDESCR", "Наименование", 150),
                       column("FCLIENTS", "Коды клиентов", 140)},
                      4, 4, 350, 200);
    label(routesBox, QStringLiteral("Наименование"), 4, 216);
    DBEdit18 = dbEdit(routesBox, "DBEdit18", db.Sqlmarshrut, "FDESCR", 104, 212, 250);
    label(routesBox, QStringLiteral("Коды клиентов"), 4, 244);
    DBEdit19 = dbEdit(routesBox, "DBEdit19", db.Sqlmarshrut, "FCLIENTS", 104, 240, 250);
    // Starts disabled and is not a write button; its tooltip is the only description of its job
    // here.
    BitBtn2 =
        button(routesBox, "BitBtn2", QStringLiteral("Добавить текущий (F4)"), 104, 268, 250, 25);
    BitBtn2->setToolTip(QStringLiteral("Добавляет текущий код клиента из таблицы клиентов "));
    BitBtn2->setEnabled(false);
    DBNavigator12 = navigator(routesBox, "DBNavigator12", db.Sqlmarshrut, 4, 300);
    Button16 = writeButton(routesBox, "Button16", kWrite, 200, 300, 154);
    PopupMenu3 = popupMenu(DBGrid23, "PopupMenu3");

    label(TabSheet4, QStringLiteral("Клиенты"), 376, 8);
    // The recipients grid is the one layOut stretches: its height follows GroupBox11's top and its
    // width the page width.
    DBGrid1 = dbGrid(TabSheet4, "DBGrid1", db.Sqlmagazin,
                     {column("_ID", "Код"), column("FDESCR", "Наименование"),
                      column("FADRESS", "Адрес"), column("FGROUP", "Группа№"), column("FINT", "I")},
                     376, 32, 616, 408);
    PopupMenu4 = popupMenu(DBGrid1, "PopupMenu4");
    GroupBox11 = groupBox(TabSheet4, "GroupBox11", QStringLiteral("Клиент"), 376, 440, 616, 210);
    label(GroupBox11, QStringLiteral("Наименование"), 8, 14);
    DBEdit2 = dbEdit(GroupBox11, "DBEdit2", db.Sqlmagazin, "FDESCR", 120, 10, 300);
    label(GroupBox11, QStringLiteral("Полное"), 8, 44);
    DBEdit22 = dbEdit(GroupBox11, "DBEdit22", db.Sqlmagazin, "FFULLNAME", 80, 40, 200);
    label(GroupBox11, QStringLiteral("Договор"), 8, 74);
    DBEdit21 = dbEdit(GroupBox11, "DBEdit21", db.Sqlmagazin, "FDOGOVOR", 120, 70, 200);
    label(GroupBox11, QStringLiteral("Реквизиты"), 8, 104);
    DBEdit3 = dbEdit(GroupBox11, "DBEdit3", db.Sqlmagazin, "FADRESS", 80, 100, 200);
    label(GroupBox11, QStringLiteral("Номер группы"), 8, 134);
    DBEdit20 = dbEdit(GroupBox11, "DBEdit20", db.Sqlmagazin, "FGROUP", 120, 130, 60);
    DBEdit20->setToolTip(QStringLiteral("Номер группы"));
    label(GroupBox11, QStringLiteral("I-Порядок вывода в сетку"), 200, 134);
    // On Button1, the write reads this box's text as FINT and refuses the write unless it is a
    // whole number.
    DBEdit16 = dbEdit(GroupBox11, "DBEdit16", db.Sqlmagazin, "FINT", 380, 130, 60);
    DBEdit16->setToolTip(QStringLiteral("Задает очередность вывода"));
    DBNavigator1 = navigator(GroupBox11, "DBNavigator1", db.Sqlmagazin, 8, 162);
    // The recipients' write also takes FGROUP and FTRANSPORT from the current rows of SqlGMAGAZIN
    // and SqlTRANSPORT, so those lists must have a current row for an update to succeed.
    Button1 = writeButton(GroupBox11, "Button1", "Записать", 208, 162, 120);

    // "Ассортимент".
    label(TabSheet6, QStringLiteral("Группы ассортимента"), 8, 8);
    DBGrid4 =
        dbGrid(TabSheet6, "DBGrid4", db.SqlGNOMENKL,
               {column("_ID", "№ группы   "), column("FDESCR", "Наименование")}, 8, 32, 384, 240);
    DBEdit4 = dbEdit(TabSheet6, "DBEdit4", db.SqlGNOMENKL, "FDESCR", 8, 280, 384);
    DBNavigator4 = navigator(TabSheet6, "DBNavigator4", db.SqlGNOMENKL, 8, 310);
    Button7 = writeButton(TabSheet6, "Button7", kWrite, 208, 310, 184);
    PopupMenu2 = popupMenu(DBGrid4, "PopupMenu2");

    label(TabSheet6, QStringLiteral("Ассортимент"), 400, 8);
    // DBGrid3, DBGrid21 and DBGrid15 all show SqlNomenkl; the prices and norms writes take FTOVAR
    // from that dataset's current row.
    DBGrid3 = dbGrid(TabSheet6, "DBGrid3", db.SqlNomenkl,
                     {column("_ID", "Код"), column("FDESCR", "Наименование"),
                      column("FGROUP", "Код группы"), column("FINT", "I")},
                     400, 32, 592, 440);
    PopupMenu5 = popupMenu(DBGrid3, "PopupMenu5");
    GroupBox12 = groupBox(TabSheet6, "GroupBox12", QStringLiteral("Изделие"), 400, 476, 592, 150);
    DBEdit5 = dbEdit(GroupBox12, "DBEdit5", db.SqlNomenkl, "FDESCR", 8, 8, 420);
    label(GroupBox12, QStringLiteral("I-Порядок вывода в сетку"), 8, 42);
    // Checked as a whole number on Button6 in the same way as DBEdit16 on Button1.
    DBEdit17 = dbEdit(GroupBox12, "DBEdit17", db.SqlNomenkl, "FINT", 190, 38, 80);
    DBEdit17->setToolTip(QStringLiteral("Задает очередность вывода"));
    DBNavigator3 = navigator(GroupBox12, "DBNavigator3", db.SqlNomenkl, 8, 72);
    Button6 = writeButton(GroupBox12, "Button6", kWrite, 208, 72, 184);

    // "Расценки".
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
    PopupMenu10 = popupMenu(DBGrid20, "PopupMenu10");
    GroupBox13 = groupBox(TabSheet11, "GroupBox13", QStringLiteral("Цена"), 8, 552, 984, 125);
    label(GroupBox13, QStringLiteral("Себестоимость"), 8, 6);
    // The three price boxes are checked as decimals on Button15: typed text that is no number
    // refuses the write, while an empty box is written as empty text.
    DBEdit12 = dbEdit(GroupBox13, "DBEdit12", db.SqlRASCEN, "FCENAZ", 8, 26, 150);
    label(GroupBox13, QStringLiteral("Цена отпускная"), 170, 6);
    DBEdit13 = dbEdit(GroupBox13, "DBEdit13", db.SqlRASCEN, "FCENAR", 170, 26, 150);
    label(GroupBox13, QStringLiteral("Зарплата в т.ч."), 332, 6);
    DBEdit14 = dbEdit(GroupBox13, "DBEdit14", db.SqlRASCEN, "FZARP", 332, 26, 150);
    DBNavigator10 = navigator(GroupBox13, "DBNavigator10", db.SqlRASCEN, 8, 60);
    Button15 = writeButton(GroupBox13, "Button15", "Записать", 208, 60, 120);

    // "Раскладки".
    label(TabSheet12, QStringLiteral("Ингредиенты"), 0, 8);
    DBGrid13 =
        dbGrid(TabSheet12, "DBGrid13", db.SqlINGRIDIENT,
               {column("_ID", "Код"), column("FDESCR", "Наименование"), column("FIZM", "Ед.изм")},
               0, 32, 287, 440);
    PopupMenu7 = popupMenu(DBGrid13, "PopupMenu7");
    label(TabSheet12, QStringLiteral("Ассортимент"), 288, 8);
    DBGrid15 = dbGrid(TabSheet12, "DBGrid15", db.SqlNomenkl,
                      {column("_ID", "Код"), column("FDESCR", "Наименование")}, 288, 32, 296, 440);
    // Kept as a member because layOut moves it to sit 60 pixels right of the norms grid's left
    // edge.
    Label13 = make<QLabel>(TabSheet12, "Label13", 644, 8, 120, 20);
    Label13->setText(QStringLiteral("Нормы расхода"));
    // The norms rows are keyed by FTOVAR and FINGRIDIENT, which Button12 takes from the current
    // rows of SqlNomenkl and SqlINGRIDIENT when it writes.
    DBGrid14 = dbGrid(TabSheet12, "DBGrid14", db.SqlRASKLAD,
                      {column("FTOVAR", "Код изделия"), column("FDESCR", "Ингредиент"),
                       column("FINGRIDIENT", "Код ингредиента"), column("FKOLVO", "Количество")},
                      584, 32, 400, 440);
    PopupMenu8 = popupMenu(DBGrid14, "PopupMenu8");
    GroupBox14 = groupBox(TabSheet12, "GroupBox14", QStringLiteral("Ингредиент"), 0, 476, 287, 125);
    label(GroupBox14, QStringLiteral("Наименование"), 4, 4);
    DBEdit9 = dbEdit(GroupBox14, "DBEdit9", db.SqlINGRIDIENT, "FDESCR", 100, 0, 180);
    label(GroupBox14, QStringLiteral("Ед.изм."), 4, 30);
    DBEdit10 = dbEdit(GroupBox14, "DBEdit10", db.SqlINGRIDIENT, "FIZM", 100, 26, 80);
    DBNavigator7 = navigator(GroupBox14, "DBNavigator7", db.SqlINGRIDIENT, 4, 54);
    Button9 = writeButton(GroupBox14, "Button9", kWrite, 4, 80, 192);
    GroupBox15 =
        groupBox(TabSheet12, "GroupBox15", QStringLiteral("Норма расхода"), 587, 476, 400, 125);
    label(GroupBox15, QStringLiteral("Количество (норма расхода)"), 4, 4);
    // FKOLVO is checked as a decimal on Button12; an empty box is written as empty text.
    DBEdit11 = dbEdit(GroupBox15, "DBEdit11", db.SqlRASKLAD, "FKOLVO", 200, 0, 100);
    DBNavigator8 = navigator(GroupBox15, "DBNavigator8", db.SqlRASKLAD, 4, 30);
    Button12 = writeButton(GroupBox15, "Button12", kWrite, 4, 58, 192);

    // "Персонал".
    DBGrid18 = dbGrid(TabSheet13, "DBGrid18", db.Sqlschtat,
                      {column("_ID", "Номер"), column("FSTRING", "Ф.И.О."), column("FKTU", "КТУ")},
                      8, 8, 500, 500);
    PopupMenu9 = popupMenu(DBGrid18, "PopupMenu9");
    DBEdit8 = dbEdit(TabSheet13, "DBEdit8", db.Sqlschtat, "FSTRING", 8, 516, 300);
    // FKTU is required on the staff write: an empty or non-numeric value makes the update fail
    // with its own message about the КТУ.
    DBEdit15 = dbEdit(TabSheet13, "DBEdit15", db.Sqlschtat, "FKTU", 316, 516, 80);
    DBNavigator9 = navigator(TabSheet13, "DBNavigator9", db.Sqlschtat, 8, 546);
    Button14 = writeButton(TabSheet13, "Button14", "Записать", 208, 546, 120);

    // Every grid is cream and read-only but the norms and the products of "Раскладки"; only
    // the products of "Раскладки" and the prices start editing on a typed key.
    for (DBGrid* g : {DBGrid5, DBGrid2, DBGrid1, DBGrid23, DBGrid4, DBGrid3, DBGrid21, DBGrid20,
                      DBGrid13, DBGrid15, DBGrid14, DBGrid18}) {
        g->setColor(clCream);
        g->setReadOnly(g != DBGrid14 && g != DBGrid15);
        g->setEditOnKey(g == DBGrid15 || g == DBGrid21 || g == DBGrid20);
    }
    // Each control is paired with a descriptive Russian name, because the labels are plain widgets
    // that are not attached to their boxes.
    setAccessibleNames({
        {DBGrid5, "Транспорт"},
        {DBEdit6, "Описание транспорта"},
        {DBEdit7, "Номер авто"},
        {Button8, "Запись в базу данных: транспорт"},
        {DBGrid2, "Группы клиентов"},
        {DBEdit1, "Описание группы клиентов"},
        {Button4, "Запись в базу данных: группа клиентов"},
        {DBGrid23, "Маршруты доставки"},
        {DBEdit18, "Наименование маршрута"},
        {DBEdit19, "Коды клиентов маршрута"},
        {Button16, "Запись в базу данных: маршрут"},
        {DBGrid1, "Клиенты"},
        {DBEdit2, "Наименование клиента"},
        {DBEdit22, "Полное наименование клиента"},
        {DBEdit21, "Договор клиента"},
        {DBEdit3, "Реквизиты клиента"},
        {DBEdit20, "Номер группы клиента"},
        {DBEdit16, "Порядок вывода клиента в сетку"},
        {Button1, "Записать клиента"},
        {DBGrid4, "Группы ассортимента"},
        {DBEdit4, "Наименование группы ассортимента"},
        {Button7, "Запись в базу данных: группа ассортимента"},
        {DBGrid3, "Ассортимент"},
        {DBEdit5, "Наименование изделия"},
        {DBEdit17, "Порядок вывода изделия в сетку"},
        {Button6, "Запись в базу данных: изделие"},
        {DBGrid21, "Изделия"},
        {DBGrid20, "Цены"},
        {DBEdit12, "Себестоимость"},
        {DBEdit13, "Цена отпускная"},
        {DBEdit14, "Зарплата в т.ч."},
        {Button15, "Записать цену"},
        {DBGrid13, "Ингредиенты"},
        {DBEdit9, "Наименование ингредиента"},
        {DBEdit10, "Единица измерения ингредиента"},
        {Button9, "Запись в базу данных: ингредиент"},
        {DBGrid15, "Изделия для норм расхода"},
        {DBGrid14, "Нормы расхода"},
        {DBEdit11, "Количество (норма расхода)"},
        {Button12, "Запись в базу данных: норма расхода"},
        {DBGrid18, "Персонал"},
        {DBEdit8, "Ф.И.О. работника"},
        {DBEdit15, "КТУ работника"},
        {Button14, "Записать работника"},
    });
    // Both are called only once every control above exists.
    connectStates();
    connectKeys();

    // CatalogWrites connects each write button in its own constructor, so it must come after all
    // ten buttons are made; it is a QObject child of this tab.
    writes = new CatalogWrites(context, *this);
    filters = new CatalogFilters(context, *this);
    deletion = new CatalogDeletion(context, *this);
    // "Отключить фильтр" stands between the recipients' "Удалить" and "Показать удаленные".
    PopupMenu4->removeAction(filters->MenuItem17);
    PopupMenu4->insertAction(PopupMenu4->findChild<QAction*>(QStringLiteral("MenuItem19")),
                             filters->MenuItem17);
}

// Six buttons, without Cancel and Refresh; the write step BrowseSet calls this after a write or a
// failed one, so the start-up set of eight is not restored.
void CatalogsTab::browseSet(DBNavigator* navigator) {
    using B = DBNavigator::Button;
    navigator->setVisibleButtons(
        {B::nbFirst, B::nbPrior, B::nbNext, B::nbLast, B::nbInsert, B::nbEdit});
}

// Only Cancel stays visible, so during an edit the row can be abandoned or written with the book's
// write button, and nothing else.
void CatalogsTab::editingSet(DBNavigator* navigator) {
    navigator->setVisibleButtons({DBNavigator::nbCancel});
}

void CatalogsTab::paint(std::initializer_list<DBEdit*> boxes, const QColor& color) {
    for (DBEdit* e : boxes) e->setColor(color);
}

// Every position is computed from the window size and from geometry set earlier in this method, so
// the lines depend on their order; for example with H = 700, GroupBox11's top becomes 415 and
// DBGrid1, whose top is 32, gets height 415 - 32 - 5 = 378.
void CatalogsTab::layOut(const WindowSize& size) {
    const int H = size.H, PW = size.PW;
    setTop(GroupBox11, H - 285);
    setWidth(GroupBox11, size.W - leftOf(GroupBox11) - 10);
    // The three wider recipient boxes stretch to 5 pixels short of the group box's right edge;
    // with a box width of 616, DBEdit22 at left 80 gets 616 - 80 - 5 = 531.
    for (QLineEdit* e : {DBEdit22, DBEdit21, DBEdit3})
        setWidth(e, widthOf(GroupBox11) - leftOf(e) - 5);
    setHeight(DBGrid1, topOf(GroupBox11) - topOf(DBGrid1) - 5);
    setWidth(DBGrid1, PW - leftOf(DBGrid1) - 20);
    setTop(GroupBox12, H - 235);
    setHeight(DBGrid3, topOf(GroupBox12) - topOf(DBGrid3) - 5);
    setWidth(DBGrid3, PW - leftOf(DBGrid3) - 20);
    setTop(GroupBox13, H - 210);
    setHeight(DBGrid21, topOf(GroupBox13) - topOf(DBGrid21) - 5);
    // Reads DBGrid21's height just set above, so this line must follow it; the same holds for
    // DBGrid14 and DBGrid15 after DBGrid13.
    setHeight(DBGrid20, heightOf(DBGrid21));
    setTop(GroupBox14, H - 210);
    setTop(GroupBox15, H - 210);
    setHeight(DBGrid13, topOf(GroupBox14) - topOf(DBGrid13) - 5);
    setHeight(DBGrid14, heightOf(DBGrid13));
    setHeight(DBGrid15, heightOf(DBGrid13));
    // Splits the room right of DBGrid15 between the two right-hand grids. DBGrid15's left never
    // changes here, so repeated calls give the same result; with PW = 1008 and left 288, L = 360,
    // DBGrid14 is 360 wide at left 633, and DBGrid15 is 340 wide.
    const int L = (PW - leftOf(DBGrid15)) / 2;
    setWidth(DBGrid14, L);
    setLeft(DBGrid14, L + leftOf(DBGrid15) - 15);
    setWidth(DBGrid15, L - 20);
    // Label13 and GroupBox15 follow DBGrid14's new left, so they must come after it is set.
    setLeft(Label13, leftOf(DBGrid14) + 60);
    setLeft(GroupBox15, leftOf(DBGrid14) + 3);
}

// Staff accounting shows "Персонал"; ingredient accounting "Расценки" and "Раскладки".
void CatalogsTab::applyOption(Option option, bool on) {
    // Any option other than Staff is treated as ingredient accounting, and both of its sub-tabs
    // change together.
    if (option == Option::Staff) {
        setTabVisible(PageControl2, TabSheet13, on);
    } else {
        setTabVisible(PageControl2, TabSheet11, on);
        setTabVisible(PageControl2, TabSheet12, on);
    }
}

std::vector<DBGrid*> CatalogsTab::gridsToFit() const {
    // Nine grids: the routes grid and the two "Расценки" grids, DBGrid21 and DBGrid20, are not in
    // the list.
    return {DBGrid1, DBGrid2, DBGrid3, DBGrid4, DBGrid5, DBGrid13, DBGrid14, DBGrid15, DBGrid18};
}
