#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "context/AppContext.h"
#include "context/WindowState.h"
#include "data/Datasets.h"

class QPushButton;
class QTabWidget;
class CatalogsTab;
class OrderTab;
class Printing;
class ReportsTab;
class ServiceTab;
class SettingsTab;
class Tab;
class Settings;
class Tf_podbor;
class Tf_print_n;
class TForm2;

// The main window: owner of every dataset, the tabs and the window-wide state. Creating it runs
// FormCreate; an error there is shown and the window opens all the same.
class TForm1 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    WindowState state;
    Datasets db;
    AppContext context;             // what the tabs and the small windows are given
    std::unique_ptr<Settings> ini;  // the settings file chosen at start-up

    QTabWidget* PageControl1;
    QWidget *TabSheet8, *TabSheet2, *TabSheet3, *TabSheet5, *TabSheet10;
    OrderTab* orders;
    CatalogsTab* catalogs;
    SettingsTab* settings;
    ReportsTab* reports;
    std::unique_ptr<ServiceTab> service;
    std::unique_ptr<Printing> printing;  // report components and the summaries

    QPushButton* BitBtn1;       // exit, asks when a grid was loaded
    QPushButton* SpeedButton6;  // exit at once

    // The other windows, set when they are created.
    Tf_podbor* f_podbor = nullptr;
    Tf_print_n* f_print_n = nullptr;
    TForm2* Form2 = nullptr;

    // Ends the program at once (the event loop stops; no closing question).
    std::function<void()> terminate;

    void FormCreate();
    // The five tabs in their order.
    std::vector<Tab*> tabs() const;

    void FormResize();
    void applyStaffOption();
    void applyIngredientOption();
    void BitBtn1Click();
    void SpeedButton6Click();
    void SpeedButton10Click();  // "Вход"
    void SpeedButton11Click();  // "Накладные": fills and shows the invoice batch window
    void StartBD();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;  // FormClose

  private:
    // Gives a setting just read its effect: its box, the window's place, an option, the login
    // password.
    void applySetting(Setting setting);
    void readLoginPassword();
    void createMissingIndexes();
};
