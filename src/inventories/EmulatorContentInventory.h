#pragma once
#include "inventories/EmulatorContents.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The contents of one emulated device folder (a simulator device, an Android
// virtual device or a Huawei emulator instance) and the small operations the
// device listings share. Everything here reads the disk or runs device tools
// and blocks: call it off the GUI thread. No state between calls.
namespace EmulatorContentInventory {

// Items smaller than this are never listed.
inline constexpr qint64 kMinimumItemSize = 524'288;
// How long one device command may run; a command that runs longer is ended
// and its output counts as empty.
inline constexpr int kCommandTimeoutMs = 30'000;

// The removable items of the device folder `path` of a finding of `ruleId`.
EmulatorContents contents(const QString &path, const QString &ruleId);

// A simulator device folder: below "/CoreSimulator/Devices/" with a
// "device.plist" directly inside.
bool isSimulatorDevice(const QString &path);

// How a simulator device child of `size` bytes is classed: none = a
// leftover, true = an empty shell, false = it holds data.
std::optional<bool> simulatorDevicePurgeFlag(qint64 size, const QString &name, const QString &path);

// The one compiled UUID pattern (whole text, either letter case).
const QRegularExpression &uuidRegex();
bool isUuid(const QString &text);

// Stable: rewritten user data first, then apps, platform apps, host files;
// within each group largest first.
void sortItems(QList<EmulatorReclaimItem> &items);

// The standard output of `executable` run with `arguments` (status not
// looked at). Empty when the path is not absolute (a bare name is never
// searched for nor run from the current folder), when it cannot start,
// when it outlives `timeoutMs`, or when the output is not UTF-8.
QString run(const QString &executable, const QStringList &arguments, int timeoutMs = kCommandTimeoutMs);

enum class EntryKind { directory, regularFile };
// The paths of the visible direct entries of `folder` that are of `kind`
// (symbolic links are neither), in listing order. With `below` (names
// joined by "/"), the entries of that folder inside `folder`, reached one
// real folder at a time: a link on the way gives nothing.
QStringList listEntries(const QString &folder, EntryKind kind, const QString &below = QString());

// "maps" of "com.example.maps"; the text itself when it has no piece.
QString lastDotComponent(const QString &text);

// The allocated size of one file; 0 when unreadable.
qint64 hostFileSize(const QString &path);
// A folder's size without entering packages below it, else the file's.
qint64 hostPathSize(const QString &path);

// The apps of the simulator device folder `devicePath` (standardised), in
// the order of sortItems.
QList<EmulatorReclaimItem> simulatorApps(const QString &devicePath);
// The owner's bundle identifier from a container folder's metadata.
std::optional<QString> containerBundleId(const QString &containerFolder);
// The first ".app" directly inside a bundle container.
std::optional<QString> firstAppBundle(const QString &bundleContainer);
// The identifier and name an app's Info.plist gives; none when unreadable.
std::optional<std::pair<std::optional<QString>, std::optional<QString>>> appBundleInfo(const QString &appPath);

// The paths of `names` in `folder` that exist, in the order of `names`.
QStringList existingPaths(const QString &folder, const QStringList &names);
// A host file item (moved to the Trash, no uninstall).
EmulatorReclaimItem hostItem(const QString &id, const QString &title, const QString &detail,
                             EmulatorReclaimItem::Kind kind, const QStringList &paths, qint64 size);

// The sum, in bytes, of the figures that begin the lines ("600\t/data/x" is
// 600 units of `unitBytes`); lines that begin otherwise (a sign included)
// count nothing. A figure or a total beyond 64 bits gives 0: no device holds
// that much, so the answer is not a size.
qint64 leadingNumberTotal(const QStringList &lines, qint64 unitBytes);

// The first candidate that is an executable regular file.
std::optional<QString> firstExecutableFile(const QStringList &candidates);

// A package or bundle name a device tool reported, fit to go into a device
// shell command: [A-Za-z0-9_][A-Za-z0-9_.-]*.
bool isDevicePackageName(const QString &name);

// ---- Android virtual devices ----

// The items of the virtual device folder `avdFolder` (standardised): its
// user-data images, snapshots and cache image, and while an emulator runs
// it, its user-installed apps; with the note that says why apps are or are
// not listed. A folder neither named ".avd" nor holding "config.ini" gives
// nothing.
EmulatorContents avdContents(const QString &avdFolder);
// The host items, unsorted: wipe, snapshots, cache.
QList<EmulatorReclaimItem> avdHostArtifacts(const QString &avdFolder);
// adb from the SDK folders' platform-tools, the Homebrew bin folders or the
// system's package; none when none is installed.
std::optional<QString> adbPath();
// The serial of the running emulator of this device: one that reports the
// device's name, else the only running emulator when it reports no name at
// all.
std::optional<QString> runningEmulatorSerial(const QString &avdFolder);
// The non-empty output lines of a shell command on the emulator.
QStringList adbShell(const QString &serial, const QString &command);
QList<EmulatorReclaimItem> adbThirdPartyApps(const QString &serial);
std::optional<EmulatorReclaimItem> adbAppDetails(const QString &package, const QString &serial);
// In bytes.
qint64 adbAppDataSize(const QString &serial, const QString &package);

// ---- Huawei / HarmonyOS emulators ----

// The items of the emulator instance folder `folder` (standardised): its
// images, logs and crash reports, and the apps of its running emulator.
EmulatorContents huaweiContents(const QString &folder);
// The host items, unsorted, in table order.
QList<EmulatorReclaimItem> huaweiHostArtifacts(const QString &folder);
std::optional<QString> hdcPath();
QStringList hdcTargets();
// The output of a shell command on `target`; empty without hdc.
QString hdcShell(const QString &target, const QString &command);
QStringList parseBundleNames(const QString &output);
qint64 hdcAppDataSize(const QString &target, const QString &bundle);
// None without hdc. The apps are listed only when exactly one target is
// connected, it is the local emulator (a loopback address with a port) and
// `folder` is the only emulator instance beside it: otherwise no listing
// could say which instance the apps belong to.
std::optional<QList<EmulatorReclaimItem>> hdcApps(const QString &folder);
// Greatest first, as numbers where digits run ("23" before "9").
bool stringsDescending(const QString &a, const QString &b);

} // namespace EmulatorContentInventory
