#pragma once
#include "model/ToolInventory.h"
#include "views/window/StatusTimes.h"

#include <QStringList>
#include <optional>

class WindowController;

// The guard every Trash request asks first: a folder that a project's version
// manager still pins is never offered for the Trash.
namespace TrashPinGuard {

// A refusal: it stays as long as failures do.
inline constexpr double statusSeconds = StatusTimes::failure;

// The reasons of the blocks, one per line; none when nothing blocks.
std::optional<QString> blockMessage(const QStringList &paths, const QList<ToolInventoryEntry> &entries);

// True when the paths are pinned: the window's status line then explains
// why and the caller stops.
bool blockTrashIfPinned(WindowController &controller, const QStringList &paths);

} // namespace TrashPinGuard
