/*
 * Adds user-checkable items. Index-based accessors accept any index: out of range, the text is
 * empty, the state is Unchecked, and setChecked does nothing.
 */
#include "widgets/CheckListBox.h"

void CheckListBox::addCheckItem(const QString& text, bool checked) {
    // Passing this makes the list the owner of the item.
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QString CheckListBox::itemText(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

Qt::CheckState CheckListBox::checkState(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->checkState() : Qt::Unchecked;
}

void CheckListBox::setChecked(int index, bool on) {
    if (QListWidgetItem* it = item(index)) it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void CheckListBox::uncheckAll() {
    for (int i = 0; i < count(); ++i) item(i)->setCheckState(Qt::Unchecked);
}
