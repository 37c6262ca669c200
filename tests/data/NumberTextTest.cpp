/*
 * Checks numberText and moneyText, which turn a stored value into display text. Money rounds half
 * away from zero to two decimals, Quantity keeps up to four decimals without trailing zeros, and
 * Plain shows three. Text is read with '.' or ',', surrounding spaces or an exponent. Text that is
 * no number or lies past the range comes back unchanged, and an empty value gives an empty string.
 */
#include <gtest/gtest.h>

#include <limits>

#include "data/Dataset.h"
#include "data/NumberText.h"
#include "support/Expect.h"
#include "support/Text.h"

TEST(NumberText, MoneyInKopecksQuantitiesUpToFourDecimals) {
    struct Case {
        Value in;
        const char* money;
        const char* quantity;
    };
    for (const Case& c : {
             Case{dec("223,7922"), "223,79", "223,7922"},
             Case{dec("0,005"), "0,01", "0,005"},  // an exact half away from zero
             Case{dec("-0,005"), "-0,01", "-0,005"},
             Case{dec("0,0049"), "0,00", "0,0049"},
             Case{dec("12,5"), "12,50", "12,5"},
             Case{dec("7"), "7,00", "7"},
             Case{Value(qint64(10)), "10,00", "10"},
             Case{Value(QStringLiteral("57.5")), "57,50", "57,5"},  // as SQLite writes numbers
             Case{Value(QStringLiteral("11.0")), "11,00", "11"},
             Case{Value(QStringLiteral(" 42.9999 ")), "43,00", "42,9999"},
             Case{Value(QStringLiteral("1.5e-03")), "0,00", "0,0015"},
             Case{Value(QStringLiteral("118,14")), "118,14", "118,14"},
             Case{Value(QStringLiteral("нет")), "нет", "нет"},  // no number: as it stands
             Case{Value(QStringLiteral("1e300")), "1e300", "1e300"},
             Case{Value(), "", ""},
         }) {
        // The money form is "42,9999" → "43,00", whereas the quantity form keeps all four
        // decimals.
        EXPECT_EQ(numberText(c.in, NumberFormat::Money), QString::fromUtf8(c.money)) << c.money;
        EXPECT_EQ(numberText(c.in, NumberFormat::Quantity), QString::fromUtf8(c.quantity))
            << c.quantity;
    }
    // Plain rounds 223,7922 to the three decimals 223,792.
    EXPECT_EQ(numberText(dec("223,7922"), NumberFormat::Plain), QStringLiteral("223,792"));
    EXPECT_EQ(moneyText(Decimal::fromInt(-3)), QStringLiteral("-3,00"));
}

// Views format money while they paint: the ends of the range round to kopecks without a failure.
TEST(NumberText, MoneyAtTheEndsOfTheRange) {
    // The int64 ends, ±922337203685477,5807 and ±922337203685477,5808, round to
    // ±922337203685477,58, that is ±9223372036854775800 units. These still fit, so painting never
    // hits an overflow.
    EXPECT_EQ(moneyText(Decimal::fromUnits(std::numeric_limits<int64_t>::max())),
              QStringLiteral("922337203685477,58"));
    EXPECT_EQ(moneyText(Decimal::fromUnits(std::numeric_limits<int64_t>::min())),
              QStringLiteral("-922337203685477,58"));
}
