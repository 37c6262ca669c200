#include "catalogs/CatalogDeletion.h"

#include <QAction>
#include <QMenu>
#include <exception>

#include "catalogs/CatalogBooks.h"
#include "catalogs/CatalogsTab.h"
#include "context/AppContext.h"
#include "data/Keys.h"
#include "data/Warn.h"
#include "widgets/Colours.h"
#include "widgets/DBGrid.h"
#include "widgets/Dialogs.h"
#include "widgets/EventGuard.h"

namespace {

QAction* item(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

const QString kUsed = QStringLiteral("Сначала удалите ингридиент из списка раскладки ");

}  // namespace

// The filter items of the recipient groups, routes and product groups menus stand before these
// commands; the recipients' "Отключить фильтр" goes right after "Удалить".
CatalogDeletion::CatalogDeletion(AppContext& context, CatalogsTab& tab)
    : QObject(&tab), context_(context) {
    // The four commands go after whatever items the menu already holds, in this order.
    for (const CatalogBook& b : catalogBooks()) {
        DBGrid* grid = tab.*b.grid;
        QMenu* menu = grid->popupMenu();
        const Book& book = books_.emplace_back(Book{
            &b, &(context.db.*b.list), grid, item(menu, b.removeItem, QStringLiteral("Удалить")),
            item(menu, b.showDeletedItem, QStringLiteral("Показать удаленные")),
            item(menu, b.hideDeletedItem, QStringLiteral("Скрыть удаленные")),
            item(menu, b.restoreItem, QStringLiteral("Отменить удаление"))});
        book.hideDeleted->setVisible(false);
        book.restore->setVisible(false);
    }
    for (Book& b : books_) connectBook(b);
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
            warnFailure("reference book command failed", e);
        }
    };
    Book* b = &book;
    handle(book.remove, [this, b, silently] { silently([&] { remove(*b); }); });
    handle(book.restore, [this, b, silently] {
        if (b->rules->silentRestore)
            silently([&] { restore(*b); });
        else
            restore(*b);
    });
    handle(book.showDeleted, [this, b] { showDeleted(*b); });
    handle(book.hideDeleted, [this, b] { hideDeleted(*b); });
}

// Each command reads the list again (a delete that checks the norms reads them too), which an
// open record of a book refuses.
void CatalogDeletion::remove(const Book& book) {
    const auto key = currentKey(*book.list);
    if (!key || !context_.edits.allowReread({book.list})) return;
    if (book.rules->checksUsage && !context_.edits.allowReread({&context_.db.SqlRASKLAD})) return;
    if (book.rules->checksUsage && usedByNorms(*key)) {
        dialogs().message(kUsed);
        return;
    }
    setFud(book, *key, 1);
}

void CatalogDeletion::restore(const Book& book) {
    const auto key = currentKey(*book.list);
    if (!key || !context_.edits.allowReread({book.list})) return;
    if (book.rules->restoreShowsDeleted)
        book.list->setSql(QString::fromLatin1(book.rules->deletedSql));
    setFud(book, *key, 0);
}

// Runs the UPDATE and reopens the list with the query it holds.
void CatalogDeletion::setFud(const Book& book, qint64 key, int fud) {
    if (book.rules->closedAroundUpdate) book.list->close();
    context_.db.Sqlexe.execSql(QStringLiteral("UPDATE %1 SET FUD = ? WHERE _ID = ?")
                                   .arg(QString::fromLatin1(book.rules->table)),
                               {fud, key});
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
    if (context_.state.ShowDeleted[book.rules->showDeletedFlag]) return;
    if (!context_.edits.allowReread({book.list})) return;
    book.list->query(QString::fromLatin1(book.rules->deletedSql));
    setView(book, true);
}

void CatalogDeletion::hideDeleted(Book& book) {
    if (!context_.state.ShowDeleted[book.rules->showDeletedFlag]) return;
    if (!context_.edits.allowReread({book.list})) return;
    book.list->query(QString::fromLatin1(book.rules->liveSql));
    setView(book, false);
}

void CatalogDeletion::setView(const Book& book, bool deleted) {
    QMenu* menu = book.grid->popupMenu();
    for (const char* name : book.rules->liveOnly)
        if (auto* a = menu->findChild<QAction*>(QString::fromLatin1(name))) a->setVisible(!deleted);
    book.remove->setVisible(!deleted);
    book.showDeleted->setVisible(!deleted);
    book.hideDeleted->setVisible(deleted);
    book.restore->setVisible(deleted);
    context_.state.ShowDeleted[book.rules->showDeletedFlag] = deleted ? 1 : 0;
    book.grid->setColor(deleted ? clSilver : clCream);
}
