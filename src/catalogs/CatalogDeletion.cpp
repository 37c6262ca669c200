#include "catalogs/CatalogDeletion.h"

#include <QAction>
#include <QMenu>
#include <exception>

#include "app/AppContext.h"
#include "catalogs/CatalogsTab.h"
#include "data/Keys.h"
#include "widgets/Colours.h"
#include "widgets/DBGrid.h"
#include "widgets/Dialogs.h"
#include "widgets/EventGuard.h"

namespace {

// Indexes into WindowState::ShowDeleted.
enum Flag {
    Recipients,
    RecipientGroups,
    Routes,
    ProductGroups,
    Prices,
    Ingredients,
    Norms,
    Transport,
    Products,
    Staff
};

struct Commands {
    QAction *remove, *showDeleted, *hideDeleted, *restore;
};

QAction* item(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// Appends the four commands to a menu, after whatever items it already holds.
Commands commands(QMenu* menu, const char* remove, const char* showDeleted, const char* hideDeleted,
                  const char* restore) {
    Commands c{item(menu, remove, QStringLiteral("Удалить")),
               item(menu, showDeleted, QStringLiteral("Показать удаленные")),
               item(menu, hideDeleted, QStringLiteral("Скрыть удаленные")),
               item(menu, restore, QStringLiteral("Отменить удаление"))};
    c.hideDeleted->setVisible(false);
    c.restore->setVisible(false);
    return c;
}

const QString kUsed = QStringLiteral("Сначала удалите ингридиент из списка раскладки ");

}  // namespace

CatalogDeletion::CatalogDeletion(AppContext& context, CatalogsTab& tab)
    : QObject(&tab), context_(context), tab_(tab) {
    fillMenus();
    for (Book& b : books_) connectBook(b);
}

// The filter items of the recipient groups, routes and product groups menus stand before these
// commands; the recipients' "Отключить фильтр" goes right after "Удалить".
void CatalogDeletion::fillMenus() {
    Datasets& db = context_.db;
    CatalogsTab& t = tab_;
    const auto book = [this](int flag, Dataset& list, const char* table, DBGrid* grid,
                             const char* deletedSql, const char* liveSql, Commands c) -> Book& {
        return books_.emplace_back(Book{flag,
                                        &list,
                                        QString::fromLatin1(table),
                                        grid,
                                        QString::fromLatin1(deletedSql),
                                        QString::fromLatin1(liveSql),
                                        c.remove,
                                        c.showDeleted,
                                        c.hideDeleted,
                                        c.restore,
                                        {}});
    };
    book(Transport, db.SqlTRANSPORT, "TTRANSPORT", t.DBGrid5,
         "select * from Ttransport where FUD=1 order by fdescr",
         "select * from Ttransport where FUD<>1 order by fdescr",
         commands(t.PopupMenu11, "MenuItem18", "MenuItem22", "MenuItem23", "MenuItem24"));
    book(Recipients, db.Sqlmagazin, "TMAGAZIN", t.DBGrid1,
         "select * from tmagazin where fud=1 order by fdescr asc",
         "select * from tmagazin where fud<>1 order by fdescr asc",
         commands(t.PopupMenu4, "MenuItem6", "MenuItem19", "MenuItem20", "MenuItem21"))
        .restoreShowsDeleted = true;
    Book& groups =
        book(RecipientGroups, db.SqlGMAGAZIN, "TGMAGAZIN", t.DBGrid2,
             "select * from tgmagazin where fud=1 order by fdescr asc",
             "select * from tgmagazin where fud<>1 order by fdescr asc",
             commands(t.PopupMenu1, "MenuItem5", "MenuItem25", "MenuItem26", "MenuItem27"));
    groups.liveOnly = {"MenuItem1"};
    groups.silentRestore = true;
    book(Routes, db.Sqlmarshrut, "TMARSHRUT", t.DBGrid23,
         "select * from tmarshrut where fud=1 order by fdescr asc",
         "select * from tmarshrut where fud<>1 order by fdescr asc",
         commands(t.PopupMenu3, "MenuItem3", "MenuItem28", "MenuItem29", "MenuItem30"));
    book(Products, db.SqlNomenkl, "TNOMENKL", t.DBGrid3,
         "select * from tnomenkl where fud=1 order by fdescr asc",
         "select * from tnomenkl where fud<>1 order by fdescr asc",
         commands(t.PopupMenu5, "MenuItem7", "MenuItem43", "MenuItem44", "MenuItem45"));
    book(ProductGroups, db.SqlGNOMENKL, "TGNOMENKL", t.DBGrid4,
         "select * from TGNOMENKL where FUD=1 order by fdescr",
         "select * from TGNOMENKL where FUD<>1 order by fdescr",
         commands(t.PopupMenu2, "MenuItem4", "MenuItem31", "MenuItem32", "MenuItem33"));
    book(Prices, db.SqlRASCEN, "TRASCEN", t.DBGrid20,
         "select * from Trascen where  FUD=1 order by FTOVAR",
         "select * from Trascen where  FUD<>1 order by FTOVAR",
         commands(t.PopupMenu10, "MenuItem14", "MenuItem34", "MenuItem35", "MenuItem36"))
        .closedAroundUpdate = true;
    book(Ingredients, db.SqlINGRIDIENT, "TINGRIDIENT", t.DBGrid13,
         "select * from TINGRIDIENT where  FUD=1 order by Fdescr",
         "select * from TINGRIDIENT where  FUD<>1 order by Fdescr",
         commands(t.PopupMenu7, "MenuItem9", "MenuItem37", "MenuItem38", "MenuItem39"))
        .checksUsage = true;
    book(Norms, db.SqlRASKLAD, "TRASKLAD", t.DBGrid14,
         "select * from Trasklad where  FUD=1 order by Fdescr",
         "select * from Trasklad where  FUD<>1 order by Fdescr",
         commands(t.PopupMenu8, "MenuItem10", "MenuItem40", "MenuItem41", "MenuItem42"));
    book(Staff, db.Sqlschtat, "TSCHTAT", t.DBGrid18,
         "select * from TSCHTAT where  FUD=1 order by fstring",
         "select * from TSCHTAT where  FUD<>1  order by fstring",
         commands(t.PopupMenu9, "MenuItem11", "MenuItem12", "MenuItem13", "MenuItem46"))
        .silentRestore = true;
}

// Commands do nothing before the login; deletes and silent restores swallow their failures.
void CatalogDeletion::connectBook(Book& book) {
    const auto handle = [this](QAction* action, auto handler) {
        onWhile(
            action, &QAction::triggered, this, [this] { return context_.state.LoggedIn; }, handler);
    };
    const auto silently = [](auto run) {
        try {
            run();
        } catch (const std::exception& e) {
            qWarning("reference book command failed: %s", e.what());
        }
    };
    Book* b = &book;
    handle(book.remove, [this, b, silently] { silently([&] { remove(*b); }); });
    handle(book.restore, [this, b, silently] {
        if (b->silentRestore)
            silently([&] { restore(*b); });
        else
            restore(*b);
    });
    handle(book.showDeleted, [this, b] { showDeleted(*b); });
    handle(book.hideDeleted, [this, b] { hideDeleted(*b); });
}

void CatalogDeletion::remove(const Book& book) {
    const auto key = currentKey(*book.list);
    if (!key) return;
    if (book.checksUsage && usedByNorms(*key)) {
        dialogs().message(kUsed);
        return;
    }
    setFud(book, *key, 1);
}

void CatalogDeletion::restore(const Book& book) {
    const auto key = currentKey(*book.list);
    if (!key) return;
    if (book.restoreShowsDeleted) book.list->setSql(book.deletedSql);
    setFud(book, *key, 0);
}

// Runs the UPDATE and reopens the list with the query it holds.
void CatalogDeletion::setFud(const Book& book, qint64 key, int fud) {
    if (book.closedAroundUpdate) book.list->close();
    context_.db.Sqlexe.execSql(
        QStringLiteral("UPDATE %1 SET FUD = ? WHERE _ID = ?").arg(book.table), {fud, key});
    book.list->close();
    book.list->open();
}

// Every live recipe norm of every product, left in the norms list.
bool CatalogDeletion::usedByNorms(qint64 ingredient) {
    Dataset& norms = context_.db.SqlRASKLAD;
    norms.query(QStringLiteral("select * from trasklad where fud<>1"));
    const int column = norms.fieldIndex(QStringLiteral("FINGRIDIENT"));
    for (int row = 0; row < norms.recordCount(); ++row) {
        const qint64* used = norms.value(row, column).integer();
        if (used && *used == ingredient) return true;
    }
    return false;
}

void CatalogDeletion::showDeleted(Book& book) {
    if (context_.state.ShowDeleted[book.flag]) return;
    book.list->query(book.deletedSql);
    setView(book, true);
}

void CatalogDeletion::hideDeleted(Book& book) {
    if (!context_.state.ShowDeleted[book.flag]) return;
    book.list->query(book.liveSql);
    setView(book, false);
}

void CatalogDeletion::setView(const Book& book, bool deleted) {
    QMenu* menu = book.grid->popupMenu();
    for (const char* name : book.liveOnly)
        if (auto* a = menu->findChild<QAction*>(QString::fromLatin1(name))) a->setVisible(!deleted);
    book.remove->setVisible(!deleted);
    book.showDeleted->setVisible(!deleted);
    book.hideDeleted->setVisible(deleted);
    book.restore->setVisible(deleted);
    context_.state.ShowDeleted[book.flag] = deleted ? 1 : 0;
    book.grid->setColor(deleted ? clSilver : clCream);
}
