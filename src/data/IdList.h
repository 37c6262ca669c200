#pragma once

#include "data/Value.h"

#include <QString>
#include <vector>

// A comma-separated list of integer ids (a route's client list). Each piece, spaces around it
// removed, must be a whole number; an empty list gives no ids. Throws std::invalid_argument.
std::vector<Value> parseIdList(const QString& text);

// "?,?,?": one parameter mark per id, for an IN list (an empty IN list selects no row).
QString parameterMarks(size_t count);
