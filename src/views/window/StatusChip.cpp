/*
 * Chooses the toolbar chip from the scan state first and the safe byte count second, so a running
 * scan hides the bytes; a pause counts only during a scan.
 */
#include "views/window/StatusChip.h"

#include "platform/Format.h"

StatusChip StatusChip::make(bool isScanning, bool isPaused, qint64 safeInsightsBytes)
{
    if (isScanning && isPaused)
        return {true, QStringLiteral("Paused"), QStringLiteral("pause.fill"), Tone::review,
                QStringLiteral("Scan paused")};
    if (isScanning)
        return {true, QStringLiteral("Scanning"), QStringLiteral("waveform.path.ecg"), Tone::accent,
                QStringLiteral("Scanning")};
    // Zero or negative counts fall through to the default chip, which is not visible.
    if (safeInsightsBytes >= 1) {
        const QString bytes = formatByteCount(safeInsightsBytes);
        return {true, bytes + QStringLiteral(" safe"), QStringLiteral("checkmark.shield.fill"), Tone::safe,
                bytes + QStringLiteral(" safe to reclaim")};
    }
    return {};
}
