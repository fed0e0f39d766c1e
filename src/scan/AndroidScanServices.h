#pragma once
#include "model/EmulatorRecords.h"
#include "platform/Cancel.h"
#include "scan/InventoryServices.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The Android SDK and virtual device inventories as the scan uses them: each
// call loads and saves the size cache itself, and one scan reads
// avdmanager's listing at most once for all its virtual devices.
namespace AndroidScanServices {

// Throw CancelledError when `cancel` was raised (after saving what was
// measured to the end).
QList<AndroidSdkComponent> sdkComponents(const QString &folder, AndroidSdkComponent::Kind kind,
                                         const QString &titlePrefix, qint64 minimumSize, const CancelToken &cancel);
QList<AndroidSdkComponent> systemImages(const QString &folder, bool includeStubs, const CancelToken &cancel);

// The status of one ".avd" folder, running avdmanager for it when needed.
std::optional<AndroidVirtualDeviceInfo> virtualDevice(const QString &avdFolder);
// A reader for one scan: avdmanager runs at most once, when the first
// device without an image problem of its own is looked at.
std::function<std::optional<AndroidVirtualDeviceInfo>(const QString &avdFolder)>
beginAvdStatus(const CancelToken &cancel);

} // namespace AndroidScanServices
