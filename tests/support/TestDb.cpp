/*
 * Wraps a temporary folder with a database built from the schema. One dataset stays bound to it
 * for parameterised statements and queries, while plain scripts go through runScript.
 */
#include "support/TestDb.h"

#include "data/Schema.h"

TestDb::TestDb() {
    createFromSchema(path());
    runner_.setFileName(path());
}

void TestDb::exec(const QString& sql) { runScript(path(), sql.toUtf8()); }

void TestDb::exec(const QString& sql, const std::vector<Value>& params) {
    runner_.execSql(sql, params);
}

QString TestDb::scalar(const QString& sql, const std::vector<Value>& params) {
    runner_.query(sql, params);
    return runner_.recordCount() ? runner_.field(0).asText() : QString();
}

int TestDb::count(const QString& table, const QString& where) {
    // The where text is pasted into the SQL as it is; the default "1=1" counts every row.
    return scalar(QStringLiteral("select count(*) from %1 where %2").arg(table, where)).toInt();
}
