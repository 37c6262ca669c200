// The reference books by keyboard alone: Tab reaches the navigators, a list grid takes Insert,
// F2 and Esc, and Ctrl+Return writes, each through the handler of the button that does the same.

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "catalogs/CatalogsFixture.h"
#include "support/Keys.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"

namespace {

// Key by key into the control that has the focus, letters outside ASCII too.
void type(const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key_unknown, QString(c), {});
}

const QStringList kBrowseSet = {"nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert", "nbEdit"};

class CatalogKeysTest : public CatalogsTest {
  protected:
    CatalogKeysTest() { login(); }

    // Tab until the control has the focus, at most 40 presses.
    static void tabTo(QWidget* control) {
        for (int i = 0; i < 40 && focused() != control; ++i) key(Qt::Key_Tab);
        EXPECT_EQ(focused(), control) << control->objectName().toStdString();
    }
};

}  // namespace

TEST_F(CatalogKeysTest, ARecipientIsAddedWithTheKeyboardAlone) {
    CatalogsTab& t = tab();
    show(t.TabSheet4);
    t.DBGrid1->setFocus();
    const int before = db.count(QStringLiteral("TMAGAZIN"));

    key(Qt::Key_Insert);
    EXPECT_EQ(form->state.InsertFlag, 1);
    EXPECT_FALSE(t.DBEdit2->isReadOnly());
    EXPECT_EQ(shownButtons(t.DBNavigator1), QStringList{"nbCancel"});

    tabTo(t.DBEdit2);
    type(QStringLiteral("Колос"));
    tabTo(t.DBEdit16);
    type(QStringLiteral("7"));
    key(Qt::Key_Return, Qt::ControlModifier);

    EXPECT_EQ(dialogs.texts(QStringLiteral("message")), QStringList{QStringLiteral("Записано")});
    ASSERT_EQ(db.count(QStringLiteral("TMAGAZIN")), before + 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select FDESCR || '|' || FINT || '|' || FUD from TMAGAZIN "
                                       "order by _ID desc limit 1")),
              QStringLiteral("Колос|7|0"));
    EXPECT_EQ(form->state.InsertFlag, 0);
}

// F2 in each book's list edits its current record and Esc cancels, as the navigator's Edit and
// Cancel do; a navigator button reached by Tab is pressed by Space.
TEST_F(CatalogKeysTest, EveryListEditsByF2AndCancelsByEsc) {
    for (const TestBook& b : testBooks()) {
        SCOPED_TRACE(b.name);
        CatalogsTab& t = tab();
        show(t.*b.sheet);
        DBGrid* grid = t.*b.grid;
        DBNavigator* navigator = t.*b.navigator;
        grid->setFocus();
        key(Qt::Key_F2);
        EXPECT_EQ(shownButtons(navigator), QStringList{"nbCancel"});
        EXPECT_TRUE((t.*b.write)->isEnabled());
        EXPECT_FALSE((t.*b.unlocked.front())->isReadOnly());
        EXPECT_FALSE(grid->isPersistentEditorOpen(grid->currentIndex()));
        key(Qt::Key_Escape);
        EXPECT_EQ(shownButtons(navigator), kBrowseSet);
        EXPECT_EQ(grid->dataset()->state(), Dataset::State::Browse);

        QToolButton* edit = navigator->button(DBNavigator::nbEdit);
        tabTo(edit);
        key(Qt::Key_Space);
        EXPECT_EQ(shownButtons(navigator), QStringList{"nbCancel"});
        tabTo(navigator->button(DBNavigator::nbCancel));
        key(Qt::Key_Space);
        EXPECT_EQ(grid->dataset()->state(), Dataset::State::Browse);
    }
}
