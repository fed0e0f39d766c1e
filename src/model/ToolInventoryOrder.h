#pragma once
#include "model/ToolInventory.h"

#include <QList>

// The fixed orders of the version-manager report. Every sort is stable and
// none depends on the locale.
namespace ToolInventoryOrder {

// By display name, capitals first ("JDK installs", "RVM", "SDKMAN", "asdf", …).
bool managerBefore(ToolManager a, ToolManager b);
void sortManagers(QList<ToolManager> &managers);

// 0: pinned and installed, 1: pinned and missing, 2: installed without pins
// or named conda environments, 3: the rest.
int entryGroup(const ToolInventoryEntry &entry);
// By group, then by the manager's display name.
void sortEntries(QList<ToolInventoryEntry> &entries);

// By project name ignoring case; equal names keep their collected order.
void sortPins(QList<ProjectToolPin> &pins);

// By tool name ignoring case; within one exactly equal tool name the newest
// version first (digit runs by value: 20.11.0 before 20.9.0). Tool names
// that differ only in case keep their collected places.
void sortRuntimes(QList<InstalledRuntime> &runtimes);

// "base" first, then the environment names ignoring case.
void sortCondaEnvironments(QList<InstalledRuntime> &environments);

} // namespace ToolInventoryOrder
