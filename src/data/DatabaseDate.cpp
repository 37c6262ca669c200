#include "data/DatabaseDate.h"

// Zero-padded year-month-day, so text order matches date order.
QString databaseDate(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }
