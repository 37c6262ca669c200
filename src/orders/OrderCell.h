#pragma once

#include <QString>
#include <optional>

#include "data/Value.h"

// The text of an order grid cell: the quantity, then "-" and the returns.
struct OrderCellParts {
    QString quantity;      // up to the first "-"
    QString returns;       // after it; "0" when there is no "-"
    bool emptied = false;  // the cell is the mark "X" of one the operator emptied
};

// The parts of a cell's text, spaces around it removed; nothing for an empty cell.
std::optional<OrderCellParts> splitOrderCell(const QString& text);
// A quantity part: "X" or nothing is 0, anything else must be a decimal number (nothing
// otherwise).
std::optional<Decimal> quantityNumber(const QString& part);
// A returns part: nothing is NULL, a decimal number goes as a number, other text as typed with
// its commas turned into points.
Value returnsValue(const QString& part);
