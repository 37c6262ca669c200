#include "data/Dataset.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

#include "data/DatabaseError.h"
#include "data/IdList.h"

namespace {

constexpr int kBusyTimeoutMs = 5000;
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

QString columnText(sqlite3_stmt* stmt, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, col));
}

// A floating-point value as a decimal; one beyond the decimal's range stays as its text.
Value floatValue(sqlite3_stmt* stmt, int col) {
    const double v = sqlite3_column_double(stmt, col);
    if (std::fabs(v) < double(kDecimalLimit)) return Decimal::fromDouble(v);
    return columnText(stmt, col);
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

// Reads the cells of a statement's rows as their fields' kinds. Equal texts share one string:
// names and dates repeat from row to row, and each repeat then costs no allocation.
class CellReader {
  public:
    CellReader(sqlite3_stmt* stmt, const std::vector<FieldDef>& fields) : stmt_(stmt) {
        for (const FieldDef& f : fields) kinds_.push_back(f.kind);
    }

    // A fraction in an integer field is kept as a decimal.
    Value read(int col) {
        const int storage = sqlite3_column_type(stmt_, col);
        if (storage == SQLITE_NULL) return {};
        const FieldKind kind = kinds_[size_t(col)];
        if (kind == FieldKind::Text || kind == FieldKind::Date) return sharedText(col);
        if (storage == SQLITE_FLOAT) return floatValue(stmt_, col);
        if (storage != SQLITE_INTEGER) return numberFromText(columnText(stmt_, col), kind);
        const qint64 n = sqlite3_column_int64(stmt_, col);
        if (kind == FieldKind::Integer) return n;
        if (n > -kDecimalLimit && n < kDecimalLimit) return Decimal::fromInt(n);
        return columnText(stmt_, col);
    }

  private:
    static constexpr size_t kMaxShared = 10000;  // bounds the look-up table for unique texts

    QString sharedText(int col) {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        const std::string_view bytes(data, size_t(sqlite3_column_bytes(stmt_, col)));
        if (const auto found = texts_.find(bytes); found != texts_.end()) return found->second;
        QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        if (texts_.size() < kMaxShared) texts_.emplace(bytes, text);
        return text;
    }

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    sqlite3_stmt* stmt_;
    std::vector<FieldKind> kinds_;
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> texts_;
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

QString sqlLiteral(const Value& v) {
    if (const qint64* i = v.integer()) return QString::number(*i);
    if (const Decimal* d = v.decimal()) return d->toPlainString(QLatin1Char('.'));
    if (const QString* s = v.text()) {
        QString quoted = *s;
        quoted.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + quoted + QLatin1Char('\'');
    }
    return QStringLiteral("NULL");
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

// A prepared statement with its parameters bound, finalized on scope exit.
struct Dataset::Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

Dataset::Dataset(const QString& name, QObject* parent) : QObject(parent) { setObjectName(name); }

Dataset::~Dataset() = default;

void Dataset::setFileName(const QString& path) {
    if (path == fileName_) return;
    close();
    db_.reset();
    fieldsSql_.clear();
    fileName_ = path;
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
    // Opened without the create flag: a missing file fails here instead of leaving an empty file.
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(fileName_.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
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

void Dataset::query(const QString& sql, std::vector<Value> params) {
    close();
    setSql(sql, std::move(params));
    open();
}

void Dataset::setSql(const QString& sql, std::vector<Value> params) {
    sql_ = sql;
    params_ = std::move(params);
}

void Dataset::open() {
    if (active()) return;
    sqlite3* db = connection();
    Statement st;
    const QByteArray utf8 = sql_.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st.stmt, nullptr) != SQLITE_OK)
        failEngine(db);
    if (!st.stmt) fail(QStringLiteral("The statement returns no rows"));
    bind(st.stmt, params_);

    std::deque<Value> cells;
    int rows = 0;
    int rc = sqlite3_step(st.stmt);
    readFields(st);
    const int columns = columnCount();
    CellReader reader(st.stmt, fields_);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st.stmt), ++rows)
        for (int c = 0; c < columns; ++c) cells.push_back(reader.read(c));
    if (rc != SQLITE_DONE) failEngine(db);

    cells_ = std::move(cells);
    rowCount_ = rows;
    current_ = rows > 0 ? 0 : -1;
    pending_.clear();
    state_ = State::Browse;
    emit reopened();
    emit stateChanged();
}

void Dataset::readFields(Statement& st) {
    const int columns = sqlite3_column_count(st.stmt);
    // The same statement over declared columns gives the same fields again.
    if (!fieldsSql_.isEmpty() && sql_ == fieldsSql_ && columns == columnCount()) return;
    fieldsSql_.clear();
    fields_.clear();
    fieldIndex_.clear();
    bool declared = true;
    for (int c = 0; c < columns; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(st.stmt, c));
        const char* declType = sqlite3_column_decltype(st.stmt, c);
        declared = declared && declType;
        fields_.push_back(defFromDeclType(declType, sqlite3_column_type(st.stmt, c), name));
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

void Dataset::close() {
    if (!active()) return;
    state_ = State::Inactive;
    cells_ = std::deque<Value>();  // gives the rows' memory back
    rowCount_ = 0;
    current_ = -1;
    buffer_.clear();
    modified_ = false;
    pending_.clear();
    emit reopened();
    emit stateChanged();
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
    emit currentChanged();
}

void Dataset::first() {
    requireActive();
    endEdit();
    setCurrent(rowCount_ > 0 ? 0 : -1);
}

void Dataset::next() {
    requireActive();
    endEdit();
    if (current_ + 1 < rowCount_) setCurrent(current_ + 1);
}

void Dataset::last() {
    requireActive();
    endEdit();
    setCurrent(rowCount_ - 1);
}

// The row is counted as the caller saw the rows, a new row being inserted among them.
void Dataset::moveTo(int row) {
    requireActive();
    if (row < 0 || row >= rowCount_) return;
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
    for (int row = 0; row < rowCount_; ++row) {
        const Value& v = value(row, col);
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

const Value& Dataset::value(int row, int column) const {
    if (row < 0 || row >= rowCount_ || column < 0 || column >= columnCount()) return kNull;
    if (row == current_ && editing()) return buffer_[size_t(column)];
    return cells_[size_t(row) * size_t(columnCount()) + size_t(column)];
}

void Dataset::edit() {
    requireActive();
    if (state_ != State::Browse) return;
    if (current_ < 0) return append();
    buffer_.assign(cells_.begin() + qsizetype(current_) * columnCount(),
                   cells_.begin() + qsizetype(current_ + 1) * columnCount());
    modified_ = false;
    state_ = State::Edit;
    emit stateChanged();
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
    emit rowInserted(row);
    emit currentChanged();
    emit stateChanged();
}

void Dataset::post() {
    requireActive();
    if (!editing()) return;
    std::copy(buffer_.begin(), buffer_.end(), cells_.begin() + qsizetype(current_) * columnCount());
    if (state_ == State::Insert) pending_.push_back(current_);
    state_ = State::Browse;
    buffer_.clear();
    modified_ = false;
    emit stateChanged();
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
        emit rowRemoved(row);
        emit currentChanged();
    } else {
        emit recordChanged(current_);  // the stored values show again
    }
    emit stateChanged();
}

void Dataset::refresh() {
    requireActive();
    endEdit();
    emit recordChanged(-1);
}

void Dataset::setFieldValue(int column, const Value& v) {
    if (!editing()) fail(QStringLiteral("Dataset not in edit or insert mode"));
    buffer_[size_t(column)] = v;
    modified_ = true;
    emit recordChanged(current_);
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
            emit recordChanged(row);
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
    Statement st;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st.stmt, nullptr) != SQLITE_OK)
        failEngine(db);
    if (!st.stmt) return;
    bind(st.stmt, params);
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) failEngine(db);
}

qint64 Dataset::lastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_.get()) : 0; }

QString Dataset::expandSql(const QString& sql, const std::vector<Value>& params) {
    QString out;
    size_t next = 0;
    bool quoted = false;
    for (QChar ch : sql) {
        if (ch == QLatin1Char('\'')) quoted = !quoted;
        if (ch == QLatin1Char('?') && !quoted && next < params.size())
            out += sqlLiteral(params[next++]);
        else
            out += ch;
    }
    return out;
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
