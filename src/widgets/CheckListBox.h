/*
 * A list widget with check-item helpers by index; checked is true only for Qt::Checked, so a
 * partly checked item counts as unchecked.
 */
#pragma once

#include <QListWidget>

// A list of items with check boxes.
class CheckListBox : public QListWidget {
    Q_OBJECT
  public:
    using QListWidget::QListWidget;
    void addCheckItem(const QString& text, bool checked = false);
    QString itemText(int index) const;
    Qt::CheckState checkState(int index) const;
    bool checked(int index) const { return checkState(index) == Qt::Checked; }
    void setChecked(int index, bool on);
    void uncheckAll();
};
