/*
 * Builds the main window: five tabs, each served by its own tab object sharing one context, plus
 * printing and the exit buttons. The constructor wires the order grid's buttons to printing,
 * reports and this form, then runs FormCreate, which finds and loads the settings file, calling
 * applySetting for each setting read so its box is shown and its effect applied. Each way out ends
 * in terminate, after a question where that path asks one.
 */
#include "app/TForm1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

#include "app/Password.h"
#include "app/ServiceTab.h"
#include "app/SettingsTab.h"
#include "catalogs/CatalogsTab.h"
#include "context/ProgramDir.h"
#include "context/Settings.h"
#include "orders/OrderTab.h"
#include "reports/InvoiceBatchWindow.h"
#include "reports/Printing.h"
#include "reports/ReportsTab.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/EventGuard.h"

// context takes references to this form, db and state, and the tabs and printing below reach them
// through it.
TForm1::TForm1(QWidget* parent) : QWidget(parent), context(*this, db, state) {
    setObjectName(QStringLiteral("Form1"));
    // Each exit handler below ends here, leaving the event loop with code 0.
    terminate = [] { QCoreApplication::exit(0); };

    PageControl1 = make<QTabWidget>(this, "PageControl1", 0, 16, 1016, 712);
    TabSheet8 = addTab(PageControl1, "TabSheet8", QStringLiteral("Сетка заявок"));
    TabSheet2 = addTab(PageControl1, "TabSheet2", QStringLiteral("Справочники"));
    TabSheet3 = addTab(PageControl1, "TabSheet3", QStringLiteral("Настройки"));
    TabSheet5 = addTab(PageControl1, "TabSheet5", QStringLiteral("Отчеты"));
    TabSheet10 = addTab(PageControl1, "TabSheet10", QStringLiteral("Сервис"));
    // The settings page is built and filled like the others, but its tab starts hidden.
    setTabVisible(PageControl1, TabSheet3, false);
    context.setTabs(*PageControl1);

    orders = new OrderTab(context, TabSheet8);
    catalogs = new CatalogsTab(context, TabSheet2);
    settings = new SettingsTab(context, TabSheet3);
    reports = new ReportsTab(context, TabSheet5);
    service = std::make_unique<ServiceTab>(TabSheet10);
    // Printing is made after the tabs and handed to the context before any button that reaches it
    // can be clicked.
    printing = std::make_unique<Printing>(context);
    context.setPrinting(*printing);

    BitBtn1 = button(this, "BitBtn1", QStringLiteral("Выход"), 880, 701, 100, 26);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    SpeedButton6 = button(this, "SpeedButton6", QString(), 983, 701, 36, 26);
    SpeedButton6->setFlat(true);
    SpeedButton6->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    SpeedButton6->setToolTip(QStringLiteral("Выход без вопросов"));

    on(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    on(SpeedButton6, &QPushButton::clicked, this, [this] { SpeedButton6Click(); });
    on(orders->SpeedButton10, &QPushButton::clicked, this, [this] { SpeedButton10Click(); });
    on(orders->SpeedButton3, &QPushButton::clicked, this,
       [this] { printing->SpeedButton3Click(); });
    on(orders->SpeedButton11, &QPushButton::clicked, this, [this] { SpeedButton11Click(); });
    on(orders->SpeedButton12, &QPushButton::clicked, this,
       [this] { printing->SpeedButton12Click(); });
    on(orders->SpeedButton18, &QPushButton::clicked, this,
       [this] { reports->SpeedButton18Click(*orders->StringGrid1, *Form2); });
    // After a save through the settings tab, both options are reapplied from the model that the
    // tab's boxes already updated.
    connect(&context, &AppContext::settingsSaved, this, [this] {
        applyStaffOption();
        applyIngredientOption();
    });

    resize(1019, 731);
    // FormCreate runs last, when every tab and printing exist, since it fills the settings boxes
    // and the reports' periods.
    runGuarded([this] { FormCreate(); });
}

// The tabs' handlers read the state and the datasets, which go before the child widgets would:
// the focus changes that destroying the tabs causes run while both still stand.
TForm1::~TForm1() { delete PageControl1; }

void TForm1::FormCreate() {
    PageControl1->setCurrentWidget(TabSheet8);
    state.ShowDeleted.fill(0);
    setWindowTitle(QStringLiteral("Зорвин7-Vesk-v") + QStringLiteral(KORVEL_VERSION));
    state.InsertFlag = 0;
    state.ModifiedFlag = 0;
    reports->summaryPeriodToday();
    state.ProgramDir = programFolder();
    // The database file defaults to the program folder and is shown at once; the settings read
    // next may replace the model's value and its box through applySetting.
    context.settings.databaseFile = state.ProgramDir + kDatabaseFile;
    settings->showSetting(Setting::DatabaseFile);
    db.setFileName(context.settings.databaseFile);
    // The settings file is taken from the program folder when it exists there, else by its bare
    // name.
    ini = std::make_unique<Settings>(Settings::locate(state.ProgramDir));
    context.setIni(*ini);
    context.settings.load(*ini, ReadAt::StartUp, state.ProgramDir,
                          [this](Setting setting) { applySetting(setting); });
    reports->payPeriodToday();
}

// The stored password: none means the installation's default; the default itself and a hash
// are taken as they are; anything else must be in the scrambled form. When unscrambling fails
// the stored text itself is the password.
void TForm1::readLoginPassword() {
    const std::optional<QString> fallback = defaultPassword(state.ProgramDir);
    const std::optional<QString>& stored = context.settings.password;
    if (!stored) {
        // No stored password: the default file's first line becomes the login password, and with
        // no such file the error names the missing path.
        state.LoginPassword = fallback;
        if (!fallback)
            throw std::runtime_error(QStringLiteral("Не задан пароль по умолчанию: нет файла %1")
                                         .arg(state.ProgramDir + kDefaultPasswordFile)
                                         .toStdString());
        return;
    }
    // Assigned before unscrambling, so an ECryptError from the line below leaves this value in
    // place.
    state.LoginPassword = stored;
    if (stored == fallback || isPasswordHash(*stored)) return;
    state.LoginPassword = QString::fromUtf8(UnCryptString(stored->toUtf8()));
}

void TForm1::applySetting(Setting setting) {
    // Every setting's box is refreshed first; only the cases below also change the window or the
    // tabs.
    settings->showSetting(setting);
    const SettingsModel& model = context.settings;
    switch (setting) {
        case Setting::Password:
            readLoginPassword();
            break;
        case Setting::Top:
            // Top and Left each move one coordinate and keep the other, so either order of loading
            // gives the stored position.
            move(x(), model.top);
            break;
        case Setting::Left:
            move(model.left, y());
            break;
        case Setting::Height:
            resize(width(), model.height);
            break;
        case Setting::Width:
            resize(model.width, height());
            break;
        case Setting::Staff:
            applyStaffOption();
            break;
        case Setting::Ingredient:
            applyIngredientOption();
            break;
        default:
            break;
    }
}

std::vector<Tab*> TForm1::tabs() const {
    return {orders, catalogs, settings, reports, service.get()};
}

void TForm1::applyStaffOption() {
    for (Tab* tab : tabs()) tab->applyOption(Option::Staff, context.settings.staff);
}

void TForm1::applyIngredientOption() {
    for (Tab* tab : tabs()) tab->applyOption(Option::Ingredient, context.settings.ingredient);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // FormResize runs after the base handler, so it sees the new size.
    FormResize();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing the window always asks, whatever the grid holds, while the "Выход" button asks only
    // when mayHoldUnwritten reports possible unwritten data.
    if (!dialogs().question(QStringLiteral("Вы записали данные сетки в базу? Выходим?"),
                            QStringLiteral("Завершение работы"))) {
        event->ignore();
        return;
    }
    event->accept();
    terminate();
}

void TForm1::BitBtn1Click() {
    if (orders->mayHoldUnwritten() && !dialogs().question(QStringLiteral("Записано? Закрываем?"),
                                                          QStringLiteral("Завершение работы")))
        return;
    terminate();
}

// The flat close button leaves without any question.
void TForm1::SpeedButton6Click() { terminate(); }

void TForm1::SpeedButton11Click() { f_print_n->open(); }
