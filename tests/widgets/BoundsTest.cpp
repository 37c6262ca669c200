/*
 * Checks that setBounds and the single-edge setters read back unchanged through bounds, negative
 * tops included, both inside a group box and directly on a page.
 */
#include <gtest/gtest.h>

#include <QGroupBox>

#include "widgets/Bounds.h"

TEST(Bounds, RoundTripRelativeToTheClientArea) {
    QWidget page;
    QGroupBox box(QStringLiteral("Группа"), &page);
    QWidget inBox(&box), onPage(&page);

    for (QWidget* w : {&inBox, &onPage}) {
        setBounds(w, 340, -1, 222, 128);
        EXPECT_EQ(bounds(w), QRect(340, -1, 222, 128));
        setLeft(w, 152);
        setTop(w, -9);
        setWidth(w, 184);
        setHeight(w, 144);
        EXPECT_EQ(bounds(w), QRect(152, -9, 184, 144));
    }
    EXPECT_EQ(onPage.geometry(), QRect(152, -9, 184, 144));
    // The same bounds put the boxed widget lower in parent coordinates, because they count from
    // the box's client area.
    EXPECT_GT(inBox.geometry().top(), onPage.geometry().top()) << "below the group box caption";
}
