#include <QApplication>
#include <QPushButton>
#include <QTabWidget>

#include "catalogs/CatalogsTab.h"
#include "context/AppContext.h"
#include "context/KeyFilters.h"
#include "data/Keys.h"
#include "data/Trim.h"
#include "data/Warn.h"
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
    using enum BookId;
    for (BookId id : {Transport, RecipientGroups, Routes, ProductGroups, Ingredients, Staff})
        handle(this->*catalogBook(id).grid, &DBGrid::cellClicked, [this, id] { browse(id); });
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
    for (BookId id : {Transport, RecipientGroups, Recipients, Routes, ProductGroups, Products,
                      Ingredients, Norms}) {
        const CatalogBook& b = catalogBook(id);
        handle(this->*b.grid, &DBGrid::editingDone, [this, w = this->*b.write] { EditingDone(w); });
    }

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

Value CatalogsTab::currentKey(Dataset& list) { return list.field(kId).value(); }

// The current record of the book's list is open until its write or Cancel.
void CatalogsTab::openEditing(const CatalogBook& b) {
    Datasets& db = context_.db;
    std::vector<const Dataset*> uses;
    for (Dataset Datasets::*list : b.uses) uses.push_back(&(db.*list));
    context_.edits.open({QString::fromUtf8(b.name), &(db.*b.list), ::currentKey(db.*b.list), uses});
    (this->*b.write)->setEnabled(true);
    for (BookBox box : b.unlocked) (this->*box)->setReadOnly(false);
    for (BookBox box : b.coloured) (this->*box)->setColor(clMoneyGreen);
    editingSet(this->*b.navigator);
}

void CatalogsTab::browse(BookId id) {
    const CatalogBook& b = catalogBook(id);
    for (BookBox box : b.coloured) (this->*box)->setColor(clCream);
    browseSet(this->*b.navigator);
}

// Edit, Insert and Cancel as every book has them. The navigator's own Insert placed a blank
// record at the current row; the record appended here replaces it at the end of the list.
void CatalogsTab::navigatorClick(BookId id, DBNavigator::Button button, const Owner& owner) {
    const CatalogBook& b = catalogBook(id);
    Dataset& list = context_.db.*b.list;
    switch (button) {
        case DBNavigator::nbEdit:
            list.edit();
            break;
        case DBNavigator::nbInsert:
            context_.state.InsertFlag = 1;
            list.append();
            if (owner.field) list.field(QString::fromLatin1(owner.field)).setValue(owner.key);
            break;
        case DBNavigator::nbCancel:
            context_.edits.close(list);
            return browse(id);
        default:
            return;
    }
    openEditing(b);
}

void CatalogsTab::DBNavigator5Click(DBNavigator::Button button) {
    navigatorClick(BookId::Transport, button);
}

void CatalogsTab::DBNavigator2Click(DBNavigator::Button button) {
    navigatorClick(BookId::RecipientGroups, button);
}

// The group number box shows the current recipient group while the record is open, and the
// record holds it, as the write stores it; Cancel locks the boxes again.
void CatalogsTab::DBNavigator1Click(DBNavigator::Button button) {
    const bool opens = button == DBNavigator::nbEdit || button == DBNavigator::nbInsert;
    const Value group = opens ? currentKey(context_.db.SqlGMAGAZIN) : Value();
    navigatorClick(BookId::Recipients, button, {"FGROUP", group});
    if (opens) showRecipientGroup();
    if (button == DBNavigator::nbEdit) context_.state.ModifiedFlag = 1;
    if (button == DBNavigator::nbCancel)
        for (BookBox box : catalogBook(BookId::Recipients).unlocked)
            (this->*box)->setReadOnly(true);
}

void CatalogsTab::showRecipientGroup() {
    const Dataset::State state = context_.db.Sqlmagazin.state();
    if (state != Dataset::State::Edit && state != Dataset::State::Insert) return;
    const auto group = ::currentKey(context_.db.SqlGMAGAZIN);
    DBEdit20->setText(group ? QString::number(*group) : QString());
}

void CatalogsTab::DBNavigator12Click(DBNavigator::Button button) {
    navigatorClick(BookId::Routes, button, {"FGROUP", 1});
    if (button == DBNavigator::nbEdit || button == DBNavigator::nbInsert) BitBtn2->setEnabled(true);
}

void CatalogsTab::DBNavigator4Click(DBNavigator::Button button) {
    navigatorClick(BookId::ProductGroups, button);
}

void CatalogsTab::DBNavigator3Click(DBNavigator::Button button) {
    const bool inserts = button == DBNavigator::nbInsert;
    navigatorClick(BookId::Products, button,
                   {"FGROUP", inserts ? currentKey(context_.db.SqlGNOMENKL) : Value()});
}

void CatalogsTab::DBNavigator10Click(DBNavigator::Button button) {
    const bool inserts = button == DBNavigator::nbInsert;
    navigatorClick(BookId::Prices, button,
                   {"FTOVAR", inserts ? currentKey(context_.db.SqlNomenkl) : Value()});
}

void CatalogsTab::DBNavigator7Click(DBNavigator::Button button) {
    navigatorClick(BookId::Ingredients, button);
}

// Norms: Insert takes the current product and ingredient; Refresh lists every live norm.
void CatalogsTab::DBNavigator8Click(DBNavigator::Button button) {
    if (button == DBNavigator::nbInsert) return DBNavigator8Insert();
    if (button == DBNavigator::nbRefresh)
        return context_.db.SqlRASKLAD.query(
            QStringLiteral("select * from TRASKLAD where FUD <> 1"));
    navigatorClick(BookId::Norms, button);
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
    openEditing(catalogBook(BookId::Norms));
}

void CatalogsTab::DBNavigator9Click(DBNavigator::Button button) {
    navigatorClick(BookId::Staff, button);
    if (button == DBNavigator::nbEdit) DBEdit8->setFocus(Qt::OtherFocusReason);
}

// Clicking a recipient shows its group in the groups list; a search that fails is only logged.
void CatalogsTab::DBGrid1CellClick() {
    try {
        context_.db.SqlGMAGAZIN.locate(
            kId, context_.db.Sqlmagazin.field(QStringLiteral("FGROUP")).value());
    } catch (const std::exception& e) {
        warnFailure("recipient's group search failed", e);
    }
    browse(BookId::Recipients);
}

void CatalogsTab::DBGrid3CellClick() {
    try {
        context_.db.SqlGNOMENKL.locate(
            kId, context_.db.SqlNomenkl.field(QStringLiteral("FGROUP")).value());
    } catch (const std::exception& e) {
        warnFailure("product's group search failed", e);
    }
    browse(BookId::Products);
}

// Products of "Расценки": the prices list goes to the product's first price.
void CatalogsTab::DBGrid21CellClick() {
    context_.db.SqlRASCEN.locate(QStringLiteral("FTOVAR"), currentKey(context_.db.SqlNomenkl));
}

void CatalogsTab::DBGrid20CellClick() {
    context_.db.SqlNomenkl.locate(kId,
                                  context_.db.SqlRASCEN.field(QStringLiteral("FTOVAR")).value());
    browse(BookId::Prices);
}

// Products of "Раскладки": the norms list shows the clicked product's live norms.
// An open norm refuses it.
void CatalogsTab::DBGrid15CellClick() {
    if (context_.edits.allowReread({&context_.db.SqlRASKLAD}))
        normsOfProduct(currentKey(context_.db.SqlNomenkl));
}

// A norm moves the products and ingredients lists to its own product and ingredient.
void CatalogsTab::DBGrid14CellClick() {
    Dataset& norms = context_.db.SqlRASKLAD;
    context_.db.SqlNomenkl.locate(kId, norms.field(QStringLiteral("FTOVAR")).value());
    context_.db.SqlINGRIDIENT.locate(kId, norms.field(QStringLiteral("FINGRIDIENT")).value());
    browse(BookId::Norms);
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

void CatalogsTab::insertAgain(BookId id) {
    context_.state.InsertFlag = 1;
    openEditing(catalogBook(id));
}
