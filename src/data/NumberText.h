#pragma once

#include <QString>

#include "data/Decimal.h"

class Value;

// How a number shows on screen.
enum class NumberFormat {
    Plain,     // as the field holds it (decimals "0.###")
    Quantity,  // every significant decimal up to four, no trailing zeros
    Money,     // kopecks: two decimals, an exact half rounded away from zero
};

// An amount of money in kopecks, an exact half away from zero, as on paper: "223,79", "5,00".
QString moneyText(Decimal amount);

// A value as a column of the format shows it, always with a comma. A number that the database
// gives as text ("57.5", "11.0", "5.0e-05") shows as that number; other text shows unchanged.
QString numberText(const Value& value, NumberFormat format);
