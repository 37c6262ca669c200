#pragma once

#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

#include "data/Value.h"

// A client list that does not read as ids; the text tells the operator which piece.
class IdListError : public std::runtime_error {
  public:
    explicit IdListError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// The ids of a comma-separated list (a route's client list) as integer parameters. Each piece,
// spaces around it removed, must be a whole number; an empty list gives no ids. A bad piece
// fails with IdListError.
std::vector<Value> parseIdList(const QString& text);

class Dataset;
// The ids of the client list that the file holds for the current route of the list (not the one
// being edited); none for a route not written yet. A bad piece fails as parseIdList says.
std::vector<Value> storedRouteClients(const Dataset& routes);

// "?,?,?": one parameter mark per value, for an IN list (an empty IN list selects no row).
QString parameterMarks(size_t count);

// A check-list item of a record: its id, two spaces and its name ("7  Иванов").
QString keyedItem(const QString& id, const QString& name);
// The id of such an item: its trimmed text up to the first space; nullopt when that is not a
// whole number.
std::optional<qint64> itemKey(const QString& item);
