/*
 * Runs SQLite queries for a named dataset and keeps result cells row-major, columnCount per row,
 * in one deque or in pages. open reads every row and makes the first current. eachRow streams rows
 * to a taker without keeping them. CellReader converts cells by field kind. Views' signals can be
 * held back until the last enableControls.
 */
#include "data/Dataset.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "data/DatabaseError.h"
#include "data/DatasetInternal.h"

namespace {

const Value kNull;

// A number column holding text: blank reads as null, a number as its kind, anything else as text.
Value numberFromText(const QString& text, FieldKind kind) {
    // Unparsable text keeps its untrimmed form: " 12 " in an integer field reads as 12, "12a"
    // stays "12a".
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    if (kind == FieldKind::Integer) {
        bool ok = false;
        const qint64 n = trimmed.toLongLong(&ok);
        if (ok) return n;
    } else if (auto d = Decimal::parse(trimmed)) {
        return *d;
    }
    return text;
}

// Reads the cells of a statement's rows as their fields' kinds, each cell appended to a
// container. Equal texts share one string: names and dates repeat from row to row, and each
// repeat then costs no allocation.
class CellReader {
  public:
    CellReader(sqlite3_stmt* stmt, const std::vector<FieldDef>& fields) : stmt_(stmt) {
        for (const FieldDef& f : fields) kinds_.push_back(f.kind);
    }

    // A fraction in an integer field is kept as a decimal.
    template <typename Cells>
    void read(int col, Cells& cells) {
        // Integer storage in a non-integer field becomes a decimal only strictly inside
        // ±kDecimalLimit; beyond that its digits stay text.
        sqlite3_value* v = sqlite3_column_value(stmt_, col);
        const int storage = sqlite3_value_type(v);
        if (storage == SQLITE_NULL) {
            cells.emplace_back();
            return;
        }
        const FieldKind kind = kinds_[size_t(col)];
        if (kind == FieldKind::Text || kind == FieldKind::Date) {
            cells.push_back(sharedText(v));
        } else if (storage == SQLITE_INTEGER) {
            const qint64 n = sqlite3_value_int64(v);
            if (kind == FieldKind::Integer)
                cells.emplace_back(n);
            else if (n > -kDecimalLimit && n < kDecimalLimit)
                cells.emplace_back(Decimal::fromInt(n));
            else
                cells.emplace_back(valueText(v));
        } else if (storage == SQLITE_FLOAT) {
            cells.push_back(floatValue(v));
        } else {
            cells.push_back(numberFromText(valueText(v), kind));
        }
    }

  private:
    static constexpr size_t kMaxShared = 10000;  // bounds the look-up table for unique texts

    static QString valueText(sqlite3_value* v) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return QString::fromUtf8(text, sqlite3_value_bytes(v));
    }

    // A floating-point value as a decimal; one beyond the decimal's range stays as its text.
    static Value floatValue(sqlite3_value* v) {
        const double d = sqlite3_value_double(v);
        if (std::fabs(d) < double(kDecimalLimit)) return Decimal::fromDouble(d);
        return valueText(v);
    }

    // Past kMaxShared entries, a new text is decoded into last_, valid only until the next call,
    // so callers copy the result at once.
    const Value& sharedText(sqlite3_value* v) {
        const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const std::string_view bytes(data, size_t(sqlite3_value_bytes(v)));
        if (const auto found = texts_.find(bytes); found != texts_.end()) return found->second;
        last_ = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        if (texts_.size() < kMaxShared) return texts_.emplace(bytes, last_).first->second;
        return last_;
    }

    // is_transparent lets find take a string_view against std::string keys without building a
    // string.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    sqlite3_stmt* stmt_;
    std::vector<FieldKind> kinds_;
    std::unordered_map<std::string, Value, Hash, std::equal_to<>> texts_;
    Value last_;  // a text beyond the shared ones
};

// Cells read for a taker: each row goes to it as soon as its last cell is read, and is not kept.
class RowSink {
  public:
    RowSink(const Dataset& dataset, const Dataset::RowTaker& take)
        : dataset_(dataset), take_(take) {}

    template <typename... Args>
    void emplace_back(Args&&... args) {
        row_.emplace_back(std::forward<Args>(args)...);
        // With 3 columns, the third cell hands the row to take_ and clears row_ for the next.
        if (int(row_.size()) < dataset_.columnCount()) return;
        take_(row_);
        row_.clear();
    }
    void push_back(Value value) { emplace_back(std::move(value)); }

  private:
    const Dataset& dataset_;
    const Dataset::RowTaker& take_;
    std::vector<Value> row_;
};

}  // namespace

Dataset::Dataset(const QString& name, QObject* parent) : QObject(parent) { setObjectName(name); }

Dataset::~Dataset() { finalizeAll(); }

// Always throws, with the default kind Refused.
void Dataset::fail(const QString& message) const { throw DatabaseError(name(), message); }

void Dataset::requireActive() const {
    if (!active()) fail(QStringLiteral("Operation cannot be performed on an inactive dataset"));
}

// Rows are closed first because open does nothing on an active dataset.
void Dataset::query(const QString& sql, std::vector<Value> params) {
    closeRows();
    setSql(sql, std::move(params));
    open();
}

// Changed SQL drops the cached statements; the same text only rebinds parameters. Clearing
// pageKey_ makes the next open read unpaged.
void Dataset::setSql(const QString& sql, std::vector<Value> params) {
    if (sql != sql_) {
        queries_.clear();
        sql_ = sql;
    }
    params_ = std::move(params);
    pageKey_.clear();
}

// Cells go into a local deque and move in only after the read succeeds, so a throw leaves no
// partial rows.
void Dataset::open() {
    if (active()) return;
    connection();
    if (!pageKey_.isEmpty()) return openPaged();
    std::deque<Value> cells;
    const int rows = readQuery(sql_, params_, cells);
    cells_ = std::move(cells);
    opened(rows);
}

// Does not make the dataset active; each complete row goes to take as read.
void Dataset::eachRow(const QString& sql, const std::vector<Value>& params, const RowTaker& take) {
    closeRows();
    RowSink rows(*this, take);
    readQuery(sql, params, rows);
}

template <typename Cells>
int Dataset::readQuery(const QString& sql, const std::vector<Value>& params, Cells& cells) {
    connection();
    sqlite3_stmt* st = prepared(queries_, sql, kQueryStatements);
    if (!st) fail(QStringLiteral("The statement returns no rows"));
    const Resetting reset(st);
    bind(st, params);
    return readRows(st, cells, std::numeric_limits<int>::max(), true);
}

// The rows are read: the first is current, and the views show them.
void Dataset::opened(int rows) {
    // Pending edits are dropped. While controls are disabled the signals wait for enableControls.
    rowCount_ = rows;
    current_ = rows > 0 ? 0 : -1;
    pending_.clear();
    state_ = State::Browse;
    if (viewsFollow()) {
        emit reopened();
        emit stateChanged();
    }
}

template <typename Cells>
int Dataset::readRows(sqlite3_stmt* stmt, Cells& cells, int limit, bool withFields) {
    // Stops after limit rows without stepping further: with limit 50, returns 50 right after
    // reading the 50th row.
    bool row = stepped(stmt);
    if (withFields) readFields(stmt);
    const int columns = columnCount();
    CellReader reader(stmt, fields_);
    int rows = 0;
    for (; row; ++rows) {
        for (int c = 0; c < columns; ++c) reader.read(c, cells);
        if (rows + 1 == limit) return limit;
        row = stepped(stmt);
    }
    return rows;
}

template int Dataset::readRows(sqlite3_stmt*, std::vector<Value>&, int, bool);

// Unlike closeRows, also drops cached statements.
void Dataset::close() {
    closeRows();
    queries_.clear();
}

// The edit buffer, modified flag and pending edits are discarded unsaved.
void Dataset::closeRows() {
    if (!active()) return;
    state_ = State::Inactive;
    cells_ = std::deque<Value>();  // gives the rows' memory back
    paging_.reset();
    rowCount_ = 0;
    current_ = -1;
    buffer_.clear();
    modified_ = false;
    pending_.clear();
    if (viewsFollow()) {
        emit reopened();
        emit stateChanged();
    }
}

// Records the missed notification so enableControls later sends one pair of signals for all
// changes held back.
bool Dataset::viewsFollow() {
    if (disabled_ == 0) return true;
    missed_ = true;
    return false;
}

void Dataset::disableControls() { ++disabled_; }

// An unmatched call is ignored; only the call bringing the count to 0 emits, and only if something
// was missed.
void Dataset::enableControls() {
    if (disabled_ == 0 || --disabled_ > 0 || !missed_) return;
    missed_ = false;
    emit reopened();
    emit stateChanged();
}

// Re-enables in the destructor, so signals resume even when the scope ends by an exception.
ControlsDisabled::ControlsDisabled(std::vector<Dataset*> datasets)
    : datasets_(std::move(datasets)) {
    for (Dataset* ds : datasets_) ds->disableControls();
}

ControlsDisabled::~ControlsDisabled() {
    for (Dataset* ds : datasets_) ds->enableControls();
}

// The cell of a held row as the rows hold it.
const Value& Dataset::held(int row, int column) const {
    // With paging, at is reduced page by page: 4 columns, pages of 40 cells, row 12 gives at 48,
    // then 8 in page two. Past all pages, kNull.
    const size_t columns = size_t(columnCount());
    if (!paging_) return cells_[size_t(row) * columns + size_t(column)];
    size_t at = size_t(row) * columns;
    for (const std::vector<Value>& page : paging_->pages) {
        if (at < page.size()) return page[at + size_t(column)];
        at -= page.size();
    }
    return kNull;
}

Value& Dataset::stored(int row, int column) { return const_cast<Value&>(held(row, column)); }

// While editing, the current row reads from the edit buffer, so views see unsaved changes.
const Value& Dataset::value(int row, int column) const {
    if (row < 0 || row >= rowCount_ || column < 0 || column >= columnCount()) return kNull;
    if (row == current_ && editing()) return buffer_[size_t(column)];
    return held(row, column);
}
