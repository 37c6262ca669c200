/*
 * Opens a SQLite database file, creating it when missing, and runs a whole SQL script in it; an
 * open or statement failure becomes std::runtime_error with SQLite's message. createFromSchema
 * reads that script from a schema file.
 */
#include "data/Schema.h"

#include <sqlite3.h>

#include <QFile>
#include <stdexcept>

void runScript(const QString& dbPath, const QByteArray& sql) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(dbPath.toUtf8().constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* err = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err);
    // The exec error text when there is one, else the handle's message, read before sqlite3_close
    // frees the handle.
    const std::string message = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error(message);
}

void createFromSchema(const QString& dbPath, const QString& schemaPath) {
    QFile schema(schemaPath);
    if (!schema.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + schemaPath.toStdString());
    runScript(dbPath, schema.readAll());
}
