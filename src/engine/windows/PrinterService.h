#pragma once

#include <QStringList>
#include <optional>

#include "engine/PrintJob.h"

class PreparedReport;
class QWidget;

// The message for a print with no printer installed.
QString noPrinterText();

// Printers of the system (Qt Print Support in the program; tests install a double).
class PrinterService {
  public:
    virtual ~PrinterService() = default;
    // Names of the installed printers; empty when there is none.
    virtual QStringList printers() = 0;
    // Asks the operator for the printer, the pages and the copies; nullopt when cancelled.
    virtual std::optional<PrintJob> askJob(QWidget* parent, int pageCount) = 0;
    // ReportError when the printer fails.
    virtual void print(const PreparedReport& report, const PrintJob& job) = 0;
};

PrinterService& printerService();
void setPrinterService(PrinterService* service);  // nullptr restores the system's printers
