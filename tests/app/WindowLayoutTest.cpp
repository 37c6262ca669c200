// At their default sizes every tab of the main window and every small window shows its controls
// whole and apart, and every window opens within the available area of its screen.

#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include "app/SettingsTab.h"
#include "orders/OrderTab.h"
#include "orders/SelectionWindow.h"
#include "reports/InvoiceBatchWindow.h"
#include "reports/ReportsTab.h"
#include "reports/RouteGridWindow.h"
#include "support/Layout.h"
#include "support/ShellFixture.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"
#include "widgets/TStringGrid.h"

namespace {

void expectNoFaults(const QWidget* window, const Overlaps& allowed, const QString& where) {
    for (const QString& fault : layoutFaults(window, allowed))
        ADD_FAILURE() << where.toStdString() << ": " << fault.toStdString();
}

QScreen* screenNamed(const char* name) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == QLatin1String(name)) return s;
    ADD_FAILURE() << "no screen " << name;
    return QGuiApplication::primaryScreen();
}

void expectOnItsScreen(const QWidget* window) {
    EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()))
        << window->objectName().toStdString() << " on " << window->screen()->name().toStdString();
}

class WindowLayoutTest : public ShellTest {
  protected:
    WindowLayoutTest() : form(open()) {
        EXPECT_TRUE(login(*form, QString::fromLatin1(kDefault)));
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    Program form;
};

}  // namespace

// Both accounting options on and off, every tab and sub-tab. The layout rules place the navigator
// of "Заявки" over its grid's last lines; nothing lies on an exit button.
TEST_F(WindowLayoutTest, EveryTabShowsItsControlsWholeAndApartAtTheDefaultSize) {
    ASSERT_EQ(form->size(), QSize(1019, 731));
    const ReportsTab& reports = *form->reports;
    const Overlaps allowed = {{reports.DBNavigator6, reports.DBGrid6}};
    for (const bool on : {true, false}) {
        form->settings->chbx_personal->setChecked(on);
        form->settings->chbx_ingredient->setChecked(on);
        form->applyStaffOption();
        form->applyIngredientOption();
        visitEveryTab(*form, [&](const QString& where) {
            expectNoFaults(form.get(), allowed, where + (on ? "" : " (options off)"));
        });
    }
}

// At every size the two exit buttons stand in their own row below the tab control, whole and
// apart from each other and from everything else the window holds.
TEST_F(WindowLayoutTest, TheExitButtonsLieOnNothingAtAnyWindowSize) {
    const QWidget* exits[] = {form->BitBtn1, form->SpeedButton6};
    for (const QSize size :
         {QSize(1019, 731), QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080), QSize(800, 600),
          QSize(640, 480), QSize(400, 300), QSize(300, 120)}) {
        form->resize(size);
        ASSERT_EQ(form->size(), size);
        const QString where = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        for (const QWidget* exit : exits) {
            EXPECT_TRUE(form->rect().contains(exit->geometry())) << where.toStdString();
            EXPECT_GE(exit->y(), form->PageControl1->geometry().bottom() + 1)
                << where.toStdString();
            for (const QWidget* other : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (other == exit || !other->isVisible()) continue;
                EXPECT_FALSE(other->geometry().intersects(exit->geometry()))
                    << where.toStdString() << ": " << exit->objectName().toStdString() << " on "
                    << other->objectName().toStdString();
            }
        }
    }
}

// The selection window's close button lies over its grid's lower right corner where its design
// puts both; the route grid's picture lies behind the grid and its screen copy button below the
// window's first size.
TEST_F(WindowLayoutTest, TheSmallWindowsShowTheirControlsWholeAndApart) {
    Windows& w = form.windows();
    w.f_podbor->show();
    expectNoFaults(w.f_podbor.get(), {{w.f_podbor->BitBtn1, w.f_podbor->DBGrid1}},
                   w.f_podbor->windowTitle());
    w.f_print_n->show();
    expectNoFaults(w.f_print_n.get(), {}, w.f_print_n->windowTitle());
    w.Form2->show();
    expectNoFaults(w.Form2.get(),
                   {{w.Form2->Image1, w.Form2->StringGrid1}, {w.Form2->SpeedButton1, nullptr}},
                   w.Form2->windowTitle());
}

// The designer (1150 x 760) at 1024 x 768 and at 1280 x 1024, and a main window saved larger
// than the screen.
TEST_F(WindowLayoutTest, EveryWindowOpensWithinTheScreenItIsPlacedOn) {
    form->settings->Edit9->setText(QStringLiteral(KORVEL_TEMPLATES_DIR "/m_list.lrf"));
    form->settings->chbx_2->setChecked(true);
    for (const char* name : {"1024x768", "1280x1024"}) {
        SCOPED_TRACE(name);
        const QRect screen = screenNamed(name)->geometry();
        dialogs.previews.push_back([&](QDialog& designer) {
            designer.move(screen.topLeft() + QPoint(60, 40));
            designer.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
            expectOnItsScreen(&designer);
            expectNoFaults(&designer, {}, designer.objectName());
            designer.close();
        });
        form->settings->Button10->click();
        EXPECT_TRUE(dialogs.previews.empty()) << "the designer opened";
    }

    writeIni("[items]\ntop=300\nleft=1500\nheight=1100\nwidth=1400\n");
    auto saved = open();
    saved->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(saved.get()));
    EXPECT_EQ(saved->screen()->name(), QStringLiteral("1024x768"));
    expectOnItsScreen(saved.get());
}
