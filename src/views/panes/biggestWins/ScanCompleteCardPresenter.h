#pragma once
#include <QString>
#include <optional>

// The texts and switches of the scan-complete card and of the compact
// safe-junk card, from the live totals and the two stored at the scan's end.
namespace ScanCompleteCardPresenter {

struct Inputs {
    qint64 safeJunkBytes = 0;    // live
    bool hasSafeJunk = false;    // the one-click set is not empty
    qint64 storedSafeBytes = 0;  // stored when the card was raised
    qint64 storedInsightBytes = 0;
    qint64 safeInsightsBytes = 0;
    qint64 devCacheBytes = 0;    // other Safe regenerable (dev)
    qint64 reviewBytes = 0;
    qint64 safeBytes = 0;
    bool hasInsights = false;
    bool isScanning = false;
};

// The note on developer caches and Review items, with its two links. The
// developer caches are named only when they add to `namedSafeBytes`, the
// Safe regenerable figure the card's own text already gives (the developer
// caches are part of it).
struct AlsoNote {
    bool shown = false;
    QString text;
    bool safeRegenerableLink = false;
    bool needsReviewLink = false;
    bool operator==(const AlsoNote &) const = default;
};
AlsoNote alsoNote(const Inputs &in, qint64 namedSafeBytes = 0);

struct Card {
    std::optional<QString> summary;
    bool reviewButton = false; // after the summary
    AlsoNote also;
    bool startAtTop = false;   // "Start at the top of Biggest wins."
};
Card card(const Inputs &in);

struct Compact {
    QString text;
    bool reviewButton = false;
    AlsoNote also;
};
Compact compact(const Inputs &in);

// The Review button (and the one-click button) are off while scanning or
// without safe junk.
bool shortcutsEnabled(const Inputs &in);

inline const QString kTitle = QStringLiteral("Scan complete");
inline const QString kStartAtTop = QStringLiteral("Start at the top of Biggest wins.");
inline const QString kReviewTitle = QStringLiteral("Review safe junk to remove");
inline const QString kReviewHelp =
    QStringLiteral("Opens regenerable System Junk and browser caches so you can review, then remove.");

} // namespace ScanCompleteCardPresenter
