// Decimal::parse, the plain and the rounded text, and Decimal::fromDouble.
#include <QRegularExpression>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "Check.h"
#include "data/Decimal.h"

namespace {

constexpr int64_t kLimitUnits = 100'000'000'000'000 * Decimal::kScale;  // 10^14

enum class Form { Other, Number, Large };

// What the text is: not a decimal number (an optional sign, digits with at most one separator,
// at least one digit), one with a whole part under 10^14 (which parse must accept), or one with
// a larger whole part (which parse accepts only up to 10^14 itself).
Form form(const QString& text) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?([0-9]*)(?:[,.]([0-9]*))?")));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch() || match.capturedLength(1) + match.capturedLength(2) == 0)
        return Form::Other;
    QString whole = match.captured(1);
    while (whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
    return whole.size() <= 14 ? Form::Number : Form::Large;
}

void checkText(const QString& text) {
    const std::optional<Decimal> number = Decimal::parse(text);
    const Form kind = form(text);
    FUZZ_CHECK(kind != Form::Other || !number);
    FUZZ_CHECK(kind != Form::Number || number);
    if (!number) return;
    FUZZ_CHECK(number->units() <= kLimitUnits && number->units() >= -kLimitUnits);
    // The plain text reads back as the same number, with either separator.
    const QString plain = number->toPlainString();
    FUZZ_CHECK(Decimal::parse(plain) == number);
    FUZZ_CHECK(Decimal::parse(number->toPlainString(QLatin1Char('.'))) == number);
    // The three-decimal text is the number rounded to a thousandth.
    const std::optional<Decimal> rounded = Decimal::parse(number->toString());
    FUZZ_CHECK(rounded && rounded->units() % 10 == 0);
    const int64_t error = rounded->units() - number->units();
    FUZZ_CHECK(error >= -5 && error <= 5);
    FUZZ_CHECK(!text.startsWith(QLatin1Char('-')) || number->units() <= 0);
}

void checkDouble(double value) {
    if (!(std::fabs(value) < 1e14)) {
        bool refused = false;
        try {
            Decimal::fromDouble(value);
        } catch (const std::out_of_range&) {
            refused = true;
        }
        FUZZ_CHECK(refused);
        return;
    }
    const Decimal number = Decimal::fromDouble(value);
    // Within half a ten-thousandth, give or take the double's own precision.
    const double tolerance = 0.5 / Decimal::kScale + std::fabs(value) * 1e-15;
    FUZZ_CHECK(std::fabs(number.toDouble() - value) <= tolerance);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkText(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (size == sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        checkDouble(value);
    }
    return 0;
}
