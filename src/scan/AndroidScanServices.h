#pragma once
#include "model/EmulatorRecords.h"
#include "platform/Cancel.h"
#include "rules/MeasuredFolders.h"
#include "scan/InventoryServices.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The Android SDK and virtual device inventories as the scan uses them: the
// SDK's folders the map walked are not walked again, and one scan reads
// avdmanager's listing at most once for all its virtual devices.
namespace AndroidScanServices {

// Throw CancelledError when `cancel` was raised.
QList<AndroidSdkComponent> sdkComponents(const QString &folder, AndroidSdkComponent::Kind kind,
                                         const QString &titlePrefix, qint64 minimumSize, const CancelToken &cancel,
                                         const MeasuredFolders &measured = {});
QList<AndroidSdkComponent> systemImages(const QString &folder, bool includeStubs, const CancelToken &cancel,
                                        const MeasuredFolders &measured = {});

// The status of one ".avd" folder, running avdmanager for it when needed.
std::optional<AndroidVirtualDeviceInfo> virtualDevice(const QString &avdFolder);
// A reader for one scan: avdmanager runs at most once, when the first
// device without an image problem of its own is looked at.
std::function<std::optional<AndroidVirtualDeviceInfo>(const QString &avdFolder)>
beginAvdStatus(const CancelToken &cancel);

} // namespace AndroidScanServices
