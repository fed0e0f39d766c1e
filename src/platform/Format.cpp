/*
 * Turns byte counts, counted nouns, summary parts and date differences into the text and numbers
 * that labels show. Sizes are computed in integer arithmetic throughout, so rounding doesn't
 * depend on floating point. Day counts compare local calendar dates first and then correct for the
 * time of day.
 */
#include "platform/Format.h"

#include <cstdlib>

namespace {
const char *const kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};

quint64 power10(int exponent)
{
    quint64 v = 1;
    for (int i = 0; i < exponent; ++i)
        v *= 10;
    return v;
}

// Indexed like kUnits: KB gets no digit, MB one, larger units two.
int fractionDigits(int unitIndex) { return unitIndex == 0 ? 0 : (unitIndex == 1 ? 1 : 2); }
} // namespace

QString formatByteCount(qint64 bytes)
{
    if (bytes == 0)
        return QStringLiteral("Zero KB");
    const bool negative = bytes < 0;
    // |INT64_MIN| fits in an unsigned 64-bit value.
    const quint64 v = negative ? quint64(0) - quint64(bytes) : quint64(bytes);
    const QString sign = negative ? QStringLiteral("-") : QString();
    if (v == 1)
        return sign + QStringLiteral("1 byte");
    if (v < 1000)
        return sign + QString::number(v) + QStringLiteral(" bytes");

    int unit = 0; // index into kUnits; unit 0 is 1000^1
    // Stopping at unit 5 (EB) keeps the largest power at 10^18, which fits in 64 bits.
    while (unit < 5 && v >= power10(3 * (unit + 2)))
        ++unit;
    for (;;) {
        const int digits = fractionDigits(unit);
        const quint64 scale = power10(3 * (unit + 1) - digits);
        // Half-up rounding in whole units of 10^-digits, without overflow.
        const quint64 q = v / scale + ((v % scale) * 2 >= scale ? 1 : 0);
        // Rounding can reach the next unit: 999,950 gives q = 1000 in KB, so the loop repeats in
        // MB, where q = 10 and the text is "1 MB".
        if (q >= 1000 * power10(digits) && unit < 5) {
            ++unit;
            continue;
        }
        const quint64 whole = q / power10(digits);
        quint64 frac = q % power10(digits);
        QString text = QString::number(whole);
        if (digits > 0 && frac > 0) {
            // Leading zeros must be restored before trailing ones go: 1,050,000,000 has q = 105
            // and frac = 5, padded to "05" for "1.05 GB".
            QString f = QString::number(frac).rightJustified(digits, QLatin1Char('0'));
            while (f.endsWith(QLatin1Char('0')))
                f.chop(1);
            text += QLatin1Char('.') + f;
        }
        return sign + text + QLatin1Char(' ') + QLatin1String(kUnits[unit]);
    }
}

QString countedWord(qint64 count, const QString &word)
{
    return countedWord(count, word, word + QLatin1Char('s'));
}

QString countedWord(qint64 count, const QString &singular, const QString &plural)
{
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? singular : plural);
}

QString joinSummary(const QStringList &parts)
{
    return parts.join(QString::fromUtf16(kSummarySeparator));
}

qint64 wholeDaysBetween(const QDateTime &from, const QDateTime &to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    const QDateTime a = from.toLocalTime();
    const QDateTime b = to.toLocalTime();
    qint64 days = a.date().daysTo(b.date());
    // From 23:00 to 22:00 the next day, the dates differ by 1, but a plus one day lies after b, so
    // the result is 0.
    if (days > 0 && a.addDays(days) > b)
        --days;
    else if (days < 0 && a.addDays(days) < b)
        ++days;
    else if (days == 0)
        return 0;
    return days;
}

qint64 ageInDays(const std::optional<QDateTime> &date, const QDateTime &now)
{
    if (!date || !date->isValid())
        return 0;
    const qint64 days = wholeDaysBetween(*date, now);
    return days < 0 ? 0 : days;
}
