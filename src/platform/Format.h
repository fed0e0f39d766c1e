#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// Byte counts in the file style every text of the application uses: decimal
// units; 0 -> "Zero KB", 1 -> "1 byte", 2-999 -> "N bytes", then KB with no
// fraction digit, MB with one, GB and above with two, trailing zeros dropped,
// half-up rounding; a value that rounds to 1000 moves up a unit.
QString formatByteCount(qint64 bytes);

// "1 file", "2 files", "0 files": the count, a space and the word, with an "s"
// unless the count is exactly 1.
QString countedWord(qint64 count, const QString &word);
// The same for a word whose plural is not an "s" away ("1 formula",
// "2 formulae").
QString countedWord(qint64 count, const QString &singular, const QString &plural);

// Summary parts joined with " · ".
QString joinSummary(const QStringList &parts);
inline constexpr char16_t kSummarySeparator[] = u" · ";

// Whole days from `from` to `to` in the local calendar: the calendar days
// between their local dates, less one when `to` is earlier in its day than
// `from` (23 hours across midnight is 0 days, 25 hours across a clock change
// is 1). Counted the same way towards zero when `to` is earlier, so swapping
// the arguments only flips the sign. 0 when either is invalid.
qint64 wholeDaysBetween(const QDateTime &from, const QDateTime &to);

// Age in whole days for labels: a missing date or a negative count is 0.
qint64 ageInDays(const std::optional<QDateTime> &date, const QDateTime &now);
