/*
 * Reads the current transport row's _ID and, with the route filter on, the current route's stored
 * client ids.
 */
#include "context/WorkingDay.h"

#include "data/Datasets.h"
#include "data/IdList.h"

Value WorkingDay::transport(Datasets& db) {
    return db.SqlTRANSPORT.field(QStringLiteral("_ID")).value();
}

std::optional<std::vector<Value>> WorkingDay::route(Datasets& db) const {
    if (!byRoute) return std::nullopt;
    return storedRouteClients(db.Sqlmarshrut);
}
