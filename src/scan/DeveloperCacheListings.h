#pragma once
#include "model/EmulatorRecords.h"
#include "model/Finding.h"
#include "model/InstalledItem.h"
#include "platform/Cancel.h"
#include "rules/FileSizer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <atomic>
#include <optional>

// Developer-cache child listings. Plain functions the pipeline and the
// refresh after official removers call from their worker threads; only the
// simulator availability map keeps state (guarded, cleared by every scan
// start). Whatever may read property lists, walk folders or run the
// simulator tool is never called on the GUI thread.
namespace DeveloperCacheListings {

using ChildRecord = FileSizer::ChildRecord;
using RuntimeEntry = SimulatorRuntimeInventory::RuntimeEntry;

struct AppIconCandidate {
    QString path;
    int priority = 0;
    qint64 size = 0;
};

// The records of a plain folder listing that the rule may list: folders
// only, never an excluded name, and for "android.avd" only ".avd" folders.
QList<ChildRecord> listableChildren(const QList<ChildRecord> &records, const QSet<QString> &excludedNames,
                                    const QString &ruleId);
QList<FindingChild> makeFindingChildren(const QList<ChildRecord> &records, const QString &ruleId);
QString childDisplayName(const QString &name, const QString &path, const QString &ruleId);
QString archiveDisplayName(const QString &archivePath, const QString &fallbackName);
QString derivedDataDisplayName(const QString &folderName);
std::optional<QString> archivedAppPath(const QString &archivePath);
std::optional<QVariantMap> bundleInfo(const QString &bundlePath);
std::optional<QString> archiveAppIcon(const QString &archivePath);
std::optional<AppIconCandidate> appIconCandidate(const QString &fileName, const QString &folder);
// The archives in the date folders of Xcode's Archives folder, largest first.
QList<ChildRecord> listXcodeArchives(const QString &archivesFolder, const CancelToken &cancel = CancelToken::never());

// Simulator device UDID -> available, from the simulator tool's device
// listing; read once between two scan starts, empty after a failure.
QHash<QString, bool> simulatorAvailability();
// How long the device listing may take before it counts as failed.
inline std::atomic<int> simulatorListingTimeoutMs{30'000};
void clearSimulatorAvailability();
bool isUnavailableSimulatorDevice(const QString &deviceFolderPath);
QStringList unavailableDevicePaths(const QStringList &deviceFolderPaths);
QList<RuntimeEntry> unusedRuntimes(const QList<RuntimeEntry> &entries);
QList<FindingChild> missingImageChildren(const QList<FindingChild> &children);
// A device-like child with the detail and reclaim token of its official
// remover; any other child unchanged.
FindingChild withNativeReclaimToken(const FindingChild &child, const QString &ruleId);
QList<FindingChild> mapChildrenWithReclaimTokens(const QList<FindingChild> &children, const QString &ruleId);
QList<Finding> safeFindingsOnly(const QList<Finding> &findings);
QStringList findingPaths(const QList<Finding> &findings);
QStringList installedPrimaryPaths(const QList<InstalledItem> &items);

} // namespace DeveloperCacheListings
