#pragma once

#include <QDate>
#include <QString>

// A date as the database stores it: "yyyy-MM-dd".
QString databaseDate(const QDate& date);
