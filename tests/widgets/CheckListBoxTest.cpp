/*
 * Checks that the check list keeps each item's text and mark, that only a full check counts as
 * checked, that uncheckAll resets every mark, and that indexes outside the list are tolerated.
 */
#include <gtest/gtest.h>

#include "widgets/CheckListBox.h"

TEST(CheckListBox, ItemsKeepTextAndCheckMarks) {
    CheckListBox list;
    list.addCheckItem(QStringLiteral("1  Иванов"));
    list.addCheckItem(QStringLiteral("2  Петров"), true);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.itemText(1), QStringLiteral("2  Петров"));
    EXPECT_FALSE(list.checked(0));
    EXPECT_TRUE(list.checked(1));
    EXPECT_TRUE(list.item(0)->flags() & Qt::ItemIsUserCheckable);

    list.setChecked(0, true);
    list.item(1)->setCheckState(Qt::PartiallyChecked);
    EXPECT_TRUE(list.checked(0));
    EXPECT_EQ(list.checkState(1), Qt::PartiallyChecked);
    EXPECT_FALSE(list.checked(1)) << "a greyed item is not checked";

    list.uncheckAll();
    EXPECT_EQ(list.checkState(0), Qt::Unchecked);
    EXPECT_EQ(list.checkState(1), Qt::Unchecked);

    // Indexes past the end read as empty and unchecked.
    EXPECT_EQ(list.itemText(5), QString());
    EXPECT_FALSE(list.checked(-1));
    // The test passes as long as setting a mark past the end neither throws nor crashes; nothing
    // is left to check.
    list.setChecked(5, true);
}
