#include "reports/Printing.h"

#include <QLineEdit>
#include <QSpinBox>

#include "app/SettingsTab.h"
#include "app/TForm1.h"
#include "orders/OrderTab.h"
#include "reports/Totals.h"

namespace {

// Live orders of the date and shift; the values are bound in this order.
const QString kShiftOrders = QStringLiteral("where FDATE = ? and TZAKAZ.FUD <> 1 and FSMENA = ?");

// The date of the loaded grid, which the papers name in their heading, and the shift box.
std::vector<Value> shiftParams(const TForm1& form) {
    return {form.state.LoadedDate.toString(QStringLiteral("yyyy-MM-dd")),
            form.orders->SpinEdit1->value()};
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
        report->setTitle(QStringLiteral("Накладная"));
    }
    // The summaries name the transport and shift that the order dataset's rows carry.
    frReport2.setFieldSources({&frDBDataSet1});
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

void Printing::SpeedButton3Click() {
    Datasets& db = form_.db;
    std::vector<Value> params = shiftParams(form_);
    params.push_back(db.SqlTRANSPORT.field(QStringLiteral("_ID")).value());
    const QString transportOrders =
        QStringLiteral("from TZAKAZ ") + kShiftOrders + QStringLiteral(" and FTRANSPORT = ?");
    db.SqlZAKAZ.query(QStringLiteral("select * %1 order by FMAGAZIND").arg(transportOrders),
                      params);
    db.SqLSVOD.query(totalsQuery(transportOrders, QStringLiteral("FTOVARD")), params);
    frReport2.loadFromFile(form_.settings->Edit8->text());
    frReport2.showPreview();
    frReport1.loadFromFile(form_.settings->Edit9->text());
    frReport1.showPreview();
}

void Printing::SpeedButton12Click() {
    const QString productOrders =
        QStringLiteral("from TZAKAZ join TNOMENKL on TNOMENKL._ID = TZAKAZ.FTOVAR ") +
        kShiftOrders + QStringLiteral(" and FKOLVO > 0");
    form_.db.SqLSVOD.query(totalsQuery(productOrders, QStringLiteral("FTOVARD, TNOMENKL.FINT"),
                                       QStringLiteral("FINT")),
                           shiftParams(form_));
    frReport2.loadFromFile(form_.settings->Edit11->text());
    frReport2.showPreview();
}
