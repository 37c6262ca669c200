#include "reports/Printing.h"

#include <QLineEdit>
#include <QSpinBox>

#include "app/SettingsTab.h"
#include "app/TForm1.h"
#include "orders/OrderTab.h"
#include "reports/Templates.h"
#include "reports/Totals.h"

namespace {

// Live orders of the date and shift; the values are bound in this order.
const QString kShiftOrders = QStringLiteral("where FDATE = ? and TZAKAZ.FUD <> 1 and FSMENA = ?");

// The date of the loaded grid as stored, which the papers name in their heading.
QString loadedDate(const TForm1& form) {
    return form.state.LoadedDate.toString(QStringLiteral("yyyy-MM-dd"));
}

// The loaded grid's date and the shift box.
std::vector<Value> shiftParams(const TForm1& form) {
    return {loadedDate(form), form.orders->SpinEdit1->value()};
}

}  // namespace

Printing::Printing(TForm1& form)
    : frDBDataSet1(form.db.SqlZAKAZ, {QStringLiteral("FCENA"), QStringLiteral("FSUM")}),
      frDBDataSet2(form.db.SqLSVOD),  // its money, sumcen, comes in kopecks from the query
      form_(form) {
    const auto callback = [this](const QString& name, Value& value) {
        frReport1GetValue(name, value);
    };
    for (auto [report, source] :
         {std::pair{&frReport1, &frDBDataSet1}, {&frReport2, &frDBDataSet2}}) {
        report->setDataSource(source);
        report->setVariableCallback(callback);
    }
}

QStringList Printing::variables() {
    return {QStringLiteral("ccs"), QStringLiteral("nakl"), QStringLiteral("FirmName"),
            QStringLiteral("FirmAdr"), QStringLiteral("fdatezak")};
}

void Printing::frReport1GetValue(const QString& name, Value& value) const {
    if (name == QLatin1String("ccs"))
        value = form_.db.SqlZAKAZ.recordCount();
    else if (name == QLatin1String("nakl"))
        value = form_.state.InvoiceNumber;
    else if (name == QLatin1String("FirmName"))
        value = form_.settings->Edit6->text();
    else if (name == QLatin1String("FirmAdr"))
        value = form_.settings->Edit7->text();
    else if (name == QLatin1String("fdatezak"))
        value = form_.state.DateZak;
}

void Printing::loadPaper(Report& report, size_t paper, int invoiceNumber) const {
    report.loadFromFile(form_.settings->templateEdits()[paper]->text());
    QString title = QString::fromUtf8(kTemplates[paper].caption);
    if (invoiceNumber) title += QStringLiteral(" № %1").arg(invoiceNumber);
    if (const QString date = loadedDate(form_); !date.isEmpty()) title += QLatin1Char(' ') + date;
    report.setTitle(title);
}

void Printing::SpeedButton3Click() {
    Datasets& db = form_.db;
    std::vector<Value> params = shiftParams(form_);
    params.push_back(db.SqlTRANSPORT.field(QStringLiteral("_ID")).value());
    const QString transportOrders =
        QStringLiteral("from TZAKAZ ") + kShiftOrders + QStringLiteral(" and FTRANSPORT = ?");
    db.SqlZAKAZ.query(QStringLiteral("select * %1 order by FMAGAZIND").arg(transportOrders),
                      params);
    db.SqLSVOD.query(totalsQuery(transportOrders, QStringLiteral("FTOVARD")), params);
    loadPaper(frReport2, kTransportSummary);
    frReport2.showPreview();
    loadPaper(frReport1, kRouteSheet);
    frReport1.showPreview();
}

void Printing::SpeedButton12Click() {
    const QString productOrders =
        QStringLiteral("from TZAKAZ join TNOMENKL on TNOMENKL._ID = TZAKAZ.FTOVAR ") +
        kShiftOrders + QStringLiteral(" and FKOLVO > 0");
    form_.db.SqLSVOD.query(totalsQuery(productOrders, QStringLiteral("FTOVARD, TNOMENKL.FINT"),
                                       QStringLiteral("FINT")),
                           shiftParams(form_));
    loadPaper(frReport2, kShiftSummary);
    frReport2.showPreview();
}
