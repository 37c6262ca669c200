/*
 * Checks how the shell ends. Closing the window asks a question and ends only on yes. The picture
 * exit button asks only once SpeedButton2 is enabled. The flat exit button ends at once.
 */
#include <QPushButton>

#include "orders/OrderTab.h"
#include "support/ShellFixture.h"

TEST_F(ShellTest, ClosingTheWindowAsksAndClosesOnlyOnYes) {
    auto f = open();
    f->show();
    // Each question shown takes the next scripted answer; `terminated` counts how often the
    // program ended.
    dialogs.answers = {false};
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(terminated, 0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("question"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Вы записали данные сетки в базу? Выходим?"));
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Завершение работы"));

    dialogs.answers = {true};
    EXPECT_TRUE(f->close());
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(terminated, 1);
}

TEST_F(ShellTest, ThePictureExitButtonAsksOnlyOnceAGridWasLoaded) {
    auto f = open();
    f->BitBtn1->click();  // no grid loaded: ends at once
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(dialogs.shown.empty());

    f->orders->SpeedButton2->setEnabled(true);  // as a grid load leaves it
    // The first click is answered no and keeps running; the second is answered yes.
    dialogs.answers = {false, true};
    f->BitBtn1->click();
    EXPECT_EQ(terminated, 1);
    f->BitBtn1->click();
    EXPECT_EQ(terminated, 2);
    EXPECT_EQ(dialogs.texts("question"),
              (QStringList{"Записано? Закрываем?", "Записано? Закрываем?"}));
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Завершение работы"));
}

TEST_F(ShellTest, TheFlatExitButtonEndsAtOnce) {
    auto f = open();
    f->orders->SpeedButton2->setEnabled(true);
    f->SpeedButton6->click();
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(dialogs.shown.empty());
}
