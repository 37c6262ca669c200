/*
 * Sets up the two report components and fills their datasets for the order tab's two summaries.
 * The constructor binds frReport1 to the order dataset and frReport2 to the totals dataset, and
 * gives both one variable callback that reads the order count, invoice number, firm settings and
 * loaded date from the context. Each summary command first queries its datasets with the date and
 * shift values, then loads and titles a paper, then opens its preview, so the preview shows the
 * rows just read.
 */
#include "reports/Printing.h"

#include "context/AppContext.h"
#include "data/DatabaseDate.h"
#include "reports/Templates.h"
#include "reports/Totals.h"
#include "widgets/Controls.h"

namespace {

// Live orders of the date and shift; the values are bound in this order.
const QString kShiftOrders = QStringLiteral("where FDATE = ? and TZAKAZ.FUD <> 1 and FSMENA = ?");

// The date of the loaded grid, which the papers name in their heading, and the shift box.
std::vector<Value> shiftParams(const WorkingDay& day) {
    // The loaded date comes first and the shift second, matching the two placeholders of
    // kShiftOrders.
    return {databaseDate(day.loadedDate), day.shift};
}

}  // namespace

Printing::Printing(AppContext& context)
    : frDBDataSet1(context.db.SqlZAKAZ, {QStringLiteral("FCENA"), QStringLiteral("FSUM")}),
      frDBDataSet2(context.db.SqLSVOD),  // its money, sumcen, comes in kopecks from the query
      context_(context) {
    const auto callback = [this](const QString& name, Value& value) {
        frReport1GetValue(name, value);
    };
    for (auto [report, source] :
         {std::pair{&frReport1, &frDBDataSet1}, {&frReport2, &frDBDataSet2}}) {
        report->setDataSource(source);
        report->setVariableCallback(callback);
    }
    // The summaries name the transport and shift that the order dataset's rows carry.
    frReport2.setFieldSources({&frDBDataSet1});
}

QStringList Printing::variables() {
    return {QStringLiteral("ccs"), QStringLiteral("nakl"), QStringLiteral("FirmName"),
            QStringLiteral("FirmAdr"), QStringLiteral("fdatezak")};
}

void Printing::frReport1GetValue(const QString& name, Value& value) const {
    // A name outside the five leaves value as the report passed it.
    if (name == QLatin1String("ccs"))
        value = context_.db.SqlZAKAZ.recordCount();
    else if (name == QLatin1String("nakl"))
        value = context_.state.InvoiceNumber;
    else if (name == QLatin1String("FirmName"))
        value = context_.settings.firmName;
    else if (name == QLatin1String("FirmAdr"))
        value = context_.settings.firmAddress;
    else if (name == QLatin1String("fdatezak"))
        value = dateBoxText(context_.day.loadedDate);
}

void Printing::loadPaper(Report& report, size_t paper, int invoiceNumber) const {
    report.loadFromFile(context_.settings.templates[paper]);
    QString title = QString::fromUtf8(kTemplates[paper].title);
    // Zero, the default, means no invoice, so no "№" part is added.
    if (invoiceNumber) title += QStringLiteral(" № %1").arg(invoiceNumber);
    // When the date's text is empty, the title ends at the name or the number.
    if (const QString date = databaseDate(context_.day.loadedDate); !date.isEmpty())
        title += QLatin1Char(' ') + date;
    report.setTitle(title);
}

void Printing::SpeedButton3Click() {
    Datasets& db = context_.db;
    std::vector<Value> params = shiftParams(context_.day);
    // The transport binds to the third placeholder, after the date and shift of kShiftOrders.
    params.push_back(WorkingDay::transport(db));
    const QString transportOrders =
        QStringLiteral("from TZAKAZ ") + kShiftOrders + QStringLiteral(" and FTRANSPORT = ?");
    db.SqlZAKAZ.query(QStringLiteral("select * %1 order by FMAGAZIND").arg(transportOrders),
                      params);
    // The totals read the same orders with the same values as the route sheet, so the two papers
    // agree.
    db.SqLSVOD.query(totalsQuery(transportOrders, QStringLiteral("FTOVARD")), params);
    // The transport summary's preview opens before the route sheet's.
    loadPaper(frReport2, kTransportSummary);
    frReport2.showPreview();
    loadPaper(frReport1, kRouteSheet);
    frReport1.showPreview();
}

void Printing::SpeedButton12Click() {
    const QString productOrders =
        QStringLiteral("from TZAKAZ join TNOMENKL on TNOMENKL._ID = TZAKAZ.FTOVAR ") +
        kShiftOrders + QStringLiteral(" and FKOLVO > 0");
    context_.db.SqLSVOD.query(totalsQuery(productOrders, QStringLiteral("FTOVARD, TNOMENKL.FINT"),
                                          QStringLiteral("FINT")),
                              shiftParams(context_.day));
    loadPaper(frReport2, kShiftSummary);
    frReport2.showPreview();
}
