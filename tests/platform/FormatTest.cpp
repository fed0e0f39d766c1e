/*
 * Checks the texts shown for sizes and counts, and the counting of days between dates. Most tests
 * are tables whose rows sit on both sides of a rounding or day boundary, so a changed rule shows
 * up as a single failing row.
 */
#include "platform/Format.h"

#include <gtest/gtest.h>
#include <limits>

TEST(Format, ByteCounts)
{
    // Units step by 1000. KB has no decimals, MB at most one, GB and above at most two, and
    // trailing zeros are dropped. Rounding can carry into the next unit: 999'499 is "999 KB", but
    // 999'500 would round to 1000 KB and so becomes "1 MB". The smallest qint64 is listed because
    // its magnitude does not fit a positive qint64.
    const QList<QPair<qint64, QString>> cases = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {2, "2 bytes"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {1500, "2 KB"},
        {4096, "4 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"},
        {1'000'000, "1 MB"},
        {1'049'999, "1 MB"},
        {1'050'000, "1.1 MB"},
        {1'234'567, "1.2 MB"},
        {1'500'000, "1.5 MB"},
        {999'949'999, "999.9 MB"},
        {999'950'000, "1 GB"},
        {1'000'000'000, "1 GB"},
        {1'234'567'890, "1.23 GB"},
        {1'205'000'000, "1.21 GB"},
        {1'100'000'000, "1.1 GB"},
        {999'995'000'000, "1 TB"},
        {2'500'000'000'000, "2.5 TB"},
        {1'000'000'000'000'000, "1 PB"},
        {std::numeric_limits<qint64>::max(), "9.22 EB"},
        {-1, "-1 byte"},
        {-999, "-999 bytes"},
        {-1'500'000, "-1.5 MB"},
        {std::numeric_limits<qint64>::min(), "-9.22 EB"},
    };
    for (const auto &[bytes, expected] : cases)
        EXPECT_EQ(formatByteCount(bytes), expected) << bytes;
}

TEST(Format, CountedWordsAndSummaries)
{
    EXPECT_EQ(countedWord(0, "file"), "0 files");
    EXPECT_EQ(countedWord(1, "file"), "1 file");
    EXPECT_EQ(countedWord(2, "file"), "2 files");
    // Exactly 1 takes the singular here, whereas formatByteCount writes "-1 byte".
    EXPECT_EQ(countedWord(-1, "item"), "-1 items");
    EXPECT_EQ(countedWord(1234567, "project"), "1234567 projects");
    EXPECT_EQ(countedWord(1, "formula", "formulae"), "1 formula");
    EXPECT_EQ(countedWord(3, "formula", "formulae"), "3 formulae");

    EXPECT_EQ(joinSummary({}), "");
    EXPECT_EQ(joinSummary({"3 files"}), "3 files");
    EXPECT_EQ(joinSummary({"3 files", "1.5 MB", "safe"}), QString::fromUtf8("3 files · 1.5 MB · safe"));
}

TEST(Format, WholeDaysInTheLocalCalendar)
{
    const auto local = [](int y, int m, int d, int h, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); };
    struct Case {
        QDateTime from, to;
        qint64 days;
    };
    // Days are full 24-hour spans, not midnights crossed: 23:00 to 01:00 gives 0. Parts of a day
    // are cut toward zero, so 47 hours back is -1 and 48 hours back is -2. February 2024 has 29
    // days, hence 2 from the 28th to 1 March. An invalid date on either side gives 0.
    const QList<Case> cases = {
        {local(2024, 3, 1, 10), local(2024, 3, 1, 23), 0},
        {local(2024, 3, 1, 23), local(2024, 3, 2, 1), 0},
        {local(2024, 3, 1, 10), local(2024, 3, 2, 9, 59), 0},
        {local(2024, 3, 1, 10), local(2024, 3, 2, 10), 1},
        {local(2024, 3, 1, 10), local(2024, 3, 31, 10), 30},
        {local(2024, 2, 28, 12), local(2024, 3, 1, 12), 2},
        {local(2024, 3, 1, 10), local(2025, 3, 1, 10), 365},
        {local(2024, 3, 10, 12), local(2024, 3, 8, 13), -1},
        {local(2024, 3, 10, 12), local(2024, 3, 8, 12), -2},
        {QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC), QDateTime(QDate(2020, 1, 31), QTime(12, 0), Qt::UTC), 30},
        {QDateTime(), local(2024, 3, 1, 10), 0},
        {local(2024, 3, 1, 10), QDateTime(), 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(wholeDaysBetween(c.from, c.to), c.days)
            << c.from.toString(Qt::ISODate).toStdString() << " -> " << c.to.toString(Qt::ISODate).toStdString();
        // Cutting toward zero makes the count symmetric: swapping the dates only flips the sign.
        if (c.from.isValid() && c.to.isValid()) {
            EXPECT_EQ(wholeDaysBetween(c.to, c.from), -c.days);
        }
    }
}

TEST(Format, AgeInDays)
{
    const QDateTime now(QDate(2024, 6, 15), QTime(12, 0));
    EXPECT_EQ(ageInDays(std::nullopt, now), 0);
    EXPECT_EQ(ageInDays(QDateTime(), now), 0);
    EXPECT_EQ(ageInDays(now, now), 0);
    // A date in the future has age 0, not the -3 that a plain day count would give.
    EXPECT_EQ(ageInDays(now.addDays(3), now), 0);
    EXPECT_EQ(ageInDays(now.addDays(-10).addSecs(-3600), now), 10);
    EXPECT_EQ(ageInDays(now.addDays(-400), now), 400);
    // The same instant in UTC has the same age, so dates from different sources can be mixed.
    EXPECT_EQ(ageInDays(now.addDays(-90).toUTC(), now), 90);
}
