#pragma once

#include <QObject>

#include "context/Tab.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QAction;
class QLabel;
class QMenu;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRect;
class QSpinBox;
class QTabWidget;
class QWidget;
class DBGrid;
class DBNavigator;
class AppContext;
class TForm2;
class TStringGrid;

// The reports tab "Отчеты" with its sub-tabs "Заявки", "Сводный отчет" and "Зарплата"; it also
// fills the route grid window from an order grid.
class ReportsTab : public QObject, public Tab {
    Q_OBJECT
  public:
    ReportsTab(AppContext& context, QWidget* page);

    void layOut(const WindowSize& size) override;
    // The periods of "Сводный отчет" and of "Зарплата" start and end today.
    void summaryPeriodToday();
    void payPeriodToday();
    // The books are open: the consumption and products reports can be made.
    void booksOpened();
    void applyOption(Option option, bool on) override;
    std::vector<DBGrid*> gridsToFit() const override { return {DBGrid6}; }

    // Handlers.
    // "Сетка" of the order tab: the given order grid in the route grid window.
    void SpeedButton18Click(const TStringGrid& orders, TForm2& window);
    void SpeedButton5Click();   // ingredient consumption
    void SpeedButton7Click();   // products for the period
    void SpeedButton8Click();   // revenue for the period
    void SpeedButton9Click();   // pay by KTU
    void SpeedButton13Click();  // "Выборка заявок"
    void MenuItem47Click();     // delete the current order
    void MenuItem48Click();     // show the deleted orders
    void MenuItem51Click();     // hide the deleted orders
    void MenuItem50Click();     // restore the current order
    void StringGrid3DrawCell(QPainter& p, int col, int row, const QRect& rect);

    QTabWidget* PageControl3;
    QWidget* TabSheet1;   // "Заявки"
    QWidget* TabSheet9;   // "Сводный отчет"
    QWidget* TabSheet14;  // "Зарплата"

    QDateEdit* DateEdit9;  // date of the order selection
    QSpinBox* SpinEdit3;   // shift of the order selection
    QPushButton* SpeedButton13;
    DBGrid* DBGrid6;  // orders of a date and shift
    DBNavigator* DBNavigator6;
    QMenu* PopupMenu12;  // context menu of DBGrid6
    QAction *MenuItem47, *MenuItem48, *MenuItem51, *MenuItem50;

    QDateEdit *DateEdit5, *DateEdit6;  // period of "Сводный отчет"
    QSpinBox* SpinEdit2;               // shift of the shift filters
    QGroupBox* GroupBox2;              // "Расход ингредиентов за период"
    QPushButton* SpeedButton5;
    QCheckBox* CheckBox2;  // consumption for one shift
    DBGrid* DBGrid17;
    TStringGrid* StringGrid2;  // consumption per ingredient
    QGroupBox* GroupBox4;      // "Изделий за период"
    QPushButton* SpeedButton7;
    QCheckBox* CheckBox1;  // products and revenue for one shift
    DBGrid* DBGrid16;
    QGroupBox* GroupBox16;  // "Выручка за период"
    QPushButton* SpeedButton8;
    QLabel* Label2;  // the revenue

    QDateEdit *DateEdit7, *DateEdit8;  // period of "Зарплата"
    QPushButton* SpeedButton9;
    QPlainTextEdit* Memo2;
    TStringGrid* StringGrid3;  // pay per worker and date
    TStringGrid* StringGrid4;  // pay per worker for the period

  private:
    void createOrderSelection();
    void showOrders(bool deletedView);
    void setOrderDeleted(int deleted);

    AppContext& context_;
};
