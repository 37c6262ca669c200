#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <stdexcept>

#include "data/Decimal.h"

// Throws SQLite's message for a failed call.
inline void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Opens a file as the datasets do: read-write, without SQLite's locking around every call (one
// thread uses the connection).
inline sqlite3* openAsDatasets(const QString& path) {
    sqlite3* db = nullptr;
    check(db, sqlite3_open_v2(path.toUtf8().constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr));
    return db;
}

inline void execScript(sqlite3* db, const QByteArray& sql) {
    check(db, sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr));
}

// A statement prepared once: its values are bound in order, step() runs it, reset() readies it
// for the next values, run() does both.
class Prepared {
  public:
    Prepared(sqlite3* db, const char* sql) : db_(db) {
        check(db, sqlite3_prepare_v2(db, sql, -1, &st_, nullptr));
    }
    ~Prepared() { sqlite3_finalize(st_); }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    Prepared& integer(sqlite3_int64 v) {
        sqlite3_bind_int64(st_, next_++, v);
        return *this;
    }
    Prepared& real(double v) {
        sqlite3_bind_double(st_, next_++, v);
        return *this;
    }
    Prepared& text(const QByteArray& v) {
        sqlite3_bind_text(st_, next_++, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Prepared& decimal(Decimal d) {
        return d.isWhole() ? integer(d.units() / Decimal::kScale) : real(d.toDouble());
    }
    // Steps once; true on a row.
    bool step() {
        const int rc = sqlite3_step(st_);
        check(db_, rc);
        return rc == SQLITE_ROW;
    }
    sqlite3_int64 columnInteger(int col) const { return sqlite3_column_int64(st_, col); }
    double columnReal(int col) const { return sqlite3_column_double(st_, col); }
    QByteArray columnText(int col) const {
        return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st_, col)),
                          sqlite3_column_bytes(st_, col));
    }
    void reset() {
        sqlite3_reset(st_);
        next_ = 1;
    }
    void run() {
        step();
        reset();
    }
    // Runs an INSERT; the new row's key.
    sqlite3_int64 insert() {
        run();
        return sqlite3_last_insert_rowid(db_);
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
    int next_ = 1;
};
