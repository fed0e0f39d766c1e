#pragma once
#include "platform/Cancel.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Whether an Android virtual device (an ".avd" folder) is broken, its
// system image uninstalled, and the one-line status the user sees for it.
// Reads the device's "config.ini", tests paths and may run avdmanager: call
// it off the GUI thread. No state between calls apart from the registered
// avdmanager lookup.
namespace AndroidAVDInventory {

// avdmanager is a JVM tool: its listing may take a while, never forever.
inline constexpr int kAvdmanagerTimeoutMs = 60'000;

// The system image a virtual device points at.
struct SystemImageRef {
    QString relativePath; // the image key's value without leading and trailing "/"
    std::optional<QString> api;
    std::optional<QString> tag;
    std::optional<QString> abi;
    bool operator==(const SystemImageRef &) const = default;
};

struct DeviceStatus {
    QString name;
    bool isBroken = false;
    QString detail;
    bool operator==(const DeviceStatus &) const = default;
};

// The names avdmanager cannot load; none when it cannot be run.
using UnloadableNames = std::optional<QSet<QString>>;
// Asked only when a device has no image problem of its own.
using UnloadableSource = std::function<UnloadableNames()>;

// The status of the device folder `avdFolder`; avdmanager runs (once) only
// when the folder shows no image problem.
DeviceStatus brokenStatus(const QString &avdFolder);
// The same with the unloadable names taken from `unloadable` (a scan reads
// avdmanager once for all its devices).
DeviceStatus brokenStatus(const QString &avdFolder, const UnloadableSource &unloadable);

// "Missing system image: … Safe to delete with avdmanager"; none when the
// image is there or the device names none.
std::optional<QString> systemImageProblem(const QString &avdFolder);
std::optional<SystemImageRef> systemImageRef(const QString &avdFolder);
// "<api> · <tag>[ · <abi>]", else the relative path.
QString describe(const SystemImageRef &ref);

// The existing Android SDK folders, in the order they are looked at:
// $ANDROID_HOME when set, else $ANDROID_SDK_ROOT (only one of the two, and
// only an absolute value), then ~/Library/Android/sdk and ~/Android/Sdk.
QStringList sdkFolders();
// The first of them; none when there is none.
std::optional<QString> sdkRoot();

// The device names that "avdmanager list avd" reports as not loadable; none
// when avdmanager is not found, cannot start or runs past the time-out.
UnloadableNames unloadableAVDs(const CancelToken &cancel = CancelToken::never());
// The names in such a listing (standard output and error together).
QSet<QString> parseUnloadable(const QString &listing);

// Where avdmanager is looked for. The install places are known to the
// removers' layer, which registers its lookup at start-up; until then (and
// when the lookup answers none) avdmanager is not run.
using ToolLookup = std::function<std::optional<QString>()>;
void setAvdmanagerLookup(const ToolLookup &lookup);
std::optional<QString> avdmanagerPath();

} // namespace AndroidAVDInventory
