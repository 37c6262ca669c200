/*
 * Checks that ControlsDisabled holds the grid and box bound to a dataset still while it lives,
 * nested guards included. On release the views follow the dataset in a single step. walk behaves
 * the same way around its body. The fixture inserts three prices with FTOVAR 10, 11 and 12 and
 * binds both views before showing the window.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "data/Walk.h"
#include "support/TestDb.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"

namespace {

// Three prices shown by a grid and a box in a window.
struct ControlsDisabledTest : ::testing::Test {
    TestDb db;
    // prices is declared before window, so it outlives the views that hold it and are destroyed
    // with their parent.
    Dataset prices{QStringLiteral("SqlRASCEN")};
    QWidget window;
    DBGrid* grid = new DBGrid(&window);
    DBEdit* box = new DBEdit(&window);  // FTOVAR

    void SetUp() override {
        db.exec(
            QStringLiteral("insert into TRASCEN (_ID, FTOVAR) values (1, 10), (2, 11), (3, 12)"));
        prices.setFileName(db.path());
        prices.query(QStringLiteral("select _ID, FTOVAR from TRASCEN order by _ID"));
        grid->setDataset(&prices);
        box->setDataField(&prices, QStringLiteral("FTOVAR"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(box);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    int gridRow() const { return grid->currentIndex().row(); }
};

TEST_F(ControlsDisabledTest, ViewsStandStillWhileDisabledAndCatchUpOnceAtTheEnd) {
    QSignalSpy boxChanges(box, &QLineEdit::textChanged);
    QSignalSpy gridMoves(grid->selectionModel(), &QItemSelectionModel::currentRowChanged);
    {
        const ControlsDisabled outer({&prices});
        {
            const ControlsDisabled inner({&prices});
            // Even while the inner guard lives, the walk and the requery must leave the views on
            // their first sight of row 0.
            walk(prices, [] {});
            prices.query(
                QStringLiteral("select _ID, FTOVAR from TRASCEN where _ID > 1 "
                               "order by _ID"));
            // After the requery only _ID 2 and 3 are left, so last() makes row 1 current with
            // FTOVAR 12. The views should show this only once the outer guard ends.
            prices.last();
        }
        EXPECT_EQ(box->text(), QStringLiteral("10"));
        EXPECT_EQ(gridRow(), 0);
        EXPECT_EQ(grid->model()->rowCount(), 3);
        EXPECT_EQ(boxChanges.count(), 0);
        EXPECT_EQ(gridMoves.count(), 0);
    }
    // Released, the views catch up once: one text change and one row move, however many steps were
    // taken inside.
    EXPECT_EQ(box->text(), QStringLiteral("12"));
    EXPECT_EQ(gridRow(), 1);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(boxChanges.count(), 1);
    EXPECT_EQ(gridMoves.count(), 1);
}

TEST_F(ControlsDisabledTest, AWalkMovesItsViewsOnceAndNothingChangedTellsThemNothing) {
    QSignalSpy boxChanges(box, &QLineEdit::textChanged);
    QSignalSpy reopened(&prices, &Dataset::reopened);
    { const ControlsDisabled untouched({&prices}); }
    EXPECT_EQ(reopened.count(), 0);

    QStringList seen;
    walk(prices, [&] { seen << box->text(); });
    // During the walk the box stays on the first record for every row. Afterwards it jumps to the
    // last one with a single change and a single reopen.
    EXPECT_EQ(seen, (QStringList{"10", "10", "10"}));
    EXPECT_EQ(box->text(), QStringLiteral("12"));
    EXPECT_EQ(boxChanges.count(), 1);
    EXPECT_EQ(reopened.count(), 1);
}

}  // namespace
