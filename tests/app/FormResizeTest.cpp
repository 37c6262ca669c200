/*
 * Checks the main window's layout at two window sizes, each given as a Layout value. Each instance
 * opens the shell through the fixture, shows and resizes it, then finds every listed control by
 * object name and compares its bounds with the expected rectangle. The expected numbers for each
 * size follow the rule in the comment above the instantiation.
 */
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "catalogs/CatalogsTab.h"
#include "orders/OrderTab.h"
#include "reports/ReportsTab.h"
#include "support/ShellFixture.h"
#include "widgets/Bounds.h"
#include "widgets/DBGrid.h"
#include "widgets/TStringGrid.h"

// Expected left, top, width, height of the controls the layout moves, for one window size.
struct Layout {
    // Size the test resizes the window to; the test stops if the window does not end up exactly
    // this size.
    QSize window;
    // Object names looked up with findChild, each paired with the rectangle that bounds() must
    // report for that widget.
    std::vector<std::pair<const char*, QRect>> controls;
};

// Parameterised over Layout values, so each window size runs as its own test case.
class FormResizeTest : public ShellTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(FormResizeTest, PlacesEveryRuledControl) {
    auto f = open();
    f->show();
    f->resize(GetParam().window);
    // Lets queued events, such as the resize and the layout pass it triggers, be handled before
    // any geometry is read.
    QTest::qWait(0);
    // If the window did not take the requested size, every expected rectangle would be wrong, so
    // the test stops here.
    ASSERT_EQ(f->size(), GetParam().window);
    for (const auto& [name, expected] : GetParam().controls) {
        // A name that no child widget carries makes the next assertion stop the test, with the
        // name in the failure message.
        auto* w = f->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        // Going from 1019 x 731 to 1280 x 800 grows PageControl1 by 261 in width and 69 in height,
        // the same amounts the window grows by.
        EXPECT_EQ(bounds(w), expected) << name;
    }
}

// The tabs see the window without the exit buttons' row (30 pixels), the buttons stand in it.
// At the design size 1019 x 731: H = 701, PW = 1016, PH = 683, L = 364, T = 338.
// At 1280 x 800: H = 770, PW = 1277, PH = 752, L = (1277 - 288) / 2 = 494, T = 425.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FormResizeTest,
    ::testing::Values(
        Layout{{1019, 731},
               {{"PageControl1", {0, 16, 1016, 683}}, {"StringGrid1", {0, 160, 1006, 493}},
                {"SpeedButton6", {983, 703, 36, 26}}, {"GroupBox11", {376, 416, 633, 210}},
                {"DBEdit22", {80, 40, 548, 24}},      {"DBEdit21", {120, 70, 508, 24}},
                {"DBGrid1", {376, 32, 620, 379}},     {"GroupBox12", {400, 466, 592, 150}},
                {"DBGrid3", {400, 32, 596, 429}},     {"GroupBox13", {8, 491, 984, 125}},
                {"DBGrid21", {8, 38, 432, 448}},      {"DBGrid20", {448, 38, 544, 448}},
                {"GroupBox14", {0, 491, 287, 125}},   {"DBGrid13", {0, 32, 287, 454}},
                {"DBGrid15", {288, 32, 344, 454}},    {"DBGrid14", {637, 32, 364, 454}},
                {"Label13", {697, 8, 120, 20}},       {"GroupBox15", {640, 491, 400, 125}},
                {"PageControl3", {0, 0, 1008, 683}},  {"GroupBox2", {4, 30, 651, 583}},
                {"DBGrid17", {6, 40, 318, 513}},      {"StringGrid2", {326, 41, 313, 513}},
                {"GroupBox4", {657, 30, 338, 583}},   {"GroupBox16", {0, 499, 336, 64}},
                {"DBGrid16", {0, 40, 336, 459}},      {"DBGrid6", {8, 48, 976, 555}},
                {"DBNavigator6", {8, 593, 240, 25}},  {"StringGrid3", {16, 64, 986, 312}},
                {"StringGrid4", {16, 392, 416, 211}}}},
        Layout{{1280, 800},
               {{"PageControl1", {0, 16, 1277, 752}},
                {"StringGrid1", {0, 160, 1267, 562}},
                {"SpeedButton6", {1244, 772, 36, 26}},
                {"GroupBox11", {376, 485, 894, 210}},
                {"DBEdit3", {80, 100, 809, 24}},
                {"DBGrid1", {376, 32, 881, 448}},
                {"DBGrid3", {400, 32, 857, 498}},
                {"DBGrid21", {8, 38, 432, 517}},
                {"DBGrid15", {288, 32, 474, 523}},
                {"DBGrid14", {767, 32, 494, 523}},
                {"Label13", {827, 8, 120, 20}},
                {"GroupBox15", {770, 560, 400, 125}},
                {"GroupBox2", {4, 30, 825, 652}},
                {"StringGrid2", {413, 41, 400, 582}},
                {"GroupBox4", {831, 30, 425, 652}},
                {"GroupBox16", {0, 568, 423, 64}},
                {"DBGrid16", {0, 40, 423, 528}},
                {"DBGrid6", {8, 48, 1237, 624}},
                {"StringGrid4", {16, 392, 416, 280}}}}));
