#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <utility>
#include <vector>

#include "context/Settings.h"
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
// write the context's settings as they change.
class SettingsTab : public QObject, public Tab {
    Q_OBJECT
  public:
    SettingsTab(AppContext& context, QWidget* page);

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
    // Every text of the operator's that the save stores, with the caption it is typed under.
    std::vector<std::pair<QString, QString>> typedTexts() const;
    // What the save stores from the boxes, the main window and the options, in file order.
    std::vector<Settings::Entry> typedEntries() const;
    // The three colour check lists, each with its in-memory list: yellow, green, blue.
    std::array<std::pair<CheckListBox*, QString*>, 3> colourLists() const;
    void leaveOutUnstorableColourItems();
    // Keeps the context's settings what the boxes show.
    void shareBoxes();

    AppContext& context_;
};
