#include "data/Dataset.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

#include "data/DatabaseError.h"
#include "data/IdList.h"
#include "data/WholeFile.h"

namespace {

constexpr qint64 kDecimalLimit = 100'000'000'000'000;  // whole part a Decimal holds safely
const Value kNull;

FieldDef defFromDeclType(const char* declType, int storage, const QString& name) {
    const QString type = QString::fromUtf8(declType ? declType : "").toUpper();
    if (type.isEmpty()) {
        if (storage == SQLITE_INTEGER) return {name, FieldKind::Integer, 0};
        if (storage == SQLITE_FLOAT) return {name, FieldKind::Decimal, 0};
        return {name, FieldKind::Text, 255};
    }
    if (type.contains(QLatin1String("INT"))) return {name, FieldKind::Integer, 0};
    if (type.contains(QLatin1String("DATE"))) return {name, FieldKind::Date, 10};
    if (type.contains(QLatin1String("DEC")) || type.contains(QLatin1String("NUM")) ||
        type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB")))
        return {name, FieldKind::Decimal, 0};
    int size = 255;
    const qsizetype open = type.indexOf(QLatin1Char('('));
    if (open >= 0) {
        bool ok = false;
        const int n = type.mid(open + 1, type.indexOf(QLatin1Char(')')) - open - 1).toInt(&ok);
        if (ok) size = n;
    }
    return {name, FieldKind::Text, size};
}

// A number column holding text: blank reads as null, a number as its kind, anything else as text.
Value numberFromText(const QString& text, FieldKind kind) {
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

    const Value& sharedText(sqlite3_value* v) {
        const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const std::string_view bytes(data, size_t(sqlite3_value_bytes(v)));
        if (const auto found = texts_.find(bytes); found != texts_.end()) return found->second;
        last_ = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        if (texts_.size() < kMaxShared) return texts_.emplace(bytes, last_).first->second;
        return last_;
    }

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    sqlite3_stmt* stmt_;
    std::vector<FieldKind> kinds_;
    std::unordered_map<std::string, Value, Hash, std::equal_to<>> texts_;
    Value last_;  // a text beyond the shared ones
};

// A double keeps four decimals exactly below 2^39; a whole decimal goes in as an integer instead.
constexpr int64_t kExactDoubleUnits = (int64_t(1) << 39) * Decimal::kScale;

// Whether a decimal reads back from the database as itself.
bool storesExactly(Decimal d) {
    if (d.isWhole())
        return d.units() / Decimal::kScale > -kDecimalLimit &&
               d.units() / Decimal::kScale < kDecimalLimit;
    return d.units() > -kExactDoubleUnits && d.units() < kExactDoubleUnits;
}

void bindValue(sqlite3_stmt* stmt, int index, const Value& v) {
    if (const qint64* i = v.integer()) {
        sqlite3_bind_int64(stmt, index, *i);
    } else if (const Decimal* d = v.decimal()) {
        if (d->isWhole())
            sqlite3_bind_int64(stmt, index, d->units() / Decimal::kScale);
        else
            sqlite3_bind_double(stmt, index, d->toDouble());
    } else if (const QString* s = v.text()) {
        const QByteArray utf8 = s->toUtf8();
        sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(stmt, index);
    }
}

void appendSqlLiteral(QString& out, const Value& v) {
    if (const qint64* i = v.integer()) {
        out += QString::number(*i);
    } else if (const Decimal* d = v.decimal()) {
        out += d->toPlainString(QLatin1Char('.'));
    } else if (const QString* s = v.text()) {
        out += QLatin1Char('\'');
        if (s->contains(QLatin1Char('\'')))
            out += QString(*s).replace(QLatin1Char('\''), QLatin1String("''"));
        else
            out += *s;
        out += QLatin1Char('\'');
    } else {
        out += QLatin1String("NULL");
    }
}

QString quotedName(QString name) {
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// The number a value holds (a text only when it reads as one); nullopt for null and other text.
std::optional<Decimal> numberOf(const Value& v) {
    if (const Decimal* d = v.decimal()) return *d;
    if (const qint64* i = v.integer()) {
        if (*i > -kDecimalLimit && *i < kDecimalLimit) return Decimal::fromInt(*i);
        return std::nullopt;
    }
    if (const QString* s = v.text()) return Decimal::parse(s->trimmed());
    return std::nullopt;
}

constexpr int kPageRows = 256;         // rows of a page of a paged query
constexpr size_t kHeldPages = 16;      // pages of a paged query held at most
constexpr size_t kRunStatements = 16;  // statements execSql() keeps prepared
constexpr size_t kQueryStatements = 4;

// Resets a statement when the scope ends, so that it holds no lock and can run again.
class Resetting {
  public:
    explicit Resetting(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~Resetting() { sqlite3_reset(stmt_); }
    Resetting(const Resetting&) = delete;
    Resetting& operator=(const Resetting&) = delete;

  private:
    sqlite3_stmt* stmt_;
};

}  // namespace

QString valueText(const Value& v) {
    if (const QString* s = v.text()) return *s;
    if (const qint64* i = v.integer()) return QString::number(*i);
    if (const Decimal* d = v.decimal()) return d->toString();
    return {};
}

std::optional<Value> valueFromText(const QString& text, FieldKind kind) {
    if (kind == FieldKind::Text || kind == FieldKind::Date) return Value(text);
    const QString t = text.trimmed();
    if (t.isEmpty()) return Value();
    if (kind == FieldKind::Integer) {
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (ok) return Value(v);
    } else if (const auto d = Decimal::parse(t)) {
        return Value(*d);
    }
    return std::nullopt;
}

// A prepared statement and its text, finalized with it.
struct Dataset::Statement {
    QString sql;
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

Dataset::Dataset(const QString& name, QObject* parent) : QObject(parent) { setObjectName(name); }

Dataset::~Dataset() { finalizeAll(); }

void Dataset::setFileName(const QString& path) {
    if (path == fileName_) return;
    close();
    finalizeAll();
    db_.reset();
    fieldsSql_.clear();
    fileName_ = path;
}

void Dataset::finalizeAll() {
    queries_.clear();
    runs_.clear();
}

void Dataset::fail(const QString& message) const { throw DatabaseError(name(), message); }

void Dataset::failEngine(int code, const QString& message) const {
    using Kind = DatabaseError::Kind;
    Kind kind = Kind::Other;
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            kind = Kind::Locked;
            break;
        case SQLITE_FULL:
            kind = Kind::Full;
            break;
        case SQLITE_READONLY:
            kind = Kind::ReadOnly;
            break;
        case SQLITE_IOERR:
            kind = Kind::Disk;
            break;
    }
    throw DatabaseError(name(), message, kind);
}

void Dataset::failEngine(sqlite3* db) const {
    failEngine(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

void Dataset::requireActive() const {
    if (!active()) fail(QStringLiteral("Operation cannot be performed on an inactive dataset"));
}

sqlite3* Dataset::connection() {
    if (db_) return db_.get();
    // One connection per file, alive while a dataset of that file holds it.
    static QHash<QString, std::weak_ptr<sqlite3>> shared;
    std::weak_ptr<sqlite3>& slot = shared[fileName_];
    db_ = slot.lock();
    if (db_) return db_.get();
    // SQLite would take a FIFO, a device or a folder and fail or wait on it later.
    if (const QString failure = regularFileFailure(fileName_); !failure.isEmpty())
        throw DatabaseError(name(), QStringLiteral("«%1»: %2").arg(fileName_, failure),
                            DatabaseError::Kind::NotAFile);
    // Opened without the create flag: a missing file fails here instead of leaving an empty file.
    // The program uses it from one thread, so SQLite need not lock it around every call.
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(fileName_.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        failEngine(rc, message);
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    db_.reset(db, sqlite3_close_v2);
    slot = db_;
    return db;
}

// Null when the text holds no statement (only spaces or comments).
sqlite3_stmt* Dataset::prepared(Statements& cache, const QString& sql, size_t capacity) {
    const auto found =
        std::find_if(cache.begin(), cache.end(), [&](const auto& st) { return st->sql == sql; });
    if (found != cache.end()) {
        std::rotate(cache.begin(), found, found + 1);
        return cache.front()->stmt;
    }
    auto st = std::make_unique<Statement>();
    st->sql = sql;
    sqlite3* db = db_.get();
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st->stmt, nullptr) != SQLITE_OK)
        failEngine(db);
    if (cache.size() >= capacity) cache.pop_back();
    cache.insert(cache.begin(), std::move(st));
    return cache.front()->stmt;
}

void Dataset::query(const QString& sql, std::vector<Value> params) {
    closeRows();
    setSql(sql, std::move(params));
    open();
}

void Dataset::queryPaged(const QString& sql, std::vector<Value> params, const QString& key) {
    closeRows();
    setSql(sql, std::move(params));
    pageKey_ = key;
    open();
}

void Dataset::setSql(const QString& sql, std::vector<Value> params) {
    if (sql != sql_) {
        queries_.clear();
        sql_ = sql;
    }
    params_ = std::move(params);
    pageKey_.clear();
}

void Dataset::open() {
    if (active()) return;
    connection();
    if (!pageKey_.isEmpty()) return openPaged();
    sqlite3_stmt* st = prepared(queries_, sql_, kQueryStatements);
    if (!st) fail(QStringLiteral("The statement returns no rows"));
    const Resetting reset(st);
    bind(st, params_);
    std::deque<Value> cells;
    const int rows = readRows(st, cells, std::numeric_limits<int>::max(), true);
    cells_ = std::move(cells);
    opened(rows);
}

// The rows are read: the first is current, and the views show them.
void Dataset::opened(int rows) {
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
    int rc = sqlite3_step(stmt);
    if (withFields) readFields(stmt);
    const int columns = columnCount();
    CellReader reader(stmt, fields_);
    int rows = 0;
    for (; rc == SQLITE_ROW; ++rows) {
        for (int c = 0; c < columns; ++c) reader.read(c, cells);
        if (rows + 1 == limit) return limit;
        rc = sqlite3_step(stmt);
    }
    if (rc != SQLITE_DONE) failEngine(db_.get());
    return rows;
}

void Dataset::readFields(sqlite3_stmt* stmt) {
    const int columns = sqlite3_column_count(stmt);
    // The same statement over declared columns gives the same fields again.
    if (!fieldsSql_.isEmpty() && sql_ == fieldsSql_ && columns == columnCount()) return;
    fieldsSql_.clear();
    fields_.clear();
    fieldIndex_.clear();
    bool declared = true;
    for (int c = 0; c < columns; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
        const char* declType = sqlite3_column_decltype(stmt, c);
        declared = declared && declType;
        fields_.push_back(defFromDeclType(declType, sqlite3_column_type(stmt, c), name));
        if (!fieldIndex_.contains(name.toUpper()))
            fieldIndex_.insert(name.toUpper(), c);  // first of equal names
    }
    for (const FieldDef& d : declared_) {
        const int c = fieldIndex(d.name);
        if (c < 0) fail(QStringLiteral("Field not found : %1").arg(d.name));
        fields_[c].kind = d.kind;
        fields_[c].size = d.size;
    }
    fieldsSql_ = declared ? sql_ : QString();
}

// The first page tells the fields; a query that fits in it is held as a whole.
void Dataset::openPaged() {
    paging_ = std::make_unique<Paging>();
    paging_->sql = sql_;
    paging_->params = params_;
    paging_->key = pageKey_;
    std::vector<Value> cells;
    int rows = 0;
    try {
        rows = readPage(Direction::Older, std::numeric_limits<qint64>::max(), cells, true);
    } catch (...) {
        paging_.reset();
        throw;
    }
    if (rows < kPageRows) {
        paging_.reset();
        cells_ = std::deque<Value>(std::make_move_iterator(cells.begin()),
                                   std::make_move_iterator(cells.end()));
    } else {
        paging_->pages.push_back(std::move(cells));
        cells_.clear();
    }
    opened(rows);
}

// Reads a page of the paged query: the rows from the key on (that key included), toward the older
// rows or the newer ones, kept newest first with the posted edits in place. Returns its rows.
int Dataset::readPage(Direction direction, qint64 from, std::vector<Value>& cells,
                      bool withFields) {
    Paging& p = *paging_;
    const bool older = direction == Direction::Older;
    sqlite3_stmt* st = prepared(
        queries_,
        QStringLiteral("select * from (%1) where %2 %3 ? order by %2 %4 "
                       "limit %5")
            .arg(p.sql, quotedName(p.key), older ? QStringLiteral("<=") : QStringLiteral(">="),
                 older ? QStringLiteral("desc") : QStringLiteral("asc"))
            .arg(kPageRows),
        kQueryStatements);
    const Resetting reset(st);
    std::vector<Value> params = p.params;
    params.emplace_back(from);
    bind(st, params);
    const int rows = readRows(st, cells, kPageRows, withFields);
    if (withFields) {
        p.keyColumn = fieldIndex(p.key);
        if (p.keyColumn < 0) fail(QStringLiteral("Field not found : %1").arg(p.key));
    }
    const size_t columns = size_t(columnCount());
    if (!older) {
        std::vector<Value> newestFirst;
        newestFirst.reserve(cells.size());
        for (int row = rows - 1; row >= 0; --row)
            std::move(cells.begin() + qsizetype(size_t(row) * columns),
                      cells.begin() + qsizetype(size_t(row + 1) * columns),
                      std::back_inserter(newestFirst));
        cells = std::move(newestFirst);
    }
    for (int row = 0; row < rows && !p.edits.empty(); ++row) {
        const auto edit = p.edits.find(keyOf(cells, row));
        if (edit != p.edits.end())
            std::copy(edit->second.begin(), edit->second.end(),
                      cells.begin() + qsizetype(size_t(row) * columns));
    }
    return rows;
}

std::optional<qint64> Dataset::keyAt(int row) const {
    if (row < 0 || row >= rowCount_) return std::nullopt;
    const qint64* key = held(row, paging_->keyColumn).integer();
    return key ? std::optional(*key) : std::nullopt;
}

qint64 Dataset::keyOf(const std::vector<Value>& cells, int row) const {
    const size_t at = size_t(row) * size_t(columnCount()) + size_t(paging_->keyColumn);
    const qint64* key = cells[at].integer();
    if (!key) fail(QStringLiteral("The key %1 of a row is no integer").arg(paging_->key));
    return *key;
}

bool Dataset::canFetchMore() const { return active() && paging_ && !paging_->atEnd; }

bool Dataset::canFetchBefore() const { return active() && paging_ && !paging_->atTop; }

void Dataset::fetchMore() {
    if (canFetchMore()) readAfter();
}

void Dataset::fetchBefore() {
    if (canFetchBefore()) readBefore();
}

// The page after the rows held, a page before them dropped when too many are held; returns the
// rows dropped before.
int Dataset::readAfter() {
    Paging& p = *paging_;
    const std::vector<Value>& last = p.pages.back();
    const qint64 key = keyOf(last, int(last.size() / size_t(columnCount())) - 1);
    std::vector<Value> cells;
    const int rows = key == std::numeric_limits<qint64>::min()
                         ? 0
                         : readPage(Direction::Older, key - 1, cells, false);
    p.atEnd = rows < kPageRows;
    if (rows == 0) return 0;
    const int at = rowCount_;
    p.pages.push_back(std::move(cells));
    rowCount_ += rows;
    if (viewsFollow()) emit rowsRead(at, rows);
    return dropHeld(true);
}

// The page before the rows held, a page after them dropped when too many are held; returns the
// rows read.
int Dataset::readBefore() {
    Paging& p = *paging_;
    const qint64 key = keyOf(p.pages.front(), 0);
    std::vector<Value> cells;
    const int rows = key == std::numeric_limits<qint64>::max()
                         ? 0
                         : readPage(Direction::Newer, key + 1, cells, false);
    p.atTop = rows < kPageRows;
    if (rows == 0) return 0;
    p.pages.push_front(std::move(cells));
    rowCount_ += rows;
    if (current_ >= 0) current_ += rows;
    if (viewsFollow()) emit rowsRead(0, rows);
    dropHeld(false);
    return rows;
}

// Drops a page at the top (or the end) while more than the held pages are held; returns the rows
// dropped. A current row among them ends its edit, and the nearest held row becomes current
// (rowsDropped tells that too).
int Dataset::dropHeld(bool atTop) {
    Paging& p = *paging_;
    int dropped = 0;
    while (p.pages.size() > kHeldPages) {
        const int rows =
            int((atTop ? p.pages.front() : p.pages.back()).size() / size_t(columnCount()));
        const int from = atTop ? 0 : rowCount_ - rows;
        const bool currentGoes = current_ >= from && current_ < from + rows;
        if (currentGoes) endEdit();
        if (atTop) {
            p.pages.pop_front();
            p.atTop = false;
        } else {
            p.pages.pop_back();
            p.atEnd = false;
        }
        rowCount_ -= rows;
        dropped += rows;
        if (atTop) current_ = std::max(current_ - rows, 0);
        current_ = std::min(current_, rowCount_ - 1);
        if (viewsFollow()) emit rowsDropped(from, rows);
    }
    return dropped;
}

// Holds one page instead of the rows held: the rows from the key on toward the older ones, the
// first current, or toward the newer ones, the last current.
void Dataset::holdPage(Direction direction, qint64 from) {
    Paging& p = *paging_;
    endEdit();
    std::vector<Value> cells;
    const int rows = readPage(direction, from, cells, false);
    const bool older = direction == Direction::Older;
    p.pages.clear();
    p.pages.push_back(std::move(cells));
    p.atTop = older ? from == std::numeric_limits<qint64>::max() : rows < kPageRows;
    p.atEnd = older ? rows < kPageRows : from == std::numeric_limits<qint64>::min();
    rowCount_ = rows;
    current_ = rows == 0 ? -1 : older ? 0 : rows - 1;
    if (viewsFollow()) emit reopened();
}

void Dataset::holdTop() { holdPage(Direction::Older, std::numeric_limits<qint64>::max()); }

bool Dataset::reach(int& row) {
    while (row >= rowCount_ && canFetchMore()) row -= readAfter();
    while (row < 0 && canFetchBefore()) row += readBefore();
    return row >= 0 && row < rowCount_;
}

void Dataset::close() {
    closeRows();
    queries_.clear();
}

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

bool Dataset::viewsFollow() {
    if (disabled_ == 0) return true;
    missed_ = true;
    return false;
}

void Dataset::disableControls() { ++disabled_; }

void Dataset::enableControls() {
    if (disabled_ == 0 || --disabled_ > 0 || !missed_) return;
    missed_ = false;
    emit reopened();
    emit stateChanged();
}

ControlsDisabled::ControlsDisabled(std::vector<Dataset*> datasets)
    : datasets_(std::move(datasets)) {
    for (Dataset* ds : datasets_) ds->disableControls();
}

ControlsDisabled::~ControlsDisabled() {
    for (Dataset* ds : datasets_) ds->enableControls();
}

// Ends an edit or insert before a move: a changed record is posted, an untouched one dropped.
// Returns the index of a dropped new row (the rows after it moved up by one), else -1.
int Dataset::endEdit() {
    if (!editing()) return -1;
    if (modified_) {
        post();
        return -1;
    }
    const int dropped = state_ == State::Insert ? current_ : -1;
    cancel();
    return dropped;
}

void Dataset::setCurrent(int row) {
    if (row == current_) return;
    current_ = row;
    if (viewsFollow()) emit currentChanged();
}

void Dataset::first() {
    requireActive();
    endEdit();
    if (canFetchBefore()) return holdTop();
    setCurrent(rowCount_ > 0 ? 0 : -1);
}

void Dataset::next() {
    requireActive();
    endEdit();
    int row = current_ + 1;
    if (reach(row)) setCurrent(row);
}

void Dataset::last() {
    requireActive();
    endEdit();
    if (canFetchMore()) return holdPage(Direction::Newer, std::numeric_limits<qint64>::min());
    setCurrent(rowCount_ - 1);
}

// The row is counted as the caller saw the rows, a new row being inserted among them.
void Dataset::moveTo(int row) {
    requireActive();
    if (!reach(row)) return;
    const int dropped = endEdit();
    if (dropped >= 0 && row >= dropped) {
        if (row == dropped) return;  // the dropped row's place: back where the insert began
        --row;
    }
    setCurrent(row);
}

bool Dataset::locate(const QString& fieldName, const Value& key, int options) {
    requireActive();
    const int col = fieldIndex(fieldName);
    if (col < 0) fail(QStringLiteral("Field not found : %1").arg(fieldName));
    endEdit();
    const FieldKind kind = fields_[size_t(col)].kind;
    const bool numeric = kind == FieldKind::Integer || kind == FieldKind::Decimal;
    const std::optional<Decimal> wantedNumber = numeric ? numberOf(key) : std::nullopt;
    if (numeric && !wantedNumber) return false;
    const QString wantedText = valueText(key);
    const Qt::CaseSensitivity cs =
        (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = options & PartialKey;
    // A paged list is searched from its top, and without a match held again from the current row.
    const bool back = paging_ && keyAt(current_).has_value();
    const qint64 from = back ? keyAt(current_).value_or(0) : 0;
    if (canFetchBefore()) holdTop();
    for (int row = 0; reach(row); ++row) {
        const Value& v = stored(row, col);
        bool match;
        if (numeric) {
            match = numberOf(v) == wantedNumber;
        } else {
            const QString text = valueText(v);
            match = partial ? text.startsWith(wantedText, cs) : text.compare(wantedText, cs) == 0;
        }
        if (match) {
            setCurrent(row);
            return true;
        }
    }
    if (back && keyAt(current_).value_or(0) != from) holdPage(Direction::Older, from);
    return false;
}

int Dataset::fieldIndex(const QString& name) const { return fieldIndex_.value(name.toUpper(), -1); }

Field Dataset::field(const QString& name) {
    const int col = fieldIndex(name);
    if (col < 0) {
        requireActive();
        fail(QStringLiteral("Field not found : %1").arg(name));
    }
    return Field(this, col);
}

// The cell of a held row as the rows hold it.
const Value& Dataset::held(int row, int column) const {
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

const Value& Dataset::value(int row, int column) const {
    if (row < 0 || row >= rowCount_ || column < 0 || column >= columnCount()) return kNull;
    if (row == current_ && editing()) return buffer_[size_t(column)];
    return held(row, column);
}

void Dataset::edit() {
    requireActive();
    if (state_ != State::Browse) return;
    if (current_ < 0) return append();
    buffer_.clear();
    for (int c = 0; c < columnCount(); ++c) buffer_.push_back(stored(current_, c));
    modified_ = false;
    state_ = State::Edit;
    if (viewsFollow()) emit stateChanged();
}

void Dataset::insert() {
    requireActive();
    endEdit();
    addRow(std::max(current_, 0));
}

void Dataset::append() {
    requireActive();
    endEdit();
    addRow(rowCount_);
}

// A blank row at the given index, current and being inserted.
void Dataset::addRow(int row) {
    if (paging_) fail(QStringLiteral("Rows cannot be added to a list read page by page"));
    const qsizetype columns = columnCount();
    cells_.insert(cells_.begin() + row * columns, size_t(columns), Value());
    ++rowCount_;
    for (int& p : pending_)
        if (p >= row) ++p;
    buffer_.assign(size_t(columns), Value());
    modified_ = false;
    insertedFrom_ = current_;
    current_ = row;
    state_ = State::Insert;
    if (viewsFollow()) {
        emit rowInserted(row);
        emit currentChanged();
        emit stateChanged();
    }
}

void Dataset::post() {
    requireActive();
    if (!editing()) return;
    if (paging_) {
        const qint64* key = held(current_, paging_->keyColumn).integer();
        if (key) paging_->edits[*key] = buffer_;
    }
    for (int c = 0; c < columnCount(); ++c) stored(current_, c) = buffer_[size_t(c)];
    if (state_ == State::Insert) pending_.push_back(current_);
    state_ = State::Browse;
    buffer_.clear();
    modified_ = false;
    if (viewsFollow()) emit stateChanged();
}

void Dataset::cancel() {
    if (!editing()) return;
    const bool inserting = state_ == State::Insert;
    state_ = State::Browse;
    buffer_.clear();
    modified_ = false;
    if (inserting) {
        const int row = current_;
        const qsizetype columns = columnCount();
        cells_.erase(cells_.begin() + row * columns, cells_.begin() + (row + 1) * columns);
        --rowCount_;
        for (int& p : pending_)
            if (p > row) --p;
        current_ = insertedFrom_;
        if (viewsFollow()) {
            emit rowRemoved(row);
            emit currentChanged();
        }
    } else if (viewsFollow()) {
        emit recordChanged(current_);  // the stored values show again
    }
    if (viewsFollow()) emit stateChanged();
}

void Dataset::refresh() {
    requireActive();
    endEdit();
    if (viewsFollow()) emit recordChanged(-1);
}

void Dataset::setFieldValue(int column, const Value& v) {
    if (!editing()) fail(QStringLiteral("Dataset not in edit or insert mode"));
    buffer_[size_t(column)] = v;
    modified_ = true;
    if (viewsFollow()) emit recordChanged(current_);
}

bool Dataset::applyUpdates() {
    requireActive();
    post();
    const std::vector<int> rows = std::exchange(pending_, {});
    if (rows.empty()) return true;
    QStringList names;
    for (const FieldDef& f : fields_) names << quotedName(f.name);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(quotedName(tableName_), names.join(QLatin1Char(',')),
                                    parameterMarks(fields_.size()));
    const int keyColumn = fieldIndex(QStringLiteral("_ID"));
    bool ok = true;
    for (int row : rows) {
        std::vector<Value> values;
        for (int c = 0; c < columnCount(); ++c)
            values.push_back(c == keyColumn ? Value() : value(row, c));
        const std::optional<qint64> key = insertInTransaction(insert, values);
        if (!key) {
            ok = false;
        } else if (keyColumn >= 0) {
            cells_[size_t(row) * size_t(columnCount()) + size_t(keyColumn)] = *key;
            if (viewsFollow()) emit recordChanged(row);
        }
    }
    return ok;
}

// Runs one INSERT between BEGIN and COMMIT and returns the new row's key; on any failure rolls
// back and returns nullopt.
std::optional<qint64> Dataset::insertInTransaction(const QString& insert,
                                                   const std::vector<Value>& values) {
    sqlite3* db = connection();
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return std::nullopt;
    try {
        execSql(insert, values);
        const qint64 key = sqlite3_last_insert_rowid(db);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return key;
    } catch (const DatabaseError&) {
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return std::nullopt;
}

void Dataset::bind(sqlite3_stmt* stmt, const std::vector<Value>& params) const {
    if (sqlite3_bind_parameter_count(stmt) != int(params.size()))
        fail(QStringLiteral("The statement has %1 parameters, %2 values were given")
                 .arg(sqlite3_bind_parameter_count(stmt))
                 .arg(params.size()));
    for (size_t i = 0; i < params.size(); ++i) {
        if (const Decimal* d = params[i].decimal(); d && !storesExactly(*d))
            fail(QStringLiteral("The number %1 cannot be stored exactly")
                     .arg(d->toPlainString(QLatin1Char('.'))));
        bindValue(stmt, int(i) + 1, params[i]);
    }
}

void Dataset::execSql(const QString& sql, const std::vector<Value>& params) {
    if (sql.trimmed().isEmpty()) return;
    sqlite3* db = connection();
    sqlite3_stmt* st = prepared(runs_, sql, kRunStatements);
    if (!st) return;
    const Resetting reset(st);
    bind(st, params);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) failEngine(db);
}

qint64 Dataset::lastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_.get()) : 0; }

void Dataset::expandSql(const QString& sql, const std::vector<Value>& params, QString& out) {
    out.resize(0);  // keeps the room that clear() would give back
    size_t next = 0;
    bool quoted = false;
    qsizetype copied = 0;  // sql up to here is in out
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar ch = sql[i];
        if (ch == QLatin1Char('\'')) quoted = !quoted;
        if (ch != QLatin1Char('?') || quoted || next >= params.size()) continue;
        out += QStringView(sql).sliced(copied, i - copied);
        appendSqlLiteral(out, params[next++]);
        copied = i + 1;
    }
    out += QStringView(sql).sliced(copied);
}

const FieldDef& Field::def() const { return ds_->fields_[size_t(col_)]; }

const Value& Field::shown() const { return ds_->value(ds_->current_, col_); }

Value Field::value() const { return shown(); }

bool Field::isNull() const { return shown().isNull(); }

qint64 Field::asInteger() const {
    const Value& v = shown();
    if (const qint64* i = v.integer()) return *i;
    if (const Decimal* d = v.decimal()) return d->units() / Decimal::kScale;
    if (const QString* s = v.text()) {
        bool ok = false;
        const qint64 n = s->trimmed().toLongLong(&ok);
        if (!ok) ds_->fail(QStringLiteral("\"%1\" is an invalid integer").arg(*s));
        return n;
    }
    return 0;
}

Decimal Field::asDecimal() const {
    const Value& v = shown();
    if (const Decimal* d = v.decimal()) return *d;
    if (const qint64* i = v.integer()) return Decimal::fromInt(*i);
    if (const QString* s = v.text()) {
        if (auto d = Decimal::parse(s->trimmed())) return *d;
        ds_->fail(QStringLiteral("\"%1\" is an invalid float").arg(*s));
    }
    return {};
}

QString Field::asText() const { return valueText(shown()); }

void Field::setValue(const Value& v) { ds_->setFieldValue(col_, v); }
