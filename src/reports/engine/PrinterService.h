#pragma once

#include <QStringList>
#include <optional>
#include <vector>

class PreparedReport;
class QWidget;

// What to print: pages from 1 in the order given, each `copies` times before the next.
struct PrintJob {
    QString printer;         // empty: the default printer
    std::vector<int> pages;  // empty: every page
    int copies = 1;

    bool operator==(const PrintJob&) const = default;
};

// The page indexes (from 0) a job sends to the device; pages past the end are left out.
std::vector<int> pageSequence(const PrintJob& job, int pageCount);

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
