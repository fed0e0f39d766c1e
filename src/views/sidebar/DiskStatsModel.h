#pragma once
#include "model/ScanProgress.h"
#include "model/VolumeStats.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

// Everything the disk statistics panel shows, from the volume reading and
// the scan's state: the ring, the volume texts, the scan button or the
// progress block, and the statistic rows.
struct DiskStatsModel {
    struct Inputs {
        VolumeStats volume;
        bool isScanning = false;
        bool isPaused = false;
        ScanState scanState = ScanState::idle;
        ScanProgress progress;
        QString phaseBeforePause; // what a paused scan was doing
        bool hasSpaceMapRoots = false;
        bool hasInsights = false;
        qint64 visibleFindingsBytes = 0;
        qint64 safeReclaimableBytes = 0;
        qint64 reviewBytes = 0;
        qint64 sessionDeletedBytes = 0;
        qint64 sessionTrashedBytes = 0; // the part of it that went to the Trash
    };

    struct StatRow {
        QString id; // "used", "free", "reserved", "safe", "review", "matched", "trash", "deleted"
        QString label;
        QString value;
        QColor color; // invalid: the primary text colour
        bool isLink = false; // the Deleted row opens Recently Reclaimed

        bool operator==(const StatRow &) const = default;
    };

    qint64 used = 0; // as `df` counts it: reserved space is neither used nor free
    std::optional<double> usedFraction; // `df`'s whole percent; only with a capacity of at least 1 byte
    double ringFraction = 0;
    QColor freeColor;
    QString volumeName;
    QString freeText;     // "131 GB free"
    QString capacityText; // "of 494.38 GB"

    bool showsProgress = false;
    bool earlierResults = false;
    QString scanButtonTitle;
    QString scanButtonSymbol;
    QString scanButtonTooltip;
    // Below the scan button after a scan that was stopped.
    std::optional<QString> outcomeNote;

    // The progress block.
    QString statusText;   // "Scanning" or "Paused"
    QString statusSymbol;
    QColor statusColor;
    bool statusSymbolAnimated = false; // the variable-colour effect, only while running
    QString bytesSeenText;
    QString phase;
    QString path;         // "…" when empty
    QString pauseResumeTitle;
    bool refreshEnabled = true;

    QList<StatRow> rows;
    // Below the rows after a Trash move: the space comes back only later.
    std::optional<QString> reclaimNote;

    static DiskStatsModel make(const Inputs &inputs);
    bool operator==(const DiskStatsModel &) const = default;
    static QColor freeSpaceColor(const VolumeStats &volume);

    static inline const QString refreshTooltip =
        QStringLiteral("Refresh free/used disk numbers only (not a full scan)");
    static inline const QString refreshAccessibleName = QStringLiteral("Refresh disk free space");
    static inline const QString kReclaimNote =
        QStringLiteral("Space comes back when you empty the Trash (Put Back restores until then).");
    static inline const QString deletedTooltip =
        QStringLiteral("Open Recently Reclaimed \u2014 restore limits and Put Back");
};
