/*
 * Builds the sets of inventory functions and holds the one in force behind a mutex. The real set
 * starts from the fallback set and overwrites its entries one by one. Readers copy the set under
 * the lock and call its functions after the lock is released, so a slow tool run does not hold up
 * a replacement.
 */
#include "scan/InventoryServices.h"

#include "inventories/HomebrewInventory.h"
#include "inventories/OrphanBackgroundItemsInventory.h"
#include "inventories/SimulatorRuntimeInventory.h"
#include "reclaim/NativeReclaim.h"
#include "scan/AndroidScanServices.h"

#include <mutex>

namespace {
std::mutex g_mutex;

InventoryServices &current()
{
    // Built on the first call, which means that even a first setShared() constructs the platform
    // set before overwriting it. Callers must hold g_mutex, since the returned reference is not
    // guarded by itself.
    static InventoryServices services = InventoryServices::platform();
    return services;
}
} // namespace

InventoryServices InventoryServices::unavailable()
{
    InventoryServices services;
    services.homebrewRefreshItem = [](const InstalledItem &item) { return std::optional<InstalledItem>(item); };
    services.homebrewAttachProjectPins
        = [](const QList<InstalledItem> &items, const QList<ProjectToolPin> &) { return items; };
    services.orphanBackgroundItemsFinding = [](const QStringList &) {
        return InventoryReading<std::optional<Finding>>{std::nullopt, true};
    };
    services.simulatorRuntimeEntries = [](const QString &) {
        return InventoryReading<QList<SimulatorRuntimeInventory::RuntimeEntry>>{{}, true};
    };
    services.androidVirtualDevice = [](const QString &) { return std::optional<AndroidVirtualDeviceInfo>(); };
    services.huaweiEmulatorToolFound = [] { return false; };
    return services;
}

InventoryServices InventoryServices::platform()
{
    // Starting from the fallbacks leaves no std::function empty; calling an empty one would throw
    // std::bad_function_call.
    InventoryServices services = unavailable();
    services.homebrewRefreshItem = HomebrewInventory::refreshItem;
    services.homebrewAttachProjectPins = HomebrewInventory::attachProjectPins;
    services.simulatorRuntimeEntries = [](const QString &folder) {
        InventoryReading<QList<SimulatorRuntimeInventory::RuntimeEntry>> reading;
        // The failure flag is filled by the same call as the value, so a caller can tell an empty
        // list from a failed tool.
        reading.value = SimulatorRuntimeInventory::entries(folder, &reading.toolFailed);
        return reading;
    };
    services.huaweiEmulatorToolFound = [] { return NativeReclaim::devEcoEmulatorPath().has_value(); };
    // Reads folders only; a missing osascript (everywhere but macOS) just
    // means no System Events login items, never a failed tool.
    services.orphanBackgroundItemsFinding = [](const QStringList &ignoredPaths) {
        return InventoryReading<std::optional<Finding>>{OrphanBackgroundItemsInventory::finding(ignoredPaths), false};
    };
    services.androidVirtualDevice = &AndroidScanServices::virtualDevice;
    return services;
}

InventoryServices InventoryServices::shared()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return current();
}

void InventoryServices::setShared(const InventoryServices &services)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Copies handed out earlier keep their old functions; only later calls of shared() see the new
    // set.
    current() = services;
}
