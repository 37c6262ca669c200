#pragma once

#include <QWidget>

#include "data/Dataset.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class DBGrid;
class AppContext;
class TStringGrid;

// The selection window: finds an earlier order of the order grid's current recipient for a date
// and shift, and copies its quantities into the grid's current row. Esc hides it as its close
// button does.
class Tf_podbor : public QWidget {
    Q_OBJECT
  public:
    // Copies into the given order grid.
    Tf_podbor(AppContext& context, TStringGrid& orderGrid);

    void FormCreate();
    void SpeedButton1Click();  // "Выбрать из БД"
    void SpeedButton2Click();  // "Загрузить в сетку"
    void BitBtn1Click();

    QDateEdit* DateEdit3;
    QLabel* Label6;  // "Смена"
    QSpinBox* SpinEdit1;
    QLabel* Label1;  // the recipient's name
    QPushButton* SpeedButton1;
    QPushButton* SpeedButton2;
    DBGrid* DBGrid1;
    QPushButton* BitBtn1;
    Dataset SqlMAGAZIN{QStringLiteral("SqlMAGAZIN")};
    Dataset Sqlzakaz3{QStringLiteral("Sqlzakaz3")};

  private:
    AppContext& context_;
    TStringGrid& orderGrid_;
};
