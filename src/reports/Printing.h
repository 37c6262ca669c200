#pragma once

#include "engine/Report.h"
#include "reports/DatasetSource.h"

class AppContext;

// The main window's report components: frReport1 prints from the order dataset SqlZAKAZ (route
// sheet, invoices), frReport2 from the totals dataset SqLSVOD (transport and shift summaries);
// one value callback answers the report variables of both. Also the two summaries of the
// order tab.
class Printing {
  public:
    explicit Printing(AppContext& context);
    Printing(const Printing&) = delete;
    Printing& operator=(const Printing&) = delete;

    // The report variables: "ccs", "nakl", "FirmName", "FirmAdr" and "fdatezak".
    static QStringList variables();
    // Answers the variables, names compared exactly.
    void frReport1GetValue(const QString& name, Value& value) const;

    // Loads a paper's template (kTemplates order) from its path box on the settings tab and
    // titles the report with the paper's own name (its heading), the invoice number when one is
    // given and the loaded grid's date: "Маршрутный лист 2026-12-10", "Накладная № 57 2026-12-10".
    // The preview's window and the files it saves are named so.
    void loadPaper(Report& report, size_t paper, int invoiceNumber = 0) const;

    void SpeedButton3Click();   // "Лист": transport summary, then route sheet
    void SpeedButton12Click();  // "Итого за смену": shift summary

    DatasetSource frDBDataSet1;
    DatasetSource frDBDataSet2;
    Report frReport1;
    Report frReport2;

  private:
    AppContext& context_;
};
