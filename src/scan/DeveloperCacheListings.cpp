/*
 * Turns folder records from developer tool locations into children with readable names, and works
 * out which ones an official remover can delete. Records are narrowed by listableChildren, become
 * named children in makeFindingChildren, and gain a remover token and detail in
 * withNativeReclaimToken. Archive names and icons are read from property lists inside the archive.
 * Device names and the unavailable-device tests share one cached answer from the simulator tool,
 * which stays in use until clearSimulatorAvailability drops it. Most failures to read something
 * show up as a plainer name, a missing icon or a shorter list, not as an error.
 */
#include "scan/DeveloperCacheListings.h"

#include "platform/DirectoryReader.h"
#include "platform/Json.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/ProcessRunner.h"
#include "platform/PropertyList.h"
#include "platform/SystemPaths.h"
#include "scan/DeveloperRuleIds.h"
#include "scan/InventoryServices.h"
#include "platform/MediumDate.h"
#include "platform/PropertyListValues.h"
#include "scan/ResultOrderings.h"
#include "scan/ScanFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QThread>
#include <QTimeZone>
#include <QUuid>
#include <mutex>
#include <sys/stat.h>

namespace {
// Both slashes matter: the match needs a whole "Devices" component with something below it, so the
// Devices folder itself does not count as a device.
const QString kDevicesInPath = QStringLiteral("/CoreSimulator/Devices/");

void assertOffGuiThread(const char *where)
{
    // Without an application object there is no GUI thread to protect, so the check passes.
    Q_ASSERT_X(!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread(),
               where, "reads the disk or runs a tool: never on the GUI thread");
    // Builds without assertions drop the check above, which would leave the parameter unused.
    Q_UNUSED(where);
}

using PropertyList::readDictionary;
using PropertyList::textValue;

// The names in a folder, hidden ones included; none when it cannot be listed.
std::optional<QStringList> folderNames(const QString &folder)
{
    std::optional<QStringList> names = DirectoryReader::entryNames(folder);
    // Sorting makes results independent of the order the file system returns. archiveAppIcon
    // relies on it to settle ties between equal candidates the same way each time.
    if (names)
        std::sort(names->begin(), names->end());
    return names;
}

// The reading of a text as a boolean that the simulator tool's older
// listings need: leading spaces, a sign and zeros skipped, then "Y", "y",
// "T", "t" or a digit 1-9 means true; anything else false.
bool textBoolValue(const QString &text)
{
    // For example, " -01" skips the space, the sign and the zero, stops at "1" and is true. "000"
    // runs off the end and is false, and "NO" stops at "N" and is false.
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t')
        || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

// Expects {"devices": {runtime: [{"udid", "isAvailable"}, ...]}} and flattens it to one map,
// dropping the runtime keys. Parts of the wrong type are skipped one by one, so one odd entry does
// not lose the rest; output that is not a JSON object gives an empty map.
QHash<QString, bool> parseDeviceListing(const QByteArray &output)
{
    QHash<QString, bool> map;
    const QJsonDocument document = QJsonDocument::fromJson(output);
    if (!document.isObject())
        return map;
    const QJsonValue devices = document.object().value(QStringLiteral("devices"));
    if (!devices.isObject())
        return map;
    const QJsonObject byRuntime = devices.toObject();
    for (auto runtime = byRuntime.constBegin(); runtime != byRuntime.constEnd(); ++runtime) {
        if (!runtime->isArray())
            continue;
        for (const QJsonValue &deviceValue : runtime->toArray()) {
            if (!deviceValue.isObject())
                continue;
            const QJsonObject device = deviceValue.toObject();
            const QString udid = device.value(QStringLiteral("udid")).toString();
            if (udid.isEmpty())
                continue;
            // The flag may be a JSON boolean or a text. With neither, the device gets no entry at
            // all, which the callers treat differently from false: only an explicit false makes a
            // device unavailable.
            const QJsonValue available = device.value(QStringLiteral("isAvailable"));
            if (available.isBool())
                map.insert(udid, available.toBool());
            else if (available.isString())
                map.insert(udid, textBoolValue(available.toString()));
        }
    }
    return map;
}

// The availability map: one for the process, built once between two scan
// starts. Its data lock is held only briefly; the run lock keeps a second
// caller from running the tool while a first one waits for it, and a clear
// that comes during a run makes that run's answer count for its caller only.
struct AvailabilityCache {
    std::mutex data;
    std::mutex run;
    // No value means the tool has not been asked since the last clear. An empty map is a real
    // answer, also stored after a failed run, so a failure is not retried until the next clear.
    std::optional<QHash<QString, bool>> map;
    // Raised by each clear. A run compares the value it started with to the current one to learn
    // whether its answer may still be stored.
    quint64 generation = 0;
};

AvailabilityCache &availabilityCache()
{
    // A function-local static is built on first use, and the language guarantees that threads
    // arriving together see it built once.
    static AvailabilityCache cache;
    return cache;
}

// The medium date style: the locale's long date without the weekday and
// with the month abbreviated ("Jan 5, 2024").
QString mediumDateTimeText(const QDateTime &date)
{
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    return mediumDateText(local.date(), locale) + QLatin1Char(' ') + locale.toString(local.time(), QLocale::ShortFormat);
}

// Builds the name from the device's own property list, or gives none when that list or its name
// entry is missing, so that the caller can fall back to the folder name.
std::optional<QString> deviceDisplayName(const QString &path)
{
    const std::optional<QVariantMap> plist = readDictionary(appendingPath(path, QStringLiteral("device.plist")));
    if (!plist)
        return std::nullopt;
    const std::optional<QString> name = textValue(*plist, QStringLiteral("name"));
    if (!name || name->isEmpty())
        return std::nullopt;
    QString text = *name;
    if (const std::optional<QString> runtime = textValue(*plist, QStringLiteral("runtime"))) {
        QString runtimeText = *runtime;
        // "com.apple.CoreSimulator.SimRuntime.iOS-17-2" loses its prefix and then its hyphens,
        // giving "iOS 17 2"; a device named "iPhone 15" is then shown as "iPhone 15 (iOS 17 2)".
        runtimeText.remove(QStringLiteral("com.apple.CoreSimulator.SimRuntime."));
        runtimeText.replace(QLatin1Char('-'), QLatin1Char(' '));
        if (!runtimeText.isEmpty())
            text += QStringLiteral(" (") + runtimeText + QLatin1Char(')');
    }
    // This may run the simulator tool and wait for it when no answer is cached, so even a request
    // for a single name can take as long as the listing time-out.
    if (DeveloperCacheListings::isUnavailableSimulatorDevice(path))
        text += QStringLiteral(" — unavailable");
    return text;
}
} // namespace

namespace DeveloperCacheListings {

QList<ChildRecord> listableChildren(const QList<ChildRecord> &records,
                                                              const QSet<QString> &excludedNames, const QString &ruleId)
{
    QList<ChildRecord> kept;
    for (const ChildRecord &record : records) {
        // Excluded names match exactly, case included. This test comes before the folder test
        // because it needs no disk access.
        if (!excludedNames.isEmpty() && excludedNames.contains(record.name))
            continue;
        if (!ScanFiles::isFolder(record.path))
            continue;
        if (ruleId == DeveloperRuleIds::androidAvd && !record.name.endsWith(QLatin1String(".avd")))
            continue;
        kept.append(record);
    }
    return kept;
}

// Keeps the order and number of the records. The children leave here without a detail or a reclaim
// token; withNativeReclaimToken fills those in.
QList<FindingChild> makeFindingChildren(const QList<ChildRecord> &records, const QString &ruleId)
{
    QList<FindingChild> children;
    children.reserve(records.size());
    for (const ChildRecord &record : records) {
        const QString path = standardizePath(record.path);
        // Finding an icon reads property lists and may list the app's folder, so it is done for
        // archives alone.
        const std::optional<QString> icon = ruleId == DeveloperRuleIds::archives ? archiveAppIcon(path) : std::nullopt;
        children.append(FindingChild::make(path, record.size, childDisplayName(record.name, record.path, ruleId),
                                           record.modified, std::nullopt, std::nullopt, icon));
    }
    return children;
}

// The cases are tried in order and the plain name is the last resort. A path under the simulator's
// Devices folder is treated as a device whatever the rule, and a device without a readable name
// falls through to the later cases.
QString childDisplayName(const QString &name, const QString &path, const QString &ruleId)
{
    if (ruleId == DeveloperRuleIds::coreSimulator || path.contains(kDevicesInPath)) {
        if (const std::optional<QString> device = deviceDisplayName(path))
            return *device;
    }
    if (ruleId == DeveloperRuleIds::archives)
        return archiveDisplayName(path, name);
    if (ruleId == DeveloperRuleIds::derivedData)
        return derivedDataDisplayName(name);
    // "Pixel_7_API_34.avd" loses its four-character ending and becomes "Pixel 7 API 34".
    if (ruleId == DeveloperRuleIds::androidAvd && name.endsWith(QLatin1String(".avd")))
        return name.chopped(4).replace(QLatin1Char('_'), QLatin1Char(' '));
    if (ruleId == DeveloperRuleIds::rubyGemHome)
        return QStringLiteral("Ruby ") + name + QStringLiteral(" gems");
    if (ruleId == DeveloperRuleIds::javaJdksLibrary)
        return QString(name).remove(QStringLiteral(".jdk"));
    return name;
}

// Assembles title, version, build and creation date, leaving out whatever is missing. With app
// title "Shop", archive name "Shop Beta", version 2.1 and build 45, the result is "Shop (Shop
// Beta) 2.1 (45)" followed by a dash and the date. If the archive's property list cannot be read,
// the folder name without its ending is all that remains.
QString archiveDisplayName(const QString &archivePath, const QString &fallbackName)
{
    const QString baseName = QString(fallbackName).remove(QStringLiteral(".xcarchive"));
    const std::optional<QVariantMap> info = readDictionary(appendingPath(archivePath, QStringLiteral("Info.plist")));
    if (!info)
        return baseName;

    const QString archiveName = textValue(*info, QStringLiteral("Name")).value_or(QString()).trimmed();
    QString shortVersion;
    QString build;
    const QVariant properties = info->value(QStringLiteral("ApplicationProperties"));
    // Property list values can have any type, so the type is checked first; a wrong one leaves
    // version and build empty.
    if (properties.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = properties.toMap();
        shortVersion = textValue(map, QStringLiteral("CFBundleShortVersionString")).value_or(QString());
        build = textValue(map, QStringLiteral("CFBundleVersion")).value_or(QString());
    }

    std::optional<QString> appTitle;
    if (const std::optional<QString> app = archivedAppPath(archivePath)) {
        if (const std::optional<QVariantMap> appInfo = bundleInfo(*app)) {
            // The display name wins over the bundle name. A title of nothing but spaces is trimmed
            // to empty and the next key is tried.
            for (const QString &key : {QStringLiteral("CFBundleDisplayName"), QStringLiteral("CFBundleName")}) {
                const QString title = textValue(*appInfo, key).value_or(QString()).trimmed();
                if (!title.isEmpty()) {
                    appTitle = title;
                    break;
                }
            }
        }
    }

    QString text;
    if (appTitle) {
        text = *appTitle;
        // The archive name is added only when it tells more than the title: a difference in case
        // alone, or the name "Runner", adds nothing.
        if (!archiveName.isEmpty() && archiveName.compare(*appTitle, Qt::CaseInsensitive) != 0
            && archiveName != QLatin1String("Runner"))
            text += QStringLiteral(" (") + archiveName + QLatin1Char(')');
    } else {
        text = archiveName.isEmpty() ? baseName : archiveName;
    }
    if (!shortVersion.isEmpty()) {
        text += QLatin1Char(' ') + shortVersion;
        // The build is shown only behind a version; a build without a version is left out.
        if (!build.isEmpty())
            text += QStringLiteral(" (") + build + QLatin1Char(')');
    }
    const QVariant created = info->value(QStringLiteral("CreationDate"));
    // The date is added only when the property list holds a true date value, not a text that looks
    // like one.
    if (created.typeId() == QMetaType::QDateTime)
        text += QStringLiteral(" — ") + mediumDateTimeText(created.toDateTime());
    return text;
}

QString derivedDataDisplayName(const QString &folderName)
{
    static const QSet<QString> kept = {
        QStringLiteral("ModuleCache.noindex"),   QStringLiteral("SDKExplicitPrecompiledModules"),
        QStringLiteral("SymbolCache.noindex"),   QStringLiteral("CompilationCache.noindex"),
        QStringLiteral("SDKStatCaches.noindex"),
    };
    // Shared caches keep their full names, because they are not project folders with a hash to cut
    // off.
    if (folderName.endsWith(QLatin1String(".noindex")) || kept.contains(folderName))
        return folderName;
    // Matches a last hyphen followed by at least 20 letters or digits. "My-App-" plus 28 letters
    // is cut at position 6 to "My-App", while "My-App" alone has too short an ending and stays
    // whole.
    static const QRegularExpression hash(QStringLiteral("-[A-Za-z0-9]{20,}$"));
    const QRegularExpressionMatch match = hash.match(folderName);
    // A match at position 0 would leave an empty name, so such a folder keeps its own.
    if (match.hasMatch() && match.capturedStart() > 0)
        return folderName.left(match.capturedStart());
    return folderName;
}

// Gives the app folder inside the archive's Products folder, as named by ApplicationPath;
// "Applications/Shop.app" leads to "Products/Applications/Shop.app". There is no value when the
// entry is absent, empty, outside Products or not a folder on disk.
std::optional<QString> archivedAppPath(const QString &archivePath)
{
    const std::optional<QVariantMap> info = readDictionary(appendingPath(archivePath, QStringLiteral("Info.plist")));
    if (!info)
        return std::nullopt;
    const QVariant properties = info->value(QStringLiteral("ApplicationProperties"));
    if (properties.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const std::optional<QString> relative = textValue(properties.toMap(), QStringLiteral("ApplicationPath"));
    if (!relative || relative->isEmpty())
        return std::nullopt;
    // The archive's own metadata decides the path: it may not lead out of
    // the archive's products.
    const QString products = appendingPath(archivePath, QStringLiteral("Products"));
    const QString candidate = appendingPath(products, *relative);
    // isSameOrInside also accepts Products itself, which is not an app, so that case needs its own
    // test.
    if (candidate == products || !PathMatch::isSameOrInside(candidate, products))
        return std::nullopt;
    return ScanFiles::isFolder(candidate) ? std::optional<QString>(candidate) : std::nullopt;
}

std::optional<QVariantMap> bundleInfo(const QString &bundlePath)
{
    // macOS bundles keep the property list under Contents, iOS bundles at the top level. The first
    // one that can be read is used.
    if (auto info = readDictionary(appendingPath(bundlePath, QStringLiteral("Contents/Info.plist"))))
        return info;
    return readDictionary(appendingPath(bundlePath, QStringLiteral("Info.plist")));
}

// The result is one of two kinds of path: the app bundle itself when it has a Contents folder, or
// otherwise an image file inside the flat bundle. Code that draws the icon must cope with both.
std::optional<QString> archiveAppIcon(const QString &archivePath)
{
    const std::optional<QString> app = archivedAppPath(archivePath);
    if (!app)
        return std::nullopt;
    if (ScanFiles::exists(appendingPath(*app, QStringLiteral("Contents"))))
        return app;
    const std::optional<QStringList> names = folderNames(*app);
    if (!names)
        return std::nullopt;
    std::optional<AppIconCandidate> best;
    for (const QString &name : *names) {
        const QString lower = name.toLower();
        if (!(lower.endsWith(QLatin1String(".png")) || lower.endsWith(QLatin1String(".jpg"))
              || lower.endsWith(QLatin1String(".jpeg")))
            || !lower.contains(QLatin1String("appicon")))
            continue;
        const std::optional<AppIconCandidate> candidate = appIconCandidate(name, *app);
        if (!candidate)
            continue;
        // Priority decides before size, so a small "60x60" image beats a large "~ipad" one. Both
        // comparisons are strict, so on a full tie the first name in sorted order stays.
        if (!best || candidate->priority > best->priority
            || (candidate->priority == best->priority && candidate->size > best->size))
            best = candidate;
    }
    return best ? std::optional<QString>(best->path) : std::nullopt;
}

std::optional<AppIconCandidate> appIconCandidate(const QString &fileName,
                                                                           const QString &folder)
{
    const QString path = appendingPath(folder, fileName);
    struct stat st { };
    // lstat does not follow a symbolic link, so a link is judged by its own size and not its
    // target's. Empty files are rejected.
    if (::lstat(NativeName::bytes(path).constData(), &st) != 0 || st.st_size <= 0)
        return std::nullopt;
    const QString lower = fileName.toLower();
    // "60x60" is tested first, so a name that also contains "~ipad" still gets 3. Names with
    // neither mark get 2, between the two.
    const int priority = lower.contains(QLatin1String("60x60")) ? 3 : lower.contains(QLatin1String("~ipad")) ? 1 : 2;
    return AppIconCandidate{path, priority, qint64(st.st_size)};
}

// Looks exactly two levels down: folders in the Archives folder, then ".xcarchive" entries in
// each. A folder that cannot be listed is passed over and the others still count, whereas an
// unreadable Archives folder gives an empty list.
QList<ChildRecord> listXcodeArchives(const QString &archivesFolder, const CancelToken &cancel)
{
    assertOffGuiThread("listXcodeArchives");
    QList<ChildRecord> records;
    const std::optional<QStringList> dateFolders = folderNames(archivesFolder);
    if (!dateFolders)
        return records;
    for (const QString &dateName : *dateFolders) {
        const QString dateFolder = appendingPath(archivesFolder, dateName);
        if (!ScanFiles::isFolder(dateFolder))
            continue;
        const std::optional<QStringList> names = folderNames(dateFolder);
        if (!names)
            continue;
        for (const QString &name : *names) {
            if (!name.endsWith(QLatin1String(".xcarchive")))
                continue;
            const QString archive = appendingPath(dateFolder, name);
            qint64 size = 0;
            try {
                size = FileSizer::directorySize(archive, {}, cancel).bytes;
            } catch (const CancelledError &) {
                continue;
            }
            // Archives measured at zero bytes are not listed.
            if (size < 1)
                continue;
            records.append(ChildRecord{name, archive, size, ScanFiles::modificationDate(archive)});
        }
    }
    ResultOrderings::sortEntriesBySize(records);
    return records;
}

// Checks the cache, takes the run lock, checks again and only then runs the tool. The run lock is
// always taken before the data lock, and the data lock is never held while the tool runs, so a
// clear does not have to wait for it.
QHash<QString, bool> simulatorAvailability()
{
    AvailabilityCache &cache = availabilityCache();
    quint64 generation = 0;
    {
        std::lock_guard<std::mutex> lock(cache.data);
        if (cache.map)
            return *cache.map;
    }
    std::lock_guard<std::mutex> running(cache.run);
    {
        // Another caller may have finished its run while this one waited for the run lock; without
        // this second look the tool would run again for nothing.
        std::lock_guard<std::mutex> lock(cache.data);
        if (cache.map)
            return *cache.map;
        // Read under the same lock as the map, so that no clear can slip in between the two.
        generation = cache.generation;
    }
    // Placed after the cache checks, so an answer already in memory does not trip the assertion on
    // any thread.
    assertOffGuiThread("simulatorAvailability");
    ProcessRequest request;
    request.program = SystemPaths::tool(SystemPaths::Xcrun);
    request.arguments
        = {QStringLiteral("simctl"), QStringLiteral("list"), QStringLiteral("devices"), QStringLiteral("-j")};
    request.timeoutMs = simulatorListingTimeoutMs.load();
    const ProcessResult result = ProcessRunner::shared().run(request);
    // A run cut short by the time-out has no trustworthy listing.
    const QHash<QString, bool> map
        = result.started && !result.timedOut ? parseDeviceListing(result.standardOutput) : QHash<QString, bool>();
    std::lock_guard<std::mutex> lock(cache.data);
    // If the run began at generation 4 and a clear made it 5, the map is returned but not stored,
    // and the next caller asks the tool afresh.
    if (cache.generation == generation)
        cache.map = map;
    return map;
}

void clearSimulatorAvailability()
{
    AvailabilityCache &cache = availabilityCache();
    std::lock_guard<std::mutex> lock(cache.data);
    cache.map.reset();
    // Needed even when no map is stored, because a run may be under way whose answer would
    // otherwise be kept after this clear.
    ++cache.generation;
}

// The folder's last path component is the device's UDID, the key of the map. An unknown device, or
// any device after a failed listing, counts as not unavailable, so a failure does not mark devices
// as unavailable.
bool isUnavailableSimulatorDevice(const QString &deviceFolderPath)
{
    const QHash<QString, bool> map = simulatorAvailability();
    const auto it = map.constFind(lastPathComponent(standardizePath(deviceFolderPath)));
    return it != map.constEnd() && !*it;
}

// Applies the same test as isUnavailableSimulatorDevice, but takes the map once so that all paths
// are judged by the same answer. Paths come back as they were given, not standardised.
QStringList unavailableDevicePaths(const QStringList &deviceFolderPaths)
{
    const QHash<QString, bool> map = simulatorAvailability();
    QStringList unavailable;
    for (const QString &path : deviceFolderPaths) {
        const auto it = map.constFind(lastPathComponent(standardizePath(path)));
        if (it != map.constEnd() && !*it)
            unavailable.append(path);
    }
    return unavailable;
}

QList<RuntimeEntry> unusedRuntimes(const QList<RuntimeEntry> &entries)
{
    QList<RuntimeEntry> unused;
    for (const RuntimeEntry &entry : entries)
        if (entry.deviceCount == 0)
            unused.append(entry);
    return unused;
}

QList<FindingChild> missingImageChildren(const QList<FindingChild> &children)
{
    QList<FindingChild> missing;
    // A child without a detail never matches. Android children made by makeFindingChildren have
    // none until withNativeReclaimToken copies in the device's status text.
    for (const FindingChild &child : children)
        if (child.detail && child.detail->contains(QLatin1String("missing system image"), Qt::CaseInsensitive))
            missing.append(child);
    return missing;
}

// A token is added only when the child passes its rule's checks; otherwise the child comes back as
// it was. The prefix before the colon names the remover, the rest names the device.
FindingChild withNativeReclaimToken(const FindingChild &child, const QString &ruleId)
{
    if (ruleId == DeveloperRuleIds::coreSimulator) {
        const QString path = standardizePath(child.path);
        const QString udid = lastPathComponent(path);
        // The path, the property list on disk and the UUID form of the name must all agree, which
        // keeps other folders under the same rule from getting a device token.
        if (!path.contains(kDevicesInPath) || !ScanFiles::exists(appendingPath(path, QStringLiteral("device.plist")))
            || !DeveloperRuleIds::isDeviceUuid(udid))
            return child;
        return FindingChild::make(path, child.size, child.name, child.mtime, child.detail,
                                  QStringLiteral("simctl-device:") + udid, child.iconPath);
    }
    if (ruleId == DeveloperRuleIds::androidAvd) {
        const std::optional<AndroidVirtualDeviceInfo> device
            = InventoryServices::shared().androidVirtualDevice(standardizePath(child.path));
        // The name comes from the device inventory, not from the folder, and must be one plain
        // name because it becomes part of the token.
        if (!device || !DeveloperRuleIds::isPlainName(device->name))
            return child;
        FindingChild copy = child;
        copy.reclaimToken = QStringLiteral("avdmanager:") + device->name;
        // The status text replaces any detail the child had, unlike the emulator case below, which
        // fills in a detail only if there is none.
        copy.detail = device->statusText;
        return copy;
    }
    if (ruleId == DeveloperRuleIds::huaweiEmulator) {
        if (!DeveloperRuleIds::isPlainName(child.name) || !InventoryServices::shared().huaweiEmulatorToolFound())
            return child;
        FindingChild copy = child;
        copy.reclaimToken = QStringLiteral("huawei-emu:") + child.name;
        if (!copy.detail)
            copy.detail = QStringLiteral("Delete with DevEco Emulator -delete");
        return copy;
    }
    return child;
}

QList<FindingChild> mapChildrenWithReclaimTokens(const QList<FindingChild> &children,
                                                              const QString &ruleId)
{
    QList<FindingChild> mapped;
    mapped.reserve(children.size());
    for (const FindingChild &child : children)
        mapped.append(withNativeReclaimToken(child, ruleId));
    return mapped;
}

QList<Finding> safeFindingsOnly(const QList<Finding> &findings)
{
    QList<Finding> safe;
    // Keeps findings of this one safety level; those marked for review are left out.
    for (const Finding &finding : findings)
        if (finding.safety == Safety::safeRegenerable)
            safe.append(finding);
    return safe;
}

QStringList findingPaths(const QList<Finding> &findings)
{
    QStringList paths;
    paths.reserve(findings.size());
    for (const Finding &finding : findings)
        paths.append(finding.path);
    return paths;
}

// One path for each item, in the same order, with repeated paths kept.
QStringList installedPrimaryPaths(const QList<InstalledItem> &items)
{
    QStringList paths;
    paths.reserve(items.size());
    for (const InstalledItem &item : items)
        paths.append(item.primaryPath);
    return paths;
}

} // namespace DeveloperCacheListings
