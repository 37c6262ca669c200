#pragma once

#include <QPalette>
#include <QString>

#include "widgets/Bounds.h"
#include "widgets/DBGrid.h"

class QDate;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

// A control with its name, at its design place in its parent.
template <typename W>
W* make(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    setBounds(w, left, top, width, height);
    return w;
}

// A caption sized to its text, named when a name is given.
QLabel* label(QWidget* parent, const QString& text, int left, int top, const char* name = nullptr);
QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top,
                    int width, int height);
QGroupBox* groupBox(QWidget* parent, const char* name, const QString& caption, int left, int top,
                    int width, int height);
// The text a date box shows for the date; empty for no date.
QString dateBoxText(const QDate& date);
// A date box in the form dd.MM.yyyy with a calendar, set to today.
QDateEdit* dateEdit(QWidget* parent, const char* name, int left, int top, int width, int height);
// A data grid on a dataset with the columns given.
DBGrid* dbGrid(QWidget* parent, const char* name, Dataset& dataset, std::vector<GridColumn> columns,
               int left, int top, int width, int height);
GridColumn column(const char* field, const char* title, int width = 64);
// A column whose numbers show in the format given.
GridColumn column(const char* field, const char* title, NumberFormat format, int width = 64);
// Gives a control's palette role a colour and fills its background with it.
void setBackground(QWidget* w, QPalette::ColorRole role, const QColor& color);
// A page of a tab control.
QWidget* addTab(QTabWidget* tabs, const char* name, const QString& caption);
void setTabVisible(QTabWidget* tabs, QWidget* page, bool visible);
