#include <algorithm>

#include "data/DatabaseError.h"
#include "data/DatasetInternal.h"
#include "data/WholeFile.h"

namespace {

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

constexpr size_t kRunStatements = 16;  // statements execSql() keeps prepared

// Set before SQLite starts: it keeps no count of its memory, which would take a lock around each
// of its allocations.
[[maybe_unused]] const int kMemoryUncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

}  // namespace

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

bool Dataset::stepped(sqlite3_stmt* stmt) const {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) failEngine(sqlite3_db_handle(stmt));
    return rc == SQLITE_ROW;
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
    connection();
    sqlite3_stmt* st = prepared(runs_, sql, kRunStatements);
    if (!st) return;
    const Resetting reset(st);
    bind(st, params);
    while (stepped(st)) {
    }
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
