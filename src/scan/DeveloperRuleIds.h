#pragma once
#include "inventories/EmulatorContentInventory.h"
#include "platform/NameCheck.h"

#include <QString>

// The rule ids whose findings the scan service lists, names or refreshes in
// their own way.
namespace DeveloperRuleIds {
inline const QString coreSimulator = QStringLiteral("xcode.core_simulator");
inline const QString archives = QStringLiteral("xcode.archives");
inline const QString derivedData = QStringLiteral("xcode.derived_data");
inline const QString simulatorRuntimesSystem = QStringLiteral("xcode.simulator_runtimes_system");
inline const QString androidAvd = QStringLiteral("android.avd");
inline const QString huaweiEmulator = QStringLiteral("other.huawei_emulator");
inline const QString orphanBackgroundItems = QStringLiteral("system.orphan_background_items");
inline const QString rubyGemHome = QStringLiteral("ruby.gem_home");
inline const QString javaJdksLibrary = QStringLiteral("java.jdks_library");

// A simulator device's folder name: its UUID, nothing around it.
inline bool isDeviceUuid(const QString &name)
{
    return EmulatorContentInventory::isUuid(name);
}
// A name that came from disk or from a tool and goes into a reclaim token,
// and so later into a command: one plain name.
inline bool isPlainName(const QString &name)
{
    return ::isPlainName(name);
}
} // namespace DeveloperRuleIds
