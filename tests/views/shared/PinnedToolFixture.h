#pragma once
// A version-manager inventory in which a project pins the node runtime under
// ~/.nvm/versions, for the tests of the Trash pin guard.
#include "model/ToolInventory.h"
#include "platform/PathUtils.h"

namespace PinnedToolFixture {

inline ToolInventoryReport pinnedNode()
{
    const QString runtime = homeFolderPath() + QStringLiteral("/.nvm/versions/node/v20.11.0");
    ToolInventoryReport report;
    ToolInventoryEntry entry;
    entry.id = QStringLiteral("nvm");
    entry.manager = ToolManager::nvm;
    entry.isInstalled = true;
    entry.runtimes.append(InstalledRuntime{QStringLiteral("nvm:node:20.11.0"), ToolManager::nvm, QStringLiteral("node"),
                                           QStringLiteral("20.11.0"), runtime, 4096});
    ProjectToolPin pin;
    pin.id = QStringLiteral("pin");
    pin.manager = ToolManager::nvm;
    pin.toolName = QStringLiteral("node");
    pin.version = QStringLiteral("20");
    pin.projectId = QStringLiteral("web");
    pin.projectName = QStringLiteral("web");
    pin.projectPath = homeFolderPath() + QStringLiteral("/web");
    entry.pins.append(pin);
    report.entries.append(entry);
    report.pins.append(pin);
    return report;
}

} // namespace PinnedToolFixture
