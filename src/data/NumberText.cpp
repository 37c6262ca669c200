#include "data/NumberText.h"

#include <cmath>
#include <optional>

#include "data/Dataset.h"

namespace {

constexpr double kLimit = 1e14;  // below it a number reads as a decimal, as Decimal::parse takes it

// The number a value stands for: a decimal, an integer within the decimal's range, or a text in
// one of the forms SQLite writes numbers in.
std::optional<Decimal> numberIn(const Value& value) {
    if (const Decimal* d = value.decimal()) return *d;
    if (const qint64* i = value.integer()) {
        if (std::fabs(double(*i)) < kLimit) return Decimal::fromInt(*i);
        return std::nullopt;
    }
    const QString* text = value.text();
    if (!text) return std::nullopt;
    const QString trimmed = text->trimmed();
    if (const auto d = Decimal::parse(trimmed)) return d;
    bool ok = false;
    const double v = trimmed.toDouble(&ok);  // an exponent form
    if (ok && std::fabs(v) < kLimit) return Decimal::fromDouble(v);
    return std::nullopt;
}

}  // namespace

// Rounding to kopecks cannot leave the range (its ends round toward zero), so nothing throws
// here, in the middle of a repaint.
QString moneyText(Decimal amount) {
    const QString text = amount.roundedAway(2).toPlainString();
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0) return text + QStringLiteral(",00");
    return text.leftJustified(comma + 3, u'0');
}

QString numberText(const Value& value, NumberFormat format) {
    if (format == NumberFormat::Plain) return valueText(value);
    const std::optional<Decimal> number = numberIn(value);
    if (!number) return valueText(value);
    return format == NumberFormat::Money ? moneyText(*number) : number->toPlainString();
}
