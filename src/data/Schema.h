#pragma once

#include <QByteArray>
#include <QString>

// Runs a script of SQL statements in a database file, creating the file when it is missing.
// Raises std::runtime_error with SQLite's message when a statement fails.
void runScript(const QString& dbPath, const QByteArray& sql);

// Creates the tables and the view of a schema file (schema.sql) in a database file: for the
// tests, the benchmarks and the demo database; the program itself never creates tables.
void createFromSchema(const QString& dbPath,
                      const QString& schemaPath = QStringLiteral(KORVEL_SCHEMA_FILE));
