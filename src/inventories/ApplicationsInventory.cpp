/*
 * Builds the list of installed applications from ".app" bundles in the system and home
 * Applications folders, then adds Flatpak applications and AppImages before sorting them together.
 * Each bundle passes through applicationItem, which first asks readBundleInfo for a name and
 * identifier, because the searches for uninstallers and for leftover library files depend on them.
 * An unreadable Info.plist does not drop a bundle: its file name stands in for the display name.
 */
#include "inventories/InstalledInventory.h"
#include "inventories/AppImageInventory.h"
#include "inventories/FlatpakInventory.h"
#include "inventories/InstalledListing.h"

#include "platform/FileUsage.h"
#include "platform/PathUtils.h"
#include "platform/PropertyList.h"
#include "platform/SystemPaths.h"
#include "rules/FileSizer.h"

namespace InstalledInventory {

namespace {

// A missing or unreadable property list and one whose root is not a dictionary all give none, so
// callers need to test only once.
std::optional<QVariantMap> infoDictionary(const QString &bundlePath)
{
    const std::optional<QVariant> value = PropertyList::readFile(bundlePath + QStringLiteral("/Contents/Info.plist"));
    if (!value || value->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value->toMap();
}

// A key that holds something other than a string counts as absent; no number or date is converted
// to text.
std::optional<QString> textValue(const QVariantMap &dictionary, const QString &key)
{
    const auto found = dictionary.constFind(key);
    if (found == dictionary.cend() || found->typeId() != QMetaType::QString)
        return std::nullopt;
    return found->toString();
}

// The bundle's file name without its ".app".
QString fileBaseName(const QString &bundlePath)
{
    const QString name = lastPathComponent(bundlePath);
    const QString extension = pathExtension(name);
    // The extra 1 is the dot: "Foo.app" loses 3 + 1 characters and becomes "Foo".
    return extension.isEmpty() ? name : name.chopped(extension.size() + 1);
}

// A cancelled measurement turns into 0 here instead of ending the scan, so the application is
// still listed, with no size.
qint64 bundleSize(const QString &path, const CancelToken &cancel)
{
    try {
        return FileSizer::directorySize(path, {}, cancel).bytes;
    } catch (const CancelledError &) {
        return 0;
    }
}

InstalledItem applicationItem(const QString &path, const CancelToken &cancel)
{
    const QString standardized = standardizePath(path);
    const QString baseName = fileBaseName(path);
    const BundleInfo info = readBundleInfo(path);
    const QString displayName = info.name.value_or(baseName);

    QList<Uninstaller> uninstallers;
    // A found uninstaller that is the bundle itself is dropped. The comparison uses standardised
    // paths, and the filtered list also decides what the removal hint is told about uninstallers.
    for (const Uninstaller &found : findUninstallers(path, {displayName, baseName}))
        if (standardizePath(found.pathOrToken) != standardized)
            uninstallers.append(found);

    InstalledItem item;
    item.id = standardized;
    item.displayName = displayName;
    item.source = InstalledSource::application;
    item.primaryPath = standardized;
    item.primarySize = bundleSize(path, cancel);
    item.bundleId = info.bundleId;
    item.uninstallers = uninstallers;
    item.manualRemovalHint = manualRemovalHint(displayName, path, !uninstallers.isEmpty());
    item.lastUsed = FileUsage::lastUsedDate(standardized, std::nullopt);
    // The file name is passed beside the display name because the two can differ, and leftovers
    // may be filed under either.
    return item.withAssociatedFiles(associatedLibraryFiles(displayName, info.bundleId, {baseName}, cancel));
}

} // namespace

QList<InstalledItem> scanApplications(const IgnoreStore &ignore, const CancelToken &cancel)
{
    QList<InstalledItem> items;
    const QStringList folders{SystemPaths::location(SystemPaths::Applications),
                              homeFolderPath() + QStringLiteral("/Applications")};
    for (const QString &folder : folders) {
        for (const QString &name : InstalledListing::names(folder, false)) {
            if (pathExtension(name) != QLatin1String("app"))
                continue;
            const QString path = folder + QLatin1Char('/') + name;
            // The ignore test comes before applicationItem, so an ignored bundle is never measured
            // or searched for leftovers.
            if (ignore.isIgnored(path))
                continue;
            items.append(applicationItem(path, cancel));
        }
    }
    // What a Linux user installs without the system's package manager.
    items += FlatpakInventory::scan(ignore, cancel);
    items += AppImageInventory::scan(ignore);
    // Sorting waits until all sources are in, so that the kinds of application are merged and not
    // listed in blocks.
    sortItems(items);
    return items;
}

BundleInfo readBundleInfo(const QString &bundlePath)
{
    BundleInfo info;
    const std::optional<QVariantMap> dictionary = infoDictionary(bundlePath);
    QStringList candidates;
    if (dictionary) {
        // The order of the keys matters: the display name becomes the first candidate and wins
        // when both names would do.
        for (const QString &key : {QStringLiteral("CFBundleDisplayName"), QStringLiteral("CFBundleName")}) {
            const QString trimmed = textValue(*dictionary, key).value_or(QString()).trimmed();
            if (!trimmed.isEmpty())
                candidates.append(trimmed);
        }
        info.bundleId = textValue(*dictionary, QStringLiteral("CFBundleIdentifier"));
    }
    if (!info.bundleId)
        info.bundleId = readInfoPlist(bundlePath);

    const QString baseName = fileBaseName(bundlePath);
    // The first name that differs from the file name, ignoring case, is preferred because it tells
    // the user more. For "Foo.app" with display name "foo" and bundle name "Foo Studio", the
    // result is "Foo Studio".
    for (const QString &candidate : candidates) {
        if (candidate.compare(baseName, Qt::CaseInsensitive) != 0) {
            info.name = candidate;
            break;
        }
    }
    // When every candidate merely repeats the file name, the first is still used, which keeps the
    // property list's capitalisation: "foo.app" with the name "Foo" shows as "Foo".
    if (!info.name && !candidates.isEmpty())
        info.name = candidates.first();
    return info;
}

std::optional<QString> readInfoPlist(const QString &bundlePath)
{
    const std::optional<QVariantMap> dictionary = infoDictionary(bundlePath);
    if (!dictionary)
        return std::nullopt;
    return textValue(*dictionary, QStringLiteral("CFBundleIdentifier"));
}

} // namespace InstalledInventory
