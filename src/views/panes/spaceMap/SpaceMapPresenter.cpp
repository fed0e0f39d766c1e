/*
 * Turns the scan's results into the rows of the space map and holds the rules for choosing among
 * them. rows() puts the list together from top to bottom, using the row and text builders above
 * it, and falls back to a lone placeholder row. selectionValue() reads the window state and
 * select() and browseAllContents() write it; they agree that a live folder outranks the stored
 * selection, so both writers settle the two fields together. Nothing is kept between calls: a
 * result depends on the arguments and, for texts, the locale.
 */
#include "views/panes/spaceMap/SpaceMapPresenter.h"

#include "platform/Format.h"
#include "platform/PathUtils.h"
#include "platform/PlatformTerms.h"
#include "views/shared/FindingRowPresenter.h"

#include <QLocale>
#include <algorithm>

namespace SpaceMapPresenter {

qint64 usedBytes(const SpaceMapReport &map, const VolumeStats &stats)
{
    // The 1 keeps a division by the result defined when neither figure is above zero: 0 and 0 give
    // 1, while 300 and 500 give 500.
    return std::max<qint64>({map.volumeUsedBytes, stats.usedBytes(), 1});
}

qint64 usedBytesFor(const QString &path, const QList<SpaceBucket> &roots, qint64 homeDiskUsed)
{
    const QString folder = standardizePath(path);
    // The longest matching root wins, so a disk mounted inside another is charged to the inner
    // one. With disks at /home/a/x and /home/a/x/y, the folder /home/a/x/y/z takes the used bytes
    // of the second; /home/a/b matches neither and takes homeDiskUsed.
    const SpaceBucket *disk = nullptr;
    for (const SpaceBucket &root : roots)
        if (root.diskUsedBytes && PathMatch::isSameOrInside(folder, standardizePath(root.path))
            && (!disk || root.path.size() > disk->path.size()))
            disk = &root;
    return std::max<qint64>(disk ? *disk->diskUsedBytes : homeDiskUsed, 1);
}

QString guidanceChipText(SpaceGuidance guidance)
{
    switch (guidance) {
    case SpaceGuidance::lookIntoRemove:
        return QStringLiteral("Reclaim");
    case SpaceGuidance::lookIntoMove:
        return QStringLiteral("Personal");
    case SpaceGuidance::leaveAlone:
        break;
    }
    return QStringLiteral("Protected");
}

BucketRow bucketRow(const SpaceBucket &bucket, qint64 volumeUsed, bool showActivity, bool showGuidance,
                    std::optional<Safety> findingSafety)
{
    BucketRow row;
    row.bucket = bucket;
    row.sizeText = formatByteCount(bucket.size);
    // The cast comes before the division, which in whole numbers would give 0 for a folder smaller
    // than the disk's use: 30 GB of 120 GB gives 0.25.
    row.fraction = volumeUsed < 1 ? 0.0 : double(bucket.size) / double(volumeUsed);
    row.findingSafety = findingSafety;
    if (showActivity)
        row.idleLabel = bucket.idleLabel();
    if (showGuidance) {
        // A finding's own safety outranks the folder's general guidance, so the chip agrees with
        // the verdict on the finding.
        row.chipText = findingSafety ? FindingRowPresenter::safetyLook(*findingSafety).chipTitle
                                     : guidanceChipText(bucket.guidance);
        // The size is the folder's share of the disk; where removing it frees
        // less (files that keep a hard link outside it), a label that offers
        // it says what it frees, as its detail does.
        if ((findingSafety || bucket.guidance == SpaceGuidance::lookIntoRemove) && bucket.holdsSharedFiles())
            *row.chipText += QStringLiteral(" \u00b7 frees ") + formatByteCount(bucket.reclaimable());
    }
    return row;
}

VolumeRow volumeRow(const ProtectedSystemVolume &volume)
{
    return VolumeRow{volume, volume.measuredBytes ? formatByteCount(*volume.measuredBytes)
                                                  : QStringLiteral("Shared")};
}

// The locale's short time without seconds (some locales keep them).
QString shortTimeFormat(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // For example, HH:mm:ss becomes HH:mm.
    format.remove(QStringLiteral(":ss"));
    return format;
}

QString lastScanBanner(const std::optional<QDateTime> &lastScanDate, bool remapping)
{
    QString text = QStringLiteral("Showing last scan");
    if (lastScanDate) {
        const QLocale locale;
        const QDateTime local = lastScanDate->toLocalTime();
        text += QStringLiteral(" · ") + locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ')
              + locale.toString(local.time(), shortTimeFormat(locale));
    }
    // Only a running scan remaps; a restored or stopped one just dates the map.
    return remapping ? text + QStringLiteral(". Remapping in the background…") : text;
}

std::optional<QString> homeFirstHint(const QList<SpaceBucket> &roots, const QString &homePath)
{
    // The paths are compared as plain text, so both must be written in the same standardised form.
    const bool hasHome
        = std::any_of(roots.begin(), roots.end(), [&](const SpaceBucket &root) { return root.path == homePath; });
    if (!hasHome)
        return std::nullopt;
    return QStringLiteral("Home is listed first so you can drill into sync folders and projects yourself — not only "
                          "smart reclaim tips.");
}

QString unaccountedSpaceNote(qint64 unaccountedBytes)
{
    return QStringLiteral("About ") + formatByteCount(unaccountedBytes)
         + QStringLiteral(" used is still unaccounted (file-system metadata or folders Sweepstead could not read).");
}

QList<Row> rows(const Inputs &in)
{
    QList<Row> out;
    auto text = [&](Row::Kind kind, const QString &value) {
        Row row;
        row.kind = kind;
        row.text = value;
        out.append(row);
    };
    // During a scan with nothing found yet there is no placeholder, and the result may be an empty
    // list.
    if (in.roots.isEmpty() && in.protectedVolumes.isEmpty() && !in.isScanning) {
        text(Row::Kind::placeholder, QString());
        return out;
    }
    if (in.showingCachedResults)
        text(Row::Kind::banner, lastScanBanner(in.lastScanDate, in.isScanning));
    if (!in.protectedVolumes.isEmpty()) {
        text(Row::Kind::header, QStringLiteral("Protected by the system"));
        for (const ProtectedSystemVolume &volume : in.protectedVolumes) {
            Row row;
            row.kind = Row::Kind::volume;
            // The prefix marks the value as a volume's; select() looks for it to tell a volume
            // from a folder.
            row.selectionValue = protectedPrefix + volume.path;
            row.volume = volumeRow(volume);
            out.append(row);
        }
        text(Row::Kind::footer, QStringLiteral("These share one disk with your files. They are not copies of your "
                                               "disk — Sweepstead will not delete them."));
    }
    if (!in.roots.isEmpty()) {
        text(Row::Kind::header, QStringLiteral("Start with Home, then largest folders (")
                                    + QString::number(qlonglong(in.roots.size())) + QLatin1Char(')'));
        // Rows keep the order of the given roots. Nothing is sorted here, so the order named in
        // the header has to come from the caller.
        for (const SpaceBucket &root : in.roots) {
            Row row;
            row.kind = Row::Kind::bucket;
            row.selectionValue = root.id;
            // A root on a disk of its own is measured against that disk, others against the shared
            // figure. The floor of 1 keeps a disk reporting 0 used bytes from becoming a zero
            // divisor.
            row.bucket = bucketRow(root, root.diskUsedBytes ? std::max<qint64>(*root.diskUsedBytes, 1) : in.usedBytes,
                                   false, true);
            out.append(row);
        }
        if (const auto hint = homeFirstHint(in.roots, in.homePath))
            text(Row::Kind::footer, *hint);
    }
    if (in.unaccountedBytes > unaccountedThreshold)
        text(Row::Kind::note, unaccountedSpaceNote(in.unaccountedBytes));
    return out;
}

std::optional<QString> selectionValue(const WindowState &state)
{
    if (state.liveBrowseBucket)
        return state.liveBrowseBucket->id;
    return state.spaceSelection;
}

bool select(WindowState &state, const std::optional<QString> &value)
{
    // The live folder has to go, because selectionValue() prefers it and would keep hiding the new
    // choice.
    state.liveBrowseBucket.reset();
    state.spaceSelection = value;
    // No value and "protected:/x" both give false; a folder's id gives true.
    return value && !value->startsWith(protectedPrefix);
}

void browseAllContents(WindowState &state, const SpaceBucket &bucket, const QList<SpaceBucket> &roots)
{
    // Each branch sets one field and clears the other, so a stale selection cannot return once the
    // live folder is closed.
    if (SpaceBucket::find(roots, bucket.id)) {
        state.spaceSelection = bucket.id;
        state.liveBrowseBucket.reset();
    } else {
        state.spaceSelection.reset();
        state.liveBrowseBucket = bucket;
    }
}

QList<MenuItem> contextMenu(bool offersTrash)
{
    QList<MenuItem> items{{MenuItem::Action::open, QStringLiteral("Open")},
                          {MenuItem::Action::reveal, PlatformTerms::showInFileManager},
                          {MenuItem::Action::browse, QStringLiteral("Browse all contents")}};
    // Trash comes last and only on request; whether the folder may go there is the caller's
    // decision.
    if (offersTrash)
        items.append({MenuItem::Action::trash, QStringLiteral("Move to Trash…")});
    return items;
}

} // namespace SpaceMapPresenter
