#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <utility>
#include <vector>

#include "context/SettingsModel.h"
#include "context/Tab.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class CheckListBox;
class Dataset;
class AppContext;

// The settings tab "Настройки": the settings file's values and "Сохранить настройки". Its boxes
// show the context's settings and write them as they change.
class SettingsTab : public QObject, public Tab {
    Q_OBJECT
  public:
    SettingsTab(AppContext& context, QWidget* page);

    // Shows the setting in its box, when it has one.
    void showSetting(Setting setting);

    void Button5Click();  // "Сохранить настройки"
    // The three recipient check lists, one item per row of the recipients dataset, checked by
    // the in-memory colour lists.
    void fillColourLists(Dataset& recipients);
    // Edit8DblClick .. Edit12DblClick: the file dialog picks the box's template file.
    void EditDblClick(QLineEdit* edit);
    // chbx_1Click .. chbx_5Click: a box left ticked unticks the other four.
    void chbxClick(QCheckBox* box);
    // "Редактировать отмеченный шаблон печати": the ticked box's template (else whatever
    // frReport1 holds) in the designer.
    void Button10Click();

    QPushButton* Button5;
    QLineEdit* Edit2;  // database file
    QLineEdit* Edit5;  // new password, masked; never shows a stored one
    QLineEdit* Edit6;  // firm name
    QLineEdit* Edit7;  // firm address
    // Template paths: transport summary, route sheet, invoice, shift summary, TORG-12.
    QLineEdit *Edit8, *Edit9, *Edit10, *Edit11, *Edit12;
    QCheckBox *chbx_1, *chbx_2, *chbx_3, *chbx_4, *chbx_5;
    // The template path boxes in the order of the templates table.
    std::array<QLineEdit*, 5> templateEdits() const {
        return {Edit8, Edit9, Edit10, Edit11, Edit12};
    }
    QLabel* Label28;        // "Сводная транспорта"
    QPushButton* Button10;  // "Редактировать отмеченный шаблон печати"
    CheckListBox* CheckListBox2;  // yellow
    CheckListBox* CheckListBox3;  // green
    CheckListBox* CheckListBox4;  // blue
    QCheckBox* chbx_ingredient;
    QCheckBox* chbx_personal;

  private:
    // A box of the operator's text, with its setting and the caption it is typed under.
    struct TextBox {
        Setting setting;
        QLineEdit* edit;
        QString caption;
    };
    std::vector<TextBox> textBoxes() const;
    std::array<std::pair<Setting, QCheckBox*>, 2> tickBoxes() const;
    // The three colour check lists, each with its in-memory list: yellow, green, blue.
    std::array<std::pair<CheckListBox*, Setting>, 3> colourLists() const;
    void leaveOutUnstorableColourItems();
    // Shows the context's settings in the boxes and keeps them what the boxes show.
    void bindBoxes();

    AppContext& context_;
};
