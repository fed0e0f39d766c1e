/*
 * Removes an app through its platform's tool and clears up what stays on disk. `uninstall` picks
 * the branch by the item's kind; the branch checks the ids, runs the tool through `runTool`,
 * queues a journal entry on success and throws on failure. Only simctl items and items without a
 * tool record have their `trashPaths` moved to the Trash; the adb and hdc branches never look at
 * them. No state is kept, so adb and hdc are located afresh for each removal.
 */
#include "reclaim/EmulatorAppUninstaller.h"

#include "platform/DirectoryReader.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/ProcessRunner.h"
#include "platform/SystemPaths.h"
#include "reclaim/ExecutableLocator.h"
#include "reclaim/ReclaimError.h"
#include "reclaim/ReclaimJournal.h"
#include "reclaim/Reclaimer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Two minutes for each run, not each removal: adb may run twice, so its removal can take about
// four.
constexpr int kToolTimeoutMs = 120'000;

// Follows links, so a link whose target is gone counts as absent, as does a path that `stat` may
// not reach.
bool exists(const QString &path)
{
    struct stat st {};
    return ::stat(NativeName::bytes(path).constData(), &st) == 0;
}

std::optional<QString> firstExecutable(const QStringList &candidates)
{
    for (const QString &candidate : candidates)
        if (candidate.startsWith(QLatin1Char('/')) && ExecutableLocator::isExecutableFile(candidate))
            return candidate;
    return std::nullopt;
}

QStringList existingPaths(const QStringList &paths)
{
    QStringList kept;
    for (const QString &path : paths)
        if (path.startsWith(QLatin1Char('/')) && exists(path))
            kept.append(path);
    return kept;
}

// Called off the GUI thread, so the entry is only queued there and may appear after this returns.
// The lambda copies its values, since the caller's item may be gone by then. Without an
// application object nothing is recorded.
void recordPermanentLater(const QString &title, const std::optional<QString> &originalPath, qint64 bytes,
                          const QString &command)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    const QString note = command + QStringLiteral(" — ") + ReclaimJournalStore::permanentNote;
    QMetaObject::invokeMethod(
        app, [=] { ReclaimJournalStore::shared().recordPermanent(title, originalPath, bytes, note); },
        Qt::QueuedConnection);
}

ReclaimError failure(int code, const QString &text) { return ReclaimError::app(code, text); }

void uninstallWithSimctl(const EmulatorReclaimItem &item, const EmulatorReclaimItem::Uninstall &how)
{
    using namespace EmulatorAppUninstaller;
    // An id that fails its check counts as a failed run (-1) without starting the tool; the
    // containers on disk are still dealt with below.
    const bool idsValid = isDeviceUuid(how.udid) && isPackageId(how.bundleId);
    const int status = idsValid ? runTool(SystemPaths::tool(SystemPaths::Xcrun),
                                          {QStringLiteral("simctl"), QStringLiteral("uninstall"), how.udid,
                                           how.bundleId})
                                : -1;
    // Recorded before the Trash move, so a removal that simctl did finish stays in the journal
    // even if that move throws.
    if (status == 0)
        recordPermanentLater(item.title,
                             item.trashPaths.isEmpty() ? std::nullopt : std::optional<QString>(item.trashPaths.first()),
                             item.size, QStringLiteral("simctl uninstall ") + how.bundleId);
    // Looked up after the tool ran, since simctl may have removed the containers itself. If any
    // remain they go to the Trash whatever the status was; with none left, status 0 is success and
    // any other is error 1.
    const QStringList leftovers = existingPaths(item.trashPaths);
    if (leftovers.isEmpty()) {
        if (status == 0)
            return;
        throw failure(1, QStringLiteral("Could not uninstall ") + how.bundleId
                             + QStringLiteral(" (simulator may be shut down) and no containers were found on disk."));
    }
    Reclaimer::moveToTrash(leftovers);
}

void uninstallWithAdb(const EmulatorReclaimItem &item, const EmulatorReclaimItem::Uninstall &how)
{
    using namespace EmulatorAppUninstaller;
    const std::optional<QString> adb = adbPath();
    // The serial shares the package id rule: "emulator-5554" passes, while a serial with a colon
    // does not and ends in error 2, as a missing adb does.
    const bool runnable = adb && isPackageId(how.serial) && isPackageId(how.packageId);
    int status = runnable ? runTool(*adb, {QStringLiteral("-s"), how.serial, QStringLiteral("uninstall"), how.packageId})
                          : -1;
    // The second try asks the device's package manager to remove the app for user 0 alone, and its
    // status replaces the first. A first run that timed out is retried too.
    if (runnable && status != 0)
        status = runTool(*adb, {QStringLiteral("-s"), how.serial, QStringLiteral("shell"), QStringLiteral("pm"),
                                QStringLiteral("uninstall"), QStringLiteral("--user"), QStringLiteral("0"),
                                how.packageId});
    if (status != 0)
        throw failure(2, QStringLiteral("adb uninstall failed for ") + how.packageId
                             + QStringLiteral(". Is the emulator still running?"));
    recordPermanentLater(item.title, std::nullopt, item.size, QStringLiteral("adb uninstall ") + how.packageId);
}

void uninstallWithHdc(const EmulatorReclaimItem &item, const EmulatorReclaimItem::Uninstall &how)
{
    using namespace EmulatorAppUninstaller;
    const std::optional<QString> hdc = hdcPath();
    // A missing tool has its own error here; a refused id becomes -1 and ends in error 4.
    if (!hdc)
        throw failure(3, QStringLiteral("hdc not found (DevEco / OpenHarmony SDK)."));
    const int status = isPackageId(how.packageId) ? runTool(*hdc, {QStringLiteral("uninstall"), how.packageId}) : -1;
    if (status != 0)
        throw failure(4, QStringLiteral("hdc uninstall failed for ") + how.packageId
                             + QStringLiteral(". Is the emulator connected?"));
    recordPermanentLater(item.title, std::nullopt, item.size, QStringLiteral("hdc uninstall ") + how.packageId);
}
} // namespace

namespace EmulatorAppUninstaller {

bool isDeviceUuid(const QString &udid)
{
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return uuid.match(udid).hasMatch();
}

bool isPackageId(const QString &id)
{
    // The first character class leaves out "-", so an id cannot be read as an option.
    // "com.example.app-1" passes; "-s", "a..b" and the empty string fail.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._][A-Za-z0-9._-]*$"));
    return plain.match(id).hasMatch() && id != QLatin1String(".") && !id.contains(QLatin1String(".."));
}

void uninstall(const EmulatorReclaimItem &item)
{
    if (item.uninstall) {
        switch (item.uninstall->kind) {
        case EmulatorReclaimItem::Uninstall::Kind::simctl: return uninstallWithSimctl(item, *item.uninstall);
        case EmulatorReclaimItem::Uninstall::Kind::adb: return uninstallWithAdb(item, *item.uninstall);
        case EmulatorReclaimItem::Uninstall::Kind::hdc: return uninstallWithHdc(item, *item.uninstall);
        }
    }
    // Reached only by an item without a tool record, as each case above returns.
    const QStringList leftovers = existingPaths(item.trashPaths);
    if (leftovers.isEmpty())
        throw failure(5, QStringLiteral("Nothing left on disk to remove for ") + item.title + QLatin1Char('.'));
    Reclaimer::moveToTrash(leftovers);
}

int runTool(const QString &executable, const QStringList &arguments)
{
    // A bare or relative name would be looked up in the current folder.
    if (!executable.startsWith(QLatin1Char('/')))
        return -1;
    ProcessRequest request;
    request.program = executable;
    request.arguments = arguments;
    request.timeoutMs = kToolTimeoutMs;
    const ProcessResult result = ProcessRunner::shared().run(request);
    // Callers treat -1 like any nonzero status, so a time-out reads as a failed uninstall.
    return result.finished() ? result.exitCode : -1;
}

std::optional<QString> adbPath()
{
    QStringList candidates;
    // ANDROID_HOME is tried first; an unset or relative value adds no candidate. A value of
    // /opt/sdk gives /opt/sdk/platform-tools/adb.
    for (const char *variable : {"ANDROID_HOME", "ANDROID_SDK_ROOT"}) {
        const QString sdk = QString::fromLocal8Bit(qgetenv(variable));
        if (sdk.startsWith(QLatin1Char('/')))
            candidates.append(standardizePath(sdk) + QStringLiteral("/platform-tools/adb"));
    }
    const QString home = homeFolderPath();
    candidates << home + QStringLiteral("/Android/Sdk/platform-tools/adb")
               << home + QStringLiteral("/Library/Android/sdk/platform-tools/adb")
               << SystemPaths::location(SystemPaths::HomebrewArm) + QStringLiteral("/bin/adb")
               << SystemPaths::location(SystemPaths::UsrLocal) + QStringLiteral("/bin/adb");
    if (auto found = firstExecutable(candidates))
        return found;
    return ExecutableLocator::findInSearchPath(QStringLiteral("adb"));
}

std::optional<QString> hdcPath()
{
    const QString sdkRoot = homeFolderPath() + QStringLiteral("/Library/OpenHarmony/Sdk");
    // An SDK folder that cannot be read gives an empty list, not an error, and the fixed places
    // below are still tried.
    QStringList versions = DirectoryReader::entryNames(sdkRoot).value_or(QStringList());
    versions.removeIf([&](const QString &name) { return !QFileInfo(sdkRoot + QLatin1Char('/') + name).isDir(); });
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a > b; });
    QStringList candidates;
    for (const QString &version : versions)
        candidates.append(sdkRoot + QLatin1Char('/') + version + QStringLiteral("/toolchains/hdc"));
    candidates << SystemPaths::location(SystemPaths::Applications)
            + QStringLiteral("/DevEco-Studio.app/Contents/sdk/default/openharmony/toolchains/hdc")
               << SystemPaths::location(SystemPaths::HomebrewArm) + QStringLiteral("/bin/hdc")
               << SystemPaths::location(SystemPaths::UsrLocal) + QStringLiteral("/bin/hdc");
    // Unlike `adbPath`, this does not fall back to $PATH.
    return firstExecutable(candidates);
}

} // namespace EmulatorAppUninstaller
