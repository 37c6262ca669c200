#include "widgets/DBGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <stdexcept>

#include "data/Dataset.h"
#include "widgets/EditingDone.h"
#include "widgets/EventGuard.h"
#include "widgets/TextFilter.h"

namespace {

// Text of a cell as the operator types it: decimals with every significant digit, so that an
// edit that does not touch a value keeps it.
QString editText(const Value& v) {
    if (const Decimal* d = v.decimal()) return d->toPlainString();
    return valueText(v);
}

// The value that typed text stands for in a field; an error when it is no such value.
Value parseCell(const QString& text, const FieldDef& field) {
    if (const auto v = valueFromText(text, field.kind)) return *v;
    throw std::invalid_argument(
        QStringLiteral("\"%1\" is not a valid value for %2").arg(text, field.name).toStdString());
}

// The width of a cell's field, for its editor.
constexpr int kEntryWidthRole = Qt::UserRole + 1;

// A cell editor checks what is entered as the edit boxes do; the cell's own text opens unchanged.
class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setValidator(
                new EntryCheck(line, [w = index.data(kEntryWidthRole).toInt()] { return w; }));
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            return setTextUnchecked(line, index.data(Qt::EditRole).toString());
        QStyledItemDelegate::setEditorData(editor, index);
    }
};

}  // namespace

// Rows and columns of the dataset as the view knows them, kept up to the dataset's signals.
class DBGrid::Model : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    Dataset* ds = nullptr;
    std::vector<GridColumn> columns;
    bool readOnly = false;

    void reset() {
        beginResetModel();
        fields_ = resolveFields();
        rows_ = ds ? ds->recordCount() : 0;
        endResetModel();
    }

    // Brings the view up to the dataset; false when the fields changed and a reset is due.
    bool sync() {
        if (resolveFields() != fields_) return false;
        const int rows = ds ? ds->recordCount() : 0;
        if (rows > rows_) {
            rowsRead(rows_, rows - rows_);
        } else if (rows < rows_) {
            beginRemoveRows({}, rows, rows_ - 1);
            rows_ = rows;
            endRemoveRows();
        }
        rowChanged(-1);
        return true;
    }

    void rowsRead(int row, int count) {
        beginInsertRows({}, row, row + count - 1);
        rows_ += count;
        endInsertRows();
    }

    void rowsDropped(int row, int count) {
        beginRemoveRows({}, row, row + count - 1);
        rows_ -= count;
        endRemoveRows();
    }

    // A paged query reads on as the view reaches its last row.
    bool canFetchMore(const QModelIndex& parent) const override {
        return !parent.isValid() && ds && ds->canFetchMore();
    }
    void fetchMore(const QModelIndex& parent) override {
        if (!parent.isValid() && ds) runGuarded([&] { ds->fetchMore(); });
    }

    void rowInserted(int row) {
        beginInsertRows({}, row, row);
        ++rows_;
        endInsertRows();
    }

    void rowRemoved(int row) {
        beginRemoveRows({}, row, row);
        --rows_;
        endRemoveRows();
    }

    // Redraws a row, or every row for -1.
    void rowChanged(int row) {
        if (rows_ == 0 || fields_.empty()) return;
        const int last = int(fields_.size()) - 1;
        if (row < 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, last));
        else if (row < rows_)
            emit dataChanged(index(row, 0), index(row, last));
    }

    // Whether a column shows numbers: a number field, or one given a number format.
    bool numeric(int column) const {
        if (formatOf(column) != NumberFormat::Plain) return true;
        const int field = fields_[size_t(column)];
        if (!ds || field < 0 || field >= ds->columnCount()) return false;
        const FieldKind kind = ds->fields()[size_t(field)].kind;
        return kind == FieldKind::Integer || kind == FieldKind::Decimal;
    }

    QString fieldName(int column) const {
        if (!columns.empty()) return columns[size_t(column)].field;
        return ds && column < ds->columnCount() ? ds->fields()[size_t(column)].name : QString();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : rows_;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(fields_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const int field = fieldOf(index);
        if (field < 0) return {};
        switch (role) {
            case Qt::DisplayRole:
                return numberText(ds->value(index.row(), field), formatOf(index.column()));
            case Qt::EditRole:
                return editText(ds->value(index.row(), field));
            case kEntryWidthRole:
                return entryWidth(ds->fields()[size_t(field)]);
            case Qt::TextAlignmentRole:
                return int((numeric(index.column()) ? Qt::AlignRight : Qt::AlignLeft) |
                           Qt::AlignVCenter);
            default:
                return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        if (!columns.empty()) return columns[size_t(section)].title;
        return fieldName(section);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (!readOnly && fieldOf(index) >= 0) f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        const int field = fieldOf(index);
        if (role != Qt::EditRole || readOnly || field < 0) return false;
        bool done = false;
        runGuarded([&] {
            const Value v = parseCell(value.toString(), ds->fields()[size_t(field)]);
            if (index.row() != ds->recNo()) ds->moveTo(index.row());
            ds->edit();
            ds->field(field).setValue(v);
            done = true;
        });
        return done;
    }

  private:
    NumberFormat formatOf(int column) const {
        return columns.empty() ? NumberFormat::Plain : columns[size_t(column)].format;
    }

    // Dataset column of every grid column (-1 for a field the dataset lacks).
    std::vector<int> resolveFields() const {
        std::vector<int> out;
        if (columns.empty()) {
            for (int c = 0; ds && c < ds->columnCount(); ++c) out.push_back(c);
        } else {
            for (const GridColumn& c : columns) out.push_back(ds ? ds->fieldIndex(c.field) : -1);
        }
        return out;
    }

    int fieldOf(const QModelIndex& index) const {
        if (!ds || !index.isValid() || index.row() >= ds->recordCount()) return -1;
        const int field = fields_[size_t(index.column())];
        return field < ds->columnCount() ? field : -1;
    }

    std::vector<int> fields_;
    int rows_ = 0;
};

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(new Model(this)) {
    setModel(model_);
    setItemDelegate(new CellDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setDefaultSectionSize(64);
    setReadOnly(false);

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (syncing_ || !dataset_ || !current.isValid()) return;
                runGuarded([&] { dataset_->moveTo(current.row()); });
            });
    connect(this, &QTableView::clicked, this, &DBGrid::cellClicked);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { emit titleClicked(model_->fieldName(section)); });
    // Focus going to another window (a message box, another program) is no exit.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        auto inside = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
        if (inside(old) && now && now->window() == window() && !inside(now)) emit editingDone();
    });
}

void DBGrid::setDataset(Dataset* dataset) {
    if (dataset_) disconnect(dataset_, nullptr, this, nullptr);
    dataset_ = dataset;
    model_->ds = dataset;
    rebuild();
    if (dataset) {
        connect(dataset, &Dataset::reopened, this, &DBGrid::reopened);
        connect(dataset, &Dataset::currentChanged, this, [this] { showCurrent(); });
        connect(dataset, &Dataset::recordChanged, model_, &Model::rowChanged);
        connect(dataset, &Dataset::rowsRead, this,
                [this](int row, int count) { followRows(row, count); });
        connect(dataset, &Dataset::rowsDropped, this,
                [this](int row, int count) { followRows(row, -count); });
        // The view's own current-row moves while rows come and go are not the operator's.
        connect(dataset, &Dataset::rowInserted, this, [this](int row) {
            QScopedValueRollback guard(syncing_, true);
            model_->rowInserted(row);
        });
        connect(dataset, &Dataset::rowRemoved, this, [this](int row) {
            QScopedValueRollback guard(syncing_, true);
            model_->rowRemoved(row);
        });
        connect(dataset, &QObject::destroyed, this, [this] {
            dataset_ = nullptr;
            model_->ds = nullptr;
            rebuild();
        });
    }
    showCurrent();
}

void DBGrid::setColumns(std::vector<GridColumn> columns) {
    model_->columns = std::move(columns);
    model_->reset();
    for (size_t i = 0; i < model_->columns.size(); ++i)
        horizontalHeader()->resizeSection(int(i), model_->columns[i].width);
}

void DBGrid::setReadOnly(bool on) {
    model_->readOnly = on;
    updateEditTriggers();
}

void DBGrid::setEditOnKey(bool on) {
    editOnKey_ = on;
    updateEditTriggers();
}

void DBGrid::updateEditTriggers() {
    EditTriggers triggers = DoubleClicked | EditKeyPressed;
    if (editOnKey_) triggers |= AnyKeyPressed;
    setEditTriggers(model_->readOnly ? NoEditTriggers : triggers);
}

void DBGrid::setColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

QColor DBGrid::color() const { return palette().color(QPalette::Base); }

void DBGrid::autoSizeColumns() {
    resizeColumnsToContents();
    fitTextsToRoom();
}

// The text columns wider than a common cap are cut to it: the largest cap with which every
// column fits the room (a vertical scroll bar's width kept free), found by halving. No column
// goes below its title; when the titles alone are too wide, the grid scrolls.
void DBGrid::fitTextsToRoom() {
    QHeaderView* header = horizontalHeader();
    int room = maximumViewportSize().width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    std::vector<int> texts;
    int widest = 0;
    for (int c = 0; c < header->count(); ++c) {
        if (model_->numeric(c)) {
            room -= columnWidth(c);
        } else {
            texts.push_back(c);
            widest = std::max(widest, columnWidth(c));
        }
    }
    auto capped = [&](int c, int cap) {
        return std::max(std::min(columnWidth(c), cap), header->sectionSizeHint(c));
    };
    auto total = [&](int cap) {
        int sum = 0;
        for (int c : texts) sum += capped(c, cap);
        return sum;
    };
    if (total(widest) <= room) return;
    int low = 0, high = widest;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (total(mid) <= room)
            low = mid;
        else
            high = mid - 1;
    }
    for (int c : texts) setColumnWidth(c, capped(c, low));
}

void DBGrid::reopened() {
    {
        QScopedValueRollback guard(syncing_, true);
        if (!model_->sync()) rebuild();
    }
    showCurrent();
}

// Re-reads the model from scratch; columns keep their widths by position.
void DBGrid::rebuild() {
    QHeaderView* header = horizontalHeader();
    std::vector<int> widths;
    for (int i = 0; i < header->count(); ++i) widths.push_back(header->sectionSize(i));
    model_->reset();
    for (int i = 0; i < std::min(int(widths.size()), header->count()); ++i)
        header->resizeSection(i, widths[size_t(i)]);
}

// Rows a paged dataset read (a positive change) or dropped at the row. Rows that come or go
// above those in view move the view with them, so that it goes on showing the same rows; the
// dataset's current row is selected where it now stands without scrolling to it.
void DBGrid::followRows(int row, int change) {
    QScopedValueRollback guard(syncing_, true);
    if (change > 0)
        model_->rowsRead(row, change);
    else
        model_->rowsDropped(row, -change);
    if (row == 0) {
        updateGeometries();
        const int step =
            verticalScrollMode() == ScrollPerItem ? 1 : verticalHeader()->defaultSectionSize();
        verticalScrollBar()->setValue(verticalScrollBar()->value() + change * step);
    }
    if (dataset_ && currentIndex().row() != dataset_->recNo()) showCurrent(false);
}

// An editor still open when the dataset moves on is closed, not committed to the new row.
void DBGrid::showCurrent(bool scroll) {
    const int row = dataset_ ? dataset_->recNo() : -1;
    if (row < 0 || row >= model_->rowCount() || model_->columnCount() == 0) return;
    QScopedValueRollback guard(syncing_, true);
    if (QWidget* editor = openEditor(); editor && currentIndex().row() != row)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    const int col = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex index = model_->index(row, col);
    setAutoScroll(scroll);
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setAutoScroll(true);
    if (scroll) scrollTo(index);
}

// At the top of what it shows, the grid reads the rows before them.
void DBGrid::verticalScrollbarValueChanged(int value) {
    QTableView::verticalScrollbarValueChanged(value);
    if (dataset_ && value == verticalScrollBar()->minimum() && dataset_->canFetchBefore())
        runGuarded([&] { dataset_->fetchBefore(); });
}

QWidget* DBGrid::openEditor() const {
    return state() == EditingState ? indexWidget(currentIndex()) : nullptr;
}

bool DBGrid::event(QEvent* event) {
    if (event->type() == editingDoneRequest()) {
        event->accept();
        if (QWidget* editor = openEditor()) {
            commitData(editor);  // reports editing done itself
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        } else {
            emit editingDone();
        }
        return true;
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        viewport()->update();  // the focus frame
    return QTableView::event(event);
}

// The grid holding the focus shows it as a frame in the highlight colour round its cells,
// whatever the style draws for the current row.
void DBGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (!hasFocus()) return;
    QPainter p(viewport());
    p.setPen(QPen(palette().color(QPalette::Highlight), kFocusFrame));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
}

void DBGrid::contextMenuEvent(QContextMenuEvent* event) {
    if (popupMenu_) popupMenu_->popup(event->globalPos());
}

void DBGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) emit editingDone();
    QTableView::keyPressEvent(event);
}

void DBGrid::commitData(QWidget* editor) {
    QTableView::commitData(editor);
    emit editingDone();
}

#include "DBGrid.moc"
