#pragma once

#include <QString>

class Value;

// A stored quantity as the order grid shows it: every significant decimal (up to four) after a
// comma, no trailing zeros, so that the text reads back as the stored value; a value that is no
// decimal shows its text.
QString quantityText(const Value& value);

// A stored order as the order grid shows it: the quantity, followed by "-" and the returns
// unless the returns read "0".
QString orderCellText(const Value& quantity, const Value& returns);

// Whether every number of a cell text (the quantity, the returns) stays within what the grid
// takes: at most seven whole digits, leading zeros aside, and four decimals. Beyond them a
// quantity would no longer be stored exactly, and no bakehouse orders ten million of anything.
bool cellTextFits(const QString& text);
