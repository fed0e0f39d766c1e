#pragma once
#include "model/Insight.h"
#include "model/SpaceMap.h"

#include <QList>
#include <QString>
#include <optional>

// The Biggest-wins list as plain rows, and the menu of one win's row.
namespace BiggestWinsPresenter {

struct Inputs {
    QList<ReclaimInsight> insights;
    bool isScanning = false;
    std::optional<SpaceBucket> homeBucket;
    bool hasSpaceRoots = false;
    bool showScanCompleteCard = false;
    // A scan has finished (or its results were restored): an empty list is
    // what it found, not a list waiting for a first scan.
    bool scanned = false;
    qint64 safeJunkBytes = 0;
    qint64 safeInsightsBytes = 0;
};

struct Row {
    enum class Kind { emptyState, header, home, safeJunkCard, insight };
    Kind kind = Kind::insight;
    QString title;     // header text; home: "Home — " + size
    QString subtitle;  // home: the fixed caption
    QString insightId; // insight rows
    bool browseHome = false; // empty state: offers "Browse home folder"
    QString action;          // empty state: its button ("Start Scan" or "Scan Again")
    bool operator==(const Row &) const = default;
};

QList<Row> rows(const Inputs &in);

inline const QString kEmptyTitle = QStringLiteral("Biggest wins");
inline const QString kEmptySymbol = QStringLiteral("bolt.circle.fill");
inline const QString kEmptyMessage = QStringLiteral(
    "Start a scan to rank the largest reclaim opportunities \u2014 Safe caches, Review items, and data to shrink "
    "inside its own app (e.g. Cursor\u2019s state.vscdb).");
inline const QString kEmptyAfterScanMessage = QStringLiteral(
    "Nothing to rank from the last scan: no reclaim opportunity was large enough, or each was reclaimed or "
    "ignored. Scan Again to look afresh.");
inline const QString kHomeHeader = QStringLiteral("Also browse manually");
// "Walk every folder yourself", naming the sync folders the home holds
// ("Walk Dropbox and every folder yourself"), largest first.
QString homeCaption(const SpaceBucket &home);
QString homeTitle(const SpaceBucket &home);
QString rankedHeader(qsizetype count);

// The row menu, in order.
struct MenuItem {
    enum class Role { reveal, open, reclaimShell, divider, trash, relatedList };
    Role role = Role::reveal;
    QString title;
    bool destructive = false;
    bool enabled = true;
    bool operator==(const MenuItem &) const = default;
};
// `offersTrash` is false where the Trash leads nowhere (see InsightActions).
QList<MenuItem> menu(const ReclaimInsight &insight, bool offersTrash, bool reclaimShellRunning);

} // namespace BiggestWinsPresenter
