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

    void SpeedButton3Click();   // "Лист": transport summary, then route sheet
    void SpeedButton12Click();  // "Итого за смену": shift summary

    DatasetSource frDBDataSet1;
    DatasetSource frDBDataSet2;
    Report frReport1;
    Report frReport2;

  private:
    AppContext& context_;
};
