#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include "support/Screens.h"

// A window opens within the available area of the screen it is placed on: made smaller when it is
// larger, moved in when it lies partly outside, left alone when it fits.
TEST(ScreenFit, AWindowOpensWithinTheAvailableAreaOfItsScreen) {
    struct Case {
        const char* screen;
        QPoint offset;  // of the client area, from the screen's top left corner
        QSize size;
        bool dialog;
        QPoint at;  // where the frame comes to lie, from the screen's top left corner
        QSize shown;
    };
    // The test screens' windows have a frame of 2 pixels on every side; one that fits stays.
    const Case cases[] = {
        {"1024x768", {60, 40}, {1150, 760}, true, {0, 4}, {1020, 760}},
        {"1024x768", {60, 40}, {1150, 760}, false, {0, 4}, {1020, 760}},
        {"1024x768", {-200, -100}, {500, 400}, false, {0, 0}, {500, 400}},
        {"1024x768", {900, 700}, {500, 400}, false, {520, 364}, {500, 400}},
        {"1280x1024", {100, 100}, {1150, 760}, false, {98, 98}, {1150, 760}},
        {"1280x1024", {0, 0}, {2000, 1500}, false, {0, 0}, {1276, 1020}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 at %2,%3, %4 x %5")
                         .arg(QLatin1String(c.screen))
                         .arg(c.offset.x())
                         .arg(c.offset.y())
                         .arg(c.size.width())
                         .arg(c.size.height())
                         .toStdString());
        QScreen* screen = screenNamed(c.screen);
        std::unique_ptr<QWidget> w =
            c.dialog ? std::make_unique<QDialog>() : std::make_unique<QWidget>();
        w->setGeometry(QRect(screen->geometry().topLeft() + c.offset, c.size));
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        EXPECT_TRUE(screen->availableGeometry().contains(w->frameGeometry()));
        EXPECT_EQ(w->frameGeometry().topLeft() - screen->geometry().topLeft(), c.at);
        EXPECT_EQ(w->size(), c.shown);
    }
}
