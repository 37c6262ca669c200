// The invoice batch: filling the batch window's list, numbering and printing the marked
// recipients' invoices, unmarking the printed ones.

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <optional>

#include "app/SettingsTab.h"
#include "app/TForm1.h"
#include "data/IdList.h"
#include "data/Trim.h"
#include "data/Walk.h"
#include "orders/OrderTab.h"
#include "reports/Printing.h"
#include "reports/Tf_print_n.h"
#include "reports/Totals.h"
#include "widgets/CheckListBox.h"
#include "widgets/Dialogs.h"

namespace {

// What the order tab shows when a batch action runs.
struct BatchInputs {
    QString date;  // as stored, yyyy-MM-dd
    int shift = 0;
    Value transport;
    std::optional<std::vector<Value>> route;  // the route's client ids, when filtered by route
};

BatchInputs readInputs(TForm1& form) {
    const OrderTab& tab = *form.orders;
    BatchInputs in{tab.DateEdit3->date().toString(QStringLiteral("yyyy-MM-dd")),
                   tab.SpinEdit1->value(),
                   form.db.SqlTRANSPORT.field(QStringLiteral("_ID")).value(), std::nullopt};
    if (tab.Chbx_marshrut->isChecked())
        in.route = parseIdList(form.db.Sqlmarshrut.field(QStringLiteral("FCLIENTS")).asText(),
                               form.db.Sqlmagazin.name());
    return in;
}

// The live recipients, or only the route's in the given order.
void queryRecipients(Dataset& recipients, const BatchInputs& in, const char* routeOrder) {
    if (!in.route) {
        recipients.query(QStringLiteral("select * from TMAGAZIN  where FUD<>1 order by FINT"));
        return;
    }
    recipients.query(
        QStringLiteral("select * from TMAGAZIN where FUD<>1 and _ID in (%1) order by %2")
            .arg(parameterMarks(in.route->size()), QLatin1String(routeOrder)),
        *in.route);
}

// A stored name that is the item's name: trimmed, letter case ignored.
bool isNamed(const QString& stored, const QString& item) {
    return trimText(stored).compare(trimText(item), Qt::CaseInsensitive) == 0;
}

// Makes the first row of `name` in the field current; false when there is none.
bool locateName(Dataset& ds, const QString& field, const QString& name) {
    const int column = ds.fieldIndex(field);
    for (int row = 0; row < ds.recordCount(); ++row)
        if (isNamed(valueText(ds.value(row, column)), name)) {
            ds.moveTo(row);
            return true;
        }
    return false;
}

// The item's recipient has rows among the orders and every one of them carries a number.
bool printed(const Dataset& orders, const QString& item) {
    const int name = orders.fieldIndex(QStringLiteral("FMAGAZIND"));
    const int number = orders.fieldIndex(QStringLiteral("FNAKL"));
    bool found = false;
    for (int row = 0; row < orders.recordCount(); ++row) {
        if (!isNamed(valueText(orders.value(row, name)), item)) continue;
        if (trimText(valueText(orders.value(row, number))) == u"0") return false;
        found = true;
    }
    return found;
}

// The conditions on one recipient's orders of the date, shift and transport, and their values.
const QString kRecipientOrders = QStringLiteral(
    "where FMAGAZIN = ? and FDATE = ? and FUD <> 1 and FSMENA = ? and FTRANSPORT = ?");

std::vector<Value> recipientParams(const Value& recipient, const BatchInputs& in) {
    return {recipient, in.date, in.shift, in.transport};
}

// Disables "Печать" and the main window's tabs (every action that gives the order, totals or
// recipients datasets a query) while a batch runs and lets window events run.
class BatchRunning {
  public:
    BatchRunning(QWidget* print, QWidget* tabs) : print_(print), tabs_(tabs) {
        print_->setEnabled(false);
        tabs_->setEnabled(false);
    }
    ~BatchRunning() {
        print_->setEnabled(true);
        tabs_->setEnabled(true);
    }
    BatchRunning(const BatchRunning&) = delete;
    BatchRunning& operator=(const BatchRunning&) = delete;

  private:
    QWidget* print_;
    QWidget* tabs_;
};

}  // namespace

void Tf_print_n::open() {
    Datasets& db = form_.db;
    const BatchInputs in = readInputs(form_);
    std::vector<Value> params{in.date, in.shift, in.transport};
    QString sql = QStringLiteral(
        "select TZAKAZ.* from TZAKAZ join TMAGAZIN on TMAGAZIN._ID = TZAKAZ.FMAGAZIN "
        "where TZAKAZ.FDATE = ? and TZAKAZ.FUD <> 1 and TZAKAZ.FSMENA = ? and "
        "TZAKAZ.FTRANSPORT = ?");
    if (in.route) {
        sql += QStringLiteral(" and TMAGAZIN._ID in (%1)").arg(parameterMarks(in.route->size()));
        params.insert(params.end(), in.route->begin(), in.route->end());
    }
    db.SqlZAKAZ.query(sql + QStringLiteral(" order by TMAGAZIN.FINT"), params);

    CheckListBox1->clear();
    queryRecipients(db.Sqlmagazin, in, "FDESCR");
    const Field name = db.Sqlmagazin.field(QStringLiteral("FDESCR"));
    walk(db.Sqlmagazin, [&] { CheckListBox1->addCheckItem(trimText(name.asText()), true); });

    move(form_.pos());
    show();
    raise();
}

void Tf_print_n::SpeedButton11Click() {
    BatchRunning running(SpeedButton11, form_.PageControl1);
    Datasets& db = form_.db;
    const ControlsDisabled quiet(db.all());
    form_.state.InvoiceNumber = 0;
    const BatchInputs in = readInputs(form_);
    queryRecipients(db.Sqlmagazin, in, "FINT");
    QStringList notFound;
    const int count = CheckListBox1->count();
    for (int i = 0; i < count; ++i) {
        if (!CheckListBox1->checked(i)) continue;
        const QString item = CheckListBox1->itemText(i);
        if (!locateName(db.Sqlmagazin, QStringLiteral("FDESCR"), item)) {
            notFound << QStringLiteral("«%1»").arg(item);
            continue;
        }
        try {
            printInvoice(recipientParams(db.Sqlmagazin.field(QStringLiteral("_ID")).value(), in));
        } catch (const std::exception& e) {
            dialogs().error(QStringLiteral("Печать накладных остановлена на получателе «%1»:\n%2")
                                .arg(item, QString::fromUtf8(e.what())));
            return;
        }
    }
    if (!notFound.isEmpty())
        dialogs().message(
            QStringLiteral("Не найдены среди получателей, накладные не напечатаны: %1")
                .arg(notFound.join(QStringLiteral(", "))));
    form_.activateWindow();
    hide();
}

// Numbers one recipient's orders and prints its invoice unless it has no positive quantity.
void Tf_print_n::printInvoice(const std::vector<Value>& params) {
    Datasets& db = form_.db;
    // The first key, whatever index the database walks: a reprint keeps the number.
    db.SqlZAKAZ.query(QStringLiteral("select * from TZAKAZ ") + kRecipientOrders +
                          QStringLiteral(" order by _ID"),
                      params);
    db.SqlZAKAZ.first();
    form_.state.InvoiceNumber =
        db.SqlZAKAZ.recordCount() ? int(db.SqlZAKAZ.field(QStringLiteral("_ID")).asInteger()) : 0;
    std::vector<Value> update{QString::number(form_.state.InvoiceNumber)};
    update.insert(update.end(), params.begin(), params.end());
    db.Sqlexe.execSql(QStringLiteral("update TZAKAZ set FNAKL = ? ") + kRecipientOrders, update);
    QCoreApplication::processEvents();

    db.SqlZAKAZ.query(QStringLiteral("select * from TZAKAZ ") + kRecipientOrders +
                          QStringLiteral(" and FKOLVO <> 0"),
                      params);
    db.SqLSVOD.query(
        totalsQuery(QStringLiteral("from TZAKAZ where FMAGAZIN = ? and FDATE = ? and FUD = 0 and "
                                   "FSMENA = ? and FTRANSPORT = ? and FKOLVO > 0"),
                    QStringLiteral("FTOVARD")),
        params);
    db.SqLSVOD.first();
    if (db.SqLSVOD.recordCount() == 0 ||
        db.SqLSVOD.field(QStringLiteral("sumkol")).asText() == u"0")
        return;

    Report& report = form_.printing->frReport1;
    const SettingsTab& s = *form_.settings;
    report.loadFromFile((RadioGroup1Items->checkedId() == 1 ? s.Edit12 : s.Edit10)->text());
    if (CheckBox2->isChecked())
        report.showPreview();
    else
        report.print(PrintJob{QString(), {}, SpinEdit1->value()});
    report.clear();
}

void Tf_print_n::BitBtn2Click() {
    Dataset& orders = form_.db.SqlZAKAZ;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        if (CheckBox1->isChecked() && !printed(orders, CheckListBox1->itemText(i))) continue;
        CheckListBox1->setChecked(i, false);
    }
}
