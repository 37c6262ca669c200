#pragma once

#include <QString>
#include <QTemporaryDir>

#include "data/Dataset.h"

// A fresh program folder with korvel.db made from the schema.
class TestDb {
  public:
    TestDb();
    QString dir() const { return dir_.path() + QLatin1Char('/'); }
    QString path() const { return dir() + QStringLiteral("korvel.db"); }
    // Runs statements (no parameters) against the file through a dataset of its own.
    void exec(const QString& sql);
    // Runs one statement with parameters.
    void exec(const QString& sql, const std::vector<Value>& params);
    // First column of the first row of a query, as text ("" when there is no row).
    QString scalar(const QString& sql, const std::vector<Value>& params = {});
    int count(const QString& table, const QString& where = QStringLiteral("1=1"));

  private:
    QTemporaryDir dir_;
    Dataset runner_{QStringLiteral("TestDb")};
};
