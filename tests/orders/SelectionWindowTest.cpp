/*
 * Drives the selection window podbor over a loaded order grid. Search reads the recipient of the
 * grid row under the cursor and loads that recipient's orders into Sqlzakaz3, using the window's
 * date and spin box value. Copy then writes those quantities into the product columns of the
 * grid's current row. The helpers place the cursor before each button press because both buttons
 * act on it. SetUp fixes the date and spin value that the searches use.
 */
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "orders/OrderFixture.h"
#include "widgets/DBGrid.h"

namespace {

// ISO date given both to the orders and to the window's date edit, so a search finds exactly the
// orders added with it.
const QString kEarlier = QStringLiteral("2024-03-01");

// A loaded grid of two recipients by three products, and earlier orders of the first recipient.
class SelectionWindowTest : public OrderFixture {
  protected:
    void SetUp() override {
        addTransport(QStringLiteral("Газель"));
        astra = addRecipient(QStringLiteral("Астра"), 1);
        bereza = addRecipient(QStringLiteral("Береза"), 2);
        // Products added in this order become grid columns 2, 3 and 4, after the name and an empty
        // column, as the expected rowCells lists show.
        addProduct(QStringLiteral("Батон"), 1);
        addProduct(QStringLiteral("Хлеб"), 2);
        addProduct(QStringLiteral("Сушки"), 3);
        login();
        load();
        podbor->DateEdit3->setDate(QDate::fromString(kEarlier, Qt::ISODate));
        podbor->SpinEdit1->setValue(2);
    }

    // The row chooses the recipient whose name search reads: search(1) puts Астра into Label1.
    void search(int row) {
        grid().setCurrent(2, row);
        podbor->SpeedButton1->click();
    }
    // Copy targets the grid's current row, which need not belong to the searched recipient; the
    // first test copies Астра's orders into Береза's row.
    void copy(int row) {
        grid().setCurrent(2, row);
        podbor->SpeedButton2->click();
    }

    qint64 astra = 0, bereza = 0;
};

TEST_F(SelectionWindowTest, CopiesTheQuantitiesOfTheEarlierOrder) {
    addOrder(astra, "Астра", "Батон", Decimal::fromInt(5), Decimal::fromInt(2), kEarlier, 2);
    // The padded name still matches the Хлеб column, and the decimal comma is parsed, giving 2,5
    // in column 3.
    addOrder(astra, "Астра", " Хлеб ", *Decimal::parse("2,5"), Decimal(), kEarlier, 2, 1);
    addOrder(astra, "Астра", "Пирог", Decimal::fromInt(7), Decimal(), kEarlier, 2);  // no column
    addOrder(astra, "Астра", "Сушки", Decimal::fromInt(1), Decimal(), kEarlier, 1);  // shift 1
    // The Сушки cell of row 2, whose only order is in shift 1, must keep this value through the
    // copy.
    grid().setCell(4, 2, QStringLiteral("9-1"));

    search(1);
    EXPECT_EQ(podbor->Label1->text(), QStringLiteral("Астра"));
    // Three rows: the shift-1 order is filtered out, while the order without a grid column is
    // still loaded.
    EXPECT_EQ(podbor->Sqlzakaz3.recordCount(), 3);
    EXPECT_FALSE(podbor->SqlMAGAZIN.active());
    copy(2);  // the grid's current row at the press
    // A second copy must give the same row as the first.
    copy(2);

    EXPECT_EQ(rowCells(2), (QStringList{"Береза", "", "5", "2,5", "9-1"}));
    EXPECT_EQ(rowCells(1), (QStringList{"Астра", "", "", "", ""}));
    EXPECT_EQ(dlg.texts("error"), QStringList{});
}

TEST_F(SelectionWindowTest, CopyIntoACellBeingEditedOutlastsTheEdit) {
    addOrder(astra, "Астра", "Батон", Decimal::fromInt(5), Decimal(), kEarlier, 2);
    addOrder(astra, "Астра", "Хлеб", Decimal::fromInt(6), Decimal(), kEarlier, 2);
    form->show();
    auto typeInto = [&](int col, char digit) {  // a typed digit opens the cell's editor
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        grid().setFocus();
        grid().setCurrent(col, 1);
        QTest::keyClick(&grid(), digit);
        ASSERT_TRUE(grid().editing());
    };
    auto leaveTheCell = [&] {
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, grid().cellRect(4, 2).center());
    };

    // F5 from the open editor, then a search and a copy.
    typeInto(2, '9');
    // F5 goes to the open editor itself, so the key must work while a cell is being edited.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    podbor->DateEdit3->setDate(QDate::fromString(kEarlier, Qt::ISODate));
    podbor->SpeedButton1->click();
    podbor->SpeedButton2->click();
    // Clicking another cell closes the editor; the expected 5 instead of the typed 9 shows that
    // committing the edit did not overwrite the copied value.
    leaveTheCell();
    EXPECT_EQ(rowCells(1), (QStringList{"Астра", "", "5", "6", ""}));

    // An editor opened while the window stands beside the grid.
    typeInto(3, '1');
    // Copy while column 3's editor holds 1; after leaving the cell, 6 must remain.
    podbor->SpeedButton2->click();
    leaveTheCell();
    EXPECT_EQ(rowCells(1), (QStringList{"Астра", "", "5", "6", ""}));
}

TEST_F(SelectionWindowTest, LaterRowOfOneProductWins) {
    addOrder(astra, "Астра", "Батон", Decimal::fromInt(3), Decimal(), kEarlier, 2, 1);
    // Same product, date and shift; the row added second, with 4, is the value copied.
    addOrder(astra, "Астра", "Батон", Decimal::fromInt(4), Decimal(), kEarlier, 2);

    search(1);
    copy(1);

    EXPECT_EQ(grid().cell(2, 1), QStringLiteral("4"));
}

TEST_F(SelectionWindowTest, FindsADeletedRecipientByExactName) {
    // With FUD set to 1 the recipient must still be found, because its name matches exactly.
    db.exec(QStringLiteral("update TMAGAZIN set FUD=1 where _ID=?"), {bereza});
    addOrder(bereza, "Береза", "Хлеб", Decimal::fromInt(8), Decimal(), kEarlier, 2);

    search(2);
    copy(2);

    EXPECT_EQ(grid().cell(3, 2), QStringLiteral("8"));
}

TEST_F(SelectionWindowTest, UnknownNameLeavesTheWindowAsItWas) {
    addOrder(astra, "Астра", "Батон", Decimal::fromInt(5), Decimal(), kEarlier, 2);
    search(1);
    // After this rename the grid's Береза differs by one letter, so the exact-name search must
    // fail.
    db.exec(QStringLiteral("update TMAGAZIN set FDESCR='Берёза' where FDESCR='Береза'"));

    search(2);

    EXPECT_EQ(dlg.texts("message").last(), QStringLiteral("Нет такого-Береза"));
    EXPECT_EQ(podbor->Label1->text(), QStringLiteral("Астра"));
    // The label and dataset keep the results of the first search.
    EXPECT_EQ(podbor->Sqlzakaz3.recordCount(), 1);
}

TEST_F(SelectionWindowTest, NoEarlierOrderCopiesNothing) {
    // A value entered beforehand; a copy with no orders must leave it in place.
    grid().setCell(2, 2, QStringLiteral("1"));
    search(2);
    copy(2);

    EXPECT_EQ(podbor->Label1->text(), QStringLiteral("Береза"));
    EXPECT_EQ(podbor->Sqlzakaz3.recordCount(), 0);
    EXPECT_EQ(rowCells(2), (QStringList{"Береза", "", "1", "", ""}));
}

TEST_F(SelectionWindowTest, CopyBeforeAnySearchShowsTheInactiveDatasetError) {
    // With no recipients, search only reports the missing name and never opens Sqlzakaz3, so the
    // copy meets an inactive dataset.
    db.exec(QStringLiteral("delete from TMAGAZIN"));
    search(1);  // finds nobody
    copy(1);

    EXPECT_EQ(dlg.texts("message").last(), QStringLiteral("Нет такого-Астра"));
    EXPECT_EQ(dlg.texts("error"),
              QStringList{"Sqlzakaz3 : Operation cannot be performed on an inactive dataset"});
    EXPECT_EQ(rowCells(1), (QStringList{"Астра", "", "", "", ""}));
}

TEST_F(SelectionWindowTest, SearchDoesNothingBeforeTheLogin) {
    // The only message expected is Загружено, from before this search, so search must stop before
    // any lookup.
    form->state.LoggedIn = false;
    search(1);
    EXPECT_EQ(dlg.texts("message"), QStringList{QStringLiteral("Загружено")});
    EXPECT_FALSE(podbor->Sqlzakaz3.active());
}

TEST_F(SelectionWindowTest, CloseButtonHidesAndKeepsTheState) {
    addOrder(astra, "Астра", "Батон", Decimal::fromInt(5), Decimal(), kEarlier, 2);
    podbor->show();
    search(1);

    // BitBtn1 only hides the window, so its label, spin value and dataset keep their values.
    podbor->BitBtn1->click();

    EXPECT_FALSE(podbor->isVisible());
    EXPECT_EQ(podbor->Label1->text(), QStringLiteral("Астра"));
    EXPECT_EQ(podbor->SpinEdit1->value(), 2);
    EXPECT_EQ(podbor->Sqlzakaz3.recordCount(), 1);
}

}  // namespace
