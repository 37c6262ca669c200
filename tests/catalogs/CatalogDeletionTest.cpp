/*
 * Tests soft deletion through each catalog grid's context menu. In the live view the menu offers
 * delete and show deleted; in the deleted view it offers hide deleted and restore. Deleting sets
 * FUD to 1, restoring sets it back to 0, and state.ShowDeleted records which view each book shows.
 * The grid colour marks the view: cream for live, silver for deleted. The fixture's helpers open
 * the menu by sending a context-menu event to the grid viewport, then click an item at its
 * geometry. Further tests cover an ingredient still used by a live norm, failed restores, a failed
 * price delete, and menus used before the login.
 */
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include "catalogs/CatalogsFixture.h"
#include "support/Expect.h"
#include "widgets/Colours.h"
#include "widgets/DBGrid.h"

namespace {

// Menu captions are compared exactly with action text, so they must match the menu's own spelling.
const QString kDelete = QStringLiteral("Удалить");
const QString kShowDeleted = QStringLiteral("Показать удаленные");
const QString kHideDeleted = QStringLiteral("Скрыть удаленные");
const QString kRestore = QStringLiteral("Отменить удаление");
const QString kUsed = QStringLiteral("Сначала удалите ингридиент из списка раскладки ");

// Collects each row's _ID in the dataset's current order, so tests can check both membership and
// order.
QList<qint64> keys(Dataset& list) {
    QList<qint64> out;
    for (int row = 0; row < list.recordCount(); ++row)
        out << *list.value(row, list.fieldIndex(QStringLiteral("_ID"))).integer();
    return out;
}

class CatalogDeletionTest : public CatalogsTest {
  protected:
    // Right-clicks the grid's current row; the menu that opens.
    static QMenu* openMenu(DBGrid* grid) {
        // Uses the current cell, or the first cell when there is none.
        const QModelIndex at =
            grid->currentIndex().isValid() ? grid->currentIndex() : grid->model()->index(0, 0);
        // An empty grid has no cell rectangle, so a point just inside the viewport's corner is
        // used instead.
        const QPoint pos = at.isValid() ? grid->visualRect(at).center() : QPoint(5, 5);
        QContextMenuEvent request(QContextMenuEvent::Mouse, pos,
                                  grid->viewport()->mapToGlobal(pos));
        // sendEvent delivers the event synchronously, so the popup is already open when the next
        // line reads it.
        QApplication::sendEvent(grid->viewport(), &request);
        QMenu* menu = grid->popupMenu();
        EXPECT_TRUE(menu && menu->isVisible()) << grid->objectName().toStdString();
        return menu;
    }

    // The captions the grid's menu offers.
    static QStringList offered(DBGrid* grid) {
        // Only visible actions count, and the menu is closed so that the next openMenu starts
        // fresh.
        QMenu* menu = openMenu(grid);
        QStringList out;
        for (QAction* a : menu->actions())
            if (a->isVisible()) out << a->text();
        menu->close();
        return out;
    }

    // Opens the grid's menu and clicks the item.
    static void choose(DBGrid* grid, const QString& caption) {
        QMenu* menu = openMenu(grid);
        for (QAction* a : menu->actions()) {
            // A hidden action with the same caption is skipped, because only the visible one can
            // be clicked.
            if (a->text() != caption || !a->isVisible()) continue;
            // The click lands on the centre of the action; choosing an item must close the menu.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            EXPECT_FALSE(menu->isVisible());
            return;
        }
        menu->close();
        ADD_FAILURE() << "no item " << caption.toStdString() << " in "
                      << grid->objectName().toStdString();
    }

    // Reads FUD as text, so tests compare it with "1" or "0".
    QString fud(const char* table, qint64 key) {
        return db.scalar(QStringLiteral("select FUD from %1 where _ID = ?").arg(table), {key});
    }
};

// The commands of this menu that it offers, in menu order.
QStringList commandsOffered(const QStringList& offered) {
    // Keeps only the four deletion commands and drops any other items, preserving menu order.
    QStringList out;
    for (const QString& c : offered)
        if (QStringList{kDelete, kShowDeleted, kHideDeleted, kRestore}.contains(c)) out << c;
    return out;
}

TEST_F(CatalogDeletionTest, EachBookDeletesShowsRestoresAndHides) {
    // Marking these norms deleted leaves ingredient 1 unused by any live norm, so it can be
    // deleted along with every other book.
    db.exec(QStringLiteral("update TRASKLAD set FUD = 1 where FINGRIDIENT = 1"));  // Мука unused
    login();
    for (const TestBook& b : testBooks()) {
        SCOPED_TRACE(b.table);
        // Each TestBook names its sheet and grid as pointers to members of the tab.
        show(tab().*b.sheet);
        DBGrid* grid = tab().*b.grid;
        Dataset& list = *grid->dataset();
        clickRow(grid, 0, 1);
        const qint64 key = keys(list).value(0);
        ASSERT_GT(key, 0);
        EXPECT_EQ(commandsOffered(offered(grid)), (QStringList{kDelete, kShowDeleted}));
        EXPECT_EQ(grid->color(), clCream);

        choose(grid, kDelete);
        EXPECT_EQ(fud(b.table, key), QStringLiteral("1"));
        EXPECT_FALSE(keys(list).contains(key));
        // After a delete, the current row moves to the first record, or to -1 when the list is
        // empty.
        EXPECT_EQ(list.recNo(), list.recordCount() > 0 ? 0 : -1);
        EXPECT_EQ(grid->color(), clCream);

        choose(grid, kShowDeleted);
        EXPECT_EQ(form->state.ShowDeleted[b.showDeletedFlag], 1);
        EXPECT_EQ(grid->color(), clSilver);
        EXPECT_TRUE(keys(list).contains(key));
        // The deleted view lists exactly the rows with FUD = 1.
        EXPECT_EQ(list.recordCount(),
                  db.count(QString::fromLatin1(b.table), QStringLiteral("FUD = 1")));
        EXPECT_EQ(commandsOffered(offered(grid)), (QStringList{kHideDeleted, kRestore}));

        // The restored key's row is selected first, because restore acts on the current row.
        clickRow(grid, int(keys(list).indexOf(key)), 1);
        choose(grid, kRestore);
        EXPECT_EQ(fud(b.table, key), QStringLiteral("0"));
        EXPECT_FALSE(keys(list).contains(key)) << "gone from the deleted view";
        EXPECT_EQ(grid->color(), clSilver);

        choose(grid, kHideDeleted);
        EXPECT_EQ(form->state.ShowDeleted[b.showDeletedFlag], 0);
        EXPECT_EQ(grid->color(), clCream);
        EXPECT_TRUE(keys(list).contains(key));
        // The live view lists every row whose FUD is not 1, including the one just restored.
        EXPECT_EQ(list.recordCount(),
                  db.count(QString::fromLatin1(b.table), QStringLiteral("FUD <> 1")));
        EXPECT_EQ(commandsOffered(offered(grid)), (QStringList{kDelete, kShowDeleted}));

        // Switching again checks that the views keep toggling and are not one-shot.
        choose(grid, kShowDeleted);  // the views switch again
        EXPECT_EQ(grid->color(), clSilver);
        choose(grid, kHideDeleted);
        EXPECT_EQ(grid->color(), clCream);
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

// The live-view query orders the list by name, whatever query it had before; a restore on an
// empty deleted view does nothing.
TEST_F(CatalogDeletionTest, HidingDeletedListsTheRecipientsByName) {
    login();
    show(tab().TabSheet4);
    // Before any switch, the list keeps its original order by _ID.
    EXPECT_EQ(keys(books().Sqlmagazin), (QList<qint64>{1, 2, 3})) << "display order";
    choose(tab().DBGrid1, kShowDeleted);
    EXPECT_EQ(books().Sqlmagazin.recordCount(), 0);
    EXPECT_EQ(tab().DBGrid1->color(), clSilver);
    // The deleted view is empty here, so restore must neither show a dialog nor change any FUD.
    choose(tab().DBGrid1, kRestore);  // on the empty list: nothing
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(db.count(QStringLiteral("TMAGAZIN"), QStringLiteral("FUD = 0")), 3);
    choose(tab().DBGrid1, kHideDeleted);
    // The live-view query sorts by name, so the order changes from 1, 2, 3 to 2, 1, 3.
    EXPECT_EQ(keys(books().Sqlmagazin), (QList<qint64>{2, 1, 3})) << "Лютик, Ромашка, Сирень";
}

TEST_F(CatalogDeletionTest, IngredientUsedByALiveNormStaysLive) {
    // Norm 2 is marked deleted, so the only norm referring to the second ingredient is a deleted
    // one.
    db.exec(QStringLiteral("update TRASKLAD set FUD = 1 where _ID = 2"));  // Соль no longer used
    login();
    show(tab().TabSheet12);
    Dataset& norms = books().SqlRASKLAD;
    // The norms list is narrowed to one product, so the check that follows shows it being
    // reloaded.
    norms.query(QStringLiteral("select * from TRASKLAD where FTOVAR = 2"));  // one product's norms

    clickRow(tab().DBGrid13, 0, 1);  // Мука: a live norm of product 1 uses it
    choose(tab().DBGrid13, kDelete);
    // The refused delete shows one plain message, not an error.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("message"));
    EXPECT_EQ(dialogs.shown[0].text, kUsed);
    EXPECT_EQ(fud("TINGRIDIENT", 1), QStringLiteral("0"));
    // After the refusal, the norms list is reloaded with every live norm of every product,
    // replacing the narrowed query.
    EXPECT_EQ(keys(norms), (QList<qint64>{1})) << "every live norm of every product";
    EXPECT_EQ(tab().DBGrid14->color(), clCream);

    dialogs.shown.clear();
    // A reference from a deleted norm does not block deletion.
    clickRow(tab().DBGrid13, 1, 1);  // Соль: only a deleted norm refers to it
    choose(tab().DBGrid13, kDelete);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(fud("TINGRIDIENT", 2), QStringLiteral("1"));
    EXPECT_EQ(keys(books().SqlINGRIDIENT), (QList<qint64>{1}));
}

// A failed restore of most books reaches the error dialog; the staff's ends silently.
TEST_F(CatalogDeletionTest, FailedRestoreIsReportedOrSilentPerBook) {
    // Both books start fully deleted, and the triggers abort any update to them, so every restore
    // fails.
    db.exec(
        QStringLiteral("update TTRANSPORT set FUD = 1; update TSCHTAT set FUD = 1;"
                       "create trigger refuse_transport before update on TTRANSPORT "
                       "begin select raise(abort, 'refused'); end;"
                       "create trigger refuse_staff before update on TSCHTAT "
                       "begin select raise(abort, 'refused'); end;"));
    login();
    show(tab().TabSheet7);
    choose(tab().DBGrid5, kShowDeleted);
    choose(tab().DBGrid5, kRestore);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("error"));
    // The transport grid keeps both deleted records after the failure.
    EXPECT_EQ(books().SqlTRANSPORT.recordCount(), 2) << "the list keeps its records";

    dialogs.shown.clear();
    show(tab().TabSheet13);
    choose(tab().DBGrid18, kShowDeleted);
    choose(tab().DBGrid18, kRestore);
    // The staff book's failed restore shows no dialog, and both rows stay deleted.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(db.count(QStringLiteral("TSCHTAT"), QStringLiteral("FUD = 1")), 2);
}

// A failed price delete leaves the prices list closed, with no message.
TEST_F(CatalogDeletionTest, FailedPriceDeleteLeavesThePricesClosed) {
    // The trigger aborts any update to the prices table, so the soft delete fails.
    db.exec(
        QStringLiteral("create trigger refuse before update on TRASCEN "
                       "begin select raise(abort, 'refused'); end;"));
    login();
    show(tab().TabSheet11);
    choose(tab().DBGrid20, kDelete);
    EXPECT_TRUE(dialogs.shown.empty());
    // After the failure, the prices dataset is left closed, with no message and no row marked
    // deleted.
    EXPECT_FALSE(books().SqlRASCEN.active());
    EXPECT_EQ(db.count(QStringLiteral("TRASCEN"), QStringLiteral("FUD = 1")), 0);
}

// Before the login the menus change neither the file nor the views.
TEST_F(ShellTest, SoftDeletionDoesNothingBeforeTheLogin) {
    Program form = open();
    form->show();
    for (const TestBook& b : testBooks()) {
        SCOPED_TRACE(b.table);
        DBGrid* grid = form->catalogs->*b.grid;
        // Each action is triggered directly, without opening the menu, so even hidden items are
        // run.
        for (QAction* a : grid->popupMenu()->actions()) a->trigger();
        // With no login, the flag stays 0, the grid stays cream and its dataset stays closed.
        EXPECT_EQ(form->state.ShowDeleted[b.showDeletedFlag], 0);
        EXPECT_EQ(grid->color(), clCream);
        EXPECT_FALSE(grid->dataset()->active());
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
