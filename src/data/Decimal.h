#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

// A decimal operation whose exact result lies outside the decimal's range. The text is for the
// operator ("Число вне допустимого диапазона").
class DecimalOverflow : public std::overflow_error {
  public:
    DecimalOverflow();
};

// Fixed-point number with four decimal places, held as ten-thousandths in 64 bits: the range is
// about ±922 337 203 685 477. Every arithmetic operation is checked: a result outside the range
// throws DecimalOverflow and never wraps.
class Decimal {
  public:
    static constexpr int64_t kScale = 10000;

    constexpr Decimal() = default;
    static constexpr Decimal fromUnits(int64_t units) { return Decimal(units); }
    // DecimalOverflow beyond the range.
    static constexpr Decimal fromInt(int64_t value) {
        int64_t units = 0;
        if (__builtin_mul_overflow(value, kScale, &units)) overflow();
        return Decimal(units);
    }
    // Rounded to the nearest ten-thousandth, an exact half to the even one. The value must be
    // within the decimal's range (under 10^14); std::out_of_range otherwise.
    static Decimal fromDouble(double value);
    // Text with a comma (or a point) as separator, optional sign; at most four decimals are kept
    // (further digits rounded half to even). nullopt when the text is not a decimal number or
    // its magnitude is above 10^14.
    static std::optional<Decimal> parse(const QString& text);

    constexpr int64_t units() const { return units_; }
    double toDouble() const { return double(units_) / kScale; }
    bool isWhole() const { return units_ % kScale == 0; }

    // "0.###" with a comma: at most three decimals (rounded half to even), no grouping.
    QString toString() const;
    // All significant decimals (up to four) with the given separator, no trailing zeros.
    QString toPlainString(QChar separator = QLatin1Char(',')) const;

    // Product cut toward zero to four decimals; DecimalOverflow when it leaves the range.
    Decimal mulTruncated(Decimal other) const;
    // Product rounded to four decimals, an exact half to the even one; DecimalOverflow when it
    // leaves the range.
    Decimal mulRounded(Decimal other) const;
    // Rounded to `places` decimals (0 to 4), an exact half away from zero, as money is on paper;
    // DecimalOverflow when it leaves the range.
    Decimal roundedAway(int places) const;

    // Exact; DecimalOverflow when the result leaves the range.
    constexpr Decimal operator+(Decimal o) const {
        int64_t units = 0;
        if (__builtin_add_overflow(units_, o.units_, &units)) overflow();
        return Decimal(units);
    }
    constexpr Decimal operator-(Decimal o) const {
        int64_t units = 0;
        if (__builtin_sub_overflow(units_, o.units_, &units)) overflow();
        return Decimal(units);
    }
    constexpr Decimal operator-() const { return Decimal() - *this; }
    constexpr auto operator<=>(const Decimal&) const = default;

  private:
    constexpr explicit Decimal(int64_t units) : units_(units) {}
    [[noreturn]] static void overflow();
    int64_t units_ = 0;
};
