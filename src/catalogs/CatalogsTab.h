#pragma once

#include <QObject>

#include "app/Tab.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;
class DBGrid;
class TForm1;

// The reference-book tab "Справочники" with its six sub-tabs.
class CatalogsTab : public QObject, public Tab {
    Q_OBJECT
  public:
    CatalogsTab(TForm1& form, QWidget* page);

    void layOut(const WindowSize& size) override;
    void applyOption(Option option, bool on) override;
    std::vector<DBGrid*> gridsToFit() const override;

    QTabWidget* PageControl2;
    QWidget* TabSheet7;   // "Транспорт"
    QWidget* TabSheet4;   // "Клиенты, маршруты"
    QWidget* TabSheet6;   // "Ассортимент"
    QWidget* TabSheet11;  // "Расценки"
    QWidget* TabSheet12;  // "Раскладки"
    QWidget* TabSheet13;  // "Персонал"

    DBGrid* DBGrid5;                           // transport
    DBGrid* DBGrid2;                           // recipient groups
    DBGrid* DBGrid1;                           // recipients
    QGroupBox* GroupBox11;                     // recipient edit group
    QLineEdit *DBEdit22, *DBEdit21, *DBEdit3;  // full name, contract, address
    DBGrid* DBGrid4;                           // product groups
    DBGrid* DBGrid3;                           // products
    QGroupBox* GroupBox12;                     // product edit group
    DBGrid* DBGrid21;                          // products of "Расценки"
    DBGrid* DBGrid20;                          // prices
    QGroupBox* GroupBox13;                     // price edit group
    DBGrid* DBGrid13;                          // ingredients
    DBGrid* DBGrid15;                          // products of "Раскладки"
    QLabel* Label13;                           // "Нормы расхода"
    DBGrid* DBGrid14;                          // recipe norms
    QGroupBox* GroupBox14;                     // ingredient edit group
    QGroupBox* GroupBox15;                     // norm edit group
    DBGrid* DBGrid18;                          // staff
};
