#pragma once
#include "inventories/EmulatorContents.h"

#include <QString>
#include <QStringList>
#include <optional>

// Removes an app from a running simulator or emulator with its platform tool
// (xcrun simctl, adb, hdc), records the removal in the journal as permanent
// (queued to the GUI thread) and moves what is left on disk to the Trash.
// Runs tools: call it off the GUI thread. Throws ReclaimError (our domain,
// codes 1 to 5, or the Trash move's errors).
namespace EmulatorAppUninstaller {

void uninstall(const EmulatorReclaimItem &item);

// The exit status, or -1 when the tool could not start or did not finish.
int runTool(const QString &executable, const QStringList &arguments);

// adb from $ANDROID_HOME, $ANDROID_SDK_ROOT, ~/Android/Sdk, the macOS SDK
// folder, Homebrew's and /usr/local's bin, then $PATH; none when absent.
std::optional<QString> adbPath();
// hdc from the newest OpenHarmony SDK (names in descending text order), then
// DevEco Studio's SDK and Homebrew's and /usr/local's bin.
std::optional<QString> hdcPath();

// Ids that go into a tool's arguments: a simulator's UUID; bundle, package
// and serial ids of letters, digits, ".", "_" and "-", not starting with "-".
bool isDeviceUuid(const QString &udid);
bool isPackageId(const QString &id);

} // namespace EmulatorAppUninstaller
