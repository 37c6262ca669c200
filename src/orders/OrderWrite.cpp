/*
 * Handles the "Записать в БД" press. It asks the operator to confirm the route and transport,
 * checks that the lists have current rows, and writes the grid through OrderWriter behind a
 * progress window. Then it reports the result and reloads the lists. The checked staff are passed
 * only when staff accounting is on. Every failure ends in a message box.
 */
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSpinBox>

#include "context/AppContext.h"
#include "context/ProgramDir.h"
#include "data/Warn.h"
#include "orders/OrderTab.h"
#include "orders/OrderWriter.h"
#include "widgets/CheckListBox.h"
#include "widgets/Dialogs.h"
#include "widgets/TStringGrid.h"

namespace {

const QString kNotWritten =
    QStringLiteral("Не записано! Возможно не задан КТУ работника в справочнике штата");

// Returns item texts in list order. With none checked the list is empty, and no worker rows are
// written.
QStringList checkedItems(const CheckListBox& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        if (list.checked(i)) items << list.itemText(i);
    return items;
}

// Writes the grid with its progress shown; on failure tells why, and that nothing was written
// when the write had begun.
bool writeGrid(OrderWriter& writer, const TStringGrid& grid,
               const std::optional<QStringList>& staff) {
    try {
        const std::unique_ptr<Progress> progress =
            dialogs().progress(QStringLiteral("Запись заявок"), grid.rowCount() - 1);
        writer.write(grid, staff, [&](int done, int total) {
            progress->setValue(done, QStringLiteral("Строка %1 из %2").arg(done).arg(total));
        });
        return true;
    } catch (const OrderWriter::Failure& failure) {
        QString text = kNotWritten + u'\n' + failure.cause();
        if (failure.cancelled())
            text += QStringLiteral("\nЗапись отменена: в базе ничего не изменилось.");
        dialogs().message(text);
    }
    return false;
}

}  // namespace

void OrderTab::SpeedButton2Click() {
    try {
        // The date and shift the boxes show at the press, which need not be those of the load.
        const WorkingDay& day = context_.day;
        OrderWriter writer(context_.db, context_.state.ProgramDir + kLogFile, day.shownDate,
                           day.shift);
        // Declining returns before anything touches the database. The lists are checked only after
        // the operator confirms.
        if (!dialogs().question(writer.confirmationText(), QStringLiteral("Запись заявок"))) return;
        if (!writer.listsReady()) {
            dialogs().message(QStringLiteral("Заполните справочники!"));
            return;
        }
        const bool staffOn = context_.settings.staff;
        if (!writeGrid(writer, *StringGrid1,
                       staffOn ? std::optional(checkedItems(*CheckListBox1)) : std::nullopt))
            return;
        // The paper buttons are enabled only after a write that succeeded.
        for (QPushButton* b : {SpeedButton3, SpeedButton18, SpeedButton11}) b->setEnabled(true);
        dialogs().message(QStringLiteral("Записано."));
        // Reading logFailure collects the result of the log append begun by the write. A failed
        // log leaves the written orders in place and only adds this message.
        if (!writer.logFailure().isEmpty())
            dialogs().message(QStringLiteral("Заявки записаны в базу, но журнал %1 записать не "
                                             "удалось: %2")
                                  .arg(context_.state.ProgramDir + kLogFile, writer.logFailure()));
        // The prices list is reloaded only with ingredients on and the work list only with staff
        // on; the orders list is reloaded every time.
        writer.reloadLists(context_.settings.ingredient, staffOn);
    } catch (const std::exception& e) {
        // This is reached by errors from outside the write itself, such as building the writer or
        // reloading the lists. They get the generic "Не записано" message with no cause.
        warnFailure("order write failed", e);
        dialogs().message(kNotWritten);
    }
}
