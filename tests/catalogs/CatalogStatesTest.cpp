/*
 * Drives the catalogs tab through its editing states and checks what each book shows: its
 * navigator's visible and enabled buttons, the colour and lock of its boxes, its write button, and
 * the window-wide InsertFlag and ModifiedFlag in form->state. BookStates runs the same Edit/Cancel
 * and Insert sequences over every entry of testBooks(), reaching each book's dataset, navigator,
 * write button and boxes through member pointers stored in its TestBook. The other tests follow
 * books whose lists move together: recipients and groups, prices and the product lists, norms
 * against products and ingredients, and staff. Books stay closed until login(), which most tests
 * call first.
 */
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "catalogs/CatalogsFixture.h"
#include "support/Expect.h"
#include "widgets/Colours.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"

namespace {

using B = DBNavigator::Button;

// The buttons a navigator shows before any set is given to it.
const QStringList kDesign = {"nbFirst",  "nbPrior", "nbNext",   "nbLast",
                             "nbInsert", "nbEdit",  "nbCancel", "nbRefresh"};
// The set shown while a book browses; Cancel and Refresh are hidden.
const QStringList kBrowse = {"nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert", "nbEdit"};
// While a record is edited or inserted the navigator shows Cancel alone.
const QStringList kEditing = {"nbCancel"};

using C = CatalogsTab;

// Parameterised over testBooks(); each accessor applies a member pointer from the current TestBook
// to the fixture's books() or tab().
class BookStates : public CatalogsTest, public ::testing::WithParamInterface<TestBook> {
  protected:
    const TestBook& book() const { return GetParam(); }
    Dataset& list() { return books().*book().dataset; }
    DBNavigator* nav() { return tab().*book().navigator; }
    QPushButton* write() { return tab().*book().write; }
    DBEdit* box(Box b) { return tab().*b; }

    // The coloured boxes and the unlocked boxes are separate lists, so colour and lock are each
    // checked only on the boxes that carry them.
    void expectBoxes(const QColor& colour, bool writable) {
        for (Box b : book().coloured)
            EXPECT_EQ(box(b)->color(), colour) << box(b)->objectName().toStdString();
        for (Box b : book().unlocked)
            EXPECT_EQ(box(b)->isReadOnly(), !writable) << box(b)->objectName().toStdString();
    }
};

}  // namespace

TEST_P(BookStates, EditOpensTheBoxesAndCancelBringsBackTheStoredValues) {
    login();
    show(tab().*book().sheet);
    DBEdit* first = box(book().unlocked.front());
    // Read before Edit so that the value after Cancel can be compared with what is stored.
    const QString stored = first->text();

    press(nav(), B::nbEdit);
    EXPECT_EQ(list().state(), Dataset::State::Edit);
    EXPECT_TRUE(write()->isEnabled());
    expectBoxes(clMoneyGreen, true);
    EXPECT_EQ(shownButtons(nav()), kEditing);

    clickInto(first);
    QTest::keyClick(first, Qt::Key_End);
    QTest::keyClicks(first, QStringLiteral("7"));
    // The key presses reach the dataset's field at once. End first puts the cursor after the text,
    // so with a stored "12" the field reads "127".
    EXPECT_EQ(list().field(first->dataField()).asText(), stored + QStringLiteral("7"));

    press(nav(), B::nbCancel);
    EXPECT_EQ(list().state(), Dataset::State::Browse);
    EXPECT_EQ(first->text(), stored);
    // After Cancel the recipients' boxes lock again, while the other books' boxes stay writable
    // though cream.
    const bool recipients = book().navigator == &C::DBNavigator1;
    expectBoxes(clCream, !recipients);
    EXPECT_EQ(shownButtons(nav()), kBrowse);
    EXPECT_TRUE(write()->isEnabled());
    EXPECT_EQ(form->state.ModifiedFlag, 1) << "the box reported the end of editing";
    EXPECT_EQ(form->state.InsertFlag, 0);
}

TEST_P(BookStates, InsertAppendsARecordThatAClickOnAnotherRowLeaves) {
    // The norms book (DBNavigator8) appends only under conditions that later tests set up.
    if (book().navigator == &C::DBNavigator8) return;  // its own tests below
    login();
    show(tab().*book().sheet);
    const int rows = list().recordCount();
    clickRow(tab().*book().grid, 1);  // products: its group 2 becomes the current one

    press(nav(), B::nbInsert);
    EXPECT_EQ(form->state.InsertFlag, 1);
    // Asserted because recNo and the field checks below mean nothing if no record was added. With
    // 2 rows the new record has recNo 2 and the count becomes 3.
    ASSERT_EQ(list().recordCount(), rows + 1) << "one new record, at the end";
    EXPECT_EQ(list().recNo(), rows);
    EXPECT_EQ(list().state(), Dataset::State::Insert);
    // Books with an owner field must copy the owner of the current row of the supplying list into
    // the new record.
    if (book().ownerField) {
        EXPECT_EQ(list().field(QString::fromLatin1(book().ownerField)).asText(),
                  QString::fromUtf8(book().owner));
    }
    EXPECT_TRUE(write()->isEnabled());
    expectBoxes(clMoneyGreen, true);
    EXPECT_EQ(shownButtons(nav()), kEditing);

    // Cleared so the next check shows whether leaving the new row sets it; it must not, while
    // InsertFlag stays 1.
    form->state.ModifiedFlag = 0;
    clickRow(tab().*book().grid, 0);
    expectBoxes(clCream, true);
    EXPECT_EQ(shownButtons(nav()), kBrowse);
    EXPECT_EQ(form->state.InsertFlag, 1);
    EXPECT_EQ(form->state.ModifiedFlag, 0);
}

INSTANTIATE_TEST_SUITE_P(Books, BookStates, ::testing::ValuesIn(testBooks()),
                         [](const auto& param) {
                             // Google Test accepts only letters, digits and underscores in
                             // parameter names, so spaces in book names become underscores.
                             std::string name = param.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// Before the login nothing is open and nothing can be pressed; afterwards every book starts
// cream, locked and with its write button disabled.
TEST_F(CatalogsTest, BooksStartLockedAndOpenOnlyAfterTheLogin) {
    for (const TestBook& b : testBooks()) {
        DBNavigator* nav = tab().*b.navigator;
        EXPECT_EQ(shownButtons(nav), kDesign) << b.name;
        // Every button, shown or not, is disabled before the login.
        for (int i = 0; i < DBNavigator::kButtons; ++i)
            EXPECT_FALSE(nav->button(B(i))->isEnabled()) << b.name;
        // Only DBNavigator5 carries hints; on every other navigator nbFirst has none.
        EXPECT_EQ(nav->button(B::nbFirst)->toolTip().isEmpty(), b.navigator != &C::DBNavigator5);
        EXPECT_FALSE((tab().*b.write)->isEnabled()) << b.name;
        for (Box box : b.coloured) {
            EXPECT_EQ((tab().*box)->color(), clCream) << b.name;
            EXPECT_TRUE((tab().*box)->isReadOnly()) << b.name;
        }
        EXPECT_EQ((tab().*b.grid)->color(), clCream) << b.name;
    }
    EXPECT_EQ(tab().DBNavigator5->button(B::nbRefresh)->toolTip(), QStringLiteral("Обновить "));
    EXPECT_FALSE(tab().BitBtn2->isEnabled());

    // A grid left before the login reports nothing.
    show(tab().TabSheet7);
    // Leaving a grid and entering a box before the login must neither set ModifiedFlag nor enable
    // the write button.
    clickInto(tab().DBGrid5->viewport());
    clickInto(tab().DBEdit6);
    EXPECT_EQ(form->state.ModifiedFlag, 0);
    EXPECT_FALSE(tab().Button8->isEnabled());

    login();
    for (const TestBook& b : testBooks()) {
        DBNavigator* nav = tab().*b.navigator;
        EXPECT_TRUE(nav->button(B::nbEdit)->isEnabled()) << b.name;
        EXPECT_FALSE(nav->button(B::nbCancel)->isEnabled()) << b.name;
    }
    // Only the norms and the products of "Раскладки" are edited in place.
    for (DBGrid* g : tab().PageControl2->findChildren<DBGrid*>())
        EXPECT_EQ(g->model()->flags(g->model()->index(0, 1)).testFlag(Qt::ItemIsEditable),
                  g == tab().DBGrid14 || g == tab().DBGrid15)
            << g->objectName().toStdString();
}

TEST_F(CatalogsTest, RecipientsShowTheirGroup) {
    login();
    show(tab().TabSheet4);
    Dataset& groups = books().SqlGMAGAZIN;
    // A recipient row moves the groups list to its group; a row whose group is missing leaves the
    // list where it was.
    clickRow(tab().DBGrid1, 0);
    EXPECT_EQ(groups.field(QStringLiteral("_ID")).asText(), QStringLiteral("2"));
    clickRow(tab().DBGrid1, 2);  // its group 99 does not exist
    EXPECT_EQ(groups.field(QStringLiteral("_ID")).asText(), QStringLiteral("2"));

    // The group row is picked before the recipient row, so Edit shows the group selected in the
    // list rather than the recipient's own.
    clickRow(tab().DBGrid2, 0);
    clickRow(tab().DBGrid1, 2);
    press(tab().DBNavigator1, B::nbEdit);
    EXPECT_EQ(tab().DBEdit20->text(), QStringLiteral("1")) << "the group selected in the list";
    EXPECT_TRUE(tab().DBEdit20->isReadOnly());
    EXPECT_EQ(tab().DBEdit20->color(), clMoneyGreen);
    EXPECT_EQ(form->state.ModifiedFlag, 1);
    EXPECT_EQ(books().Sqlmagazin.field(QStringLiteral("FGROUP")).asText(), QStringLiteral("1"))
        << "the record holds the group the box shows";
    // BitBtn2 stays disabled while the recipients are edited and is enabled once DBNavigator12
    // edits.
    EXPECT_FALSE(tab().BitBtn2->isEnabled());

    press(tab().DBNavigator1, B::nbCancel);
    press(tab().DBNavigator12, B::nbEdit);
    EXPECT_TRUE(tab().BitBtn2->isEnabled());
}

TEST_F(CatalogsTest, PricesAndTheThreeProductListsMoveTogether) {
    login();
    show(tab().TabSheet11);
    Dataset& products = books().SqlNomenkl;
    // Row 0 of the prices belongs to product 2, so the products list and all three product grids
    // move to row 1.
    clickRow(tab().DBGrid20, 0);  // the price of product 2
    EXPECT_EQ(products.field(QStringLiteral("_ID")).asText(), QStringLiteral("2"));
    for (DBGrid* g : {tab().DBGrid21, tab().DBGrid3, tab().DBGrid15})
        EXPECT_EQ(g->currentIndex().row(), 1) << g->objectName().toStdString();

    press(tab().DBNavigator10, B::nbInsert);
    // A new price takes the current product's key.
    EXPECT_EQ(books().SqlRASCEN.field(QStringLiteral("FTOVAR")).asText(), QStringLiteral("2"));
    press(tab().DBNavigator10, B::nbCancel);

    clickRow(tab().DBGrid21, 0);  // product 1: the prices go to its price
    EXPECT_EQ(books().SqlRASCEN.field(QStringLiteral("_ID")).asText(), QStringLiteral("2"));
    EXPECT_EQ(shownButtons(tab().DBNavigator10), kBrowse) << "Cancel gave the browse set";
}

TEST_F(CatalogsTest, ANormIsRefusedForAnIngredientTheProductHas) {
    login();
    show(tab().TabSheet12);
    Dataset& norms = books().SqlRASKLAD;
    clickRow(tab().DBGrid15, 0);  // "  Батон ", which has flour
    EXPECT_EQ(norms.recordCount(), 1);
    clickRow(tab().DBGrid13, 0);  // flour

    // The ingredient is already in the product, so a message is shown and nothing is appended. The
    // navigator still switches to the editing set, with Cancel disabled, and InsertFlag is set, so
    // the write button and the quantity box stay locked.
    press(tab().DBNavigator8, B::nbInsert);
    EXPECT_EQ(dialogs.texts(QStringLiteral("message")),
              QStringList{QStringLiteral(
                  "Редактируйте или сначала удалите ингридиент из списка изделия Батон")});
    EXPECT_EQ(norms.recordCount(), 1) << "nothing appended";
    EXPECT_EQ(norms.state(), Dataset::State::Browse);
    EXPECT_EQ(shownButtons(tab().DBNavigator8), kEditing);
    EXPECT_FALSE(tab().DBNavigator8->button(B::nbCancel)->isEnabled());
    EXPECT_EQ(form->state.InsertFlag, 1);
    EXPECT_FALSE(tab().Button12->isEnabled());
    EXPECT_TRUE(tab().DBEdit11->isReadOnly());

    // A click on the norms grid gives the browse set back.
    clickRow(tab().DBGrid14, 0);
    EXPECT_EQ(shownButtons(tab().DBNavigator8), kBrowse);

    // Salt is new to the product: a record of it is appended for the operator's quantity.
    clickRow(tab().DBGrid13, 1);
    // The new norm takes the current product (1) and ingredient (2), the ingredient's name as its
    // description, and an empty quantity for the operator to fill.
    press(tab().DBNavigator8, B::nbInsert);
    ASSERT_EQ(norms.recordCount(), 2);
    EXPECT_EQ(norms.state(), Dataset::State::Insert);
    EXPECT_EQ(norms.field(QStringLiteral("FTOVAR")).asText(), QStringLiteral("1"));
    EXPECT_EQ(norms.field(QStringLiteral("FINGRIDIENT")).asText(), QStringLiteral("2"));
    EXPECT_EQ(norms.field(QStringLiteral("FDESCR")).asText(), QStringLiteral("Соль"));
    EXPECT_TRUE(norms.field(QStringLiteral("FKOLVO")).isNull());
    EXPECT_TRUE(tab().Button12->isEnabled());
    EXPECT_FALSE(tab().DBEdit11->isReadOnly());
    EXPECT_EQ(tab().DBEdit11->color(), clMoneyGreen);
}

TEST_F(CatalogsTest, NormsRefreshListsEveryLiveNormAndANormMovesItsProductAndIngredient) {
    login();
    show(tab().TabSheet12);
    Dataset& norms = books().SqlRASKLAD;
    clickRow(tab().DBGrid15, 1);
    // Only the current product's live norm is listed; Refresh then lists all live norms of every
    // product.
    EXPECT_EQ(norms.recordCount(), 1) << "the live norm of the product, not its deleted one";
    press(tab().DBNavigator8, B::nbRefresh);
    EXPECT_EQ(norms.recordCount(), 2);

    // Clicking a norm moves the products and ingredients lists to its keys, both 2 here.
    clickRow(tab().DBGrid14, 1);  // salt of "Бублик"
    EXPECT_EQ(books().SqlNomenkl.field(QStringLiteral("_ID")).asText(), QStringLiteral("2"));
    EXPECT_EQ(books().SqlINGRIDIENT.field(QStringLiteral("_ID")).asText(), QStringLiteral("2"));
    // Once a button set has been given, the navigator no longer shows Refresh.
    EXPECT_FALSE(tab().DBNavigator8->isButtonVisible(B::nbRefresh))
        << "never back once a set was given";
}

TEST_F(CatalogsTest, FlagsAreWindowWideAndLeavingATabClearsThem) {
    login();
    show(tab().TabSheet6);
    clickRow(tab().DBGrid3, 0);
    // Only leaving the products grid, without typing, is enough to set ModifiedFlag and enable
    // Button6, while Button7 stays disabled.
    clickInto(tab().DBGrid4->viewport());
    EXPECT_EQ(form->state.ModifiedFlag, 1) << "the products grid was left, nothing typed";
    EXPECT_TRUE(tab().Button6->isEnabled());
    EXPECT_FALSE(tab().Button7->isEnabled());

    clickRow(tab().DBGrid3, 0);
    press(tab().DBNavigator3, B::nbInsert);
    const int rows = books().SqlNomenkl.recordCount();
    QTabBar* bar = tab().PageControl2->tabBar();
    // The click goes through the tab bar, not setCurrentWidget, so the tab change the user makes
    // is what clears both flags.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    ASSERT_EQ(tab().PageControl2->currentWidget(), tab().TabSheet7);
    EXPECT_EQ(form->state.InsertFlag, 0);
    EXPECT_EQ(form->state.ModifiedFlag, 0);

    show(tab().TabSheet6);
    // Leaving the tab clears the flags, but the open record survives: on return the list is still
    // inserting, with its box green and writable.
    EXPECT_EQ(books().SqlNomenkl.recordCount(), rows);
    EXPECT_EQ(books().SqlNomenkl.state(), Dataset::State::Insert);
    EXPECT_EQ(tab().DBEdit5->color(), clMoneyGreen);
    EXPECT_FALSE(tab().DBEdit5->isReadOnly());
}

TEST_F(CatalogsTest, StaffEditFocusesTheNameAndTheKtuBoxTakesNumbersOnly) {
    login();
    show(tab().TabSheet13);
    // Edit on the staff book puts the focus on the name box.
    press(tab().DBNavigator9, B::nbEdit);
    EXPECT_TRUE(tab().DBEdit8->hasFocus());
    DBEdit* ktu = tab().DBEdit15;
    clickInto(ktu);
    QTest::keyClick(ktu, Qt::Key_End);
    const QString stored = ktu->text();
    // Five key presses give four characters: '.', '-' and '=' each become a comma and 'a' is
    // refused, so "1" becomes "1,,,5".
    QTest::keyClicks(ktu, QStringLiteral(".-=a5"));
    EXPECT_EQ(ktu->text(), stored + QStringLiteral(",,,5"));
    EXPECT_EQ(form->state.ModifiedFlag, 1);
    EXPECT_TRUE(tab().Button14->isEnabled());
}

// While a recipient is open the group box shows the group the write stores: the current group,
// through typing in the other boxes and a click on another group, and after the write.
TEST_F(CatalogsTest, TheGroupBoxShowsTheGroupTheWriteStores) {
    login();
    show(tab().TabSheet4);
    clickRow(tab().DBGrid1, 0);  // Ромашка, group 2
    clickRow(tab().DBGrid2, 0);  // group 1
    press(tab().DBNavigator1, B::nbEdit);
    // The box shows group 1, chosen in DBGrid2, not the recipient's stored group 2.
    EXPECT_EQ(tab().DBEdit20->text(), QStringLiteral("1"));
    typeOver(tab().DBEdit22, QStringLiteral("OOO Romashka"));
    EXPECT_EQ(tab().DBEdit20->text(), QStringLiteral("1"));
    QTest::mouseClick(tab().Button1, Qt::LeftButton);
    // Read from the file through db, so the check covers what the write stored and not just what
    // the list shows.
    EXPECT_EQ(db.scalar(QStringLiteral("select FGROUP from TMAGAZIN where _ID = 1")),
              QStringLiteral("1"));
    EXPECT_EQ(tab().DBEdit20->text(), QStringLiteral("1"));

    press(tab().DBNavigator1, B::nbEdit);
    // A group clicked during Edit becomes the recipient's at once, and typing in other boxes keeps
    // it.
    clickRow(tab().DBGrid2, 1);  // group 2 becomes the recipient's
    EXPECT_EQ(tab().DBEdit20->text(), QStringLiteral("2"));
    typeOver(tab().DBEdit21, QStringLiteral("D-7"));
    EXPECT_EQ(tab().DBEdit20->text(), QStringLiteral("2"));
    QTest::mouseClick(tab().Button1, Qt::LeftButton);
    EXPECT_EQ(db.scalar(QStringLiteral("select FGROUP from TMAGAZIN where _ID = 1")),
              QStringLiteral("2"));
    // Each of the two writes shows one confirmation.
    EXPECT_EQ(dialogs.texts(QStringLiteral("message")), QStringList({"Записано", "Записано"}));
}
