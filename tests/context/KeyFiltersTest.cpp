/*
 * Checks Klava and Klava2, which change a QChar in place, against each key. Digits, 8, 13, space
 * and comma pass through unchanged, and '.' and '=' become ','. '-' becomes ',' under Klava but
 * stays '-' under Klava2. Every other key, including non-ASCII digits and commas, becomes 0.
 */
#include <gtest/gtest.h>

#include "context/KeyFilters.h"

TEST(KeyFilters, KeepTurnIntoACommaOrDropEachKey) {
    struct Case {
        char16_t typed;
        char16_t klava;
        char16_t klava2;
    };
    const Case cases[] = {
        {u'0', u'0', u'0'}, {u'5', u'5', u'5'}, {u'9', u'9', u'9'}, {8, 8, 8},
        {13, 13, 13},       {u' ', u' ', u' '}, {u',', u',', u','}, {u'.', u',', u','},
        {u'=', u',', u','}, {u'-', u',', u'-'}, {u'a', 0, 0},       {u'Я', 0, 0},
        {u'+', 0, 0},       {u'/', 0, 0},       {u'\t', 0, 0},      {10, 0, 0},
        {u'٣', 0, 0},       {u'−', 0, 0},       {u'，', 0, 0},
    };
    for (const Case& c : cases) {
        QChar key(c.typed);
        Klava(key);
        EXPECT_EQ(key.unicode(), c.klava) << "Klava " << int(c.typed);
        QChar key2(c.typed);
        Klava2(key2);
        EXPECT_EQ(key2.unicode(), c.klava2) << "Klava2 " << int(c.typed);
    }
}
