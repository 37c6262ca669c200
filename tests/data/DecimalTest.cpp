/*
 * Checks Decimal, a signed fixed-point number held as a 64-bit count of ten-thousandths. The tests
 * cover parsing, the shown and plain texts, conversion from doubles, the truncated and rounded
 * products, rounding to fewer places and overflow. Parsing rounds to four decimals half to even
 * and refuses magnitudes past 100000000000000, although units reach the whole int64 range. Every
 * operation that would leave that range throws instead of wrapping.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "data/Decimal.h"
#include "support/Text.h"

TEST(Decimal, ParsesCommaAndDisplaysThreeDecimals) {
    struct Case {
        const char* in;
        const char* shown;
    };
    // The shown text keeps three decimals rounded half to even: "1.2345" holds 12345 units and
    // shows "1,234", while "1,2355" shows "1,236". It drops trailing zeros and shows a negative
    // that rounds to zero ("-0,0005") as "0" without a sign. Both '.' and ',' are read as the
    // separator.
    for (const Case& c : {Case{"2,5", "2,5"}, Case{"12", "12"}, Case{"0,25", "0,25"},
                          Case{"1.2345", "1,234"}, Case{"1,2355", "1,236"}, Case{"-3,1", "-3,1"},
                          Case{",5", "0,5"}, Case{"2,500", "2,5"}, Case{"1234567", "1234567"},
                          Case{"-0,0005", "0"}, Case{"-0,0015", "-0,002"}, Case{"0,0004", "0"}}) {
        auto d = Decimal::parse(QString::fromUtf8(c.in));
        ASSERT_TRUE(d) << c.in;
        EXPECT_EQ(d->toString(), QString::fromUtf8(c.shown)) << c.in;
    }
    // Rounding to four decimals comes before the range check, so the extra 0,00004 vanishes and
    // this value at the limit still parses.
    EXPECT_EQ(dec("-100000000000000,00004"), dec("-100000000000000"));
    // Refused inputs are empty text, surrounding spaces, exponents, a second separator or an inner
    // minus, characters other than the ASCII digits, and anything past 100000000000000 in
    // magnitude.
    for (const char* bad : {"", "1,2,3", "abc", "1-2", "-", ",", " 2", "2 ", "1e3", "٣",
                            "100000000000001", "100000000000000,99999"})
        EXPECT_FALSE(Decimal::parse(QString::fromUtf8(bad))) << bad;
}

TEST(Decimal, PlainTextHasAllFourDecimalsWithoutTrailingZeros) {
    struct Case {
        int64_t units;
        const char* text;
    };
    // fromUnits takes ten-thousandths as they are, and the plain text keeps every needed decimal,
    // so both int64 ends print exactly.
    for (const Case& c :
         {Case{0, "0"}, Case{50000, "5"}, Case{100123, "10.0123"}, Case{25000, "2.5"},
          Case{1, "0.0001"}, Case{-5000, "-0.5"}, Case{-1234567890, "-123456.789"},
          Case{1000000, "100"}, Case{std::numeric_limits<int64_t>::max(), "922337203685477.5807"},
          Case{std::numeric_limits<int64_t>::min(), "-922337203685477.5808"}})
        EXPECT_EQ(Decimal::fromUnits(c.units).toPlainString(QLatin1Char('.')),
                  QString::fromUtf8(c.text))
            << c.units;
    // The separator comes from the argument, not from the locale.
    EXPECT_EQ(dec("-2,5").toPlainString(QLatin1Char(',')), QStringLiteral("-2,5"));
}

TEST(Decimal, ParseKeepsFourDecimalsRoundingHalfToEven) {
    struct Case {
        const char* in;
        int64_t units;
    };
    // The fifth decimal rounds half to even. For 1,23445 the 4 is kept, giving 12344, and for
    // 1,23455 it goes up to 12346. Any digit past the half, as in 1,234450001, goes up to 12345.
    for (const Case& c : {Case{"1,23456", 12346}, Case{"1,23445", 12344}, Case{"1,23455", 12346},
                          Case{"1,234450001", 12345}, Case{"-1,23455", -12346}, Case{"0,00005", 0}})
        EXPECT_EQ(Decimal::parse(QString::fromUtf8(c.in))->units(), c.units) << c.in;
}

TEST(Decimal, FromDoubleRoundsToNearestAndExactHalvesToEven) {
    struct Case {
        double in;
        int64_t units;
    };
    // The result comes from the double's value, so 0.1 + 0.2 still gives 3000 units; the near-half
    // cases pin which way each one lands.
    for (const Case& c : {Case{2.5, 25000}, Case{1.23456, 12346}, Case{0.1 + 0.2, 3000},
                          Case{0.00005, 0}, Case{0.00015, 2}, Case{0.00025, 2}, Case{-0.00015, -2},
                          Case{1.00005, 10000}, Case{2.00015, 20002}, Case{-7.0, -70000}})
        EXPECT_EQ(Decimal::fromDouble(c.in).units(), c.units) << c.in;
    // A double far outside the range throws std::out_of_range.
    EXPECT_THROW(Decimal::fromDouble(1e300), std::out_of_range);
}

TEST(Decimal, ProductIsCutTowardZero) {
    struct Case {
        const char* a;
        const char* b;
        const char* product;
    };
    // 1,2345 × 1,5 = 1,85175, which is cut to 1,8517 on either sign; 0,0001 × 0,9999 = 0,00009999,
    // which is cut to 0.
    for (const Case& c :
         {Case{"1,2345", "1,5", "1,8517"}, Case{"-1,2345", "1,5", "-1,8517"}, Case{"0", "5", "0"},
          Case{"0,0001", "0,9999", "0"}, Case{"32,5", "15", "487,5"}})
        EXPECT_EQ(dec(c.a).mulTruncated(dec(c.b)), dec(c.product)) << c.a << " x " << c.b;
    // A product past the range fails instead of wrapping.
    EXPECT_EQ(dec("100000000000000").mulTruncated(dec("9")).units(), INT64_C(9000000000000000000));
    // × 9 gives 9e18 units, just inside int64's maximum of about 9,22e18; × 9,3 gives 9,3e18,
    // which is past it.
    EXPECT_THROW(dec("100000000000000").mulTruncated(dec("9,3")), std::overflow_error);
    EXPECT_THROW(dec("-100000000000000").mulTruncated(dec("100")), std::overflow_error);
}

TEST(Decimal, ProductRoundsHalfToEven) {
    struct Case {
        const char* a;
        const char* b;
        const char* product;
    };
    // 0,5 × 0,3333 = 0,16665 goes to the even 0,1666, and 1,5 × 0,3333 = 0,49995 goes up to 0,5.
    // 0,0001 × 0,5 = 0,00005 goes to 0, but 0,00005001 goes to 0,0001.
    for (const Case& c : {Case{"0,5", "0,3333", "0,1666"}, Case{"1,5", "0,3333", "0,5"},
                          Case{"0,5", "0,3335", "0,1668"}, Case{"-0,5", "0,3333", "-0,1666"},
                          Case{"0,0001", "0,5", "0"}, Case{"0,0001", "0,5001", "0,0001"},
                          Case{"32,5", "15", "487,5"}})
        EXPECT_EQ(dec(c.a).mulRounded(dec(c.b)), dec(c.product)) << c.a << " x " << c.b;
    // A product past the range fails instead of wrapping.
    EXPECT_THROW(dec("10000000000").mulRounded(dec("10000000000")), std::overflow_error);
    EXPECT_THROW(dec("-100000000000000").mulRounded(dec("100")), std::overflow_error);
}

TEST(Decimal, RoundedAwayFromZeroAsMoneyOnPaper) {
    struct Case {
        const char* in;
        int places;
        const char* out;
    };
    // An exact half goes away from zero on both signs, so 58,625 becomes 58,63 and -58,625 becomes
    // -58,63; rounding to four places leaves a value as it is.
    for (const Case& c :
         {Case{"58,625", 2, "58,63"}, Case{"-58,625", 2, "-58,63"}, Case{"1,005", 2, "1,01"},
          Case{"0,0049", 2, "0"}, Case{"-0,0049", 2, "0"}, Case{"0,005", 2, "0,01"},
          Case{"2,3349", 2, "2,33"}, Case{"2,5", 0, "3"}, Case{"-2,5", 0, "-3"},
          Case{"1,2345", 4, "1,2345"}, Case{"1,23456", 3, "1,235"}, Case{"0", 2, "0"}})
        EXPECT_EQ(dec(c.in).roundedAway(c.places), dec(c.out)) << c.in << " to " << c.places;
    const Decimal top = Decimal::fromUnits(std::numeric_limits<int64_t>::max());
    // Rounding the largest value up to a whole number would need more units than int64 holds.
    EXPECT_THROW(top.roundedAway(0), std::overflow_error);
    EXPECT_EQ(top.roundedAway(4), top);
}

TEST(Decimal, EveryOperationOutsideTheRangeThrowsInsteadOfWrapping) {
    const Decimal max = Decimal::fromUnits(INT64_MAX), min = Decimal::fromUnits(INT64_MIN);
    const Decimal unit = Decimal::fromUnits(1);
    // At the edges the results are exact.
    EXPECT_EQ((max - unit + unit).units(), INT64_MAX);
    EXPECT_EQ((min + unit - unit).units(), INT64_MIN);
    // Negating max is exact because -INT64_MAX fits, unlike the negation of min.
    EXPECT_EQ((-max).units(), -INT64_MAX);
    // fromInt multiplies by 10000: 922337203685477 × 10000 = 9223372036854770000 fits, while one
    // more would not.
    EXPECT_EQ(Decimal::fromInt(922337203685477).units(), INT64_C(9223372036854770000));
    EXPECT_EQ(max.mulRounded(dec("1")), max);

    const std::pair<const char*, std::function<Decimal()>> overflows[] = {
        {"max + unit", [&] { return max + unit; }},
        {"min - unit", [&] { return min - unit; }},
        {"min + min", [&] { return min + min; }},
        {"unit - min", [&] { return unit - min; }},
        {"-min", [&] { return -min; }},
        {"fromInt", [] { return Decimal::fromInt(922337203685478); }},
        {"fromInt negative", [] { return Decimal::fromInt(-922337203685478); }},
        {"mulRounded", [&] { return max.mulRounded(dec("1,0001")); }},
        {"mulTruncated", [&] { return min.mulTruncated(dec("-1")); }},
    };
    // Each case must throw DecimalOverflow with its fixed Russian message. A returned value is
    // reported as a failure, and any other exception escapes the try and fails the test.
    for (const auto& [name, operation] : overflows) {
        try {
            operation();
            ADD_FAILURE() << name << " gave a result";
        } catch (const DecimalOverflow& e) {
            EXPECT_STREQ(e.what(), "Число вне допустимого диапазона") << name;
        }
    }
}
