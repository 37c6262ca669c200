// The report component's actions that open windows or reach the printers.

#include "engine/Report.h"
#include "engine/ReportError.h"
#include "engine/windows/DesignerWindow.h"
#include "engine/windows/PreviewWindow.h"
#include "engine/windows/PrinterService.h"
#include "widgets/Dialogs.h"

void Report::showPreview() {
    // The report is prepared before the window is built, and the window takes the prepared result.
    PreviewWindow window(prepare());
    dialogs().preview(window);
}

void Report::design(const QStringList& variables) {
    DesignDocument document;
    // The designer works on its own document loaded from template_ and path_. When the window
    // returns, both take the document's saved template and path.
    document.reset(template_, path_);
    DesignerWindow window(document, *this, variables);
    dialogs().preview(window);
    template_ = document.savedTemplate();
    path_ = document.path();
}

void Report::print(const PrintJob& job) {
    // Preparation runs before the printer check, so a preparation error is raised even with no
    // printer installed. With an empty printer list, a ReportError carrying noPrinterText is
    // thrown instead of printing.
    PreparedReport prepared = prepare();
    if (printerService().printers().isEmpty()) throw ReportError(noPrinterText());
    printerService().print(prepared, job);
}
