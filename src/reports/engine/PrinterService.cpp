/*
 * Prints a prepared report through Qt Print Support. askJob runs the print dialog and records the
 * printer, page range and copy count in a PrintJob. print looks up that printer, or the default
 * one, and hands the report the list of page indexes that pageSequence builds. One file-scope
 * QtPrinters object is the fallback service. setPrinterService swaps in another service, and
 * printerService returns whichever is current.
 */
#include "reports/engine/PrinterService.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "reports/engine/PreparedReport.h"
#include "reports/engine/ReportError.h"

// Example: pages {3, 1, 9}, copies 2, pageCount 5 drops page 9 and gives {2, 2, 0, 0}. Repeated
// pages stay repeated, and copies of 0 or less give an empty sequence.
std::vector<int> pageSequence(const PrintJob& job, int pageCount) {
    std::vector<int> pages;
    if (job.pages.empty())
        for (int p = 1; p <= pageCount; ++p) pages.push_back(p);
    else
        pages = job.pages;
    std::vector<int> sequence;
    for (int p : pages)
        if (p >= 1 && p <= pageCount)
            for (int c = 0; c < job.copies; ++c) sequence.push_back(p - 1);
    return sequence;
}

QString noPrinterText() {
    return QStringLiteral(
        "Принтер не установлен. Документ не напечатан; его можно сохранить в PDF из окна "
        "просмотра.");
}

namespace {

class QtPrinters final : public PrinterService {
  public:
    QStringList printers() override { return QPrinterInfo::availablePrinterNames(); }

    std::optional<PrintJob> askJob(QWidget* parent, int pageCount) override {
        QPrinter printer;
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("Печать"));
        // The operator can only choose pages from 1 to pageCount.
        dialog.setMinMax(1, pageCount);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange);
        dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        PrintJob job;
        job.printer = printer.printerName();
        // qMax keeps the copy count at 1 or more, whatever the printer reports.
        job.copies = qMax(1, printer.copyCount());
        // Only an explicit page range fills pages; any other choice leaves it empty, which means
        // every page.
        if (printer.printRange() == QPrinter::PageRange)
            for (int p = printer.fromPage(); p <= printer.toPage(); ++p) job.pages.push_back(p);
        return job;
    }

    void print(const PreparedReport& report, const PrintJob& job) override {
        const QPrinterInfo info = job.printer.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                        : QPrinterInfo::printerInfo(job.printer);
        // Both a missing default printer and an unknown printer name end here as ReportError.
        if (info.isNull()) throw ReportError(noPrinterText());
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setFullPage(true);
        printer.setCopyCount(1);  // copies are sent page by page
        printer.setDocName(report.title());
        report.render(printer, pageSequence(job, report.pageCount()));
    }
};

QtPrinters qtPrinters;
// current is never null, because setPrinterService maps nullptr back to qtPrinters.
PrinterService* current = &qtPrinters;

}  // namespace

PrinterService& printerService() { return *current; }

void setPrinterService(PrinterService* service) { current = service ? service : &qtPrinters; }
