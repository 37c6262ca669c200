#include "support/TestDb.h"

#include <sqlite3.h>

#include <QFile>
#include <stdexcept>

namespace {

void execScript(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    const std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error(message);
}

}  // namespace

TestDb::TestDb() {
    QFile schema(QStringLiteral(KORVEL_SCHEMA_FILE));
    if (!schema.open(QIODevice::ReadOnly)) throw std::runtime_error("schema.sql not found");
    execScript(path(), QString::fromUtf8(schema.readAll()));
    runner_.setFileName(path());
}

void TestDb::exec(const QString& sql) { execScript(path(), sql); }

void TestDb::exec(const QString& sql, const std::vector<Value>& params) {
    runner_.execSql(sql, params);
}

QString TestDb::scalar(const QString& sql, const std::vector<Value>& params) {
    runner_.query(sql, params);
    return runner_.recordCount() ? runner_.field(0).asText() : QString();
}

int TestDb::count(const QString& table, const QString& where) {
    return scalar(QStringLiteral("select count(*) from %1 where %2").arg(table, where)).toInt();
}
