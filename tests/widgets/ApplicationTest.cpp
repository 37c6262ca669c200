#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QTest>
#include <stdexcept>

#include "support/ScriptedDialogs.h"
#include "widgets/TStringGrid.h"

// A cell drawing that fails is reported after the paint, once for as long as the paints fail.
TEST(Application, ShowsAPaintErrorOnceAfterThePaint) {
    ScopedDialogs dialogs;
    TStringGrid grid;
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    bool fail = true;
    int failures = 0;
    grid.onDrawCell = [&](QPainter&, int, int, const QRect&) {
        if (!fail) return;
        ++failures;
        throw std::runtime_error("cell cannot be drawn");
    };

    grid.viewport()->repaint();
    grid.viewport()->repaint();
    EXPECT_EQ(failures, 2);
    EXPECT_TRUE(dialogs.shown.empty());
    QTest::qWait(0);
    EXPECT_EQ(dialogs.texts("error"), QStringList{"cell cannot be drawn"});

    grid.viewport()->repaint();
    QTest::qWait(0);
    EXPECT_EQ(dialogs.texts("error").size(), 1) << "the same failing paint is not reported again";

    fail = false;
    grid.viewport()->repaint();
    fail = true;
    grid.viewport()->repaint();
    EXPECT_EQ(dialogs.texts("error").size(), 1) << "nothing shown from inside the paint";
    QTest::qWait(0);
    EXPECT_EQ(dialogs.texts("error").size(), 2) << "a new failure after a good paint is reported";
}

// The dialogs double fails the test on a question or password box it has no answer for, and
// answers it as the operator who closes it would.
TEST(ScriptedDialogs, AnUnexpectedDialogFailsTheTest) {
    ScopedDialogs dialogs;
    bool yes = true;
    EXPECT_NONFATAL_FAILURE(yes = dialogs.question("Записать?", "Запись"), "unexpected question");
    EXPECT_FALSE(yes);
    std::optional<QString> typed = QString();
    EXPECT_NONFATAL_FAILURE(typed = dialogs.password("Вход", "Пароль:"), "unexpected password");
    EXPECT_FALSE(typed);
}
