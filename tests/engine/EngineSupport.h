#pragma once

#include <gtest/gtest.h>

#include <QRectF>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <optional>
#include <vector>

#include "engine/BandDataSource.h"
#include "engine/PreparedReport.h"
#include "engine/ReportError.h"
#include "engine/Template.h"
#include "engine/windows/PrinterService.h"
#include "support/Files.h"

// Rows in memory under a source name, for the master band.
class TableSource final : public BandDataSource {
  public:
    TableSource(QString name, QStringList fields, std::vector<std::vector<Value>> rows)
        : name_(std::move(name)), fields_(std::move(fields)), rows_(std::move(rows)) {}
    QString name() const override { return name_; }
    QStringList fieldNames() const override { return fields_; }
    int rowCount() const override { return int(rows_.size()); }
    void goToRow(int row) override { row_ = row; }
    int fieldIndex(const QString& field) const override { return int(fields_.indexOf(field)); }
    Value value(int column) const override { return rows_.at(size_t(row_)).at(size_t(column)); }

  private:
    QString name_;
    QStringList fields_;
    std::vector<std::vector<Value>> rows_;
    int row_ = 0;
};

// A template from XML text; the test fails when it does not read.
Template templateOf(const QString& xml);

// The text of the ReportError that the call raises, or "(no error)".
template <typename F>
QString reportErrorOf(F&& call) {
    try {
        call();
    } catch (const ReportError& e) {
        return e.text();
    }
    return QStringLiteral("(no error)");
}

// The text of a PDF by pdftotext in layout mode; pages are separated by form feeds.
QString pdfText(const QString& pdf);
QStringList pdfPages(const QString& pdf);

// The words of a PDF with their boxes in points, by pdftotext -bbox.
struct PdfWord {
    QString text;
    QRectF box;
    int page = 0;  // from 0
};
std::vector<PdfWord> pdfWords(const QString& pdf);

// A prepared report written to a PDF in a temporary folder; returns the path.
QString writePdf(const PreparedReport& report, const QTemporaryDir& dir,
                 const QString& name = QStringLiteral("report.pdf"));

// The printer double: every print goes to a PDF file of its own (print1.pdf, print2.pdf, ...),
// print dialogs are answered from a queue, anything unexpected fails the test.
class PdfPrinters final : public PrinterService {
  public:
    PdfPrinters() { setPrinterService(this); }
    ~PdfPrinters() override { setPrinterService(nullptr); }

    QStringList printers() override { return installed; }
    std::optional<PrintJob> askJob(QWidget*, int pageCount) override;
    void print(const PreparedReport& report, const PrintJob& job) override;

    QStringList installed{QStringLiteral("PDF")};
    std::deque<std::optional<PrintJob>> answers;  // for askJob
    std::vector<PrintJob> jobs;
    QStringList files;  // one PDF per print
    std::vector<int> askedPageCounts;

  private:
    QTemporaryDir dir_;
};
