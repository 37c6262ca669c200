/*
 * Finds the indexes that the bundled schema creates but a database file lacks, and creates them.
 * The schema's indexes are read once, by running the schema on an in-memory database. The
 * constructor opens the file, compares index names and keeps the creation statements of the absent
 * ones. create() runs those statements while calling back the caller's function as SQLite works,
 * and the destructor closes the handle.
 */
#include "data/Indexes.h"

#include <sqlite3.h>

#include <QFile>
#include <QSet>
#include <optional>
#include <utility>
#include <vector>

#include "data/Dataset.h"
#include "data/WholeFile.h"

namespace {

constexpr int kStepsPerCall = 100'000;  // SQLite steps between two calls of `working`

using IndexList = std::vector<std::pair<QString, QString>>;  // name in upper case, statement

QString columnText(sqlite3_stmt* st, int col) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)));
}

// The indexes of a database; nullopt when it cannot be read.
std::optional<IndexList> indexes(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "select name, sql from sqlite_master where type = 'index'", -1, &st,
                           nullptr) != SQLITE_OK)
        return std::nullopt;
    IndexList list;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        list.emplace_back(columnText(st, 0).toUpper(), columnText(st, 1));
    sqlite3_finalize(st);
    // A read that stops on an error gives nullopt rather than a partial list, and the constructor
    // then plans nothing.
    if (rc != SQLITE_DONE) return std::nullopt;
    return list;
}

// The schema's indexes, as SQLite itself reads them from the schema run on an empty database.
const IndexList& schemaIndexes() {
    static const IndexList list = [] {
        QFile schema(QStringLiteral(":/data/schema.sql"));
        if (!schema.open(QIODevice::ReadOnly)) return IndexList();
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr);
        const IndexList read = indexes(db).value_or(IndexList());
        sqlite3_close(db);
        return read;
    }();
    return list;
}

}  // namespace

MissingIndexes::MissingIndexes(const QString& file) {
    // Only a regular file, and without the create flag: a missing file stays missing.
    if (!regularFileFailure(file).isEmpty() ||
        sqlite3_open_v2(file.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK ||
        sqlite3_db_readonly(db_, "main") != 0)
        return;
    sqlite3_busy_timeout(db_, Dataset::kBusyTimeoutMs);
    const std::optional<IndexList> inFile = indexes(db_);
    if (!inFile) return;
    QSet<QString> present;
    for (const auto& [name, sql] : *inFile) present.insert(name);
    // Only names are compared, so an index with the same name but another definition is left as it
    // is.
    for (const auto& [name, sql] : schemaIndexes())
        if (!present.contains(name)) statements_ << sql;
}

MissingIndexes::~MissingIndexes() { sqlite3_close_v2(db_); }

QString MissingIndexes::create(const std::function<void()>& working) {
    sqlite3_progress_handler(
        db_, kStepsPerCall,
        [](void* call) {
            (*static_cast<const std::function<void()>*>(call))();
            return 0;
        },
        const_cast<std::function<void()>*>(&working));
    QString failure;
    // Every statement runs even after one fails. Only the first error message is kept, and an
    // empty result means all succeeded.
    for (const QString& sql : std::as_const(statements_))
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK &&
            failure.isEmpty())
            failure = QString::fromUtf8(sqlite3_errmsg(db_));
    // The handler holds the address of `working`, which lives only as long as this call, so it is
    // removed before returning.
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    return failure;
}
