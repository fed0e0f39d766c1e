#include "platform/TextOrder.h"

#include "support/LocaleSwitch.h"

#include <gtest/gtest.h>

namespace {
int sign(int v) { return (v > 0) - (v < 0); }

struct Case {
    const char *a;
    const char *b;
    int plain;           // sign of plainTextCompare(a, b)
    int caseInsensitive; // sign of caseInsensitiveCompare(a, b)
};

const Case kCases[] = {
    {"RVM", "asdf", -1, 1},        // capitals first only in the plain order
    {"JDK installs", "RVM", -1, -1},
    {"alpha", "Alpha", 1, 0},      // differ only in case: equal ignoring it
    {"beta", "Alpha", 1, 1},
    {"web", "web", 0, 0},
    {"a", "ab", -1, -1},           // a proper prefix first
    {"", "a", -1, -1},
    {"v10", "v9", -1, -1},         // no digit runs by value in either
    {"Straße", "STRASSE", 1, 0},   // full case folding
    {"ÄPFEL", "äpfel", -1, 0},
    // A character beyond U+FFFF sorts by its scalar value, above U+FFFD,
    // although its first UTF-16 unit is smaller.
    {"\xF0\x9F\x98\x80", "\xEF\xBF\xBD", 1, 1},
};

void expectCases(const char *setting)
{
    for (const Case &c : kCases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(sign(plainTextCompare(a, b)), c.plain) << setting << ": " << c.a << " vs " << c.b;
        EXPECT_EQ(sign(plainTextCompare(b, a)), -c.plain) << setting << ": " << c.b << " vs " << c.a;
        EXPECT_EQ(sign(caseInsensitiveCompare(a, b)), c.caseInsensitive) << setting << ": " << c.a << " vs " << c.b;
        EXPECT_EQ(sign(caseInsensitiveCompare(b, a)), -c.caseInsensitive) << setting << ": " << c.b << " vs " << c.a;
    }
}
} // namespace

TEST(TextOrder, PlainAndCaseInsensitiveOrders) { expectCases("default locale"); }

TEST(TextOrder, SameResultsUnderTheCLocale)
{
    underOtherLocales(expectCases);
}
