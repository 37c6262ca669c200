#pragma once

#include <QWidget>
#include <vector>

#include "data/Value.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class CheckListBox;
class AppContext;

// The invoice batch window "Печать накладных": lists the recipients of the order tab's date,
// shift and transport, numbers the marked ones' orders and prints their invoices. Created hidden
// at start-up; modeless. Esc hides it as "Закрыть" does.
class Tf_print_n : public QWidget {
    Q_OBJECT
  public:
    explicit Tf_print_n(AppContext& context);

    // The main window's "Накладные": fills the list, every item marked, and shows the window
    // at the main window's top-left corner.
    void open();

    void SpeedButton11Click();  // "Печать"
    void BitBtn1Click();        // "Закрыть"
    void BitBtn2Click();        // "Убрать отметки"
    void BitBtn3Click();        // "Отметить все"

    CheckListBox* CheckListBox1;
    QPushButton* SpeedButton11;
    QCheckBox* CheckBox2;  // "с просмотром"
    QGroupBox* RadioGroup1;
    QButtonGroup* RadioGroup1Items;  // 0 "простая", 1 "торг12"
    QLabel* Label1;                  // "Число копий"
    QSpinBox* SpinEdit1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QCheckBox* CheckBox1;  // "у распечатанных"
    QPushButton* BitBtn3;

  private:
    // Numbers one recipient's orders and prints its invoice; the values bind the recipient's
    // id, the date, the shift and the transport.
    void printInvoice(const std::vector<Value>& params);

    AppContext& context_;
};
