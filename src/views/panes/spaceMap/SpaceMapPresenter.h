#pragma once
#include "model/Safety.h"
#include "model/SpaceMap.h"
#include "model/VolumeStats.h"
#include "views/window/WindowState.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The content column of the space map as plain rows: the empty-map
// placeholder, the last-scan banner, the protected volumes, the folders and
// the unaccounted-space note; plus the selection rules of the list and the
// menu of a folder row. Pure functions.
namespace SpaceMapPresenter {

inline const QString protectedPrefix = QStringLiteral("protected:");
inline constexpr qint64 unaccountedThreshold = 52'428'800; // 50 MiB; exactly that shows nothing

// The denominator of every share bar: the larger of the map's used bytes and
// capacity minus the available bytes, never below 1.
qint64 usedBytes(const SpaceMapReport &map, const VolumeStats &stats);
// The used bytes the folder at `path` is a share of: those of the disk of
// its own mounted in the home folder that holds it (a root with
// `diskUsedBytes`), else `homeDiskUsed`; never below 1.
qint64 usedBytesFor(const QString &path, const QList<SpaceBucket> &roots, qint64 homeDiskUsed);

// "Reclaim", "Personal", "Protected".
QString guidanceChipText(SpaceGuidance guidance);

// One folder row: the share is not clamped (the painter clamps it).
struct BucketRow {
    SpaceBucket bucket;
    QString sizeText;
    double fraction = 0;
    std::optional<QString> idleLabel; // only with the activity badge asked for
    // Only with the guidance chip asked for; "Reclaim · frees 20 MB" where
    // removing the folder frees less than its size.
    std::optional<QString> chipText;
    // The folder is a finding: its chip and colour are the finding's safety.
    std::optional<Safety> findingSafety;
    bool operator==(const BucketRow &) const = default;
};
BucketRow bucketRow(const SpaceBucket &bucket, qint64 volumeUsed, bool showActivity, bool showGuidance,
                    std::optional<Safety> findingSafety = std::nullopt);

struct VolumeRow {
    ProtectedSystemVolume volume;
    QString sizeText; // "Shared" for a volume that is not measured
    bool operator==(const VolumeRow &) const = default;
};
VolumeRow volumeRow(const ProtectedSystemVolume &volume);

struct Row {
    enum class Kind { placeholder, banner, header, footer, volume, bucket, note };
    Kind kind = Kind::note;
    QString text;           // banner, header, footer, note
    QString selectionValue; // volume and bucket rows
    std::optional<BucketRow> bucket;
    std::optional<VolumeRow> volume;
    bool operator==(const Row &) const = default;
};

struct Inputs {
    QList<SpaceBucket> roots;
    QList<ProtectedSystemVolume> protectedVolumes;
    qint64 usedBytes = 1;
    qint64 unaccountedBytes = 0;
    QString homePath; // standardised
    bool isScanning = false;
    bool showingCachedResults = false;
    std::optional<QDateTime> lastScanDate;
    bool operator==(const Inputs &) const = default;
};
QList<Row> rows(const Inputs &inputs);

// "Showing last scan · <date>", saying it is being remapped only while a scan runs.
QString lastScanBanner(const std::optional<QDateTime> &lastScanDate, bool remapping);
std::optional<QString> homeFirstHint(const QList<SpaceBucket> &roots, const QString &homePath);
QString unaccountedSpaceNote(qint64 unaccountedBytes);

// The list's selection: the live folder's id while one is shown, else the
// window's space selection.
std::optional<QString> selectionValue(const WindowState &state);
// The user chose a row (or cleared the list): true when a folder was chosen,
// so the caller closes the folder listing on a later turn of the event loop.
bool select(WindowState &state, const std::optional<QString> &value);
// "Browse all contents": a mapped folder becomes the selection, any other the
// live folder; the caller then browses its path.
void browseAllContents(WindowState &state, const SpaceBucket &bucket, const QList<SpaceBucket> &roots);

struct MenuItem {
    enum class Action { open, reveal, browse, trash };
    Action action;
    QString title;
    bool operator==(const MenuItem &) const = default;
};
// "Open", "Reveal in Finder", "Browse all contents" and, when the folder may
// go to the Trash, "Move to Trash…".
QList<MenuItem> contextMenu(bool offersTrash);

} // namespace SpaceMapPresenter
