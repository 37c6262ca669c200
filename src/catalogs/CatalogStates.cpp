#include <QApplication>
#include <QPushButton>
#include <QTabWidget>

#include "app/AppContext.h"
#include "app/KeyFilters.h"
#include "catalogs/CatalogsTab.h"
#include "data/Keys.h"
#include "data/Trim.h"
#include "widgets/Colours.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/Dialogs.h"
#include "widgets/EventGuard.h"

namespace {

const QString kId = QStringLiteral("_ID");

bool inside(const QWidget* area, const QWidget* w) {
    return w && (w == area || area->isAncestorOf(w));
}

}  // namespace

// Handlers run only once the login has opened the database.
void CatalogsTab::connectStates() {
    Datasets& db = context_.db;
    books_ = {
        {&db.SqlTRANSPORT, DBNavigator5, Button8, {DBEdit6, DBEdit7}, {DBEdit6, DBEdit7}},
        {&db.SqlGMAGAZIN, DBNavigator2, Button4, {DBEdit1}, {DBEdit1}},
        {&db.Sqlmagazin,
         DBNavigator1,
         Button1,
         {DBEdit2, DBEdit3, DBEdit21, DBEdit22, DBEdit16},
         {DBEdit2, DBEdit3, DBEdit21, DBEdit22, DBEdit16, DBEdit20}},
        {&db.Sqlmarshrut, DBNavigator12, Button16, {DBEdit18, DBEdit19}, {DBEdit18, DBEdit19}},
        {&db.SqlGNOMENKL, DBNavigator4, Button7, {DBEdit4}, {DBEdit4}},
        {&db.SqlNomenkl, DBNavigator3, Button6, {DBEdit5, DBEdit17}, {DBEdit5, DBEdit17}},
        {&db.SqlRASCEN,
         DBNavigator10,
         Button15,
         {DBEdit12, DBEdit13, DBEdit14},
         {DBEdit12, DBEdit13, DBEdit14}},
        {&db.SqlINGRIDIENT, DBNavigator7, Button9, {DBEdit9, DBEdit10}, {DBEdit9, DBEdit10}},
        {&db.SqlRASKLAD, DBNavigator8, Button12, {DBEdit11}, {DBEdit11}},
        {&db.Sqlschtat, DBNavigator9, Button14, {DBEdit8, DBEdit15}, {DBEdit8, DBEdit15}},
    };

    const auto loggedIn = [this] { return context_.state.LoggedIn; };
    const auto handle = [&](auto* sender, auto signal, auto handler) {
        onWhile(sender, signal, this, loggedIn, handler);
    };

    using B = DBNavigator::Button;
    const std::pair<DBNavigator*, void (CatalogsTab::*)(B)> navigators[] = {
        {DBNavigator5, &CatalogsTab::DBNavigator5Click},
        {DBNavigator2, &CatalogsTab::DBNavigator2Click},
        {DBNavigator1, &CatalogsTab::DBNavigator1Click},
        {DBNavigator12, &CatalogsTab::DBNavigator12Click},
        {DBNavigator4, &CatalogsTab::DBNavigator4Click},
        {DBNavigator3, &CatalogsTab::DBNavigator3Click},
        {DBNavigator10, &CatalogsTab::DBNavigator10Click},
        {DBNavigator7, &CatalogsTab::DBNavigator7Click},
        {DBNavigator8, &CatalogsTab::DBNavigator8Click},
        {DBNavigator9, &CatalogsTab::DBNavigator9Click}};
    for (const auto& [navigator, click] : navigators)
        handle(navigator, &DBNavigator::clicked,
               [this, click = click](B button) { (this->*click)(button); });

    // A click in a book's grid shows its boxes in cream and its navigator in the browse set;
    // some grids move or reload other lists first.
    const std::pair<DBGrid*, DBNavigator*> browsing[] = {
        {DBGrid5, DBNavigator5}, {DBGrid2, DBNavigator2},  {DBGrid23, DBNavigator12},
        {DBGrid4, DBNavigator4}, {DBGrid13, DBNavigator7}, {DBGrid18, DBNavigator9}};
    for (const auto& [grid, navigator] : browsing)
        handle(grid, &DBGrid::cellClicked, [this, n = navigator] { browse(book(n)); });
    handle(DBGrid1, &DBGrid::cellClicked, [this] { DBGrid1CellClick(); });
    handle(DBGrid3, &DBGrid::cellClicked, [this] { DBGrid3CellClick(); });
    handle(DBGrid21, &DBGrid::cellClicked, [this] { DBGrid21CellClick(); });
    handle(DBGrid20, &DBGrid::cellClicked, [this] { DBGrid20CellClick(); });
    handle(DBGrid15, &DBGrid::cellClicked, [this] { DBGrid15CellClick(); });
    handle(DBGrid14, &DBGrid::cellClicked, [this] { DBGrid14CellClick(); });

    for (DBEdit* e : {DBEdit1,  DBEdit2,  DBEdit3,  DBEdit4,  DBEdit5,  DBEdit6,  DBEdit7,
                      DBEdit9,  DBEdit10, DBEdit11, DBEdit12, DBEdit13, DBEdit14, DBEdit16,
                      DBEdit17, DBEdit18, DBEdit19, DBEdit20, DBEdit21, DBEdit22})
        handle(e, &DBEdit::editingDone, [this] { EditingDone(); });
    for (DBEdit* e : {DBEdit8, DBEdit15})
        handle(e, &DBEdit::editingDone, [this] { EditingDone(Button14); });
    const std::pair<DBGrid*, QPushButton*> grids[] = {
        {DBGrid5, Button8}, {DBGrid2, Button4}, {DBGrid1, Button1},  {DBGrid23, Button16},
        {DBGrid4, Button7}, {DBGrid3, Button6}, {DBGrid13, Button9}, {DBGrid14, Button12}};
    for (const auto& [grid, write] : grids)
        handle(grid, &DBGrid::editingDone, [this, w = write] { EditingDone(w); });

    DBEdit15->setKeyFilter(&CatalogsTab::DBEdit15KeyPress);
    // An open recipient takes the group that the groups list moves to.
    for (auto moved : {&Dataset::currentChanged, &Dataset::reopened})
        handle(&db.SqlGMAGAZIN, moved, [this] { showRecipientGroup(); });

    // The focus leaving "Клиенты, маршруты", "Ассортимент", "Транспорт" or the whole book area
    // for another control of the window.
    handle(qApp, &QApplication::focusChanged, [this](QWidget* old, QWidget* now) {
        if (!now || now->window() != PageControl2->window()) return;
        for (QWidget* area : {TabSheet4, TabSheet6, TabSheet7, static_cast<QWidget*>(PageControl2)})
            if (inside(area, old) && !inside(area, now)) TabExit();
    });
}

const CatalogsTab::Book& CatalogsTab::book(const DBNavigator* navigator) const {
    for (const Book& b : books_)
        if (b.navigator == navigator) return b;
    throw std::logic_error("no book for navigator " + navigator->objectName().toStdString());
}

Value CatalogsTab::currentKey(Dataset& list) { return list.field(kId).value(); }

void CatalogsTab::openEditing(const Book& b) {
    b.write->setEnabled(true);
    for (DBEdit* e : b.unlocked) e->setReadOnly(false);
    for (DBEdit* e : b.coloured) e->setColor(clMoneyGreen);
}

void CatalogsTab::browse(const Book& b) {
    for (DBEdit* e : b.coloured) e->setColor(clCream);
    browseSet(b.navigator);
}

// Edit, Insert and Cancel as every book has them. The navigator's own Insert placed a blank
// record at the current row; the record appended here replaces it at the end of the list.
void CatalogsTab::navigatorClick(const Book& b, DBNavigator::Button button, const Owner& owner) {
    switch (button) {
        case DBNavigator::nbEdit:
            b.dataset->edit();
            break;
        case DBNavigator::nbInsert:
            context_.state.InsertFlag = 1;
            b.dataset->append();
            if (owner.field) b.dataset->field(QString::fromLatin1(owner.field)).setValue(owner.key);
            break;
        case DBNavigator::nbCancel:
            return browse(b);
        default:
            return;
    }
    openEditing(b);
    editingSet(b.navigator);
}

void CatalogsTab::DBNavigator5Click(DBNavigator::Button button) {
    navigatorClick(book(DBNavigator5), button);
}

void CatalogsTab::DBNavigator2Click(DBNavigator::Button button) {
    navigatorClick(book(DBNavigator2), button);
}

// The group number box shows the current recipient group while the record is open, and the
// record holds it, as the write stores it; Cancel locks the boxes again.
void CatalogsTab::DBNavigator1Click(DBNavigator::Button button) {
    const Book& b = book(DBNavigator1);
    const bool opens = button == DBNavigator::nbEdit || button == DBNavigator::nbInsert;
    const Value group = opens ? currentKey(context_.db.SqlGMAGAZIN) : Value();
    navigatorClick(b, button, {"FGROUP", group});
    if (opens) showRecipientGroup();
    if (button == DBNavigator::nbEdit) context_.state.ModifiedFlag = 1;
    if (button == DBNavigator::nbCancel)
        for (DBEdit* e : b.unlocked) e->setReadOnly(true);
}

void CatalogsTab::showRecipientGroup() {
    const Dataset::State state = context_.db.Sqlmagazin.state();
    if (state != Dataset::State::Edit && state != Dataset::State::Insert) return;
    const auto group = ::currentKey(context_.db.SqlGMAGAZIN);
    DBEdit20->setText(group ? QString::number(*group) : QString());
}

void CatalogsTab::DBNavigator12Click(DBNavigator::Button button) {
    navigatorClick(book(DBNavigator12), button, {"FGROUP", 1});
    if (button == DBNavigator::nbEdit || button == DBNavigator::nbInsert) BitBtn2->setEnabled(true);
}

void CatalogsTab::DBNavigator4Click(DBNavigator::Button button) {
    navigatorClick(book(DBNavigator4), button);
}

void CatalogsTab::DBNavigator3Click(DBNavigator::Button button) {
    const bool inserts = button == DBNavigator::nbInsert;
    navigatorClick(book(DBNavigator3), button,
                   {"FGROUP", inserts ? currentKey(context_.db.SqlGNOMENKL) : Value()});
}

void CatalogsTab::DBNavigator10Click(DBNavigator::Button button) {
    const bool inserts = button == DBNavigator::nbInsert;
    navigatorClick(book(DBNavigator10), button,
                   {"FTOVAR", inserts ? currentKey(context_.db.SqlNomenkl) : Value()});
}

void CatalogsTab::DBNavigator7Click(DBNavigator::Button button) {
    navigatorClick(book(DBNavigator7), button);
}

// Norms: Insert takes the current product and ingredient; Refresh lists every live norm.
void CatalogsTab::DBNavigator8Click(DBNavigator::Button button) {
    if (button == DBNavigator::nbInsert) return DBNavigator8Insert();
    if (button == DBNavigator::nbRefresh)
        return context_.db.SqlRASKLAD.query(
            QStringLiteral("select * from TRASKLAD where FUD <> 1"));
    navigatorClick(book(DBNavigator8), button);
}

void CatalogsTab::normsOfProduct(const Value& product) {
    context_.db.SqlRASKLAD.query(
        QStringLiteral("select * from TRASKLAD where FUD <> 1 and FTOVAR = ?"), {product});
}

// A product has each ingredient once: an ingredient it already has is refused, and the
// navigator is left with its Cancel only, disabled, until the norms grid is clicked.
void CatalogsTab::DBNavigator8Insert() {
    Datasets& db = context_.db;
    context_.state.InsertFlag = 1;
    const Value product = currentKey(db.SqlNomenkl);
    const Value ingredient = currentKey(db.SqlINGRIDIENT);
    normsOfProduct(product);
    if (db.SqlRASKLAD.locate(QStringLiteral("FINGRIDIENT"), ingredient)) {
        dialogs().message(
            QStringLiteral("Редактируйте или сначала удалите ингридиент из списка изделия ") +
            trimText(db.SqlNomenkl.field(QStringLiteral("FDESCR")).asText()));
        return editingSet(DBNavigator8);
    }
    db.SqlRASKLAD.close();
    db.SqlRASKLAD.open();
    db.SqlRASKLAD.append();
    db.SqlRASKLAD.field(QStringLiteral("FTOVAR")).setValue(product);
    db.SqlRASKLAD.field(QStringLiteral("FINGRIDIENT")).setValue(ingredient);
    db.SqlRASKLAD.field(QStringLiteral("FDESCR"))
        .setValue(db.SqlINGRIDIENT.field(QStringLiteral("FDESCR")).value());
    const Book& b = book(DBNavigator8);
    openEditing(b);
    editingSet(b.navigator);
}

void CatalogsTab::DBNavigator9Click(DBNavigator::Button button) {
    navigatorClick(book(DBNavigator9), button);
    if (button == DBNavigator::nbEdit) DBEdit8->setFocus(Qt::OtherFocusReason);
}

// Clicking a recipient shows its group in the groups list; a search that fails is ignored.
void CatalogsTab::DBGrid1CellClick() {
    try {
        context_.db.SqlGMAGAZIN.locate(
            kId, context_.db.Sqlmagazin.field(QStringLiteral("FGROUP")).value());
    } catch (const std::exception&) {
    }
    browse(book(DBNavigator1));
}

void CatalogsTab::DBGrid3CellClick() {
    try {
        context_.db.SqlGNOMENKL.locate(
            kId, context_.db.SqlNomenkl.field(QStringLiteral("FGROUP")).value());
    } catch (const std::exception&) {
    }
    browse(book(DBNavigator3));
}

// Products of "Расценки": the prices list goes to the product's first price.
void CatalogsTab::DBGrid21CellClick() {
    context_.db.SqlRASCEN.locate(QStringLiteral("FTOVAR"), currentKey(context_.db.SqlNomenkl));
}

void CatalogsTab::DBGrid20CellClick() {
    context_.db.SqlNomenkl.locate(kId,
                                  context_.db.SqlRASCEN.field(QStringLiteral("FTOVAR")).value());
    browse(book(DBNavigator10));
}

// Products of "Раскладки": the norms list shows the clicked product's live norms.
void CatalogsTab::DBGrid15CellClick() { normsOfProduct(currentKey(context_.db.SqlNomenkl)); }

// A norm moves the products and ingredients lists to its own product and ingredient.
void CatalogsTab::DBGrid14CellClick() {
    Dataset& norms = context_.db.SqlRASKLAD;
    context_.db.SqlNomenkl.locate(kId, norms.field(QStringLiteral("FTOVAR")).value());
    context_.db.SqlINGRIDIENT.locate(kId, norms.field(QStringLiteral("FINGRIDIENT")).value());
    browse(book(DBNavigator8));
}

void CatalogsTab::EditingDone(QPushButton* writeButton) {
    context_.state.ModifiedFlag = 1;
    if (writeButton) writeButton->setEnabled(true);
}

void CatalogsTab::TabExit() {
    context_.state.InsertFlag = 0;
    context_.state.ModifiedFlag = 0;
}

void CatalogsTab::DBEdit15KeyPress(QChar& key) { Klava(key); }

void CatalogsTab::insertAgain(const DBNavigator* navigator) {
    const Book& b = book(navigator);
    context_.state.InsertFlag = 1;
    openEditing(b);
    editingSet(b.navigator);
}
