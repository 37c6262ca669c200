/*
 * Supplies the printing behind the preview through a replaceable PrinterService. A Qt
 * implementation is current by default, printerService() returns whichever is current, and
 * setPrinterService() replaces it, or restores the Qt one when given null. askJob() turns a print
 * dialog into a PrintJob, and print() sends a prepared report to the named or default printer.
 */
#include "engine/windows/PrinterService.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "engine/PreparedReport.h"
#include "engine/ReportError.h"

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
        dialog.setMinMax(1, pageCount);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange);
        dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        PrintJob job;
        job.printer = printer.printerName();
        // Copies are at least one. Pages are listed only when the operator chose a range;
        // otherwise the list stays empty.
        job.copies = qMax(1, printer.copyCount());
        if (printer.printRange() == QPrinter::PageRange)
            for (int p = printer.fromPage(); p <= printer.toPage(); ++p) job.pages.push_back(p);
        return job;
    }

    void print(const PreparedReport& report, const PrintJob& job) override {
        const QPrinterInfo info = job.printer.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                        : QPrinterInfo::printerInfo(job.printer);
        // A name that matches no printer, or the lack of a default printer, fails with the same
        // text the preview shows.
        if (info.isNull()) throw ReportError(noPrinterText());
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setFullPage(true);
        printer.setCopyCount(1);  // copies are sent page by page
        printer.setDocName(report.title());
        report.render(printer, pageSequence(job, report.pageCount()));
    }
};

QtPrinters qtPrinters;
PrinterService* current = &qtPrinters;

}  // namespace

PrinterService& printerService() { return *current; }

// The service is not owned here, so it must stay alive while it is current.
void setPrinterService(PrinterService* service) { current = service ? service : &qtPrinters; }
