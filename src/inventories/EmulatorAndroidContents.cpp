// The Android virtual device listing of EmulatorContentInventory: host files
// of the ".avd" folder and the apps of its running emulator through adb.
#include "inventories/AndroidAVDInventory.h"
#include "inventories/EmulatorContentInventory.h"

#include "platform/EntryValues.h"
#include "platform/Format.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace EmulatorContentInventory {
namespace {
QString wipeDetail(qsizetype images)
{
    return QStringLiteral("Deletes ") + countedWord(images, QStringLiteral("userdata image"))
         + QStringLiteral(". Like Device Manager → Wipe Data. Stop the emulator first.");
}
const QString kBootNote = QStringLiteral(
    "Boot this AVD to list installed apps (via adb). Uninstall frees space inside the image; Wipe user data reclaims disk space on this computer.");

QStringList outputLines(const QString &output) { return output.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

// Without an adb program the output is empty, which callers see as a device that printed nothing.
QString adbRun(const QStringList &arguments)
{
    const std::optional<QString> adb = adbPath();
    return adb ? run(*adb, arguments) : QString();
}

// The first line of the trimmed output (the emulator console ends its
// lines with CR LF).
QString firstTrimmedLine(const QString &output)
{
    // The first trim drops blank lines around the answer and the second drops the carriage return
    // left at the end of the line: "Pixel_7\r\nOK\r\n" gives "Pixel_7".
    return output.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
}
} // namespace

// Accepts only letters, digits, "_", "." and "-", so a name cannot contain spaces, quotes,
// wildcards or command separators once it is placed in a shell command. The first character may
// not be "-" or ".", which keeps it from reading as an option.
bool isDevicePackageName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]*$"));
    // In a regular expression "$" also matches just before a final line break. Comparing the
    // lengths rejects such a name: "com.app" followed by a line break matches 7 characters out of
    // 8.
    return !name.isEmpty() && pattern.match(name).capturedLength() == name.size();
}

EmulatorContents avdContents(const QString &avdFolder)
{
    // Either the ".avd" ending or a config.ini inside is enough to accept the folder; anything
    // else gives empty contents without a note.
    if (!avdFolder.endsWith(QLatin1String(".avd")) && !existsNoFollow(appendingPath(avdFolder, QStringLiteral("config.ini"))))
        return {};
    EmulatorContents contents;
    contents.items = avdHostArtifacts(avdFolder);
    const AndroidAVDInventory::DeviceStatus status = AndroidAVDInventory::brokenStatus(avdFolder);
    // A broken device is reported with its reason and adb is not asked about it. Its host files
    // are still listed, so their space can be reclaimed.
    if (status.isBroken) {
        contents.statusNote = status.detail;
    } else if (const std::optional<QString> serial = runningEmulatorSerial(avdFolder)) {
        const QList<EmulatorReclaimItem> apps = adbThirdPartyApps(*serial);
        contents.items += apps;
        contents.statusNote = apps.isEmpty()
            ? QStringLiteral("AVD is reachable via adb (") + *serial
                  + QStringLiteral("), but no third-party apps above 512 KB were found.")
            : QStringLiteral("Live apps from adb (") + *serial
                  + QStringLiteral("). Removing an app may not shrink the .qcow2 on disk until you wipe user data.");
    } else {
        contents.statusNote = kBootNote;
    }
    sortItems(contents.items);
    return contents;
}

// Builds up to three items from files on this computer, with no need for a running emulator. The
// minimum applies to each group's total and not to single files, so two images that are each just
// under it can still form one item. The folder is part of each id, which keeps the items of
// different devices apart.
QList<EmulatorReclaimItem> avdHostArtifacts(const QString &avdFolder)
{
    using Kind = EmulatorReclaimItem::Kind;
    QList<EmulatorReclaimItem> items;
    const QStringList images = existingPaths(
        avdFolder, {QStringLiteral("userdata-qemu.img.qcow2"), QStringLiteral("userdata-qemu.img"),
                    QStringLiteral("userdata.img.qcow2"), QStringLiteral("userdata.img")});
    qint64 imageBytes = 0;
    for (const QString &path : images)
        imageBytes += hostFileSize(path);
    if (imageBytes >= kMinimumItemSize)
        items.append(hostItem(QStringLiteral("android-wipe:") + avdFolder, QStringLiteral("Wipe user data"),
                              wipeDetail(images.size()), Kind::wipeUserData, images, imageBytes));

    const QString snapshots = appendingPath(avdFolder, QStringLiteral("snapshots"));
    if (existsNoFollow(snapshots)) {
        const qint64 bytes = hostPathSize(snapshots);
        if (bytes >= kMinimumItemSize)
            items.append(hostItem(QStringLiteral("android-snapshots:") + avdFolder, QStringLiteral("Snapshots"),
                                  QStringLiteral("Saved emulator snapshots"), Kind::hostArtifact, {snapshots}, bytes));
    }

    const QStringList caches
        = existingPaths(avdFolder, {QStringLiteral("cache.img.qcow2"), QStringLiteral("cache.img")});
    qint64 cacheBytes = 0;
    for (const QString &path : caches)
        cacheBytes += hostPathSize(path);
    if (cacheBytes >= kMinimumItemSize)
        items.append(hostItem(QStringLiteral("android-cache:") + avdFolder, QStringLiteral("Cache image"),
                              QStringLiteral("cache.img / cache.img.qcow2 (regenerated on boot)"), Kind::hostArtifact,
                              caches, cacheBytes));
    return items;
}

std::optional<QString> adbPath()
{
    // The order is the preference: copies inside the known SDK folders come before any package
    // manager's, so the adb that belongs to the SDK is tried first.
    QStringList candidates;
    for (const QString &sdk : AndroidAVDInventory::sdkFolders())
        candidates.append(appendingPath(sdk, QStringLiteral("platform-tools/adb")));
    const QString home = homeFolderPath();
    // Homebrew's bin folders, the Linux prefixes first, then the system's package.
    candidates.append(appendingPath(SystemPaths::location(SystemPaths::Linuxbrew), QStringLiteral("bin/adb")));
    candidates.append(appendingPath(home, QStringLiteral(".linuxbrew/bin/adb")));
    candidates.append(appendingPath(SystemPaths::location(SystemPaths::HomebrewArm), QStringLiteral("bin/adb")));
    candidates.append(appendingPath(SystemPaths::location(SystemPaths::UsrLocal), QStringLiteral("bin/adb")));
    candidates.append(appendingPath(SystemPaths::location(SystemPaths::Usr), QStringLiteral("bin/adb")));
    return firstExecutableFile(candidates);
}

// Finds the adb serial of the emulator that runs this device by asking each running emulator for
// its device name, first through the emulator console and then through a system property. None
// means that adb is missing or that no emulator could be matched.
std::optional<QString> runningEmulatorSerial(const QString &avdFolder)
{
    const std::optional<QString> adb = adbPath();
    if (!adb)
        return std::nullopt;
    const QString deviceName = lastPathComponent(avdFolder).remove(QStringLiteral(".avd"));
    QStringList candidates;
    for (const QString &line : outputLines(run(*adb, {QStringLiteral("devices")}))) {
        // A line such as "emulator-5554 device" splits into serial and state. Requiring the state
        // "device" skips emulators that are offline or unauthorised, the prefix skips physical
        // phones, and the heading "List of devices attached" fails both tests.
        const QStringList pieces = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (pieces.size() >= 2 && pieces.at(1) == QLatin1String("device")
            && pieces.at(0).startsWith(QLatin1String("emulator-")))
            candidates.append(pieces.at(0));
    }
    bool onlyCandidateIsNameless = false;
    for (const QString &serial : candidates) {
        const QString emuName
            = firstTrimmedLine(run(*adb, {QStringLiteral("-s"), serial, QStringLiteral("emu"), QStringLiteral("avd"),
                                          QStringLiteral("name")}));
        if (emuName == deviceName)
            return serial;
        // The property is read only when the console's answer did not match, which saves a second
        // adb call for an emulator that names itself.
        const QString property = run(*adb, {QStringLiteral("-s"), serial, QStringLiteral("shell"),
                                            QStringLiteral("getprop"), QStringLiteral("ro.kernel.qemu.avd_name")})
                                     .trimmed();
        if (property == deviceName)
            return serial;
        // Each pass overwrites the flag. That is enough because it is read only when there is
        // exactly one candidate, and then it describes that one.
        onlyCandidateIsNameless = emuName.isEmpty() && property.isEmpty();
    }
    // One emulator that names no device may be this one; one that names
    // another device is not.
    if (candidates.size() == 1 && onlyCandidateIsNameless)
        return candidates.first();
    return std::nullopt;
}

QStringList adbShell(const QString &serial, const QString &command)
{
    // The command travels as one argument and is interpreted by the shell on the device, so pipes,
    // wildcards and redirections in it take effect there.
    return outputLines(adbRun({QStringLiteral("-s"), serial, QStringLiteral("shell"), command}));
}

QList<EmulatorReclaimItem> adbThirdPartyApps(const QString &serial)
{
    QList<EmulatorReclaimItem> items;
    // The option -3 limits the list to third-party packages, so the apps of the system image are
    // not offered.
    for (const QString &line : adbShell(serial, QStringLiteral("pm list packages -3"))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.startsWith(QLatin1String("package:")))
            continue;
        // The prefix "package:" is 8 characters long: "package:com.example.notes" leaves
        // "com.example.notes".
        const QString package = trimmed.mid(8);
        // The name goes into shell commands on the device.
        if (!isDevicePackageName(package))
            continue;
        if (std::optional<EmulatorReclaimItem> item = adbAppDetails(package, serial))
            items.append(*item);
    }
    return items;
}

std::optional<EmulatorReclaimItem> adbAppDetails(const QString &package, const QString &serial)
{
    // The name is checked again because this function can be called directly and puts it into a
    // shell command of its own.
    if (!isDevicePackageName(package))
        return std::nullopt;
    // The size is settled first so that apps below the minimum do not cost a further adb call for
    // their label.
    const qint64 size = adbAppDataSize(serial, package);
    if (size < kMinimumItemSize)
        return std::nullopt;
    QString label;
    const QStringList labelLines
        = adbShell(serial, QStringLiteral("dumpsys package ") + package + QStringLiteral(" | grep -m1 applicationLabel="));
    if (!labelLines.isEmpty()) {
        const QString &first = labelLines.first();
        // The 17 is the length of "applicationLabel=". In a line indented by two spaces the text
        // is found at 2, and the label starts at 19.
        const qsizetype at = first.indexOf(QLatin1String("applicationLabel="));
        if (at >= 0)
            label = first.mid(at + 17).trimmed();
    }
    EmulatorReclaimItem item;
    item.id = QStringLiteral("adb:") + serial + QLatin1Char(':') + package;
    // Without a label the last part of the package name serves as the title: "com.example.notes"
    // becomes "notes". The full name stays visible as the detail.
    item.title = label.isEmpty() ? lastDotComponent(package) : label;
    item.detail = package;
    item.size = size;
    item.kind = EmulatorReclaimItem::Kind::app;
    // The serial is stored with the package so that the removal goes to the emulator the app was
    // found on.
    item.uninstall = EmulatorReclaimItem::Uninstall::adb(serial, package);
    return item;
}

// Adds up the app's private data, shared storage and installed files as reported by du on the
// device. Folders that are missing or unreadable print only an error, which is discarded, so they
// add nothing and the result can be too low.
qint64 adbAppDataSize(const QString &serial, const QString &package)
{
    if (!isDevicePackageName(package))
        return 0;
    // Whether /data/user/0 (often a link to /data/data) counts twice is up
    // to the device's du.
    const QString command = QStringLiteral("du -sk /data/data/") + package + QStringLiteral(" /data/user/0/") + package
                          + QStringLiteral(" /data/user_de/0/") + package + QStringLiteral(" /data/media/0/Android/data/")
                          + package + QStringLiteral(" /sdcard/Android/data/") + package
                          + QStringLiteral(" 2>/dev/null; du -sk /data/app/*") + package + QStringLiteral("* 2>/dev/null");
    // du -sk counts in units of 1,024 bytes. Lines starting with 120 and 400 make 520 units, or
    // 532,480 bytes.
    return leadingNumberTotal(adbShell(serial, command), 1'024);
}

} // namespace EmulatorContentInventory
