#pragma once

#include <QString>
#include <optional>

#include "data/Decimal.h"

// Products and quotients of decimals, rounded to four places, an exact half to the even one.
// ReportError when the result leaves the decimal's range; nullopt for a division by zero.
Decimal multiply(Decimal a, Decimal b);
std::optional<Decimal> divide(Decimal a, Decimal b);

// Number formats: '0' a digit always written, '#' a digit written when significant, '.' the
// decimal separator (written as a comma), ' ' in the whole part groups thousands with a space.
// "0.00" gives 1234,50; "# ##0.00" gives 1 234,50; "0.###" gives 1234,5.
bool isNumberFormat(const QString& pattern);
// The value rounded to the format's decimals (half to even). The pattern must be valid.
QString formatNumber(Decimal value, const QString& pattern);

// An amount of money in Russian words, kopecks in digits: "Сто двадцать один рубль 05 копеек".
QString amountInWords(Decimal amount);
// The whole part of a number in Russian words, masculine: "тридцать два", "ноль".
QString wholeInWords(Decimal value);
