#pragma once
#include "model/EmulatorRecords.h"
#include "model/ReclaimShellAction.h"
#include "model/Safety.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

// One listed part of a finding (a simulator device, a runtime, a virtual
// device, a leftover file) that the user can review and reclaim on its own.
// Identified by its path.
struct FindingChild {
    QString path;
    qint64 size = 0;
    QString name;
    QDateTime mtime;
    std::optional<QString> detail;
    std::optional<QString> reclaimToken; // "<kind>:<value>", names the official remover
    std::optional<QString> iconPath;

    bool operator==(const FindingChild &) const = default;

    // Path and icon path standardised; everything else as given.
    static FindingChild make(const QString &path, qint64 size, const QString &name, const QDateTime &mtime,
                             const std::optional<QString> &detail, const std::optional<QString> &reclaimToken,
                             const std::optional<QString> &iconPath);

    // Stable, largest first.
    static void sortBySizeDescending(QList<FindingChild> &children);

    // The children of simulator runtime rows, in the rows' order, each with
    // the row's detail and reclaim token.
    static QList<FindingChild> makeFromRuntimeEntries(const QList<SimulatorRuntimeInventory::RuntimeEntry> &entries);

    // Values are read as stored (no standardising); `fromJson` throws
    // JsonDecodeError on a missing or mistyped required key.
    QJsonObject toJson() const;
    static FindingChild fromJson(const QJsonObject &object);
};

size_t qHash(const FindingChild &child, size_t seed = 0);

// One reclaimable location found by a rule or an inventory. Identified by
// `id`, which every derived copy keeps.
struct Finding {
    QUuid id;
    QString path;
    qint64 size = 0;
    QString ruleId;
    QString category;
    Safety safety = Safety::review;
    QString reason;
    std::optional<QString> reclaimHint;
    std::optional<ReclaimShellAction> reclaimShell;
    std::optional<qint64> reclaimableBytes; // never negative
    std::optional<QString> projectId;
    std::optional<QString> projectName;
    std::optional<qint64> keepNewest;
    QStringList purgeCandidates;
    QList<FindingChild> children;

    bool operator==(const Finding &) const = default;

    // The builder every finding and every derived copy goes through: path and
    // purge candidates standardised, reclaimable bytes below 1 stored as 0,
    // children kept in the order given. The caller supplies a fresh id.
    static Finding make(const QUuid &id, const QString &path, qint64 size, const QString &ruleId,
                        const QString &category, Safety safety, const QString &reason,
                        const std::optional<QString> &reclaimHint,
                        const std::optional<ReclaimShellAction> &reclaimShell,
                        std::optional<qint64> reclaimableBytes, const std::optional<QString> &projectId,
                        const std::optional<QString> &projectName, std::optional<qint64> keepNewest,
                        const QStringList &purgeCandidates, const QList<FindingChild> &children);

    // Stable, largest first.
    static void sortBySizeDescending(QList<Finding> &findings);

    // Values are read as stored (no standardising, clamping or sorting);
    // `fromJson` throws JsonDecodeError on a missing or mistyped required key
    // or an unknown safety text, failing the document that holds the record.
    QJsonObject toJson() const;
    static Finding fromJson(const QJsonObject &object);

    // The rule id of a large item at the top of the home folder that no rule
    // matched: listed for review, but Sweepstead knows nothing of it.
    static inline const QString kUnmatchedHomeItemRuleId = QStringLiteral("unknown.home_toplevel");
    // A rule matched the finding's path (every finding but the unmatched ones).
    bool matchedByRule() const { return ruleId != kUnmatchedHomeItemRuleId; }

    // Display texts.
    QString displayTitle() const;
    // A one-line summary of the children, or the path.
    QString childSummary() const;
    static QString categoryTitle(const QString &category);

    // Derived copies: same id, rebuilt through `make`; the finding itself is
    // never changed.
    Finding updatingChildSize(const QString &childPath, qint64 newSize) const;
    // None when nothing of the finding is left.
    std::optional<Finding> removingPaths(const QStringList &paths) const;
    Finding withSize(qint64 newSize) const;
    Finding withChildren(const QList<FindingChild> &newChildren, qint64 newSize,
                         const std::optional<QStringList> &newPurgeCandidates) const;
    // For the finding of conda's package folder, once the unused bytes of the
    // package store are known.
    Finding applyingCondaUnusedBytes(qint64 unusedBytes) const;
};

size_t qHash(const Finding &finding, size_t seed = 0);
