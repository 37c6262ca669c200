#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>

#include "engine/PreparedReport.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;

// One page of a prepared report at a scale, with a found text marked.
class PageView : public QWidget {
    Q_OBJECT
  public:
    explicit PageView(QWidget* parent = nullptr) : QWidget(parent) {}
    void show(const PreparedReport* report, int page, double pixelsPerMm,
              const PlacedObject* highlight);
    QSize sizeHint() const override;
    static constexpr int kMargin = 12;  // pixels of grey around the page

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const PreparedReport* report_ = nullptr;
    int page_ = 0;
    double scale_ = 1;  // pixels per millimetre
    const PlacedObject* highlight_ = nullptr;
};

// The modal preview of a prepared report: zoom, page navigation, print, save and load of the
// prepared pages, save as PDF, find text, help. Every control takes the focus by Tab. PgUp/PgDn
// turn pages, Home/End go to the first and last, Ctrl+P prints, Ctrl+S saves the pages, Ctrl++
// and Ctrl+- zoom in and out, Ctrl+F finds, Esc closes.
// A file is saved under the report's title unless the operator names it otherwise.
class PreviewWindow : public QDialog {
    Q_OBJECT
  public:
    explicit PreviewWindow(PreparedReport report, QWidget* parent = nullptr);

    const PreparedReport& report() const { return report_; }
    int currentPage() const { return page_; }  // from 0
    double pixelsPerMm() const { return scale_; }
    const PlacedObject* found() const { return found_; }

    void goToPage(int page);
    void findNext();
    void print();
    void saveReport();
    void loadReport();
    void savePdf();
    void showHelp();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void saveAs(const QString& caption, const QString& filter, const QString& suffix,
                const std::function<void(const QString&)>& write);
    void applyZoom();
    void zoomStep(int direction);
    void refresh();

    PreparedReport report_;
    int page_ = 0;
    double scale_ = 1;
    const PlacedObject* found_ = nullptr;

    QComboBox* zoom_;
    QSpinBox* pageBox_;
    QLabel* pageCount_;
    QLineEdit* findText_;
    QScrollArea* area_;
    PageView* view_;
};
