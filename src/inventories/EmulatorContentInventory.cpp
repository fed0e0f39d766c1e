/*
 * Turns one emulated device folder into a list of items that can be removed, with their sizes.
 * contents() standardises the path and picks the listing by rule id; the simulator listing is
 * here, while the Android and Huawei branches hand over to avdContents and huaweiContents. For a
 * simulator, data containers and then bundle containers are read from disk and merged by bundle
 * identifier, and the merged entries become items once size and name pass their checks. The
 * helpers for running tools, listing folders, measuring and sorting keep no results between calls;
 * the one thing they retain is compiled patterns.
 */
#include "inventories/EmulatorContentInventory.h"

#include "model/Hashing.h"
#include "platform/DirectoryReader.h"
#include "platform/EntryValues.h"
#include "platform/NameCheck.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/ProcessRunner.h"
#include "platform/PropertyListValues.h"
#include "rules/FileSizer.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

#include <sys/stat.h>

// Takes in the same five fields that the defaulted operator== compares, so equal commands hash
// alike. A field left out of the comparison must stay out of here too.
size_t qHash(const EmulatorReclaimItem::Uninstall &uninstall, size_t seed)
{
    return RecordHasher(seed)
        .add(int(uninstall.kind))
        .add(uninstall.udid)
        .add(uninstall.bundleId)
        .add(uninstall.serial)
        .add(uninstall.packageId)
        .value();
}

// Covers the eight fields operator== compares. Hashing anything that equality ignores would let
// equal items land in different buckets.
size_t qHash(const EmulatorReclaimItem &item, size_t seed)
{
    return RecordHasher(seed)
        .add(item.id)
        .add(item.title)
        .add(item.detail)
        .add(item.size)
        .add(item.kind)
        .add(item.isSystem)
        .add(item.trashPaths)
        .add(item.uninstall)
        .value();
}

namespace EmulatorContentInventory {
namespace {
const QString kCoreSimulatorRule = QStringLiteral("xcode.core_simulator");
const QString kAndroidAvdRule = QStringLiteral("android.avd");
const QString kHuaweiEmulatorRule = QStringLiteral("other.huawei_emulator");

qint64 measuredFolder(const QString &path)
{
    try {
        // A cancelled measurement counts as 0 instead of ending the listing, so the folder adds
        // nothing to its item's size. Other exceptions pass through to the caller.
        return FileSizer::directorySize(path).bytes;
    } catch (const CancelledError &) {
        return 0;
    }
}

// What one listing found for one bundle identifier.
struct Acc {
    std::optional<QString> displayName;
    QStringList dataPaths; // every data container, first seen first
    std::optional<QString> bundlePath;
    qint64 size = 0;
};

// Accumulators in the order their identifiers were first seen.
class Accumulators {
public:
    Acc &operator[](const QString &bundleId)
    {
        // The check must come before m_byId[bundleId], which inserts a missing key; afterwards
        // each identifier would look known and m_order would stay empty. The returned reference is
        // good until the next insertion, since QHash may move its values.
        if (!m_byId.contains(bundleId))
            m_order.append(bundleId);
        return m_byId[bundleId];
    }
    const QStringList &order() const { return m_order; }
    // There is no test for a missing key, so `bundleId` has to come from order().
    const Acc &at(const QString &bundleId) const { return *m_byId.constFind(bundleId); }

private:
    QStringList m_order;
    QHash<QString, Acc> m_byId;
};

int orderGroup(const EmulatorReclaimItem &item)
{
    switch (item.kind) {
    case EmulatorReclaimItem::Kind::wipeUserData:
        return 0;
    case EmulatorReclaimItem::Kind::app:
        return item.isSystem ? 2 : 1;
    case EmulatorReclaimItem::Kind::hostArtifact:
        return 3;
    }
    // Reached for a value outside the enum; it sorts with the host files.
    return 3;
}
} // namespace

EmulatorContents contents(const QString &path, const QString &ruleId)
{
    const QString standardized = standardizePath(path);
    if (ruleId == kCoreSimulatorRule) {
        if (!isSimulatorDevice(standardized))
            return {};
        // A simulator listing carries no status note, as its apps are read from disk whether or
        // not the device is booted.
        return {simulatorApps(standardized), std::nullopt};
    }
    if (ruleId == kAndroidAvdRule)
        return avdContents(standardized);
    if (ruleId == kHuaweiEmulatorRule)
        return huaweiContents(standardized);
    return {};
}

bool isSimulatorDevice(const QString &path)
{
    // The trailing slash in the pattern keeps the "Devices" folder itself out. The property list
    // has to exist but is not parsed here.
    return path.contains(QLatin1String("/CoreSimulator/Devices/"))
        && entryValues(appendingPath(path, QStringLiteral("device.plist"))).has_value();
}

std::optional<bool> simulatorDevicePurgeFlag(qint64 size, const QString &name, const QString &path)
{
    // Tiny device folders were never booted; a folder still named after its
    // UDID (or its folder name) under 256 KiB was hardly used either.
    if (size <= 1'024)
        return std::nullopt;
    // A 200,000-byte folder named by a UUID is a leftover, while one of the same size called
    // "iPhone" goes on to the last line and is an empty shell.
    if (size < 262'144 && (name == lastPathComponent(path) || isUuid(name)))
        return std::nullopt;
    // The limit is 48 MiB and belongs to the shells: 50,331,648 bytes gives true, one byte more
    // gives false.
    return size <= 50'331'648;
}

const QRegularExpression &uuidRegex()
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return pattern;
}

bool isUuid(const QString &text)
{
    // "$" also matches before a final line break: the match must cover the
    // whole text.
    const QRegularExpressionMatch match = uuidRegex().match(text);
    // A UUID followed by a line break matches 36 characters of a 37-character text, so the lengths
    // differ and it is refused.
    return match.hasMatch() && match.capturedLength() == text.size();
}

void sortItems(QList<EmulatorReclaimItem> &items)
{
    std::stable_sort(items.begin(), items.end(), [](const EmulatorReclaimItem &a, const EmulatorReclaimItem &b) {
        const int ga = orderGroup(a);
        const int gb = orderGroup(b);
        // The group decides before size does: a 2 GB platform app (group 2) still follows a 1 MB
        // user app (group 1). Equal group and size compare false both ways, which keeps the order
        // of arrival.
        if (ga != gb)
            return ga < gb;
        return a.size > b.size;
    });
}

QString run(const QString &executable, const QStringList &arguments, int timeoutMs)
{
    if (!QDir::isAbsolutePath(executable))
        return {};
    const ProcessResult result = runProcess(executable, arguments, timeoutMs);
    // Callers get the same empty text for a failed run as for a tool that printed nothing, so they
    // cannot tell the two apart.
    if (!result.started || result.timedOut || result.cancelled)
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    // decode() returns a lazy object, and the conversion to QString does the work. Holding the
    // result as `auto` would make hasError() below answer before anything was decoded.
    const QString text = decoder.decode(result.standardOutput);
    if (decoder.hasError())
        return {};
    return text;
}

QStringList listEntries(const QString &folder, EntryKind kind, const QString &below)
{
    QStringList paths;
    DirectoryReader reader = DirectoryReader::open(folder);
    // The inner folder is opened relative to the descriptor of `folder`, which stays open until
    // the assignment replaces the reader. If this step fails, the test below returns an empty
    // list.
    if (reader && !below.isEmpty())
        reader = DirectoryReader::openBelow(reader.fd(), NativeName::bytes(below).toStdString());
    if (!reader)
        return paths;
    const QString listed = below.isEmpty() ? folder : appendingPath(folder, below);
    for (const DirectoryReader::ListedEntry &entry : reader.listWithValues()) {
        // Entries whose values could not be read are skipped, because their type is unknown; the
        // dereferences below rely on this.
        if (entry.name.startsWith(QLatin1Char('.')) || !entry.values)
            continue;
        const bool wanted = kind == EntryKind::directory ? S_ISDIR(entry.values->st_mode)
                                                         : S_ISREG(entry.values->st_mode);
        if (wanted)
            paths.append(appendingPath(listed, entry.name));
    }
    return paths;
}

QString lastDotComponent(const QString &text)
{
    // Empty pieces are dropped, so "com.example." gives "example" and not an empty title. A text
    // of dots alone has no piece and comes back whole.
    const QStringList pieces = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? text : pieces.last();
}

qint64 hostFileSize(const QString &path)
{
    return FileSizer::removalSize(path);
}

qint64 hostPathSize(const QString &path)
{
    const std::optional<struct stat> values = entryValues(path);
    // A path without readable values falls through to hostFileSize, which gives 0 for it.
    if (values && S_ISDIR(values->st_mode))
        return measuredFolder(path);
    return hostFileSize(path);
}

QStringList existingPaths(const QString &folder, const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names) {
        const QString path = appendingPath(folder, name);
        if (existsNoFollow(path))
            paths.append(path);
    }
    return paths;
}

EmulatorReclaimItem hostItem(const QString &id, const QString &title, const QString &detail,
                             EmulatorReclaimItem::Kind kind, const QStringList &paths, qint64 size)
{
    EmulatorReclaimItem item;
    item.id = id;
    item.title = title;
    item.detail = detail;
    item.size = size;
    item.kind = kind;
    item.trashPaths = paths;
    return item;
}

std::optional<QString> firstExecutableFile(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        const QFileInfo info(candidate);
        // QFileInfo follows symbolic links, so a link to a tool counts, and the path returned is
        // that of the link.
        if (info.isFile() && info.isExecutable())
            return candidate;
    }
    return std::nullopt;
}

qint64 leadingNumberTotal(const QStringList &lines, qint64 unitBytes)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    qint64 total = 0;
    for (const QString &line : lines) {
        // Empty parts are skipped, so blanks before the figure do no harm.
        const QStringList pieces = line.split(whiteSpace, Qt::SkipEmptyParts);
        if (pieces.isEmpty())
            continue;
        const QString &figure = pieces.first();
        // Plain decimal digits only: a sign or a unit makes it no size.
        if (!std::all_of(figure.cbegin(), figure.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;
        bool ok = false;
        // With digits alone left, `ok` is false just when the figure is above
        // 9,223,372,036,854,775,807.
        const qint64 number = figure.toLongLong(&ok, 10);
        qint64 bytes = 0;
        // A figure no disk can hold means the whole answer cannot be trusted.
        if (!ok || __builtin_mul_overflow(number, unitBytes, &bytes) || __builtin_add_overflow(total, bytes, &total))
            return 0;
    }
    // With units of 1,024, the lines "600\t/data/x" and "20\t/data/y" give 614,400 + 20,480 =
    // 634,880.
    return total;
}

QList<EmulatorReclaimItem> simulatorApps(const QString &devicePath)
{
    // The folder's name serves as the UDID for simctl, which is why the path must arrive
    // standardised.
    const QString udid = lastPathComponent(devicePath);
    Accumulators found;

    // The containers are listed from the device folder down, one real folder
    // at a time: a linked folder on the way reaches nothing of the device's.
    for (const QString &folder :
         listEntries(devicePath, EntryKind::directory, QStringLiteral("data/Containers/Data/Application"))) {
        const std::optional<QString> bundleId = containerBundleId(folder);
        if (!bundleId)
            continue;
        // Containers with the same identifier share one entry. Two of 300,000 bytes add up to
        // 600,000 and pass the minimum of 524,288, which neither would reach alone.
        Acc &acc = found[*bundleId];
        acc.dataPaths.append(folder);
        acc.size += measuredFolder(folder);
    }

    for (const QString &folder :
         listEntries(devicePath, EntryKind::directory, QStringLiteral("data/Containers/Bundle/Application"))) {
        const std::optional<QString> metadataId = containerBundleId(folder);
        // The outer optional is none when there is no app or its property list cannot be read; an
        // inner one is none when that key gives no text.
        std::optional<std::pair<std::optional<QString>, std::optional<QString>>> info;
        if (const std::optional<QString> app = firstAppBundle(folder))
            info = appBundleInfo(*app);
        // The container's own metadata comes first and Info.plist stands in when it gives no
        // identifier. The empty check below is for the Info.plist value, as containerBundleId
        // already turns an empty one into none.
        const std::optional<QString> bundleId = metadataId ? metadataId : (info ? info->first : std::nullopt);
        if (!bundleId || bundleId->isEmpty())
            continue;
        Acc &acc = found[*bundleId];
        // Only this pass supplies names, and the first one found is kept. An app known just from
        // its data container has none and gets its title from the identifier.
        if (!acc.displayName && info)
            acc.displayName = info->second;
        acc.bundlePath = folder;
        acc.size += measuredFolder(folder);
    }

    QList<EmulatorReclaimItem> items;
    for (const QString &bundleId : found.order()) {
        const Acc &acc = found.at(bundleId);
        // The identifier goes into the uninstall command: one plain name.
        if (acc.size < kMinimumItemSize || !isPlainName(bundleId))
            continue;
        EmulatorReclaimItem item;
        item.id = QStringLiteral("ios:") + bundleId;
        item.title = acc.displayName && !acc.displayName->isEmpty() ? *acc.displayName : lastDotComponent(bundleId);
        item.detail = bundleId;
        item.size = acc.size;
        item.kind = EmulatorReclaimItem::Kind::app;
        // The final dot matters: "com.apple.mobilesafari" is a platform app, "com.appleseed.notes"
        // is not.
        item.isSystem = bundleId.startsWith(QLatin1String("com.apple."));
        // The item holds both ways of removal: the container paths, data before bundle, and the
        // simctl command.
        item.trashPaths = acc.dataPaths;
        if (acc.bundlePath)
            item.trashPaths.append(*acc.bundlePath);
        item.uninstall = EmulatorReclaimItem::Uninstall::simctl(udid, bundleId);
        items.append(item);
    }
    sortItems(items);
    return items;
}

std::optional<QString> containerBundleId(const QString &containerFolder)
{
    const std::optional<QVariantMap> metadata
        = PropertyList::readDictionary(appendingPath(containerFolder, QStringLiteral(".com.apple.mobile_container_manager.metadata.plist")));
    if (!metadata)
        return std::nullopt;
    const std::optional<QString> id = PropertyList::textValue(*metadata, QStringLiteral("MCMMetadataIdentifier"));
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}

std::optional<QString> firstAppBundle(const QString &bundleContainer)
{
    DirectoryReader reader = DirectoryReader::open(bundleContainer);
    if (!reader)
        return std::nullopt;
    DirectoryReader::Entry entry;
    // Takes the first match in the order the reader delivers, which is not sorted.
    while (reader.next(entry)) {
        const QString name = NativeName::text(entry.name);
        if (!name.startsWith(QLatin1Char('.')) && pathExtension(name) == QLatin1String("app"))
            return appendingPath(bundleContainer, name);
    }
    return std::nullopt;
}

std::optional<std::pair<std::optional<QString>, std::optional<QString>>> appBundleInfo(const QString &appPath)
{
    const std::optional<QVariantMap> plist = PropertyList::readDictionary(appendingPath(appPath, QStringLiteral("Info.plist")));
    if (!plist)
        return std::nullopt;
    std::optional<QString> name = PropertyList::textValue(*plist, QStringLiteral("CFBundleDisplayName"));
    // The short name is a fallback for an absent display name. If both are absent the identifier
    // is still returned.
    if (!name)
        name = PropertyList::textValue(*plist, QStringLiteral("CFBundleName"));
    return std::make_pair(PropertyList::textValue(*plist, QStringLiteral("CFBundleIdentifier")), name);
}

} // namespace EmulatorContentInventory
