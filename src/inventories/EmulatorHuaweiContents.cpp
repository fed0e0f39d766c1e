// The Huawei / HarmonyOS emulator listing of EmulatorContentInventory: host
// files of the instance folder and the bundles of its running emulator
// through hdc.
#include "inventories/EmulatorContentInventory.h"

#include "inventories/ToolInventoryFiles.h"
#include "platform/EntryValues.h"
#include "platform/Format.h"
#include "platform/NaturalCompare.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace EmulatorContentInventory {
namespace {
const QString kStartNote = QStringLiteral(
    "Start the Huawei/HarmonyOS emulator to list apps (via hdc). Wipe user data reclaims the userdata image on disk.");

qint64 fileBytes(const QStringList &paths)
{
    // A file that cannot be read adds 0, so the others still count.
    qint64 total = 0;
    for (const QString &path : paths)
        total += hostFileSize(path);
    return total;
}

// "127.0.0.1:5555", "localhost:5555", "[::1]:5555": the emulator on this machine.
bool isLocalEmulatorTarget(const QString &target)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?:127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}|localhost|\\[::1\\]):\\d{1,5}$"));
    return pattern.match(target).hasMatch() && !target.contains(QLatin1Char('\n'));
}

// `folder` is the only emulator instance in its parent folder.
bool isOnlyInstance(const QString &folder)
{
    // The comparison is by text, so `folder` must be standardised to equal the path listEntries
    // builds. Any other visible folder in the parent makes this false, even one that is no
    // emulator; plain files beside it do not matter.
    const QStringList siblings = listEntries(deletingLastPathComponent(folder), EntryKind::directory);
    return siblings == QStringList{folder};
}

QString hdcRun(const QStringList &arguments)
{
    // hdc is looked up again for each command, so a tool installed or removed meanwhile is
    // noticed. Without it the result is the same empty text as from a failed run.
    const std::optional<QString> hdc = hdcPath();
    return hdc ? run(*hdc, arguments) : QString();
}
} // namespace

EmulatorContents huaweiContents(const QString &folder)
{
    EmulatorContents contents;
    contents.items = huaweiHostArtifacts(folder);
    // None means hdc is missing. An empty list means that no app could be tied to this folder or
    // none was large enough; the notes below tell the cases apart.
    const std::optional<QList<EmulatorReclaimItem>> apps = hdcApps(folder);
    if (apps && !apps->isEmpty()) {
        contents.items += *apps;
        contents.statusNote = QStringLiteral(
            "Live apps from hdc. Removing an app may not shrink userdata.img.qcow2 until you wipe user data.");
    } else if (hdcPath() && hdcTargets().isEmpty()) {
        // The targets are asked for anew here, which costs one more hdc run but separates an
        // emulator that is not connected from apps that were merely not listed.
        contents.statusNote
            = QStringLiteral("hdc found, but no emulator is connected. Boot the emulator to list apps.");
    } else {
        // Left for two cases: hdc is missing, or a target is connected but gave no app to list.
        contents.statusNote = kStartNote;
    }
    // Sorting has to wait until host items and apps are in one list, because the wipe item goes
    // first and the other host files go last.
    sortItems(contents.items);
    return contents;
}

QList<EmulatorReclaimItem> huaweiHostArtifacts(const QString &folder)
{
    using Kind = EmulatorReclaimItem::Kind;
    QList<EmulatorReclaimItem> items;
    // Both image formats form one item, so a wipe takes whichever of them exist.
    const QStringList images
        = existingPaths(folder, {QStringLiteral("userdata.img.qcow2"), QStringLiteral("userdata.img")});
    // The minimum is tested on the sum: images of 400,000 and 200,000 bytes are listed together as
    // 600,000. The folder path in the id keeps items of different instances apart.
    if (const qint64 bytes = fileBytes(images); bytes >= kMinimumItemSize)
        items.append(hostItem(QStringLiteral("huawei-wipe:") + folder, QStringLiteral("Wipe user data"),
                              QStringLiteral("Deletes ") + countedWord(images.size(), QStringLiteral("userdata image"))
                                  + QStringLiteral(". Stop the emulator first. Apps and settings inside are lost."),
                              Kind::wipeUserData, images, bytes));
    // existingPaths takes exact names, so these images are not counted in the wipe item as well.
    const QStringList temporary
        = existingPaths(folder, {QStringLiteral("userdata.tmp.img.qcow2"), QStringLiteral("userdata.tmp.img")});
    if (const qint64 bytes = fileBytes(temporary); bytes >= kMinimumItemSize)
        items.append(hostItem(QStringLiteral("huawei-tmp:") + folder, QStringLiteral("Temporary userdata"),
                              QStringLiteral("userdata.tmp image (safe to remove when emulator is stopped)"),
                              Kind::hostArtifact, temporary, bytes));
    struct Single {
        const char *name;
        const char *idPrefix;
        const char *title;
        const char *detail;
    };
    for (const Single &single : {Single{"log", "huawei-logs:", "Logs", "Emulator / kernel logs"},
                                 Single{"crash_report", "huawei-crash:", "Crash reports", "crash_report folder"}}) {
        const QString path = appendingPath(folder, QLatin1String(single.name));
        if (!existsNoFollow(path))
            continue;
        // hostPathSize is used because these entries may be folders, which fileBytes would not
        // measure as such.
        if (const qint64 bytes = hostPathSize(path); bytes >= kMinimumItemSize)
            items.append(hostItem(QLatin1String(single.idPrefix) + folder, QLatin1String(single.title),
                                  QLatin1String(single.detail), Kind::hostArtifact, {path}, bytes));
    }
    QStringList loose;
    // Looks at regular files directly inside the folder, so what lies in "log" or "crash_report"
    // is not counted twice.
    for (const QString &path : listEntries(folder, EntryKind::regularFile)) {
        // The lower-case copy serves the suffix test, so "Boot.LOG" matches; the stored path keeps
        // its spelling.
        const QString name = lastPathComponent(path).toLower();
        if (name.endsWith(QLatin1String(".log")) || name.endsWith(QLatin1String(".png")))
            loose.append(path);
    }
    if (const qint64 bytes = fileBytes(loose); bytes >= kMinimumItemSize)
        items.append(hostItem(QStringLiteral("huawei-root-logs:") + folder, QStringLiteral("Root log files"),
                              QString::number(loose.size()) + QStringLiteral(" log/snapshot files in emulator folder"),
                              Kind::hostArtifact, loose, bytes));
    return items;
}

// Equal names give false, as a sort comparison must.
bool stringsDescending(const QString &a, const QString &b) { return naturalCompare(a, b) > 0; }

std::optional<QString> hdcPath()
{
    const QString sdk = appendingPath(homeFolderPath(), QStringLiteral("Library/OpenHarmony/Sdk"));
    QStringList candidates;
    if (std::optional<QStringList> versions = ToolInventoryFiles::entryNames(sdk, ToolInventoryFiles::FolderLink::followed)) {
        // Newest first by number: "9", "23", "10" become "23", "10", "9". Plain text order would
        // put "9" in front.
        std::stable_sort(versions->begin(), versions->end(), stringsDescending);
        for (const QString &version : *versions)
            candidates.append(sdk + QLatin1Char('/') + version + QStringLiteral("/toolchains/hdc"));
    }
    // Tried even when the SDK folder could not be listed. If it is already among the candidates,
    // the repeat changes nothing.
    candidates.append(appendingPath(sdk, QStringLiteral("23/toolchains/hdc")));
    candidates.append(appendingPath(SystemPaths::location(SystemPaths::Applications),
                                    QStringLiteral("DevEco-Studio.app/Contents/sdk/default/openharmony/toolchains/hdc")));
    candidates.append(appendingPath(SystemPaths::location(SystemPaths::HomebrewArm), QStringLiteral("bin/hdc")));
    candidates.append(appendingPath(SystemPaths::location(SystemPaths::UsrLocal), QStringLiteral("bin/hdc")));
    // The order of the candidates is the priority: SDK versions, DevEco-Studio, then the two bin
    // folders. Entries that do not exist are passed over here.
    return firstExecutableFile(candidates);
}

QStringList hdcTargets()
{
    const QString output = hdcRun({QStringLiteral("list"), QStringLiteral("targets")}).trimmed();
    // hdc answers "[Empty]" when nothing is connected, so that text must not be taken for a
    // target.
    if (output.isEmpty() || output.contains(QLatin1String("[Empty]"), Qt::CaseInsensitive))
        return {};
    QStringList targets;
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('[')))
            targets.append(trimmed);
    }
    return targets;
}

QString hdcShell(const QString &target, const QString &command)
{
    // `command` is one argument that the device's shell takes apart. That is why the redirection
    // in hdcAppDataSize works, and why names must be checked before they are put into it.
    return hdcRun({QStringLiteral("-t"), target, QStringLiteral("shell"), command});
}

QStringList parseBundleNames(const QString &output)
{
    static const QRegularExpression nameKey(QStringLiteral("[\"']?name[\"']?\\s*[:=]\\s*[\"']"));
    QStringList names;
    for (const QString &rawLine : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString line = rawLine.trimmed();
        QString candidate;
        if (const QRegularExpressionMatch match = nameKey.match(line); match.hasMatch()) {
            // For the line "name": "com.example.maps" with its quotes, the match ends at 9, just
            // after the opening quote; the scan stops at 25 and the 16 characters between are the
            // name.
            const qsizetype start = match.capturedEnd();
            qsizetype end = start;
            while (end < line.size() && line[end] != QLatin1Char('"') && line[end] != QLatin1Char('\''))
                ++end;
            // A value without a closing quote on its line, or an empty one, is dropped instead of
            // being cut short.
            if (end >= line.size() || end == start)
                continue;
            candidate = line.mid(start, end - start);
        } else if (line.startsWith(QLatin1String("package:"))) {
            // "package:" is 8 characters long.
            candidate = line.mid(8).trimmed();
        } else {
            continue;
        }
        // A bundle name has a dot, so a plain value such as "entry" is left out. Repeats are
        // dropped too, which saves measuring and listing a bundle twice.
        if (candidate.contains(QLatin1Char('.')) && !names.contains(candidate))
            names.append(candidate);
    }
    return names;
}

qint64 hdcAppDataSize(const QString &target, const QString &bundle)
{
    // Must come before the command is built, because the name is joined into shell text as it is.
    if (!isDevicePackageName(bundle))
        return 0;
    // One of the two folders may be missing: its error is discarded and run() ignores the exit
    // status, so the other figure still counts. With -k the figures are in units of 1,024 bytes,
    // so 600 and 200 give 819,200.
    const QString output = hdcShell(target, QStringLiteral("du -sk /data/app/") + bundle
                                                + QStringLiteral(" /data/storage/el2/base/") + bundle
                                                + QStringLiteral(" 2>/dev/null"));
    return leadingNumberTotal(output.split(QLatin1Char('\n'), Qt::SkipEmptyParts), 1'024);
}

std::optional<QList<EmulatorReclaimItem>> hdcApps(const QString &folder)
{
    if (!hdcPath())
        return std::nullopt;
    QList<EmulatorReclaimItem> items;
    const QStringList targets = hdcTargets();
    // The size test comes first because first() needs a list that is not empty. The folder scan
    // comes last and is skipped when the target already rules the listing out.
    if (targets.size() != 1 || !isLocalEmulatorTarget(targets.first()) || !isOnlyInstance(folder))
        return items;
    const QString &target = targets.first();
    for (const QString &bundle : parseBundleNames(hdcShell(target, QStringLiteral("bm dump -a")))) {
        // The name goes into shell commands on the device.
        if (!isDevicePackageName(bundle))
            continue;
        // This runs a device command for each bundle, and each may take up to kCommandTimeoutMs,
        // so the time grows with the number of bundles. A failed one gives 0 and the bundle is
        // left out below.
        const qint64 size = hdcAppDataSize(target, bundle);
        if (size < kMinimumItemSize)
            continue;
        EmulatorReclaimItem item;
        item.id = QStringLiteral("hdc:") + target + QLatin1Char(':') + bundle;
        item.title = lastDotComponent(bundle);
        item.detail = bundle;
        item.size = size;
        item.kind = EmulatorReclaimItem::Kind::app;
        item.isSystem = bundle.startsWith(QLatin1String("com.huawei.")) || bundle.startsWith(QLatin1String("ohos."));
        // trashPaths stays empty, since the app lives inside the emulator's disk image and has no
        // host file of its own. The command holds the bundle name but no target.
        item.uninstall = EmulatorReclaimItem::Uninstall::hdc(bundle);
        items.append(item);
    }
    return items;
}

} // namespace EmulatorContentInventory
