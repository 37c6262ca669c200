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
    QSize window;
    std::vector<std::pair<const char*, QRect>> controls;
};

class FormResizeTest : public ShellTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(FormResizeTest, PlacesEveryRuledControl) {
    auto f = open();
    f->show();
    f->resize(GetParam().window);
    QTest::qWait(0);
    ASSERT_EQ(f->size(), GetParam().window);
    for (const auto& [name, expected] : GetParam().controls) {
        auto* w = f->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(bounds(w), expected) << name;
    }
}

// At the design size 1019 x 731: PW = 1016, PH = 713, L = 364, T = 338.
// At 1280 x 800: PW = 1277, PH = 782, L = (1277 - 288) / 2 = 494, T = 425.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FormResizeTest,
    ::testing::Values(
        Layout{{1019, 731},
               {{"PageControl1", {0, 16, 1016, 713}}, {"StringGrid1", {0, 160, 1006, 523}},
                {"SpeedButton6", {983, 701, 36, 26}}, {"GroupBox11", {376, 446, 633, 210}},
                {"DBEdit22", {80, 40, 548, 24}},      {"DBEdit21", {120, 70, 508, 24}},
                {"DBGrid1", {376, 32, 620, 409}},     {"GroupBox12", {400, 496, 592, 150}},
                {"DBGrid3", {400, 32, 596, 459}},     {"GroupBox13", {8, 521, 984, 125}},
                {"DBGrid21", {8, 38, 432, 478}},      {"DBGrid20", {448, 38, 544, 478}},
                {"GroupBox14", {0, 521, 287, 125}},   {"DBGrid13", {0, 32, 287, 484}},
                {"DBGrid15", {288, 32, 344, 484}},    {"DBGrid14", {637, 32, 364, 484}},
                {"Label13", {697, 8, 120, 20}},       {"GroupBox15", {640, 521, 400, 125}},
                {"PageControl3", {0, 0, 1008, 713}},  {"GroupBox2", {4, 30, 651, 613}},
                {"DBGrid17", {6, 40, 318, 543}},      {"StringGrid2", {326, 41, 313, 543}},
                {"GroupBox4", {657, 30, 338, 613}},   {"GroupBox16", {0, 529, 336, 64}},
                {"DBGrid16", {0, 40, 336, 489}},      {"DBGrid6", {8, 48, 976, 585}},
                {"DBNavigator6", {8, 623, 240, 25}},  {"StringGrid3", {16, 64, 986, 312}},
                {"StringGrid4", {16, 392, 416, 241}}}},
        Layout{{1280, 800},
               {{"PageControl1", {0, 16, 1277, 782}},
                {"StringGrid1", {0, 160, 1267, 592}},
                {"SpeedButton6", {1244, 770, 36, 26}},
                {"GroupBox11", {376, 515, 894, 210}},
                {"DBEdit3", {80, 100, 809, 24}},
                {"DBGrid1", {376, 32, 881, 478}},
                {"DBGrid3", {400, 32, 857, 528}},
                {"DBGrid21", {8, 38, 432, 547}},
                {"DBGrid15", {288, 32, 474, 553}},
                {"DBGrid14", {767, 32, 494, 553}},
                {"Label13", {827, 8, 120, 20}},
                {"GroupBox15", {770, 590, 400, 125}},
                {"GroupBox2", {4, 30, 825, 682}},
                {"StringGrid2", {413, 41, 400, 612}},
                {"GroupBox4", {831, 30, 425, 682}},
                {"GroupBox16", {0, 598, 423, 64}},
                {"DBGrid16", {0, 40, 423, 558}},
                {"DBGrid6", {8, 48, 1237, 654}},
                {"StringGrid4", {16, 392, 416, 310}}}}));
