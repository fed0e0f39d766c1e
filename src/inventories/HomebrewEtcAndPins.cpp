/*
 * Finds configuration that removed formulas left in Homebrew's etc folder, and ties installed
 * formulas and casks to the projects whose tool pins they satisfy. For the first job,
 * orphanEtcFinding treats the visible folder names in the Cellar as the installed formulas, lets
 * ownedEtcNames work out which etc entries those may claim, and turns the rest into one finding
 * with a child per entry. For the second, attachProjectPins calls projectPins for each Homebrew
 * item, which reads the keg names from disk and asks pinMatches about the pins. Nothing is kept
 * between calls, so a result reflects the disk as it was read.
 */
#include "inventories/HomebrewInventory.h"

#include "platform/Cancel.h"
#include "platform/DirectoryReader.h"
#include "platform/Json.h"
#include "platform/PathUtils.h"
#include "platform/TextOrder.h"
#include "rules/FileSizer.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>

namespace HomebrewInventory {

namespace {

std::optional<QStringList> allNames(const QString &folder)
{
    return DirectoryReader::entryNames(folder);
}

QString firstAtPiece(const QString &name)
{
    const QStringList pieces = name.split(QLatin1Char('@'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? name : pieces.first();
}

} // namespace

// ---- etc leftovers ----

std::optional<QSet<QString>> visibleEntryNames(const QString &folder)
{
    const std::optional<QStringList> names = allNames(folder);
    // An unlistable folder stays distinct from an empty one: orphanEtcFinding has to stop on the
    // former, while other callers turn it into an empty set.
    if (!names)
        return std::nullopt;
    QSet<QString> visible;
    for (const QString &name : *names)
        if (!name.startsWith(QLatin1Char('.')))
            visible.insert(name);
    return visible;
}

// Leans towards claiming too much, since an entry missing from this set is offered for removal. A
// name is owned if it equals an installed formula, begins with a formula's base name, or appears
// in the etc folders inside one of its kegs.
QSet<QString> ownedEtcNames(const QString &etcPath, const QString &cellarPath, const QSet<QString> &installed)
{
    const QStringList etcNames = allNames(etcPath).value_or(QStringList());
    QSet<QString> owned;
    for (const QString &formula : installed) {
        owned.insert(formula);
        const QString base = firstAtPiece(formula);
        for (const QString &entry : etcNames)
            if (entry.startsWith(base))
                owned.insert(entry);
        const QString formulaFolder = cellarPath + QLatin1Char('/') + formula;
        // Every keg is asked, not just the newest, which catches configuration whose name has
        // nothing in common with the formula's. A keg without these folders adds nothing.
        for (const QString &keg : visibleEntryNames(formulaFolder).value_or(QSet<QString>())) {
            for (const QString &sub : {QStringLiteral("/.bottle/etc"), QStringLiteral("/etc")})
                owned.unite(visibleEntryNames(formulaFolder + QLatin1Char('/') + keg + sub).value_or(QSet<QString>()));
        }
    }
    return owned;
}

std::optional<Finding> orphanEtcFinding(const IgnoreStore &ignored)
{
    const std::optional<QString> prefixPath = prefix();
    if (!prefixPath)
        return std::nullopt;
    const QString etc = *prefixPath + QStringLiteral("/etc");
    if (!QFileInfo(etc).isDir() || ignored.isIgnored(etc))
        return std::nullopt;
    // Without a readable Cellar nothing can be told apart from a leftover:
    // every entry, other software's configuration included, would be listed.
    const QString cellar = *prefixPath + QStringLiteral("/Cellar");
    const std::optional<QSet<QString>> installed = visibleEntryNames(cellar);
    if (!installed)
        return std::nullopt;
    const QSet<QString> owned = ownedEtcNames(etc, cellar, *installed);
    const std::optional<QStringList> listed = allNames(etc);
    if (!listed)
        return std::nullopt;

    QList<FindingChild> children;
    for (const QString &name : *listed) {
        // Hidden entries and the shared completion folder are passed over whether or not a formula
        // claims them.
        if (name.startsWith(QLatin1Char('.')) || name == QLatin1String("bash_completion.d") || owned.contains(name))
            continue;
        const QString path = standardizePath(etc + QLatin1Char('/') + name);
        if (ignored.isIgnored(path))
            continue;
        const QFileInfo info(path);
        // A loose file counts its own blocks; a folder is walked.
        qint64 size = 0;
        try {
            // A link is not walked even when it leads to a folder, so the size of its target is
            // not counted as space to reclaim.
            size = info.isDir() && !info.isSymLink() ? FileSizer::directorySize(path).bytes
                                                     : FileSizer::removalSize(path);
        } catch (const CancelledError &) {
            // A cancelled measurement costs only the size: the entry is still listed, with 0
            // bytes.
            size = 0;
        }
        // exists() follows links and is false for a dangling one, hence the separate isSymLink()
        // test.
        QDateTime modified = info.exists() || info.isSymLink() ? info.lastModified().toUTC() : QDateTime();
        if (!modified.isValid())
            modified = Json::distantPast();
        children.append(FindingChild::make(path, size, name, modified, std::nullopt, std::nullopt, std::nullopt));
    }
    if (children.isEmpty())
        return std::nullopt;
    FindingChild::sortBySizeDescending(children);
    qint64 total = 0;
    QStringList purge;
    // Built after the sort, so the purge paths are in the same order as the children, largest
    // first.
    for (const FindingChild &child : children) {
        total += child.size;
        purge.append(child.path);
    }
    return Finding::make(
        QUuid::createUuid(), etc, total, QStringLiteral("brew.orphan_etc"), QStringLiteral("other"), Safety::review,
        QStringLiteral("Configuration files under Homebrew’s etc folder whose formulas are no longer installed. Brew "
                       "leaves these behind on uninstall (and after autoremove)."),
        QStringLiteral("Safe to trash when you do not need the old service/app config. Reinstalling the formula "
                       "recreates defaults; custom edits would be lost."),
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, purge, children);
}

// ---- project pins and keg snapshots ----

QSet<QString> visibleChildNames(const QString &folder)
{
    return visibleEntryNames(folder).value_or(QSet<QString>());
}

// Expects `name` and `versionSuffix` already in lower case, as projectPins passes them; the pin's
// tool, its version and the keg names are lowered here. The tool has to fit the family first, and
// only then is the version compared, with the "@" suffix or with the installed kegs.
bool pinMatches(const ProjectToolPin &pin, const QString &name, const std::optional<InstalledRuntimeFamily> &family,
                const QSet<QString> &kegs, const std::optional<QString> &versionSuffix)
{
    const QString tool = pin.toolName.toLower();
    QString version = pin.version.value_or(QString()).trimmed().toLower();
    // "v20.11.0" and "20.11.0" have to compare alike. A version of nothing but "v" becomes empty
    // and is then handled as a pin without a version.
    while (version.startsWith(QLatin1Char('v')))
        version.remove(0, 1);
    while (version.endsWith(QLatin1Char('v')))
        version.chop(1);
    QStringList kegNames;
    for (const QString &keg : kegs)
        kegNames.append(keg.toLower());
    // False when there are no kegs, so a versioned pin cannot match through this test if the keg
    // folder could not be read.
    const auto anyKeg = [&kegNames](auto test) { return std::any_of(kegNames.cbegin(), kegNames.cend(), test); };
    const auto suffixPrefixes = [&](const QString &suffix) { return version == suffix || version.startsWith(suffix); };

    switch (family.value_or(InstalledRuntimeFamily::otherLang)) {
    case InstalledRuntimeFamily::python:
    case InstalledRuntimeFamily::ruby: {
        // Dereferencing is sound here: an absent family was replaced by otherLang in the switch
        // and cannot reach these cases.
        const bool toolOk = *family == InstalledRuntimeFamily::python ? tool.startsWith(QLatin1String("python"))
                                                                     : tool == QLatin1String("ruby");
        if (!toolOk)
            return false;
        if (version.isEmpty())
            return true;
        if (versionSuffix)
            return suffixPrefixes(*versionSuffix);
        return anyKeg([&](const QString &k) { return k.startsWith(version); });
    }
    case InstalledRuntimeFamily::node: {
        if (tool != QLatin1String("node") && tool != QLatin1String("nodejs") && tool != QLatin1String("npm"))
            return false;
        if (name != QLatin1String("node") && !name.startsWith(QLatin1String("node@")))
            return false;
        // A pin without a version goes to the plain "node" formula only, not to every "node@" one
        // beside it.
        if (version.isEmpty())
            return name == QLatin1String("node");
        // The dot keeps whole numbers apart: "node@18" takes a pin of "18.19.0" but not one of
        // "180.1".
        if (versionSuffix)
            return version == *versionSuffix || version.startsWith(*versionSuffix + QLatin1Char('.'));
        return anyKeg([&](const QString &k) {
            return k == version || k.startsWith(version + QLatin1Char('.')) || version.startsWith(k);
        });
    }
    case InstalledRuntimeFamily::java: {
        if (tool != QLatin1String("java") && tool != QLatin1String("jdk") && tool != QLatin1String("openjdk"))
            return false;
        const bool nameOk = name.startsWith(QLatin1String("openjdk")) || name.startsWith(QLatin1String("temurin"))
                            || name.startsWith(QLatin1String("zulu")) || name.startsWith(QLatin1String("java"));
        if (!nameOk)
            return false;
        if (version.isEmpty())
            return true;
        // Unlike the cases above, a suffix that does not fit is not final; the kegs are still
        // tried.
        if (versionSuffix && suffixPrefixes(*versionSuffix))
            return true;
        // Java pins may carry a vendor in the version: "temurin-21.0.2" matches keg "21.0.2"
        // because the pin contains it.
        return anyKeg([&](const QString &k) {
            return k == version || k.startsWith(version) || version.startsWith(k) || k.contains(version)
                   || version.contains(k);
        });
    }
    default: {
        if (tool != firstAtPiece(name) && tool != name)
            return false;
        if (version.isEmpty())
            return true;
        return anyKeg([&](const QString &k) { return k == version || k.startsWith(version) || version.startsWith(k); });
    }
    }
}

QList<BrewProjectPinRef> projectPins(const InstalledItem &item, const QList<ProjectToolPin> &pins)
{
    const QString name = item.shortName().toLower();
    const QStringList pieces = name.split(QLatin1Char('@'), Qt::SkipEmptyParts);
    const std::optional<QString> suffix = pieces.size() >= 2 ? std::optional<QString>(pieces.at(1)) : std::nullopt;
    const std::optional<InstalledRuntimeFamily> family = item.runtimeFamily();
    // For a formula or cask the primary path is the folder whose children are named after the
    // versions.
    const QSet<QString> kegNames = visibleChildNames(item.primaryPath);

    QList<BrewProjectPinRef> refs;
    QSet<QString> seen;
    for (const ProjectToolPin &pin : pins) {
        if (pin.manager != ToolManager::rustup && pin.manager != ToolManager::java)
            continue;
        if (!pinMatches(pin, name, family, kegNames, suffix))
            continue;
        const QString label = pin.displayLabel();
        // The same tool named twice by the same evidence in one project yields one reference; the
        // first pin wins.
        const QString id = pin.projectId + QLatin1Char(':') + pin.evidence + QLatin1Char(':') + label;
        if (seen.contains(id))
            continue;
        seen.insert(id);
        refs.append(BrewProjectPinRef{id, pin.projectName, pin.projectPath, label, pin.evidence});
    }
    // Stable, so the references of one project keep the order of the pins.
    std::stable_sort(refs.begin(), refs.end(), [](const BrewProjectPinRef &a, const BrewProjectPinRef &b) {
        return caseInsensitiveCompare(a.projectName, b.projectName) < 0;
    });
    return refs;
}

QList<InstalledItem> attachProjectPins(const QList<InstalledItem> &items, const QList<ProjectToolPin> &pins)
{
    if (pins.isEmpty())
        return items;
    QList<InstalledItem> result;
    result.reserve(items.size());
    for (const InstalledItem &item : items) {
        if (item.source != InstalledSource::homebrewFormula && item.source != InstalledSource::homebrewCask) {
            result.append(item);
            continue;
        }
        const QList<BrewProjectPinRef> matched = projectPins(item, pins);
        // An item that no longer matches a pin loses its old references here, as `matched` is then
        // empty. The early return for an empty pin list leaves old references in place instead.
        result.append(matched == item.brewProjectPins ? item : item.withBrewDetails(item.brewLatestVersion, matched));
    }
    return result;
}

} // namespace HomebrewInventory
