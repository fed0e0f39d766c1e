/*
 * Chooses the wording and switches of both cards from byte totals alone. `card` and `compact` each
 * pick a main text, then pass the Safe figure it already names to `alsoNote`, so that the note
 * does not count developer caches twice. Totals below one byte count as nothing.
 */
#include "views/panes/biggestWins/ScanCompleteCardPresenter.h"

#include "platform/Format.h"

#include <QStringList>

namespace ScanCompleteCardPresenter {

AlsoNote alsoNote(const Inputs &in, qint64 namedSafeBytes)
{
    AlsoNote note;
    // With 8 GB already named, 5 GB of developer caches are taken as part of it and left out; with
    // 0 named, they are mentioned.
    const bool namesDevCaches = in.devCacheBytes >= 1 && in.devCacheBytes > namedSafeBytes;
    if (!namesDevCaches && in.reviewBytes < 1)
        return note;
    QStringList parts;
    if (namesDevCaches)
        parts.append(QStringLiteral("~") + formatByteCount(in.devCacheBytes) + QStringLiteral(" Safe regenerable (dev)"));
    if (in.reviewBytes >= 1)
        parts.append(QStringLiteral("~") + formatByteCount(in.reviewBytes) + QStringLiteral(" Needs review"));
    note.shown = true;
    note.text = QStringLiteral("Also ") + parts.join(QStringLiteral(" and "))
              + QStringLiteral(" \u2014 open those lists and remove manually.");
    // Wider than the text: the link is offered for any Safe bytes, even when the note names only
    // Review items.
    note.safeRegenerableLink = in.devCacheBytes >= 1 || in.safeBytes >= 1;
    note.needsReviewLink = in.reviewBytes >= 1;
    return note;
}

Card card(const Inputs &in)
{
    Card c;
    // Stays 0 unless the summary gives the stored Safe figure; the other summaries do not cover
    // developer caches.
    qint64 namedSafe = 0;
    if (in.safeJunkBytes >= 1) {
        c.summary = QStringLiteral("Found ") + formatByteCount(in.safeJunkBytes)
                  + QStringLiteral(" of regenerable System Junk / browser caches.");
        c.reviewButton = true;
    } else if (in.storedSafeBytes >= 1) {
        c.summary = QStringLiteral("Found ") + formatByteCount(in.storedSafeBytes)
                  + QStringLiteral(" Safe regenerable \u2014 open Safe regenerable and remove items individually.");
        namedSafe = in.storedSafeBytes;
    } else if (in.storedInsightBytes >= 1) {
        c.summary = QStringLiteral("Ranked ") + formatByteCount(in.storedInsightBytes)
                  + QStringLiteral(" of reclaim opportunities \u2014 review before deleting.");
    }
    c.also = alsoNote(in, namedSafe);
    c.startAtTop = in.safeJunkBytes == 0 && in.hasInsights;
    return c;
}

Compact compact(const Inputs &in)
{
    Compact c;
    if (in.safeJunkBytes < 1) {
        c.text = QStringLiteral("About ") + formatByteCount(in.safeInsightsBytes)
               + QStringLiteral(" looks Safe regenerable. Open that list and remove items individually.");
    } else {
        c.text = formatByteCount(in.safeJunkBytes) + QStringLiteral(" regenerable System Junk / browser caches.");
        c.reviewButton = true;
    }
    // Must use the same test as the text above, so that the figure passed on is the one shown.
    c.also = alsoNote(in, in.safeJunkBytes < 1 ? in.safeInsightsBytes : 0);
    return c;
}

bool shortcutsEnabled(const Inputs &in) { return in.hasSafeJunk && !in.isScanning; }

} // namespace ScanCompleteCardPresenter
