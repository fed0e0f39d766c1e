#pragma once
#include "model/Finding.h"
#include "model/IgnoreStore.h"
#include "model/Insight.h"
#include "model/InstalledItem.h"
#include "model/PersonalFiles.h"
#include "model/Project.h"
#include "model/SpaceMap.h"

#include <QList>
#include <QString>
#include <optional>

// "Biggest wins": the largest reclaim opportunities of one scan, ranked.
//
// `build` is a pure function of its inputs and keeps no state, so it can run
// on any thread. It reads the disk in two places: a build folder whose
// space-map bucket has no children is listed (and its subfolders measured in
// full) for its breakdown, and a project's folder is checked for a Flutter
// SDK. Run it where a folder walk is allowed: on the scan's worker when a scan
// completes, never on the GUI thread at that moment.
namespace ReclaimInsights {

// Every size test lets a value through from 200 MiB up.
inline constexpr qint64 threshold = 209'715'200;
// The most insights a build returns.
inline constexpr int maximumCount = 40;
// The fallback breakdown lists entries from 10 MiB up.
inline constexpr qint64 breakdownEntryMinimumSize = 10'485'760;

// The ranked list, largest first, at most 40 entries. The scan service passes
// its space map's roots, its visible findings, all projects, its visible
// similar-photo groups and installed items, and its ignore list.
QList<ReclaimInsight> build(const QList<SpaceBucket> &spaceMapRoots, const QList<Finding> &findings,
                            const QList<Project> &projects, const QList<SimilarPhotoGroup> &similarPhotoGroups,
                            const QList<InstalledItem> &installedItems, const IgnoreStore &ignoreStore);

// ---- the six makers ----

// A large editor chat database ("state.vscdb") or the "globalStorage" folder
// holding it, inside Cursor's or VS Code's application-support folder; none
// for any other bucket, and none for a "globalStorage" folder whose database
// is itself large enough to get its own insight.
std::optional<ReclaimInsight> editorStateInsight(const SpaceBucket &bucket);
ReclaimInsight regenerableBucketInsight(const SpaceBucket &bucket, const QList<Finding> &findings);
// `kind` is safeFinding or reviewFinding.
ReclaimInsight findingInsight(const Finding &finding, ReclaimInsightKind kind);
ReclaimInsight idleProjectInsight(const Project &project);
ReclaimInsight similarPhotosInsight(const SimilarPhotoGroup &group);
ReclaimInsight installedCleanupInsight(const InstalledItem &item, const CleanupSuggestion &suggestion);

// ---- the finding pass's tests ----

// conda's package store without a shell action: reclaimed by conda's own
// clean, never offered as a plain folder.
bool isCondaPackageCache(const Finding &finding);
// The finding's project (the first with its id) is idle; false without one.
bool isIdleProjectFinding(const Finding &finding, const QList<Project> &projects);

// ---- texts of a regenerable build folder ----

// Up to eight lines, largest first: the bucket's children in the space map,
// or, when it has none, the entries of at least 10 MiB of the folder on disk
// (listed now).
QList<ReclaimInsightBreakdownLine> bucketBreakdown(const SpaceBucket &bucket);
// The note of one breakdown line of the build folder `folderName`.
QString breakdownNote(const QString &folderName, const QString &childName);

struct BuildFolderTexts {
    QString whatItIs;
    QString explanation;
    QString safetyVerdict;
    QString actionHint;

    bool operator==(const BuildFolderTexts &) const = default;
};
BuildFolderTexts buildFolderTexts(const QString &folderName, const QString &parentName, qint64 size,
                                  const QList<ReclaimInsightBreakdownLine> &breakdown);

} // namespace ReclaimInsights
