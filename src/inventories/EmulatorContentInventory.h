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
// (symbolic links are neither), in listing order.
QStringList listEntries(const QString &folder, EntryKind kind);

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

} // namespace EmulatorContentInventory
