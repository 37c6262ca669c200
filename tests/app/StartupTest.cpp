/*
 * Tests how the main window TForm1 starts up under the ShellTest fixture. Each test writes
 * settings text into the program folder or the working directory, opens the form, and checks what
 * reached the widgets: firm text, file paths, geometry, option check boxes and the tabs they
 * govern. Other tests check that no dataset opens before the login, that a bad geometry value
 * stops the reading part way, and that every top-level window stays hidden until it is shown.
 */
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "app/Password.h"
#include "app/SettingsTab.h"
#include "app/Windows.h"
#include "catalogs/CatalogsTab.h"
#include "context/Settings.h"
#include "orders/OrderTab.h"
#include "orders/SelectionWindow.h"
#include "reports/InvoiceBatchWindow.h"
#include "reports/ReportsTab.h"
#include "reports/RouteGridWindow.h"
#include "support/ShellFixture.h"
#include "widgets/Bounds.h"
#include "widgets/CheckListBox.h"
#include "widgets/TStringGrid.h"

namespace {

bool tabShown(QTabWidget* tabs, QWidget* page) { return tabs->isTabVisible(tabs->indexOf(page)); }

// The personal option governs three controls together: the staff catalog tab, the staff report tab
// and the order tab's check list.
bool staffShown(TForm1& f) {
    return tabShown(f.catalogs->PageControl2, f.catalogs->TabSheet13) &&
           tabShown(f.reports->PageControl3, f.reports->TabSheet14) &&
           !f.orders->CheckListBox1->isHidden();
}

// The ingredient option governs two catalog tabs and one report tab.
bool ingredientsShown(TForm1& f) {
    return tabShown(f.catalogs->PageControl2, f.catalogs->TabSheet11) &&
           tabShown(f.catalogs->PageControl2, f.catalogs->TabSheet12) &&
           tabShown(f.reports->PageControl3, f.reports->TabSheet9);
}

}  // namespace

TEST_F(ShellTest, WithoutSettingsFileEverythingTakesItsDefault) {
    auto f = open();
    EXPECT_TRUE(dialogs.shown.empty());
    // The title is a fixed prefix followed by the build version, which must have four
    // dot-separated parts.
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Зорвин7-Vesk-v") + QStringLiteral(KORVEL_VERSION));
    EXPECT_EQ(QStringLiteral(KORVEL_VERSION).split('.').size(), 4);
    EXPECT_EQ(f->state.ProgramDir, db.dir());
    // With no settings file anywhere, the bare name from Settings::locate is kept.
    EXPECT_EQ(f->ini->fileName(), QStringLiteral("korvel_l.ini"));
    EXPECT_EQ(f->pos(), QPoint(0, 0));
    // 1019 x 731 is the size used when no geometry keys are stored.
    EXPECT_EQ(f->size(), QSize(1019, 731));
    EXPECT_TRUE(f->settings->chbx_personal->isChecked());
    EXPECT_TRUE(f->settings->chbx_ingredient->isChecked());
    EXPECT_TRUE(staffShown(*f));
    EXPECT_TRUE(ingredientsShown(*f));
    // With no settings file, each path defaults to the program folder plus a fixed file name.
    EXPECT_EQ(f->settings->Edit2->text(), db.dir() + "korvel.db");
    EXPECT_EQ(f->db.SqlZAKAZ.fileName(), db.dir() + "korvel.db");
    EXPECT_EQ(f->settings->Edit6->text(), QStringLiteral("Наименование фирмы"));
    EXPECT_EQ(f->settings->Edit7->text(), QStringLiteral("Адрес"));
    EXPECT_EQ(f->settings->Edit8->text(), db.dir() + "svodz.lrf");
    EXPECT_EQ(f->settings->Edit9->text(), db.dir() + "m_list.lrf");
    EXPECT_EQ(f->settings->Edit10->text(), db.dir() + "naklA4.lrf");
    EXPECT_EQ(f->settings->Edit11->text(), db.dir() + "svods.lrf");
    EXPECT_EQ(f->settings->Edit12->text(), db.dir() + "torg12.lrf");
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet8);
    EXPECT_FALSE(tabShown(f->PageControl1, f->TabSheet3));
    for (QDateEdit* d : {f->reports->DateEdit5, f->reports->DateEdit6, f->reports->DateEdit7,
                         f->reports->DateEdit8})
        EXPECT_EQ(d->date(), QDate::currentDate());
    // Nothing is opened before the login.
    for (Dataset* ds : f->db.all()) EXPECT_FALSE(ds->active()) << ds->name().toStdString();
    EXPECT_FALSE(f->orders->SpeedButton1->isEnabled());
    EXPECT_FALSE(f->reports->SpeedButton5->isEnabled());
    EXPECT_FALSE(f->reports->SpeedButton7->isEnabled());
    EXPECT_FALSE(f->state.LoggedIn);
    EXPECT_EQ(f->context.settings.YellowList, QString());
    // The default password comes from the file that the fixture writes in SetUp, so login works
    // even without a settings file.
    EXPECT_TRUE(login(*f, QString::fromLatin1(kDefault)));
}

TEST_F(ShellTest, ProgramFolderSettingsWinOverTheWorkingDirectory) {
    writeIni("[Firm]\nNameFirm=Пекарня \"Колос\"\n");
    // The working directory holds a different name, which must be ignored because the program
    // folder's file is found first.
    writeAll(workIni(), "[Firm]\nNameFirm=другая\n");
    auto f = open();
    EXPECT_EQ(f->ini->fileName(), programIni());
    EXPECT_EQ(f->settings->Edit6->text(), QStringLiteral("Пекарня \"Колос\""));
}

TEST_F(ShellTest, WorkingDirectorySettingsAreReadWhenTheProgramFolderHasNone) {
    // Names are given in mixed letter case here and are still found, because lookup ignores case.
    writeAll(workIni(),
             "[firm]\nnamefirm=Булочная\nADRESSFIRM=ул. Садовая, 5\n[FORMS]\nSvodz=/t/s.lrf\n");
    auto f = open();
    EXPECT_EQ(f->settings->Edit6->text(), QStringLiteral("Булочная"));
    EXPECT_EQ(f->settings->Edit7->text(), QStringLiteral("ул. Садовая, 5"));
    EXPECT_EQ(f->settings->Edit8->text(), QStringLiteral("/t/s.lrf"));
}

TEST_F(ShellTest, GeometryIsReadWithWidthInAnyLetterCase) {
    writeIni("[items]\ntop=40\nleft=30\nheight=600\nwidth=900\n");
    auto f = open();
    EXPECT_EQ(f->pos(), QPoint(30, 40));
    EXPECT_EQ(f->size(), QSize(900, 600));
}

TEST_F(ShellTest, OnlyZeroSwitchesAnOptionOff) {
    struct Case {
        const char* value;
        bool on;
    };
    // Only the exact text "0" turns an option off; "00", "no" and an empty value all leave it on.
    for (const Case c :
         {Case{"1", true}, Case{"no", true}, Case{"00", true}, Case{"", true}, Case{"0", false}}) {
        writeIni(QByteArray("[items]\npersonal=") + c.value + "\ningredient=" + c.value + "\n");
        auto f = open();
        SCOPED_TRACE(c.value);
        EXPECT_EQ(f->settings->chbx_personal->isChecked(), c.on);
        EXPECT_EQ(f->settings->chbx_ingredient->isChecked(), c.on);
        EXPECT_EQ(staffShown(*f), c.on);
        EXPECT_EQ(ingredientsShown(*f), c.on);
        // The order tab's group box is 592 wide with the options on and 416 with them off.
        EXPECT_EQ(bounds(f->orders->GroupBox1).width(), c.on ? 592 : 416);
    }
}

TEST_F(ShellTest, AGeometryValueThatIsNoNumberStopsTheStartUpThere) {
    // Reading goes in a fixed order: firm name, then top, then left, then height, then options.
    // Here left=abc makes readInt throw, so the later height and personal=0 are never applied.
    writeIni("[Firm]\nNameFirm=Колос\n[items]\ntop=12\nleft=abc\nheight=500\npersonal=0\n");
    auto f = open();
    // A single error dialog reports the failure, and its text includes the bad value.
    ASSERT_EQ(dialogs.texts("error").size(), 1);
    EXPECT_TRUE(dialogs.texts("error")[0].contains("abc"));
    // Steps before the failing key took effect, the later ones did not.
    EXPECT_EQ(f->settings->Edit6->text(), QStringLiteral("Колос"));
    // top=12 was read before the failure, so y is 12; the height stays at the default 731.
    EXPECT_EQ(f->y(), 12);
    EXPECT_EQ(f->height(), 731);
    EXPECT_TRUE(f->settings->chbx_personal->isChecked());
    EXPECT_TRUE(staffShown(*f));
    EXPECT_EQ(f->reports->DateEdit7->date(), QDate::currentDate());  // as created
    f->show();
    EXPECT_TRUE(f->isVisible());
    // Even after the failed startup, the window can still be shown and logged into.
    EXPECT_TRUE(login(*f, QString::fromLatin1(kDefault)));
}

TEST_F(ShellTest, ThePasswordBoxNeverShowsAStoredPassword) {
    // Only the hash produced by hashPassword is stored under Passwd.
    writeIni(QByteArray("[User]\nPasswd=") + hashPassword("geheim").toUtf8() + "\n");
    auto f = open();
    // The password box starts empty and masked, whatever hash is stored.
    EXPECT_TRUE(f->settings->Edit5->text().isEmpty());
    EXPECT_EQ(f->settings->Edit5->echoMode(), QLineEdit::Password);
}

TEST_F(ShellTest, StartUpLeavesEveryWindowHiddenAndShowingTheMainOneShowsOnlyIt) {
    // Each window is created by open() but none is shown.
    const Program program = open();
    const Windows& windows = program.windows();
    const std::vector<std::pair<QWidget*, QString>> small = {
        {windows.f_podbor.get(), QStringLiteral("Подбор по предыдущей заявке получателя")},
        {windows.f_print_n.get(), QStringLiteral("Печать накладных")},
        {windows.Form2.get(), QStringLiteral("Маршрутная сетка")}};
    EXPECT_TRUE(windows.Form1->isWindow());
    EXPECT_FALSE(windows.Form1->isVisible()) << "shown only by the program's main";
    for (const auto& [window, title] : small) {
        EXPECT_EQ(window->windowTitle(), title);
        EXPECT_TRUE(window->isWindow()) << title.toStdString();
        EXPECT_FALSE(window->isVisible()) << title.toStdString();
    }
    // Showing the main window must not bring any of the three small windows up with it.
    windows.Form1->show();  // as main() does
    EXPECT_TRUE(windows.Form1->isVisible());
    for (const auto& [window, title] : small)
        EXPECT_FALSE(window->isVisible()) << title.toStdString();
}

TEST_F(ShellTest, ChildrenFoundByTheirTypeAreOfThatType) {
    const Program f = open();
    QStringList names;
    // Every child found by the TStringGrid type is one of the four grids named here; the names are
    // sorted so the order in which they are found does not matter.
    for (const TStringGrid* grid : f->findChildren<TStringGrid*>()) names << grid->objectName();
    names.sort();
    EXPECT_EQ(names, QStringList({"StringGrid1", "StringGrid2", "StringGrid3", "StringGrid4"}));
}
