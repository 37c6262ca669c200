#pragma once

#include <QDate>
#include <optional>
#include <vector>

#include "data/Value.h"

struct Datasets;

// The day being worked on. The order tab keeps here what its date box, shift box and route
// filter show, as they change; the load sets the date of the loaded grid.
struct WorkingDay {
    QDate shownDate;  // the order tab's date box
    int shift = 1;    // the order tab's shift box
    bool byRoute = false;
    // The date of the loaded grid, whose orders the papers list; the report variable "fdatezak"
    // is its text as the date box showed it.
    QDate loadedDate;

    // The _ID of the current transport row.
    static Value transport(Datasets& db);
    // The current route's client ids when the route filter is on; a client list that does not
    // read as ids fails.
    std::optional<std::vector<Value>> route(Datasets& db) const;
};
