#pragma once

// What the files that define Dataset's members share; nothing outside them includes it.

#include <sqlite3.h>

#include "data/Dataset.h"

constexpr qint64 kDecimalLimit = 100'000'000'000'000;  // whole part a Decimal holds safely
constexpr size_t kQueryStatements = 4;                 // statements the query keeps prepared

// A prepared statement and its text, finalized with it.
struct Dataset::Statement {
    QString sql;
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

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

// A name quoted for SQL text.
inline QString quotedName(QString name) {
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// Instantiated beside its definition for the pages of a paged query.
extern template int Dataset::readRows(sqlite3_stmt*, std::vector<Value>&, int, bool);
