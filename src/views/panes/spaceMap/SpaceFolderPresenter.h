#pragma once
#include "model/Project.h"
#include "model/Safety.h"
#include "model/SidebarFilter.h"
#include "model/SpaceMap.h"
#include "scan/SpaceReclaimSummary.h"
#include "views/panes/spaceMap/SpaceMapPresenter.h"
#include "views/window/WindowState.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// The folder detail of the space map as a plain model: the hero, the share
// of the used disk, the guidance card and caption, the Flutter note, the
// breakdown boxes, the children panel and the action bar. Pure: whatever the
// file system says (the Flutter probes, the Android SDK root, the Trash
// guard) arrives in `Probes`, worked out off the GUI thread.
namespace SpaceFolderPresenter {

inline constexpr int topOffenderCount = 5;
inline constexpr int idleRowLimit = 12;
inline constexpr int projectRowLimit = 20;
inline constexpr int idleDays = 180;
inline constexpr double staleShare = 0.35;
inline constexpr qint64 whyNoBreakdownBytes = 5'368'709'120; // 5 GiB
inline constexpr qint64 projectFolderThreshold = 20'971'520;

struct Probes {
    std::optional<QString> flutterWarning;
    std::optional<QString> sdkRoot;
    bool trashRefused = false;
    std::optional<QString> trashRefusal; // why, and what to do instead
    QSet<QString> flutterSdkRoots; // project roots holding bin/flutter
    QStringList searchRoots;        // the project search roots that exist
    bool isProjectsFolder = false;  // the folder is one of them (or a cloud copy)
    bool isRootChild = false;       // the folder's parent is one of them
    QHash<QString, QString> projectIcons; // project root -> its icon, where it has one
    bool operator==(const Probes &) const = default;
};

// What the scan found at one folder: a finding whose path is the folder's.
struct FindingVerdict {
    Safety safety = Safety::review;
    QString reason;
    std::optional<QString> hint;
    // No rule matched it: a large item listed for review (a disk mounted in
    // the home folder, say), of which nothing is known.
    bool matchedByRule = true;
    bool operator==(const FindingVerdict &) const = default;
};
// By standardised path.
using FindingVerdicts = QHash<QString, FindingVerdict>;

// The folder as the finding at its path shows it: the finding's safety
// decides (safe or to review: worth reclaiming; kept: left alone) and its
// reason and hint speak for the folder. A folder without one is unchanged.
SpaceBucket withFinding(const SpaceBucket &bucket, const FindingVerdicts &findings);

struct Inputs {
    SpaceBucket bucket;
    FindingVerdicts findings; // at the folder and inside it
    // Why a project pin or a global default keeps the folder (the pin
    // guard's message): no Trash control then.
    std::optional<QString> pinBlock;
    bool liveBrowse = false;
    qint64 usedBytes = 1;
    std::optional<QString> browsePath;
    QList<SpaceBucket> browseChildren;
    qint64 browseParentSize = 0;
    bool isBrowsingFolder = false;
    bool isScanning = false;
    SpaceReclaimSummary summary;
    QList<Project> projects;
    bool isProjectsFolder = false;
    bool isRootChild = false;
    QDateTime now;
    Probes probes;
    bool operator==(const Inputs &) const = default;
};

struct Hero {
    QString title;
    QString subtitle;
    QString systemImage;
    std::optional<QString> sizeText;
    QString chip;
    QString chipImage;
    SpaceGuidance guidance = SpaceGuidance::leaveAlone;
    std::optional<Safety> findingSafety; // coloured by the finding's safety instead
    bool liveChip = false; // coloured "review" instead of the guidance colour
    bool operator==(const Hero &) const = default;
};

struct Share {
    QString percentText;
    double fraction = 0; // not clamped
    // Where some of its files keep a hard link outside it: what removing it
    // frees, which is less than its share.
    std::optional<QString> hardLinkNote;
    bool operator==(const Share &) const = default;
};

struct GuidanceCard {
    QString title;
    QString symbol;
    QString description;
    QString reason;
    std::optional<QString> actionHint;
    bool operator==(const GuidanceCard &) const = default;
};

struct ChildLine { // a row of the top-offender and idle boxes
    SpaceBucket bucket;
    QString title;
    QString path;
    std::optional<QString> idleText;
    QString sizeText;
    bool operator==(const ChildLine &) const = default;
};

struct ProjectLine {
    Project project;
    QString title;
    std::optional<QString> badge; // "SDK" or "Idle"
    bool sdkBadge = false;
    QString inParent;
    QString detail;
    std::optional<QString> sizeText;
    std::optional<QString> iconPath;
    bool operator==(const ProjectLine &) const = default;
};

struct WasteRow {
    enum class Opens { safeFindings, systemJunk, reviewFindings, installed, unused, similar };
    Opens opens;
    QString text;
    QString symbol;
    bool operator==(const WasteRow &) const = default;
};

struct Box {
    enum class Kind { topOffenders, whyNoBreakdown, reclaimHint, matchedWaste, idleTrees, discoveredProjects };
    Kind kind;
    QString title;
    QStringList captions;           // texts above the rows
    std::optional<QString> warning; // the stale-total warning (orange)
    QList<ChildLine> children;
    QList<ProjectLine> projects;
    QList<WasteRow> waste;
    std::optional<QString> footer; // after the rows
    bool operator==(const Box &) const = default;
};

struct Children {
    QString title;
    bool measuring = false;
    std::optional<QString> status;
    QList<SpaceMapPresenter::BucketRow> rows; // a finding's folder with the finding's safety
    bool operator==(const Children &) const = default;
};

struct Actions {
    QString browseTitle;
    bool browseEnabled = true;
    bool showBestList = false;
    bool showTrash = false;
    std::optional<QString> trashRefusal; // shown in place of the Trash
    bool operator==(const Actions &) const = default;
};

struct SdkPanel {
    QString path;
    bool folderRefreshing = false;
    bool operator==(const SdkPanel &) const = default;
};

struct Detail {
    Hero hero;
    std::optional<Share> share;
    GuidanceCard guidance;
    std::optional<QString> flutterNote;
    std::optional<QString> caption;
    QList<Box> boxes;
    std::optional<QString> noProjectsText; // between the boxes, after the idle box's place
    std::optional<SdkPanel> sdk;
    Children children;
    Actions actions;
    bool browseMode = false;
    bool operator==(const Detail &) const = default;
};

Detail build(const Inputs &inputs);

// Parts, for the tests.
bool isIdle(const std::optional<QDateTime> &lastModified, const QDateTime &now);
QString sharePercent(qint64 displayedSize, qint64 usedBytes);
// "Removing it frees about 28 KB; the rest is shared through hard links with
// files outside it."
QString hardLinkNote(qint64 freedBytes);
QList<WasteRow> matchedWasteRows(const SpaceReclaimSummary &summary);
Box matchedWasteBox(const SpaceBucket &bucket, const SpaceReclaimSummary &summary, bool isScanning);

// Which list "Open best reclaim list" opens.
enum class BestList { safeFindings, systemJunk, installed, unused, similar, reviewFindings, allLarge };
BestList bestReclaimList(const SpaceReclaimSummary &summary);

// Drilling into a child: a mapped child becomes the selection, any other the
// live folder; the caller then browses the child's path.
void drillInto(WindowState &state, const SpaceBucket &child, const QList<SpaceBucket> &roots);
// After a listing: the live folder takes the measured size and the children
// when it is the folder listed and the folder shown. False when nothing changed.
bool refreshLiveBrowseBucket(WindowState &state, qint64 newParentSize, const SpaceBucket &shown,
                             const std::optional<QString> &browsePath, const QList<SpaceBucket> &browseChildren);

} // namespace SpaceFolderPresenter
