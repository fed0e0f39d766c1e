#pragma once
#include "inventories/KnownToolHomeInventory.h"
#include "model/ScanProgress.h"
#include "model/SpaceMap.h"
#include "platform/Cancel.h"
#include "rules/FileSizer.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class MeasuredFolders;
class SpaceMapMeasure;

// The map of the start-up volume: its large folders as a tree of sized
// buckets, each with a verdict on what to do about it, beside the protected
// system volumes. No state between builds.
namespace SpaceMapInventory {

using ProgressCallback = std::function<void(const ScanProgress &)>;

// ---- guidance ----

// The verdict, one-line reason, hint and symbol of one folder.
struct Meta {
    SpaceGuidance guidance = SpaceGuidance::lookIntoMove;
    QString reason;
    std::optional<QString> hint;
    QString icon;
    // A working tool's own folder, or a folder inside it: its dates say
    // nothing of whether the tool is used (a toolchain runs for months
    // without writing to its folder).
    bool toolInUse = false;

    bool operator==(const Meta &) const = default;
};

// What one map or one browse reads once and shares with every classification
// and descent policy: the home folder, the project search roots, the system
// places and the answers of the outside tools. Build it on a worker thread.
class Context {
public:
    explicit Context(const QString &home);

    QString home;          // standardised
    QString library;       // home + "/Library"
    QStringList projectRoots; // ProjectSearchRoots::effective() when the context was made

    QString volumeRoot;    // "/"
    QString usersFolder;   // "/home": Linux's "Users"
    QString systemFolder;  // "/System"
    QString dataVolume;    // "/System/Volumes/Data"
    QString libraryFolder; // "/Library"
    QString applicationsFolder;
    QString optFolder;
    QString privateFolder;
    QString varFolder;
    QString homebrewVar;   // "/opt/homebrew/var"
    QString usrLocalVar;   // "/usr/local/var"
    QStringList userFolders;         // the desktop's user folders (XdgUserDirs): Desktop, Videos, "Bilder", …
    QString picturesFolder;          // the one of them for pictures; empty when turned off
    QStringList personalDataFolders; // ~/.config, ~/.local, ~/.local/share and other application data

    std::shared_ptr<KnownToolHomeInventory::ToolProbes> probes;
    // The disks mounted inside the home folder that are places of their own
    // (`MountPolicy::separatePlaces`); the map's caller fills them in.
    QStringList separateDisks;

    // The verdict on a hidden folder directly in home (".cargo"): who owns it
    // and whether that tool is installed and uses it; none for the protected
    // names or without probes. Asked once per name and context, whichever
    // thread asks; every folder below a home shares its home's answer.
    std::optional<KnownToolHomeInventory::SpaceGuidanceTexts> toolHome(const QString &dottedName) const;

    // `path` (standardised) is home or inside it.
    bool isUnderHome(const QString &path) const;
    // The innermost of `separateDisks` that `path` (standardised) is at or
    // inside; empty when none is.
    QString separateDiskHolding(const QString &path) const;
    // "Users", or Linux's top-level "home" folder of the volume.
    bool isUsersFolder(const QString &name, const QString &path) const;
    bool isProjectRoot(const QString &path) const;  // standardised path is an effective root
    bool isRootChild(const QString &path) const;    // its parent is one
    bool isUnderRoot(const QString &path) const;    // at or inside one
    // `path` (standardised) is one of the user folders, or a media folder
    // name directly in home.
    bool isHomeMediaFolder(const QString &name, const QString &path) const;

private:
    struct ToolHomeVerdicts;
    std::shared_ptr<ToolHomeVerdicts> m_toolHomes;
};

Meta meta(const QString &path, const QString &name, const Context &context);
Meta meta(const QString &path, const QString &name, const QString &home);

bool isInCloudSyncRoot(const QString &path, const QString &home);
bool isProjectCollectionChild(const QString &path, const Context &context);
bool isInsideProjectCollection(const QString &path, const QString &home);
bool isUnixSystemState(const QString &path, const Context &context);
std::optional<Meta> cursorStateMeta(const QString &name, const QString &path);
std::optional<Meta> databaseDataMeta(const QString &name, const QString &path);

// The 19 build-product folder names, in order.
const QStringList &buildArtifactNames();
// The reason shown for a build-product or dependency folder.
QString buildArtifactMeta(const QString &name);
// "1.2 GB Next.js cache under shop — biggest easy win on this disk", …
QString buildArtifactHeadline(const QString &name, qint64 size, const QString &project);

// ---- descent ----

// One listed child of a folder: its share of the disk, and the distant past
// when its modification date cannot be read.
using ChildEntry = FileSizer::ChildRecord;

struct MapResult {
    qint64 total = 0;
    QList<SpaceBucket> buckets;
    std::optional<qint64> freed; // what removing the folder frees, where told
};

// What every step of one build shares: the context, the measurements and the
// progress callback.
struct MapSession {
    const Context &context;
    SpaceMapMeasure &measure;
    ProgressCallback progress;
};

// The kept children of `path` as buckets, descending where the policies
// allow. Throws CancelledError.
MapResult mapChildren(const QString &path, qint64 minimumSize, int depth, int maxDepth, MapSession &session);

const QStringList &libraryDescentNames();
const QStringList &libraryToolDataNames();
const QStringList &appDataFolderNames();
const QStringList &homeMediaFolderNames();

bool shouldDescend(const QString &name, const QString &path, const Context &context, qint64 size);
qint64 childMinimumSize(const QString &path, int depth, const Context &context);
int childMaxDepth(const QString &path, const QString &name, const Context &context, int maxDepth);
bool isUserLibraryToolData(const QString &path, const Context &context);
bool isCloudSyncChild(const QString &path, const QString &home);

// The bucket of a listed child: classified and titled, without children,
// with what removing it frees from `measure`.
SpaceBucket bucketFor(const ChildEntry &entry, const Context &context, SpaceMapMeasure &measure);

// By size, largest first; stable.
void sortChildEntries(QList<ChildEntry> &entries);
void sortBuckets(QList<SpaceBucket> &buckets);

// "Home (bob)" for the home folder, "Flutter SDK" for a Flutter SDK, else the name.
QString displayTitle(const QString &name, const QString &path, const QString &home);

// ---- the whole volume ----

inline constexpr qint64 kTopLevelMinimumSize = 52'428'800;  // 50 MiB
inline constexpr qint64 kExpandedChildMinimumSize = 209'715'200; // 200 MiB
inline constexpr qint64 kHomeRemapMinimumSize = 20'971'520;  // 20 MiB
inline constexpr int kHomeRemapMaxDepth = 6;

// The bucket of one entry of the volume root, or none (a link, an excluded
// mount, or under 50 MiB). Throws CancelledError.
std::optional<SpaceBucket> mapTopLevelEntry(const QString &path, const QString &name, MapSession &session);
bool isExpandableTopLevel(const QString &name, const QString &path, const Context &context);
int topLevelDepth(const QString &name, const QString &path, const Context &context);
QList<SpaceBucket> ensureHomeBucket(const QList<SpaceBucket> &roots, const QString &home);
std::optional<SpaceBucket> findBucket(const QString &path, const QList<SpaceBucket> &buckets);

// Maps the volume: runs on a worker thread and may take minutes. The pipeline
// calls it in its phase "Mapping entire volume" with the used bytes of the
// volume. `progress` gets the map's steps (the layout, each top-level entry
// sized, each folder mapped); `counted` what its walks have counted so far
// (SpaceMapMeasure::setCountedProgress). Both may be called from several
// threads at once. Throws `CancelledError` when `cancel` is raised.
// `measured`, when given, receives what removing each folder the map
// measured frees (`SpaceMapMeasure::measuredFolders`).
SpaceMapReport mapVolume(qint64 volumeUsedBytes, const ProgressCallback &progress = {},
                         const CancelToken &cancel = CancelToken::never(), const ProgressCallback &counted = {},
                         MeasuredFolders *measured = nullptr);

// ---- protected volumes and browsing ----

QList<ProtectedSystemVolume> protectedSystemVolumes();
QList<ProtectedSystemVolume> protectedSystemVolumes(SpaceMapMeasure &measure);

// The direct children of a folder of at least `minimumSize` bytes, largest
// first, measured now. Never fails; run it off the GUI thread ("Browse all
// contents").
MapResult browseFolder(const QString &ofPath, qint64 minimumSize);

} // namespace SpaceMapInventory
