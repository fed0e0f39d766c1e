/*
 * Runs one table of string pairs through naturalCompare and naturalLess, first in the default
 * locale and then under others, to show that the order does not depend on the locale.
 */
#include "platform/NaturalCompare.h"

#include "support/LocaleSwitch.h"

#include <gtest/gtest.h>

namespace {
int sign(int v) { return (v > 0) - (v < 0); }

struct Case {
    const char *a;
    const char *b;
    int expected; // sign of naturalCompare(a, b)
};

// Digit runs compare by value: "x007" equals "x7", and the run of nines, too large for 64 bits,
// still sorts below the longer number.
const Case kCases[] = {
    {"file2", "file10", -1},
    {"file10", "file2", 1},
    {"v1.9", "v1.10", -1},
    {"v1.10.0", "v1.9.9", 1},
    {"1.2.3", "1.2.3", 0},
    {"Alpha", "alpha", 0},
    {"ALPHA", "beta", -1},
    {"Zeta", "alpha", 1},
    {"x007", "x7", 0},
    {"x08", "x7", 1},
    {"node-18.20.4", "node-20.1.0", -1},
    {"python3.9", "python3.12", -1},
    {"a", "ab", -1},
    {"", "a", -1},
    {"", "", 0},
    {"item 99", "item 100", -1},
    {"99999999999999999999999", "100000000000000000000000", -1},
    {"Ä", "ä", 0},
    {"INFO.plist", "info.PLIST", 0},
    {"a1b2", "a1b10", -1},
};

void expectCases(const char *setting)
{
    for (const Case &c : kCases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(sign(naturalCompare(a, b)), c.expected) << setting << ": " << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, or sorting with this order would be
        // inconsistent.
        EXPECT_EQ(sign(naturalCompare(b, a)), -c.expected) << setting << ": " << c.b << " vs " << c.a;
        EXPECT_EQ(naturalLess(a, b), c.expected < 0);
    }
}
} // namespace

TEST(NaturalCompare, CaseInsensitiveAndDigitAware)
{
    expectCases("default locale");
    // Ignoring case puts "V2" between "v1" and "v10"; "build" precedes "Build 3" as its prefix.
    QStringList names = {"v10", "V2", "v1", "build", "Build 3", "build 20"};
    std::stable_sort(names.begin(), names.end(), naturalLess);
    EXPECT_EQ(names, QStringList({"build", "Build 3", "build 20", "v1", "V2", "v10"}));
}

TEST(NaturalCompare, SameResultsUnderTheCLocale)
{
    underOtherLocales(expectCases);
}
