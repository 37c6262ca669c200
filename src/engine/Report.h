#pragma once

#include <QString>

#include "engine/BandDataSource.h"
#include "engine/PreparedReport.h"
#include "engine/PrintJob.h"
#include "engine/Template.h"

// A report component: a template, the data source of its master band and the callback that
// answers its variables. Preparing lays the bands out on pages (page breaks, headers and
// footers on every page, groups, summary, bands that stretch to their texts), knowing the page
// count before any text is made.
class Report {
  public:
    // Reads the template afresh, replacing the one held; ReportError naming the file.
    void loadFromFile(const QString& path);
    void setTemplate(Template t);
    const Template& reportTemplate() const { return template_; }
    void clear();

    void setDataSource(BandDataSource* source) { source_ = source; }
    BandDataSource* dataSource() const { return source_; }
    // Sources besides the master band's whose fields a template may name; such a field reads
    // the source's first row (nothing while it has none).
    void setFieldSources(std::vector<BandDataSource*> sources) {
        fieldSources_ = std::move(sources);
    }
    void setVariableCallback(VariableCallback callback) { callback_ = std::move(callback); }
    void setTitle(const QString& title) { title_ = title; }
    const QString& title() const { return title_; }

    // ReportError for a field the data source lacks, a value that is not a number, or a report
    // beyond ReportBounds, named with the template's file.
    PreparedReport prepare();
    // The three actions below open windows: they are defined with the engine's windows.

    // Prepares and shows the pages in the modal preview through the dialogs service.
    void showPreview();
    // Opens the designer on the template held, modally through the dialogs service; `variables`
    // are the names the value callback answers. Afterwards the report holds the file the
    // designer ended on and the template as that file holds it, without unsaved edits.
    void design(const QStringList& variables);
    // Prepares and prints through the printer service; ReportError with no printer installed.
    void print(const PrintJob& job);

  private:
    Template template_;
    QString path_;  // of the template file, for messages
    BandDataSource* source_ = nullptr;
    std::vector<BandDataSource*> fieldSources_;
    VariableCallback callback_;
    QString title_;
};
