#pragma once
#include "model/EmulatorRecords.h"
#include "model/Finding.h"
#include "model/InstalledItem.h"
#include "model/ToolInventory.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What an inventory that runs an outside tool answered. `toolFailed` means
// the tool could not be run or gave no usable answer, which is never the
// same as "nothing found".
template <typename T>
struct InventoryReading {
    T value{};
    bool toolFailed = false;
};

// The virtual device that the Android inventory reads for one ".avd" folder.
struct AndroidVirtualDeviceInfo {
    QString name; // the name the Android tools know it by
    QString statusText; // e.g. "Missing system image (avdmanager could not load this AVD) — safe to delete"
};

// The inventories of installed software and of emulators as the scan
// service uses them: refreshing one finding or item after a reclaim, and
// naming device children. One process-wide set, replaced at start-up by the
// real inventories and in tests by fakes; each call may read the disk or run
// a tool, so none is made on the GUI thread.
struct InventoryServices {
    // The installed item rebuilt from the Homebrew installation on disk;
    // none when it is a formula or cask whose folder is gone.
    std::function<std::optional<InstalledItem>(const InstalledItem &)> homebrewRefreshItem;
    // The items with their Homebrew project pins matched afresh.
    std::function<QList<InstalledItem>(const QList<InstalledItem> &, const QList<ProjectToolPin> &)>
        homebrewAttachProjectPins;
    // The fresh finding of orphan login and background items, given the
    // ignored paths; none when nothing is left.
    std::function<InventoryReading<std::optional<Finding>>(const QStringList &ignoredPaths)>
        orphanBackgroundItemsFinding;
    // The simulator runtimes of a folder of mounted runtime volumes.
    std::function<InventoryReading<QList<SimulatorRuntimeInventory::RuntimeEntry>>(const QString &folder)>
        simulatorRuntimeEntries;
    // The virtual device of an ".avd" folder; none when it cannot be read.
    std::function<std::optional<AndroidVirtualDeviceInfo>(const QString &avdFolder)> androidVirtualDevice;
    // Whether the Huawei emulator's own tool is installed.
    std::function<bool()> huaweiEmulatorToolFound;

    // Inventories that are not there: Homebrew items stay as they are, every
    // tool-backed reading fails, no virtual device is known, no Huawei tool.
    static InventoryServices unavailable();
    // The set in force until start-up or a test replaces it: the inventories
    // built so far (simulator runtimes, Android virtual devices, the Huawei
    // emulator tool, orphan login and background items), the others as in
    // `unavailable`.
    static InventoryServices platform();

    // The set in force (a copy, so a replacement never races a caller).
    static InventoryServices shared();
    static void setShared(const InventoryServices &services);
};
