#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSpinBox>

#include "app/ProgramDir.h"
#include "app/SettingsTab.h"
#include "app/TForm1.h"
#include "orders/OrderTab.h"
#include "orders/OrderWriter.h"
#include "widgets/CheckListBox.h"
#include "widgets/Dialogs.h"

namespace {

QStringList checkedItems(const CheckListBox& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        if (list.checked(i)) items << list.itemText(i);
    return items;
}

}  // namespace

void OrderTab::SpeedButton2Click() {
    try {
        OrderWriter writer(form_.db, form_.state.ProgramDir + kLogFile, DateEdit3->date(),
                           SpinEdit1->value());
        if (!dialogs().question(writer.confirmationText(), QStringLiteral("Запись заявок"))) return;
        if (!writer.listsReady()) {
            dialogs().message(QStringLiteral("Заполните справочники!"));
            return;
        }
        const bool staffOn = form_.settings->chbx_personal->isChecked();
        writer.write(*StringGrid1,
                     staffOn ? std::optional(checkedItems(*CheckListBox1)) : std::nullopt);
        for (QPushButton* b : {SpeedButton3, SpeedButton18, SpeedButton11}) b->setEnabled(true);
        dialogs().message(QStringLiteral("Записано."));
        writer.reloadLists(form_.settings->chbx_ingredient->isChecked(), staffOn);
    } catch (const std::exception&) {
        dialogs().message(
            QStringLiteral("Не записано! Возможно не задан КТУ работника в справочнике штата"));
    }
}
