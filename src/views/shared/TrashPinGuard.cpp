/*
 * Turns the pinned-toolchain blocks found for a set of paths into one message and shows it in the
 * window's status line. The verdict rests on the tool inventory that the controller's scan service
 * holds at that moment.
 */
#include "views/shared/TrashPinGuard.h"

#include "model/ToolRemoval.h"
#include "scan/ScanService.h"
#include "views/window/WindowController.h"

namespace TrashPinGuard {

std::optional<QString> blockMessage(const QStringList &paths, const QList<ToolInventoryEntry> &entries)
{
    const QList<PinnedToolchainRemovalBlock> blocks = PinnedToolchainRemovalBlock::blocks(paths, entries);
    // No block gives nullopt rather than an empty string, since the caller tests for presence and
    // not for text.
    if (blocks.isEmpty())
        return std::nullopt;
    QStringList reasons;
    for (const PinnedToolchainRemovalBlock &block : blocks)
        reasons.append(block.reason);
    return reasons.join(QLatin1Char('\n'));
}

bool blockTrashIfPinned(WindowController &controller, const QStringList &paths)
{
    const auto message = blockMessage(paths, controller.scan().toolInventory().entries);
    if (!message)
        return false;
    controller.showStatus(*message, statusSeconds);
    return true;
}

} // namespace TrashPinGuard
