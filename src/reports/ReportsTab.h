#pragma once

#include <QObject>

#include "app/Tab.h"

class QDateEdit;
class QGroupBox;
class QPushButton;
class QTabWidget;
class QWidget;
class DBGrid;
class TForm1;
class TStringGrid;

// The reports tab "Отчеты" with its sub-tabs "Заявки", "Сводный отчет" and "Зарплата".
class ReportsTab : public QObject, public Tab {
    Q_OBJECT
  public:
    ReportsTab(TForm1& form, QWidget* page);

    void layOut(const WindowSize& size) override;
    void applyOption(Option option, bool on) override;
    std::vector<DBGrid*> gridsToFit() const override { return {DBGrid6}; }

    QTabWidget* PageControl3;
    QWidget* TabSheet1;   // "Заявки"
    QWidget* TabSheet9;   // "Сводный отчет"
    QWidget* TabSheet14;  // "Зарплата"

    DBGrid* DBGrid6;  // orders of a date and shift
    QWidget* DBNavigator6;

    QDateEdit *DateEdit5, *DateEdit6;  // period of "Сводный отчет"
    QGroupBox* GroupBox2;              // "Расход ингредиентов за период"
    QPushButton* SpeedButton5;
    DBGrid* DBGrid17;
    TStringGrid* StringGrid2;
    QGroupBox* GroupBox4;  // "Изделий за период"
    QPushButton* SpeedButton7;
    DBGrid* DBGrid16;
    QGroupBox* GroupBox16;  // "Выручка за период"

    QDateEdit *DateEdit7, *DateEdit8;  // period of "Зарплата"
    TStringGrid* StringGrid3;          // pay per worker and date
    TStringGrid* StringGrid4;          // pay per worker for the period
};
