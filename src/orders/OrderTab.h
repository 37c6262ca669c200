#pragma once

#include <QObject>

#include "context/Tab.h"

class QCheckBox;
class QKeyEvent;
class QPainter;
class QRect;
class QDate;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;
class CheckListBox;
class DBGrid;
class AppContext;
class TStringGrid;

// The order tab "Сетка заявок": its top panel, the order grid and their handlers.
class OrderTab : public QObject, public Tab {
    Q_OBJECT
  public:
    OrderTab(AppContext& context, QWidget* page);

    // The order grid draws names and headers this far in from the cell's left edge, and leaves
    // kTextRight pixels (air and the grid line) at its right.
    static constexpr int kTextLeft = 5;
    static constexpr int kTextRight = 3;

    void layOut(const WindowSize& size) override;
    void applyOption(Option option, bool on) override;
    std::vector<DBGrid*> gridsToFit() const override { return {DBGrid12}; }

    // Lays out the top panel for staff accounting on or off.
    void Personals(bool staffOn);
    // Fills the staff check list anew from the rows the staff list holds, none checked; the
    // staff list then stands on its last row.
    void fillStaffList();
    // The books and the day's orders are open: the date box shows the day, the grid can be loaded.
    void dayOpened(const QDate& day);
    // The login is done: its button is spent, and the day's work starts with the route.
    void loggedIn();
    // Whether the grid may hold orders not yet written: "Записать в БД" is enabled.
    bool mayHoldUnwritten() const;

    // Handlers.
    void SpeedButton1Click();  // "Загрузить"
    void DBGrid12CellClick();
    void StringGrid1DrawCell(QPainter& p, int col, int row, const QRect& rect);
    void StringGrid1SelectCell(int col, int row, bool& canSelect);
    void StringGrid1EditingDone();
    void StringGrid1Enter();
    void StringGrid1KeyDown(QKeyEvent* key);
    void StringGrid1KeyPress(QChar& key);
    void SpeedButton17Click();  // "Очистить не выделенные"
    void SpeedButton2Click();   // "Записать в БД"

    QWidget* TabSheet8;
    QGroupBox* GroupBox1;        // action buttons, date and shift, staff list
    QPushButton* SpeedButton10;  // "Вход"
    QPushButton* SpeedButton1;   // "Загрузить"
    QPushButton* SpeedButton17;  // "Очистить не выделенные"
    QPushButton* SpeedButton2;   // "Записать в БД"
    QPushButton* SpeedButton3;   // "Лист"
    QPushButton* SpeedButton18;  // "Сетка"
    QPushButton* SpeedButton11;  // "Накладные"
    CheckListBox* CheckListBox1;
    QGroupBox* GroupBox17;  // date, shift, "Итого за смену"
    QLabel* Label5;         // "Дата"
    QDateEdit* DateEdit3;
    QLabel* Label6;  // "Смена"
    QSpinBox* SpinEdit1;
    QPushButton* SpeedButton12;  // "Итого за смену"
    QGroupBox* GroupBox9;        // routes, route filter, transport
    DBGrid* DBGrid12;
    DBGrid* DBGrid19;
    QCheckBox* Chbx_marshrut;
    TStringGrid* StringGrid1;
    // The grid row last selected and the cell last edited: their texts are drawn red.
    int SelRow = 0, EditRow = 0, EditCol = 0;

  private:
    // Keeps the working day what the date box, the shift box and the route filter show.
    void shareDay();

    bool loadGrid();

    AppContext& context_;
};
