/*
 * The report designer dialog around a DesignDocument: menus and two toolbars on top, the
 * DesignView page inside a scroll area, and a side column with the property panel above a list of
 * fields and variables. Commands are made by `command`, which also registers each action on the
 * window so its shortcut works wherever the focus is; document edits run inside tryEdit. Open,
 * save, save as, page setup, preview and close first call finishTextEdit and stop when the
 * in-place edit is refused. Which actions are enabled follows the document's change and selection
 * signals, the current band and the clipboard, all through updateActions, which also refreshes the
 * title.
 */
#include "engine/windows/DesignerWindow.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "engine/windows/DesignView.h"
#include "engine/windows/PageSetupDialog.h"
#include "engine/windows/PropertyPanel.h"
#include "widgets/Dialogs.h"
#include "widgets/EventGuard.h"

namespace {

const QString kFilter = QStringLiteral("Шаблон печати (*.lrf)");

// The order here is the order of the actions in the "add band" menu; its aboutToShow handler
// reaches them by the same index, so the menu must hold only these actions, in this order.
constexpr BandKind kBandKinds[] = {
    BandKind::ReportTitle,  BandKind::PageHeader,    BandKind::ColumnHeader,
    BandKind::MasterData,   BandKind::GroupHeader,   BandKind::GroupFooter,
    BandKind::ColumnFooter, BandKind::ReportSummary, BandKind::PageFooter};

// Makes a named, tool-tipped choice box that never takes focus and puts it on the bar; the caller
// fills in the items.
QComboBox* toolCombo(QToolBar* bar, const char* name, const QString& tip) {
    auto* box = new QComboBox(bar);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(tip);
    box->setFocusPolicy(Qt::NoFocus);  // the keys stay with the design page
    bar->addWidget(box);
    return box;
}

}  // namespace

DesignerWindow::DesignerWindow(DesignDocument& document, const Report& report,
                               const QStringList& variables, QWidget* parent)
    : QDialog(parent), document_(document), report_(report) {
    setObjectName(QStringLiteral("DesignerWindow"));
    setSizeGripEnabled(true);
    resize(1150, 760);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* menus = new QMenuBar(this);
    layout->setMenuBar(menus);

    // The view and panel are created before the menus and toolbars, because buildToolBar calls
    // view_ directly (zoom, grid, snap) and the command lambdas use both.
    view_ = new DesignView(document_, this);
    view_->setObjectName(QStringLiteral("designView"));
    view_->setAccessibleName(QStringLiteral("Страница шаблона"));
    panel_ = new PropertyPanel(document_, this);
    panel_->setObjectName(QStringLiteral("propertyPanel"));

    // The menus come before the toolbar, since buildToolBar finds the menu actions by their object
    // names.
    buildFileMenu();
    buildEditMenu();
    buildObjectMenu();
    buildAlignMenu();
    buildBandMenu();
    buildToolBar();
    // Only the window's direct child toolbars are taken, so bars inside child widgets are not
    // moved into this layout.
    for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        layout->addWidget(bar);

    auto* split = new QSplitter(this);
    auto* area = new QScrollArea(split);
    area->setObjectName(QStringLiteral("designArea"));
    area->setAccessibleName(QStringLiteral("Прокрутка страницы шаблона"));
    area->setBackgroundRole(QPalette::Dark);
    area->setWidget(view_);
    split->addWidget(area);
    auto* side = new QWidget(split);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->addWidget(panel_);
    sideLayout->addWidget(buildFieldList(variables), 1);
    split->addWidget(side);
    split->setStretchFactor(0, 1);
    layout->addWidget(split, 1);

    // Any change to the document or its selection can change which commands apply.
    connect(&document_, &DesignDocument::changed, this, &DesignerWindow::updateActions);
    connect(&document_, &DesignDocument::selectionChanged, this, &DesignerWindow::updateActions);
    connect(&document_, &DesignDocument::pathChanged, this, &DesignerWindow::updateTitle);
    // The title's " *" follows the undo stack's clean state, so undoing back to the saved state
    // removes it.
    connect(&document_.undoStack(), &QUndoStack::cleanChanged, this, &DesignerWindow::updateTitle);
    // The property panel shows the band last clicked, and "remove band" depends on there being
    // one.
    connect(view_, &DesignView::currentBandChanged, this, [this](int band) {
        panel_->setBand(band);
        updateActions();
    });
    // Paste depends on what the clipboard holds, which another program can change at any time.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            &DesignerWindow::updateActions);

    updateTitle();
    updateActions();
    view_->setFocus();
}

// Creates an action owned by the window, puts it in the menu and runs `run` on triggering; the
// action is returned so the caller can keep it for enabling or give it an icon.
QAction* DesignerWindow::command(QMenu* menu, const char* name, const QString& text,
                                 const std::function<void()>& run, const QKeySequence& key) {
    auto* a = new QAction(text, this);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(key);
    menu->addAction(a);
    addAction(a);  // the shortcut works wherever the focus is in the window
    on(a, &QAction::triggered, this, run);
    return a;
}

void DesignerWindow::buildFileMenu() {
    // findChild gets the one menu bar made in the constructor.
    QMenu* m = findChild<QMenuBar*>()->addMenu(QStringLiteral("&Файл"));
    command(
        m, "actionOpen", QStringLiteral("Открыть…"), [this] { openTemplate(); }, QKeySequence::Open)
        ->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    command(
        m, "actionSave", QStringLiteral("Сохранить"), [this] { save(); }, QKeySequence::Save)
        ->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    command(
        m, "actionSaveAs", QStringLiteral("Сохранить как…"), [this] { saveAs(); },
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    m->addSeparator();
    command(m, "actionPageSetup", QStringLiteral("Параметры страницы…"), [this] { pageSetup(); });
    command(
        m, "actionPreview", QStringLiteral("Просмотр"), [this] { preview(); },
        QKeySequence(Qt::CTRL | Qt::Key_P));
    m->addSeparator();
    command(m, "actionClose", QStringLiteral("Закрыть"), [this] { reject(); });
}

void DesignerWindow::buildEditMenu() {
    QMenu* m = findChild<QMenuBar*>()->addMenu(QStringLiteral("&Правка"));
    // Actions made by QUndoStack enable themselves and update their text as the stack changes, so
    // updateActions does not handle them.
    QAction* undo = document_.undoStack().createUndoAction(this, QStringLiteral("Отменить"));
    undo->setObjectName(QStringLiteral("actionUndo"));
    undo->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = document_.undoStack().createRedoAction(this, QStringLiteral("Повторить"));
    redo->setObjectName(QStringLiteral("actionRedo"));
    redo->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    // Redo answers to both Ctrl+Y and Ctrl+Shift+Z.
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // Added to the window as well, for the same reason as in command.
    for (QAction* a : {undo, redo}) {
        m->addAction(a);
        addAction(a);
    }
    m->addSeparator();
    cut_ = command(
        m, "actionCut", QStringLiteral("Вырезать"), [this] { cut(); }, QKeySequence::Cut);
    copy_ = command(
        m, "actionCopy", QStringLiteral("Копировать"), [this] { copy(); }, QKeySequence::Copy);
    paste_ = command(
        m, "actionPaste", QStringLiteral("Вставить"), [this] { paste(); }, QKeySequence::Paste);
    delete_ = command(
        m, "actionDelete", QStringLiteral("Удалить"),
        [this] { tryEdit([this] { document_.removeSelection(); }); }, QKeySequence(Qt::Key_Delete));
}

void DesignerWindow::buildObjectMenu() {
    QMenu* m = findChild<QMenuBar*>()->addMenu(QStringLiteral("&Объекты"));
    const std::tuple<const char*, QString, ObjectKind> kinds[] = {
        {"actionText", QStringLiteral("Текст"), ObjectKind::Text},
        {"actionLine", QStringLiteral("Линия"), ObjectKind::Line},
        {"actionRect", QStringLiteral("Прямоугольник"), ObjectKind::Rect}};
    // `kind = kind` copies the structured binding into the lambda, since C++17 lambdas cannot
    // capture a structured binding directly.
    for (const auto& [name, text, kind] : kinds)
        inserts_.push_back(
            command(m, name, text, [this, kind = kind] { view_->startInsert(kind); }));
}

void DesignerWindow::buildAlignMenu() {
    QMenu* m = findChild<QMenuBar*>()->addMenu(QStringLiteral("&Выравнивание"));
    const std::tuple<const char*, QString, AlignEdge> edges[] = {
        {"alignLeft", QStringLiteral("По левому краю"), AlignEdge::Left},
        {"alignHCenter", QStringLiteral("По центру"), AlignEdge::HCenter},
        {"alignRight", QStringLiteral("По правому краю"), AlignEdge::Right},
        {"alignTop", QStringLiteral("По верхнему краю"), AlignEdge::Top},
        {"alignVCenter", QStringLiteral("По середине"), AlignEdge::VCenter},
        {"alignBottom", QStringLiteral("По нижнему краю"), AlignEdge::Bottom}};
    for (const auto& [name, text, edge] : edges) {
        // The separator divides the three horizontal alignments from the three vertical ones.
        if (edge == AlignEdge::Top) m->addSeparator();
        align_.push_back(command(m, name, text, [this, edge = edge] {
            tryEdit([&] { document_.alignSelection(edge); });
        }));
    }
    m->addSeparator();
    const std::tuple<const char*, QString, SizePart> sizes[] = {
        {"sameWidth", QStringLiteral("Одинаковая ширина"), SizePart::Width},
        {"sameHeight", QStringLiteral("Одинаковая высота"), SizePart::Height},
        {"sameSize", QStringLiteral("Одинаковый размер"), SizePart::Both}};
    for (const auto& [name, text, part] : sizes)
        align_.push_back(command(
            m, name, text, [this, part = part] { tryEdit([&] { document_.sameSize(part); }); }));
}

void DesignerWindow::buildBandMenu() {
    QMenu* m = findChild<QMenuBar*>()->addMenu(QStringLiteral("П&олосы"));
    addBand_ = m->addMenu(QStringLiteral("Добавить полосу"));
    addBand_->setObjectName(QStringLiteral("addBandMenu"));
    for (BandKind kind : kBandKinds) {
        QAction* a = addBand_->addAction(bandCaption(kind));
        // The object name carries the enum's numeric value, so each band kind has its own name.
        a->setObjectName(QStringLiteral("addBand%1").arg(int(kind)));
        on(a, &QAction::triggered, this, [this, kind] { addBand(kind); });
    }
    // A kind that occurs once cannot be added twice.
    connect(addBand_, &QMenu::aboutToShow, this, [this] {
        const auto& bands = document_.reportTemplate().bands;
        for (int i = 0; i < int(std::size(kBandKinds)); ++i) {
            const BandKind kind = kBandKinds[i];
            const bool present = std::any_of(bands.begin(), bands.end(),
                                             [kind](const Band& b) { return b.kind == kind; });
            // Group headers and footers can be added any number of times; any other kind is
            // disabled once a band of it exists, e.g. a second page header cannot be added.
            addBand_->actions()[i]->setEnabled(isGroupBand(kind) || !present);
        }
    });
    removeBand_ =
        command(m, "actionRemoveBand", QStringLiteral("Удалить полосу"), [this] { removeBand(); });
}

void DesignerWindow::buildToolBar() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);  // actions without an icon show their text
    // An empty name stands for a separator; each other name must match an action made in the menus
    // above.
    for (const char* name : {"actionOpen", "actionSave", "actionPreview", "", "actionUndo",
                             "actionRedo", "", "actionCut", "actionCopy", "actionPaste",
                             "actionDelete", "", "actionText", "actionLine", "actionRect"}) {
        if (*name)
            bar->addAction(findChild<QAction*>(QLatin1String(name)));
        else
            bar->addSeparator();
    }

    // The view's row: zoom, grid and snap. A choice box is read out by its current item, so
    // each item says what it sets.
    bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("viewBar"));
    zoom_ = toolCombo(bar, "zoom", QStringLiteral("Масштаб"));
    zoom_->setAccessibleName(QStringLiteral("Масштаб"));
    // Each item's data is the percent, which applyZoom turns into pixels per mm.
    for (int percent : {50, 75, 100, 150, 200, 300})
        zoom_->addItem(QStringLiteral("Масштаб %1%").arg(percent), percent);
    zoom_->setCurrentIndex(zoom_->findData(100));
    const auto applyZoom = [this] {
        // Percent to pixels per mm at the screen's DPI: 100% at 96 dpi gives 1.0 × 96 / 25.4 ≈
        // 3.78. The scroll area does not size the view itself, so the view is resized to its new
        // hint.
        view_->setZoom(zoom_->currentData().toInt() / 100.0 * logicalDpiX() / 25.4);
        view_->resize(view_->sizeHint());
    };
    connect(zoom_, &QComboBox::currentIndexChanged, this, applyZoom);
    // Applied once here so the page opens at 100% rather than at the view's own starting zoom.
    applyZoom();

    grid_ = toolCombo(bar, "gridStep", QStringLiteral("Шаг сетки"));
    grid_->setAccessibleName(QStringLiteral("Шаг сетки"));
    for (double step : {0.5, 1.0, 2.0, 5.0})
        grid_->addItem(QStringLiteral("Сетка %1 мм").arg(QLocale().toString(step)), step);
    // findData gives -1 when the view's step is not among the items; the first item is then
    // chosen.
    grid_->setCurrentIndex(std::max(0, grid_->findData(view_->gridStep())));
    connect(grid_, &QComboBox::currentIndexChanged, this,
            [this] { view_->setGridStep(grid_->currentData().toDouble()); });
    // Setting the current index above emits no change through this connection, so the view is
    // given the chosen step directly so box and view agree.
    view_->setGridStep(grid_->currentData().toDouble());

    snap_ = bar->addAction(QStringLiteral("Привязка к сетке"));
    snap_->setObjectName(QStringLiteral("actionSnap"));
    snap_->setCheckable(true);
    snap_->setChecked(view_->snap());
    connect(snap_, &QAction::toggled, view_, &DesignView::setSnap);
}

QWidget* DesignerWindow::buildFieldList(const QStringList& variables) {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Поля и переменные"), box));
    fields_ = new QListWidget(box);
    fields_->setObjectName(QStringLiteral("fieldList"));
    fields_->setAccessibleName(QStringLiteral("Поля и переменные"));
    fields_->setFocusPolicy(Qt::NoFocus);  // an open text editor keeps its cursor
    // A data-source field is written as [source."field"], e.g. source SqlZAKAZ and field FKOLVO
    // give [SqlZAKAZ."FKOLVO"]; a variable is written as [name].
    if (const BandDataSource* source = report_.dataSource())
        for (const QString& field : source->fieldNames())
            fields_->addItem(QStringLiteral("[%1.\"%2\"]").arg(source->name(), field));
    for (const QString& name : variables) fields_->addItem(QStringLiteral("[%1]").arg(name));
    layout->addWidget(fields_, 1);
    auto* insert = new QToolButton(box);
    insert->setObjectName(QStringLiteral("insertField"));
    insert->setText(QStringLiteral("Вставить"));
    insert->setAccessibleName(QStringLiteral("Вставить поле или переменную"));
    insert->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(insert);
    // Does nothing when no item is current; the text goes into the open editor or becomes a new
    // text object, as DesignView::insertExpression decides.
    const auto insertCurrent = [this] {
        if (const QListWidgetItem* item = fields_->currentItem())
            tryEdit([&] { view_->insertExpression(item->text()); });
    };
    on(fields_, &QListWidget::itemDoubleClicked, this, insertCurrent);
    on(insert, &QToolButton::clicked, this, insertCurrent);
    return box;
}

// Used in the title and the save question; an unsaved template has no path.
QString DesignerWindow::fileLabel() const {
    return document_.path().isEmpty() ? QStringLiteral("новый шаблон")
                                      : QFileInfo(document_.path()).fileName();
}

// The folder of the current file for the file dialogs, empty when the template has never been
// saved.
QString DesignerWindow::fileDir() const {
    return document_.path().isEmpty() ? QString() : QFileInfo(document_.path()).absolutePath();
}

// The title ends in " *" while the document has unsaved changes.
void DesignerWindow::updateTitle() {
    setWindowTitle(
        QStringLiteral("Дизайнер отчёта — %1%2")
            .arg(fileLabel(), document_.isModified() ? QStringLiteral(" *") : QString()));
}

// Cut, copy and delete need a selection; alignment and same-size need at least two objects; new
// objects need a band; paste needs a band and clipboard data in the designer's format; removing a
// band needs a current band.
void DesignerWindow::updateActions() {
    const size_t selected = document_.selection().size();
    for (QAction* a : {cut_, copy_, delete_}) a->setEnabled(selected > 0);
    for (QAction* a : align_) a->setEnabled(selected > 1);
    const bool bands = !document_.reportTemplate().bands.empty();
    for (QAction* a : inserts_) a->setEnabled(bands);
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    paste_->setEnabled(bands && mime && mime->hasFormat(QLatin1String(DesignDocument::kMimeType)));
    removeBand_->setEnabled(view_->currentBand() >= 0);
    updateTitle();
}

// True when the current template may be left: unchanged, discarded, or saved successfully.
// Choosing Save returns save()'s result, so a cancelled "save as" dialog keeps the template open.
bool DesignerWindow::maySetAside() {
    if (!document_.isModified()) return true;
    switch (
        dialogs().askSave(QStringLiteral("Сохранить изменения в шаблоне «%1»?").arg(fileLabel()))) {
        case SaveChoice::Save:
            return save();
        case SaveChoice::Discard:
            return true;
        case SaveChoice::Cancel:
            break;
    }
    return false;
}

// Esc and the Close command come here; the dialog closes only when the in-place edit is taken and
// the changes are saved or discarded.
void DesignerWindow::reject() {
    if (view_->finishTextEdit() && maySetAside()) QDialog::reject();
}

void DesignerWindow::openTemplate() {
    if (!view_->finishTextEdit() || !maySetAside()) return;
    // An empty path means the file dialog was cancelled, and the current template stays.
    const QString path = dialogs().openFile(QStringLiteral("Открыть шаблон"), fileDir(), kFilter);
    if (!path.isEmpty()) tryEdit([&] { document_.open(path); });
}

bool DesignerWindow::save() {
    if (!view_->finishTextEdit()) return false;
    // A template without a path is saved through the "save as" dialog.
    if (document_.path().isEmpty()) return saveAs();
    return tryEdit([this] { document_.save(); });
}

bool DesignerWindow::saveAs() {
    if (!view_->finishTextEdit()) return false;
    QString path =
        dialogs().saveFile(QStringLiteral("Сохранить шаблон"),
                           document_.path().isEmpty() ? fileDir() : document_.path(), kFilter);
    if (path.isEmpty()) return false;
    // A name without a suffix gets ".lrf": "orders" becomes "orders.lrf", while "orders.txt" is
    // kept as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".lrf");
    return tryEdit([&] { document_.saveAs(path); });
}

void DesignerWindow::pageSetup() {
    if (!view_->finishTextEdit()) return;
    // The dialog works on its own copy of the page; the document changes only when it was
    // accepted.
    PageSetupDialog dialog(document_.reportTemplate().page, this);
    dialogs().preview(dialog);
    if (dialog.result() == QDialog::Accepted) tryEdit([&] { document_.setPage(dialog.page()); });
}

void DesignerWindow::preview() {
    if (!view_->finishTextEdit()) return;
    // A copy of the report is given the template as it is now, so the preview shows unsaved edits
    // while report_ keeps its own template.
    Report report = report_;
    report.setTemplate(document_.reportTemplate());
    tryEdit([&] { report.showPreview(); });
}

void DesignerWindow::copy() {
    if (document_.selection().empty()) return;
    // The clipboard takes ownership of the mime data it is given.
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(DesignDocument::kMimeType), document_.copySelection());
    QApplication::clipboard()->setMimeData(mime);
}

void DesignerWindow::cut() {
    // The selection is copied before it is removed, so the removed objects can be pasted back.
    copy();
    tryEdit([this] { document_.removeSelection(); });
}

// Picks the band a paste goes to: the current band while it still exists, else the band of the
// first selected object, else the first band; -1 when the template has no bands. E.g. with no
// current band and a selection starting in band 2, the paste goes to band 2.
int DesignerWindow::pasteBand() const {
    const int bands = int(document_.reportTemplate().bands.size());
    if (view_->currentBand() >= 0 && view_->currentBand() < bands) return view_->currentBand();
    if (!document_.selection().empty()) return document_.selection().front().band;
    return bands > 0 ? 0 : -1;
}

void DesignerWindow::paste() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    const QString format = QLatin1String(DesignDocument::kMimeType);
    const int band = pasteBand();
    // Nothing happens when the clipboard holds no designer objects or there is no band to paste
    // into.
    if (!mime || !mime->hasFormat(format) || band < 0) return;
    const QByteArray objects = mime->data(format);
    tryEdit([&] { document_.paste(band, objects); });
}

void DesignerWindow::addBand(BandKind kind) {
    QString field;
    if (isGroupBand(kind)) {
        // A footer names the expression of its header: offer the innermost header's.
        QString offered;
        // The loop keeps the field of the last group header in the band list, which the footer is
        // offered.
        if (kind == BandKind::GroupFooter)
            for (const Band& b : document_.reportTemplate().bands)
                if (b.kind == BandKind::GroupHeader) offered = b.field;
        const std::optional<QString> typed = dialogs().input(
            bandCaption(kind), QStringLiteral("Выражение группы, например SqlZAKAZ.\"FMAGAZIND\":"),
            offered);
        // A cancelled input adds no band; otherwise the typed expression is trimmed of surrounding
        // spaces.
        if (!typed) return;
        field = typed->trimmed();
    }
    tryEdit([&] { document_.addBand(kind, field); });
}

void DesignerWindow::removeBand() {
    const int band = view_->currentBand();
    // The current band may lie past the end once bands have been removed, so it is checked again
    // here.
    if (band < 0 || band >= int(document_.reportTemplate().bands.size())) return;
    // The band goes only after the operator confirms, since its objects are removed with it.
    if (!dialogs().question(QStringLiteral("Удалить полосу «%1» вместе с её объектами?")
                                .arg(bandCaption(document_.band(band).kind)),
                            QStringLiteral("Удаление полосы")))
        return;
    tryEdit([&] { document_.removeBand(band); });
}
