#pragma once

#include <QString>

#include "data/Value.h"

// A stored quantity as the write compares it and the selection window copies it: a decimal comma
// and no trailing zeros.
QString quantityText(const Value& quantity);

// A stored order as the order grid shows it: the quantity, followed by "-" and the returns
// unless the returns read "0", each in the display form "0.###".
QString orderCellText(const Value& quantity, const Value& returns);
