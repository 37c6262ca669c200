#include "data/Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace {

constexpr int64_t kLimit = 100'000'000'000'000;  // 10^14, the largest magnitude text may give

// Divides by a power of ten, rounding half to even.
template <typename Int>
Int divRoundHalfEven(Int value, Int divisor) {
    Int q = value / divisor;
    Int r = value % divisor;
    Int twice = 2 * (r < 0 ? -r : r);
    if (twice > divisor || (twice == divisor && (q % 2 != 0))) q += value < 0 ? -1 : 1;
    return q;
}

Decimal checked(__int128 units) {
    if (units > std::numeric_limits<int64_t>::max() || units < std::numeric_limits<int64_t>::min())
        throw DecimalOverflow();
    return Decimal::fromUnits(int64_t(units));
}

// Written from the last digit back into a buffer, without trailing zeros in the fraction.
QString formatScaled(int64_t scaled, int decimals, QChar separator) {
    const bool negative = scaled < 0;
    uint64_t magnitude = negative ? uint64_t(-(scaled + 1)) + 1 : uint64_t(scaled);
    char16_t buffer[32];  // a sign, 20 digits, the separator and at most 4 decimals
    char16_t* const end = buffer + std::size(buffer);
    char16_t* at = end;
    for (int i = 0; i < decimals; ++i, magnitude /= 10)
        if (const int digit = int(magnitude % 10); digit != 0 || at != end)
            *--at = char16_t(u'0' + digit);
    if (at != end) *--at = separator.unicode();
    do *--at = char16_t(u'0' + magnitude % 10);
    while ((magnitude /= 10) != 0);
    if (negative) *--at = u'-';
    return QString(reinterpret_cast<const QChar*>(at), end - at);
}

}  // namespace

DecimalOverflow::DecimalOverflow()
    : std::overflow_error(QStringLiteral("Число вне допустимого диапазона").toStdString()) {}

void Decimal::overflow() { throw DecimalOverflow(); }

Decimal Decimal::fromDouble(double value) {
    if (!(std::fabs(value) < 1e14)) throw std::out_of_range("a number out of the decimal range");
    const double scaled = value * kScale;
    const double nearest = std::nearbyint(scaled);
    if (std::fabs(scaled - nearest) < 0.4) return Decimal(int64_t(nearest));
    // Close to a half: decide on the shortest decimal text of the value, so that a value that
    // is a half in decimals (0.00005) goes to the even neighbour whatever its binary error.
    char buffer[64];  // under 10^14 no value near a half has more digits than this
    const char* end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    return parse(QString::fromLatin1(buffer, end - buffer)).value();
}

std::optional<Decimal> Decimal::parse(const QString& text) {
    int i = 0;
    const int n = int(text.size());
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int64_t whole = 0;
    int wholeDigits = 0;
    for (; i < n && text[i].isDigit() && text[i].unicode() < 128; ++i, ++wholeDigits) {
        whole = whole * 10 + (text[i].unicode() - '0');
        if (whole > kLimit) return std::nullopt;
    }
    // Fraction kept with five digits so that the fourth can be rounded half to even.
    int64_t frac = 0;
    int fracDigits = 0;
    bool sticky = false;
    if (i < n && (text[i] == QLatin1Char(',') || text[i] == QLatin1Char('.'))) {
        for (++i; i < n && text[i].isDigit() && text[i].unicode() < 128; ++i, ++fracDigits) {
            const int d = text[i].unicode() - '0';
            if (fracDigits < 5)
                frac = frac * 10 + d;
            else if (d != 0)
                sticky = true;
        }
    }
    if (i != n || wholeDigits + fracDigits == 0) return std::nullopt;
    for (int k = fracDigits; k < 5; ++k) frac *= 10;
    int64_t units = frac / 10;
    const int last = int(frac % 10);
    if (last > 5 || (last == 5 && (sticky || units % 2 != 0))) ++units;
    units += whole * kScale;
    if (units > kLimit * kScale) return std::nullopt;  // rounded up past the limit
    return Decimal(negative ? -units : units);
}

QString Decimal::toString() const {
    return formatScaled(divRoundHalfEven<int64_t>(units_, 10), 3, QLatin1Char(','));
}

QString Decimal::toPlainString(QChar separator) const { return formatScaled(units_, 4, separator); }

Decimal Decimal::mulTruncated(Decimal other) const {
    return checked(__int128(units_) * other.units_ / kScale);
}

Decimal Decimal::mulRounded(Decimal other) const {
    return checked(divRoundHalfEven<__int128>(__int128(units_) * other.units_, kScale));
}

Decimal Decimal::roundedAway(int places) const {
    __int128 step = 1;
    for (int i = std::clamp(places, 0, 4); i < 4; ++i) step *= 10;
    const __int128 rest = units_ % step;  // of the sign of units_
    __int128 units = units_ - rest;
    if (2 * (rest < 0 ? -rest : rest) >= step) units += units_ < 0 ? -step : step;
    return checked(units);
}
