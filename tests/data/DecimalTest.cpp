#include "data/Decimal.h"

#include <gtest/gtest.h>

TEST(Decimal, ParsesCommaAndDisplaysThreeDecimals) {
    struct Case { const char* in; const char* shown; };
    for (const Case& c : {Case{"2,5", "2,5"}, Case{"12", "12"}, Case{"0,25", "0,25"},
                          Case{"1.2345", "1,234"}, Case{"-3,1", "-3,1"}, Case{",5", "0,5"}}) {
        auto d = Decimal::parse(QString::fromUtf8(c.in));
        ASSERT_TRUE(d) << c.in;
        EXPECT_EQ(d->toString(), QString::fromUtf8(c.shown)) << c.in;
    }
    for (const char* bad : {"", "1,2,3", "abc", "1-2", "-", ","})
        EXPECT_FALSE(Decimal::parse(QString::fromUtf8(bad))) << bad;
}
