/*
 * Shows a prepared report one page at a time in a scroll area, driven by a toolbar, shortcuts and
 * the scroll area's resizes. PreviewWindow owns the report and the view state: the current page,
 * pixels per millimetre and the found item. After each change it calls refresh(), which clamps the
 * page, syncs the page box and label and passes through applyZoom() to PageView::show(). PageView
 * holds only a pointer to that report, so it draws whatever report_ holds at paint time. Printing
 * goes through printerService() and files through dialogs(); errors from both arrive as
 * ReportError and are shown as messages.
 */
#include "engine/windows/PreviewWindow.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>

#include "engine/ReportError.h"
#include "engine/windows/PrinterService.h"
#include "widgets/Dialogs.h"

namespace {

// Zoom box item data: these negative codes pick a fitted mode, while positive values are
// percentages, which is how applyZoom() and zoomStep() tell them apart.
constexpr int kFitWidth = -1;
constexpr int kWholePage = -2;

const QString kReportFilter = QStringLiteral("Подготовленный отчёт (*.krp)");

QToolButton* toolButton(QWidget* parent, QBoxLayout* row, const char* name, const QString& text,
                        const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(tip);
    b->setAccessibleName(tip);        // the text may be a sign ("|<", "?")
    b->setFocusPolicy(Qt::TabFocus);  // reached by Tab, pressed by Space; a click leaves the focus
    row->addWidget(b);
    return b;
}

}  // namespace

void PageView::show(const PreparedReport* report, int page, double pixelsPerMm,
                    const PlacedObject* highlight) {
    report_ = report;
    page_ = page;
    scale_ = pixelsPerMm;
    highlight_ = highlight;
    // The view sits inside a scroll area, so resizing it to the new size hint is what updates the
    // scroll range when the page or scale changes.
    resize(sizeHint());
    update();
}

// The page size in millimetres times the scale, plus kMargin on each side: an A4 page, 210 × 297
// mm, at 4 px/mm gives 864 × 1212 pixels. The size is empty while no report is set.
QSize PageView::sizeHint() const {
    if (!report_) return {};
    const QSizeF mm = report_->pageSize();
    return QSize(qRound(mm.width() * scale_) + 2 * kMargin,
                 qRound(mm.height() * scale_) + 2 * kMargin);
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    if (!report_ || report_->pageCount() == 0) return;
    const QSizeF mm = report_->pageSize();
    painter.fillRect(QRectF(kMargin, kMargin, mm.width() * scale_, mm.height() * scale_),
                     Qt::white);
    painter.translate(kMargin, kMargin);
    // The origin is moved to the page's corner so the grey margin stays outside it, and the scale
    // is passed as pixels per inch, at 25.4 millimetres to the inch.
    scaleToHundredthsOfMm(painter, scale_ * 25.4, scale_ * 25.4);
    report_->drawPage(painter, page_, highlight_);
}

PreviewWindow::PreviewWindow(PreparedReport report, QWidget* parent)
    : QDialog(parent), report_(std::move(report)) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(report_.title().isEmpty() ? QStringLiteral("Предварительный просмотр")
                                             : report_.title());
    resize(900, 700);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);

    zoom_ = new QComboBox(this);
    zoom_->setObjectName(QStringLiteral("zoom"));
    zoom_->setAccessibleName(QStringLiteral("Масштаб"));
    zoom_->setFocusPolicy(Qt::TabFocus);
    zoom_->addItem(QStringLiteral("По ширине"), kFitWidth);
    zoom_->addItem(QStringLiteral("Страница целиком"), kWholePage);
    // The box is read out by its current item, so the items say what they set.
    for (int percent : {50, 75, 100, 150, 200})
        zoom_->addItem(QStringLiteral("Масштаб %1%").arg(percent), percent);
    bar->addWidget(zoom_);
    // Every change of the box recomputes the scale, including the changes zoomStep() makes by
    // setting the index.
    connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { applyZoom(); });

    connect(
        toolButton(this, bar, "firstPage", QStringLiteral("|<"), QStringLiteral("Первая страница")),
        &QToolButton::clicked, this, [this] { goToPage(0); });
    connect(toolButton(this, bar, "prevPage", QStringLiteral("<"),
                       QStringLiteral("Предыдущая страница (PgUp)")),
            &QToolButton::clicked, this, [this] { goToPage(page_ - 1); });
    pageBox_ = new QSpinBox(this);
    pageBox_->setObjectName(QStringLiteral("pageBox"));
    pageBox_->setAccessibleName(QStringLiteral("Номер страницы"));
    bar->addWidget(pageBox_);
    pageCount_ = new QLabel(this);
    pageCount_->setObjectName(QStringLiteral("pageCount"));
    bar->addWidget(pageCount_);
    // The box counts from 1 and page_ from 0. refresh() sets the box with its signals blocked, so
    // this connection does not loop back.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) { goToPage(page - 1); });
    connect(toolButton(this, bar, "nextPage", QStringLiteral(">"),
                       QStringLiteral("Следующая страница (PgDn)")),
            &QToolButton::clicked, this, [this] { goToPage(page_ + 1); });
    connect(toolButton(this, bar, "lastPage", QStringLiteral(">|"),
                       QStringLiteral("Последняя страница")),
            &QToolButton::clicked, this, [this] { goToPage(report_.pageCount() - 1); });

    connect(
        toolButton(this, bar, "print", QStringLiteral("Печать"), QStringLiteral("Печать (Ctrl+P)")),
        &QToolButton::clicked, this, &PreviewWindow::print);
    connect(toolButton(this, bar, "open", QStringLiteral("Открыть"),
                       QStringLiteral("Открыть сохранённый отчёт")),
            &QToolButton::clicked, this, &PreviewWindow::loadReport);
    connect(toolButton(this, bar, "save", QStringLiteral("Сохранить"),
                       QStringLiteral("Сохранить отчёт (Ctrl+S)")),
            &QToolButton::clicked, this, &PreviewWindow::saveReport);
    connect(toolButton(this, bar, "pdf", QStringLiteral("PDF"), QStringLiteral("Сохранить в PDF")),
            &QToolButton::clicked, this, &PreviewWindow::savePdf);

    findText_ = new QLineEdit(this);
    findText_->setObjectName(QStringLiteral("findText"));
    findText_->setAccessibleName(QStringLiteral("Текст для поиска"));
    findText_->setPlaceholderText(QStringLiteral("Найти (Ctrl+F)"));
    findText_->setMaxLength(200);
    bar->addWidget(findText_);
    connect(findText_, &QLineEdit::returnPressed, this, &PreviewWindow::findNext);
    connect(
        toolButton(this, bar, "findNext", QStringLiteral("Найти"), QStringLiteral("Найти далее")),
        &QToolButton::clicked, this, &PreviewWindow::findNext);
    bar->addStretch();
    connect(toolButton(this, bar, "help", QStringLiteral("?"), QStringLiteral("Справка")),
            &QToolButton::clicked, this, &PreviewWindow::showHelp);
    connect(
        toolButton(this, bar, "close", QStringLiteral("Закрыть"), QStringLiteral("Закрыть (Esc)")),
        &QToolButton::clicked, this, &QDialog::reject);

    area_ = new QScrollArea(this);
    area_->setObjectName(QStringLiteral("pageArea"));
    area_->setAccessibleName(QStringLiteral("Страница отчёта"));
    area_->setAlignment(Qt::AlignHCenter);
    area_->setBackgroundRole(QPalette::Dark);
    view_ = new PageView;
    view_->setObjectName(QStringLiteral("pageView"));
    area_->setWidget(view_);
    // Watching the viewport's resizes lets the fitted zoom modes follow the window size.
    area_->viewport()->installEventFilter(this);
    layout->addWidget(area_);
    area_->setFocus();

    // In the page and find boxes Home and End move the text cursor, as in any text box.
    const std::pair<QKeySequence, std::function<void()>> keys[] = {
        {QKeySequence(Qt::Key_PageDown), [this] { goToPage(page_ + 1); }},
        {QKeySequence(Qt::Key_PageUp), [this] { goToPage(page_ - 1); }},
        {QKeySequence(Qt::Key_Home), [this] { goToPage(0); }},
        {QKeySequence(Qt::Key_End), [this] { goToPage(report_.pageCount() - 1); }},
        {QKeySequence::Print, [this] { print(); }},
        {QKeySequence::Save, [this] { saveReport(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { zoomStep(1); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { zoomStep(1); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { zoomStep(-1); }},
        {QKeySequence::Find,
         [this] {
             findText_->setFocus();
             findText_->selectAll();
         }},
    };
    // Both Ctrl+plus and Ctrl+= zoom in; the second covers layouts where plus needs Shift.
    for (const auto& [key, action] : keys) new QShortcut(key, this, action);

    refresh();
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_->viewport() && event->type() == QEvent::Resize) applyZoom();
    return QDialog::eventFilter(watched, event);
}

// Fit width divides the room left inside the margins by the page width: 800 pixels for a 210 mm
// page gives about 3.81 px/mm. Whole page takes the smaller of the width and height ratios, so
// both fit. A percentage becomes pixels per millimetre through the logical DPI: 100% at 96 DPI is
// 96 / 25.4 ≈ 3.78.
void PreviewWindow::applyZoom() {
    const QSizeF mm = report_.pageSize();
    const QSize room =
        area_->viewport()->size() - QSize(2 * PageView::kMargin, 2 * PageView::kMargin);
    const int mode = zoom_->currentData().toInt();
    if (mode == kFitWidth)
        scale_ = room.width() / mm.width();
    else if (mode == kWholePage)
        scale_ = qMin(room.width() / mm.width(), room.height() / mm.height());
    else
        scale_ = mode / 100.0 * logicalDpiX() / 25.4;
    // A viewport smaller than its two margins would give a zero or negative scale; the floor keeps
    // the page drawable.
    scale_ = qMax(scale_, 0.2);
    view_->show(&report_, page_, scale_, found_);
}

// The next larger (direction 1) or smaller (-1) of the percentages in the zoom box than the
// present scale; none: the scale stays.
void PreviewWindow::zoomStep(int direction) {
    // The current scale as a percentage, so it can be compared with the items even while a fitted
    // mode is current.
    const double percent = scale_ * 25.4 / logicalDpiX() * 100;
    int chosen = -1;
    for (int i = 0; i < zoom_->count(); ++i) {
        const int p = zoom_->itemData(i).toInt();
        if (p <= 0) continue;
        // The half-percent slack keeps the scale already shown from being picked again through
        // rounding. At 96 DPI a fitted 3.81 px/mm is about 100.8%, so stepping up needs more than
        // 101.3 and picks 150, and stepping down needs less than 100.3 and picks 75.
        const bool further = direction > 0 ? p > percent + 0.5 : p < percent - 0.5;
        const bool nearer = chosen < 0 || (direction > 0 ? p < zoom_->itemData(chosen).toInt()
                                                         : p > zoom_->itemData(chosen).toInt());
        if (further && nearer) chosen = i;
    }
    if (chosen >= 0) zoom_->setCurrentIndex(chosen);
}

void PreviewWindow::refresh() {
    const int count = report_.pageCount();
    // Keeps page_ valid after the page count changes; with no pages it stays 0 and the box range
    // becomes 0 to 0.
    page_ = qBound(0, page_, qMax(0, count - 1));
    {
        // Blocked so that setting the value does not come back through valueChanged into
        // goToPage().
        const QSignalBlocker block(pageBox_);
        pageBox_->setRange(count ? 1 : 0, count);
        pageBox_->setValue(page_ + 1);
    }
    pageCount_->setText(QStringLiteral("из %1").arg(count));
    applyZoom();
}

void PreviewWindow::goToPage(int page) {
    // Requests out of range are ignored, so PgDn on the last page or PgUp on the first does
    // nothing.
    if (page < 0 || page >= report_.pageCount() || page == page_) return;
    page_ = page;
    // The highlight points into the items of the page being left; clearing it keeps found_, when
    // set, always on page_.
    found_ = nullptr;
    refresh();
    area_->verticalScrollBar()->setValue(0);
}

void PreviewWindow::findNext() {
    const QString needle = findText_->text().trimmed();
    const int pages = report_.pageCount();
    if (needle.isEmpty() || pages == 0) return;
    // From the item after the last one found, over every page and round to the start.
    int page = page_;
    size_t start = 0;
    // found_ lies on page_ and points into its items vector, so the pointer difference gives its
    // index, and the search resumes just after it.
    if (found_) start = size_t(found_ - report_.pages()[size_t(page_)].items.data()) + 1;
    // The pages + 1 passes revisit the starting page from its first item, which catches matches
    // before the last one found. With 3 pages, starting on page 1 after item 5, the passes are
    // page 1 from item 6, then page 2, page 0, and page 1 from item 0.
    for (int step = 0; step <= pages; ++step, start = 0, page = (page + 1) % pages) {
        const auto& items = report_.pages()[size_t(page)].items;
        for (size_t i = start; i < items.size(); ++i) {
            if (!items[i].text.contains(needle, Qt::CaseInsensitive)) continue;
            page_ = page;
            found_ = &items[i];
            // The view takes the new page and size before the scroll, so the target point exists.
            refresh();
            const QRectF r = report_.itemRect(*found_);
            // The item's centre is in millimetres; times the scale plus the margin gives its pixel
            // position in the view.
            area_->ensureVisible(int(r.center().x() * scale_) + PageView::kMargin,
                                 int(r.center().y() * scale_) + PageView::kMargin);
            return;
        }
    }
    found_ = nullptr;
    refresh();
    dialogs().message(QStringLiteral("Текст «%1» не найден").arg(needle));
}

void PreviewWindow::print() {
    if (printerService().printers().isEmpty()) {
        dialogs().message(noPrinterText());
        return;
    }
    const auto job = printerService().askJob(this, report_.pageCount());
    if (!job) return;
    try {
        printerService().print(report_, *job);
    } catch (const ReportError& e) {
        dialogs().message(e.text());
    }
}

void PreviewWindow::saveReport() {
    saveAs(QStringLiteral("Сохранить отчёт"), kReportFilter, QStringLiteral(".krp"),
           [this](const QString& name) { report_.save(name); });
}

void PreviewWindow::savePdf() {
    saveAs(QStringLiteral("Сохранить в PDF"), QStringLiteral("Документ PDF (*.pdf)"),
           QStringLiteral(".pdf"), [this](const QString& name) { report_.writePdf(name); });
}

void PreviewWindow::saveAs(const QString& caption, const QString& filter, const QString& suffix,
                           const std::function<void(const QString&)>& write) {
    const QString title = report_.title().trimmed();
    // The suggested name is the title with the suffix, or empty when the title is blank.
    QString name = dialogs().saveFile(caption, title.isEmpty() ? title : title + suffix, filter);
    if (name.isEmpty()) return;
    // The suffix is compared without case, so "Итоги.KRP" is kept while "Итоги" becomes
    // "Итоги.krp".
    if (!name.endsWith(suffix, Qt::CaseInsensitive)) name += suffix;
    try {
        write(name);
    } catch (const ReportError& e) {
        dialogs().message(e.text());
    }
}

void PreviewWindow::loadReport() {
    const QString name = dialogs().openFile(QStringLiteral("Открыть отчёт"), {}, kReportFilter);
    if (name.isEmpty()) return;
    try {
        // The report is replaced only when loading succeeds; on an error the window keeps the
        // report it had.
        report_ = PreparedReport::load(name);
    } catch (const ReportError& e) {
        dialogs().message(e.text());
        return;
    }
    // The page and the found pointer referred to the old pages, so both are reset before
    // redrawing.
    page_ = 0;
    found_ = nullptr;
    refresh();
}

void PreviewWindow::showHelp() {
    dialogs().message(
        QStringLiteral("Просмотр отчёта\n\n"
                       "PgUp, PgDn — предыдущая и следующая страница\n"
                       "Home, End — первая и последняя страница\n"
                       "Масштаб — по ширине, страница целиком или в процентах;\n"
                       "Ctrl+плюс, Ctrl+минус — крупнее и мельче\n"
                       "Печать (Ctrl+P) — выбор принтера, страниц и числа копий\n"
                       "Сохранить (Ctrl+S), Открыть — подготовленный отчёт в файле (*.krp)\n"
                       "PDF — сохранить отчёт в PDF\n"
                       "Ctrl+F — найти текст, Enter — найти далее\n"
                       "Tab — к кнопкам, пробел — нажать кнопку\n"
                       "Esc — закрыть"));
}
