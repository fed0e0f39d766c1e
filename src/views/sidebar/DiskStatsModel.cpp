/*
 * Turns one snapshot of volume figures and scan state into the texts, colours and flags the panel
 * draws, without touching a widget. make() fills the fields in the order of the panel: ring and
 * volume, scan button, progress block, then rows. Its result depends on the inputs and the colour
 * scheme, so two models can be compared to see whether the panel needs new content. Byte counts
 * below 1 add no optional row, and while a scan runs only the volume rows are listed.
 */
#include "views/sidebar/DiskStatsModel.h"

#include "design/QBColor.h"
#include "model/SessionReclaim.h"
#include "platform/Format.h"

#include <algorithm>

namespace {

// The share `df` shows: used ÷ (used + available), whole percent rounded
// up, so the ring's text and `df` agree.
std::optional<double> usedFractionOf(const VolumeStats &volume)
{
    // Without a capacity there is no share to work out; callers then fall back to an empty ring
    // and the accent colour.
    if (volume.totalCapacity < 1)
        return std::nullopt;
    const std::optional<int> percent = volume.usedPercent();
    return percent ? std::optional<double>(*percent / 100.0) : std::nullopt;
}

} // namespace

QColor DiskStatsModel::freeSpaceColor(const VolumeStats &volume)
{
    const std::optional<double> fraction = usedFractionOf(volume);
    if (!fraction)
        return QBColor::accent();
    // The percent is whole, so 90 gives 0.9 and is not yet danger, while 91 is; 76 is the first
    // percent in the review colour.
    if (*fraction >= 1 || *fraction > 0.9)
        return QBColor::danger();
    if (*fraction > 0.75)
        return QBColor::review();
    return QBColor::accent();
}

DiskStatsModel DiskStatsModel::make(const Inputs &inputs)
{
    const VolumeStats &volume = inputs.volume;
    DiskStatsModel model;
    model.used = volume.usedBytes();
    model.usedFraction = usedFractionOf(volume);
    // usedFraction itself stays uncapped; the ring gets at most a full turn.
    model.ringFraction = model.usedFraction ? qMin(*model.usedFraction, 1.0) : 0.0;
    model.freeColor = freeSpaceColor(volume);
    model.volumeName = volume.volumeName;
    model.freeText = formatByteCount(volume.availableImportant) + QStringLiteral(" free");
    model.capacityText = QStringLiteral("of ") + formatByteCount(volume.totalCapacity);

    model.showsProgress = inputs.isScanning;
    model.refreshEnabled = !inputs.isScanning;
    // One leftover of an earlier scan is enough to offer another scan instead of a first one.
    model.earlierResults = inputs.hasSpaceMapRoots || inputs.hasInsights || inputs.visibleFindingsBytes > 0;
    if (model.earlierResults) {
        model.scanButtonTitle = QStringLiteral("Scan Again");
        model.scanButtonSymbol = QStringLiteral("arrow.clockwise");
        model.scanButtonTooltip = QStringLiteral("Run another full scan (Ctrl+R)");
    } else {
        model.scanButtonTitle = QStringLiteral("Start Scan");
        model.scanButtonSymbol = QStringLiteral("play.fill");
        model.scanButtonTooltip = QStringLiteral("Map disk space and find reclaimable junk (Ctrl+R)");
    }

    // Tested with isScanning, so the note of a stopped scan goes away while the next one runs.
    if (!inputs.isScanning && inputs.scanState == ScanState::stopped)
        model.outcomeNote = QStringLiteral("Scan stopped before it finished \u2014 the lists may be incomplete.");

    const bool paused = inputs.isPaused;
    model.statusText = paused ? QStringLiteral("Paused") : QStringLiteral("Scanning");
    model.statusSymbol = paused ? QStringLiteral("pause.circle.fill") : QStringLiteral("antenna.radiowaves.left.and.right");
    model.statusColor = paused ? QBColor::review() : QBColor::accent();
    model.statusSymbolAnimated = inputs.isScanning && !paused;
    model.bytesSeenText = formatByteCount(inputs.progress.bytesSeen);
    // Paused: the status line says so; the phase line says where it stopped.
    model.phase = paused && !inputs.phaseBeforePause.isEmpty() ? inputs.phaseBeforePause : inputs.progress.phase;
    model.path = inputs.progress.currentPath.isEmpty() ? QStringLiteral("\u2026") : inputs.progress.currentPath;
    model.pauseResumeTitle = paused ? QStringLiteral("Resume") : QStringLiteral("Pause");

    model.rows.append({QStringLiteral("used"), QStringLiteral("Used"), formatByteCount(model.used), QColor(), false});
    model.rows.append({QStringLiteral("free"), QStringLiteral("Free"), formatByteCount(volume.availableImportant),
                       model.freeColor, false});
    // Listed during a scan too, since it comes from the volume and not from the findings.
    if (volume.reservedCapacity >= 1)
        model.rows.append({QStringLiteral("reserved"), QStringLiteral("Reserved for the system"),
                           formatByteCount(volume.reservedCapacity), QColor(), false});
    if (!inputs.isScanning) {
        // The row is left out at 0 bytes; the panel reads its absence through the id and may keep
        // an empty line in its place.
        auto optional = [&](const QString &id, const QString &label, qint64 bytes, const QColor &color, bool link) {
            if (bytes >= 1)
                model.rows.append({id, label, formatByteCount(bytes), color, link});
        };
        optional(QStringLiteral("safe"), QStringLiteral("Safe reclaim"), inputs.safeReclaimableBytes, QBColor::safe(),
                 false);
        optional(QStringLiteral("review"), QStringLiteral("Review"), inputs.reviewBytes, QBColor::review(), false);
        optional(QStringLiteral("matched"), QStringLiteral("Matched"), inputs.visibleFindingsBytes, QColor(), false);
        optional(QStringLiteral("trash"), QStringLiteral("Trash"), volume.trashBytes, QColor(), false);
        // A Trash move frees nothing until the Trash is emptied: the row
        // says where the bytes went.
        const qint64 trashed = std::clamp<qint64>(inputs.sessionTrashedBytes, 0, inputs.sessionDeletedBytes);
        // trashed is held between 0 and the deleted total: 8 trashed of 5 deleted counts as 5. The
        // total must not be negative, or the clamp's bounds would be reversed.
        optional(QStringLiteral("deleted"), sessionReclaimedLabel(inputs.sessionDeletedBytes, trashed),
                 inputs.sessionDeletedBytes, QBColor::accent(), true);
        if (inputs.sessionDeletedBytes >= 1 && trashed >= 1)
            model.reclaimNote = kReclaimNote;
    }
    return model;
}
