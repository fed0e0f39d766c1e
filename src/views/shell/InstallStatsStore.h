#pragma once
#include "model/Finding.h"
#include "scan/ScanStatistics.h"

#include <QJsonObject>
#include <QStringList>

// The usage statistics of this installation, kept in the preferences under
// the "Analytics." keys, and the payload the uploader sends. Created on first
// use (the terms gate makes it before any acceptance: it stays local until an
// upload is allowed). Lives on the GUI thread.
class InstallStatsStore {
public:
    static constexpr int maxFunnelEvents = 80;

    static InstallStatsStore &shared();
    static void resetSharedForTesting();

    const QString &installId() const { return m_installId; }
    qint64 firstSeenAtMs() const { return m_firstSeenAtMs; }
    const QStringList &funnelEvents() const { return m_funnelEvents; }

    void appendFunnelEvent(const QString &name);
    // At every scan start: the first one is an event; each asks for an
    // upload that the 900-second rule may skip.
    void recordScanStarted();
    // After a reclaim of `bytes` of the given kind ("trash", "similar",
    // "shell", "tool", "brew", "flatpak", "tool-leftovers", "orphan-background").
    void recordReclaim(qint64 bytes, const QString &kind);
    void recordTermsAccepted(const QString &version, qint64 acceptedAtMs, const QString &appVersion);
    // The end of a completed scan (its keys are written by the scan itself).
    void recordScanCompleted();

    static ScanStatistics::CategoryTotals categoryTotals(const QList<Finding> &findings, qint64 unusedBytes,
                                                         qint64 unusedCount, qint64 photoBytes, qint64 photoCount);
    static void saveCategoryBytes(const QHash<QString, qint64> &values, const QString &key);
    static void saveCategoryCounts(const QHash<QString, qint64> &values, const QString &key);
    static qint64 readInt64(const QString &key);
    static QString sanitizeEventName(const QString &name);
    // The DMI product name, else "Unknown".
    static QString deviceModel();

    QJsonObject makePayload(int folderDenialCount) const;

private:
    InstallStatsStore();
    QString m_installId;
    qint64 m_firstSeenAtMs = 0;
    QStringList m_funnelEvents;
};
