// The invoice batch window "Печать накладных": its controls, filling its list, numbering and
// printing the marked recipients' invoices, unmarking the printed ones.

#include "reports/InvoiceBatchWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <optional>

#include "context/AppContext.h"
#include "data/DatabaseDate.h"
#include "data/IdList.h"
#include "data/Transaction.h"
#include "data/Trim.h"
#include "data/Walk.h"
#include "reports/Names.h"
#include "reports/Printing.h"
#include "reports/Templates.h"
#include "reports/Totals.h"
#include "widgets/AccessibleNames.h"
#include "widgets/CheckListBox.h"
#include "widgets/Colours.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/EscapeKey.h"
#include "widgets/EventGuard.h"

Tf_print_n::Tf_print_n(AppContext& context) : QWidget(nullptr, Qt::Tool), context_(context) {
    setObjectName(QStringLiteral("f_print_n"));
    setWindowTitle(QStringLiteral("Печать накладных"));
    setFixedSize(472, 520);

    BitBtn2 = button(this, "BitBtn2", QStringLiteral("Убрать отметки"), 8, 8, 136, 28);
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    CheckBox1 = make<QCheckBox>(this, "CheckBox1", 152, 11, 144, 22);
    CheckBox1->setText(QStringLiteral("у распечатанных"));
    CheckBox1->setToolTip(QStringLiteral("Убрать отметки у распечатанных"));
    BitBtn3 = button(this, "BitBtn3", QStringLiteral("Отметить все"), 312, 8, 152, 28);
    BitBtn3->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));

    CheckListBox1 = make<CheckListBox>(this, "CheckListBox1", 8, 44, 296, 468);
    CheckListBox1->setToolTip(QStringLiteral("Отметить нужные для печати"));
    QPalette cream = CheckListBox1->palette();
    cream.setColor(QPalette::Base, clCream);
    CheckListBox1->setPalette(cream);
    QFont bold = CheckListBox1->font();
    bold.setBold(true);
    CheckListBox1->setFont(bold);

    SpeedButton11 = button(this, "SpeedButton11", QStringLiteral("Печать"), 312, 44, 152, 32);
    SpeedButton11->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    CheckBox2 = make<QCheckBox>(this, "CheckBox2", 316, 82, 148, 22);
    CheckBox2->setText(QStringLiteral("с просмотром"));

    RadioGroup1 = groupBox(this, "RadioGroup1", QString(), 312, 108, 152, 84);
    RadioGroup1Items = new QButtonGroup(RadioGroup1);
    const char* const forms[] = {"простая", "торг12"};
    for (int i = 0; i < 2; ++i) {
        auto* choice = make<QRadioButton>(RadioGroup1, i ? "RadioGroup1Torg12" : "RadioGroup1Plain",
                                          10, -2 + 26 * i, 132, 24);
        choice->setText(QString::fromUtf8(forms[i]));
        RadioGroup1Items->addButton(choice, i);
    }
    RadioGroup1Items->button(0)->setChecked(true);

    Label1 = label(this, QStringLiteral("Число копий"), 316, 200, "Label1");
    SpinEdit1 = make<QSpinBox>(this, "SpinEdit1", 316, 220, 64, 28);
    SpinEdit1->setRange(1, 5);
    SpinEdit1->setValue(2);

    BitBtn1 = button(this, "BitBtn1", QStringLiteral("Закрыть"), 312, 480, 152, 32);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    setAccessibleNames({{CheckListBox1, "Получатели накладных"}, {SpinEdit1, "Число копий"}});

    new EscapeKey(this, [this] { BitBtn1Click(); });
    on(SpeedButton11, &QPushButton::clicked, this, [this] { SpeedButton11Click(); });
    on(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    on(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    on(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

void Tf_print_n::BitBtn1Click() { hide(); }

void Tf_print_n::BitBtn3Click() {
    for (int i = 0; i < CheckListBox1->count(); ++i) CheckListBox1->setChecked(i, true);
}

namespace {

// The date of the loaded grid and what the order tab shows when a batch action runs.
struct BatchInputs {
    QString date;  // as stored, yyyy-MM-dd
    int shift = 0;
    Value transport;
    std::optional<std::vector<Value>> route;  // the route's client ids, when filtered by route
};

BatchInputs readInputs(AppContext& context) {
    const WorkingDay& day = context.day;
    return {databaseDate(day.loadedDate), day.shift, WorkingDay::transport(context.db),
            day.route(context.db)};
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
    Datasets& db = context_.db;
    if (!context_.edits.allowReread({&db.Sqlmagazin})) return;
    const BatchInputs in = readInputs(context_);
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

    move(context_.window.pos());
    show();
    raise();
}

void Tf_print_n::SpeedButton11Click() {
    if (!context_.edits.allowReread({&context_.db.Sqlmagazin})) return;
    BatchRunning running(SpeedButton11, &context_.tabs());
    Datasets& db = context_.db;
    const ControlsDisabled quiet(db.all());
    context_.state.InvoiceNumber = 0;
    const BatchInputs in = readInputs(context_);
    queryRecipients(db.Sqlmagazin, in, "FINT");
    // Every marked item is looked up before anything prints, so that the notice names all
    // that are missing, whether the batch stops or not.
    QStringList notFound;
    std::vector<std::pair<QString, Value>> marked;  // item and recipient id
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        if (!CheckListBox1->checked(i)) continue;
        const QString item = CheckListBox1->itemText(i);
        if (locateName(db.Sqlmagazin, QStringLiteral("FDESCR"), item))
            marked.emplace_back(item, db.Sqlmagazin.field(QStringLiteral("_ID")).value());
        else
            notFound << QStringLiteral("«%1»").arg(item);
    }
    // False when a failure stopped the batch at a recipient.
    const auto printMarked = [&] {
        for (const auto& [item, recipient] : marked) {
            try {
                printInvoice(recipientParams(recipient, in));
            } catch (const std::exception& e) {
                // Its lines were read with the number the failure took back.
                db.SqlZAKAZ.close();
                dialogs().error(
                    QStringLiteral("Печать накладных остановлена на получателе «%1»:\n%2")
                        .arg(item, QString::fromUtf8(e.what())));
                return false;
            }
        }
        return true;
    };
    const bool finished = printMarked();
    if (!notFound.isEmpty())
        dialogs().message(
            QStringLiteral("Не найдены среди получателей, накладные не напечатаны: %1")
                .arg(notFound.join(QStringLiteral(", "))));
    if (!finished) return;
    context_.window.activateWindow();
    hide();
}

// Numbers one recipient's orders and prints its invoice unless it has no positive quantity. The
// number is stored only together with the invoice: a failure on the way leaves the rows as they
// were.
void Tf_print_n::printInvoice(const std::vector<Value>& params) {
    Datasets& db = context_.db;
    Transaction numbering(db.Sqlexe);
    // The first key, whatever index the database walks: a reprint keeps the number.
    db.SqlZAKAZ.query(QStringLiteral("select * from TZAKAZ ") + kRecipientOrders +
                          QStringLiteral(" order by _ID"),
                      params);
    db.SqlZAKAZ.first();
    context_.state.InvoiceNumber =
        db.SqlZAKAZ.recordCount() ? int(db.SqlZAKAZ.field(QStringLiteral("_ID")).asInteger()) : 0;
    std::vector<Value> update{QString::number(context_.state.InvoiceNumber)};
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
        db.SqLSVOD.field(QStringLiteral("sumkol")).asText() == u"0") {
        numbering.commit();
        return;
    }

    Report& report = context_.printing().frReport1;
    context_.printing().loadPaper(report, RadioGroup1Items->checkedId() == 1 ? kTorg12 : kInvoice,
                                  context_.state.InvoiceNumber);
    if (CheckBox2->isChecked())
        report.showPreview();
    else
        report.print(PrintJob{QString(), {}, SpinEdit1->value()});
    numbering.commit();
    report.clear();
}

void Tf_print_n::BitBtn2Click() {
    Dataset& orders = context_.db.SqlZAKAZ;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        if (CheckBox1->isChecked() && !printed(orders, CheckListBox1->itemText(i))) continue;
        CheckListBox1->setChecked(i, false);
    }
}
