/*
 * Builds the inventory items for installed Homebrew formulae and casks, and rebuilds a single one
 * when asked. scanInstalled and refreshItem take the same path: a parts struct gathers kegs,
 * sizes, suggestions and uninstallers for one package folder, then an item function copies it into
 * an InstalledItem and adds the removal hint. The scan fetches versions, descriptions and receipts
 * once and looks up each name in them, while a refresh fetches what it needs for its one item.
 * Casks also yield a table from app path to uninstaller, through which application entries can
 * offer the brew uninstall.
 */
#include "inventories/HomebrewInventory.h"

#include "inventories/InstalledInventory.h"
#include "inventories/InstalledListing.h"
#include "model/RuntimeFamily.h"
#include "platform/FileUsage.h"
#include "platform/Format.h"
#include "platform/NameCheck.h"
#include "platform/NaturalCompare.h"
#include "platform/PathUtils.h"
#include "platform/PlatformTerms.h"
#include "platform/SystemPaths.h"

#include <QFileInfo>
#include <algorithm>
#include <tuple>

namespace HomebrewInventory {

namespace {

const QString kSeparator = QStringLiteral(" · ");

// exists() follows links and is false for a dangling one, so isSymLink() is needed for a broken
// link to count as present.
bool existsOnDisk(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QStringList versionsOf(const QList<Keg> &kegList)
{
    QStringList versions;
    for (const Keg &keg : kegList)
        versions.append(keg.version);
    return versions;
}

// The dot is part of the match: the prefix brew.keg accepts an id such as brew.keg.x, but not one
// that starts with brew.kegs.
bool offersCleanup(const QList<CleanupSuggestion> &suggestions, const QString &idPrefix)
{
    return std::any_of(suggestions.cbegin(), suggestions.cend(), [&idPrefix](const CleanupSuggestion &s) {
        return s.id.startsWith(idPrefix + QLatin1Char('.'));
    });
}

// The update part appears only when a newer version is known, as in "wget · 1.0 · update 1.1".
QString displayName(const std::optional<QString> &active, const QList<Keg> &kegList, const QString &name,
                    const QString &noun, const std::optional<QString> &latest)
{
    QString text = versionSummary(active, kegList, name, noun);
    if (latest)
        text += QStringLiteral(" · update ") + *latest;
    return text;
}

// Formula and cask folders and names that may go into a path or a brew
// argument list; a name that could be read as an option is passed over.
QStringList packageNames(const QString &folder)
{
    QStringList names;
    for (const QString &name : InstalledListing::names(folder, false))
        if (isPlainName(name))
            names.append(name);
    return names;
}

// Guesses where the app would be if it were named after the title. Nothing is checked on disk
// here, so callers test the path themselves; an empty title gives an empty path, which they treat
// as no candidate.
QString applicationCandidate(const QString &title)
{
    if (title.isEmpty())
        return QString();
    return SystemPaths::location(SystemPaths::Applications) + QLatin1Char('/') + title + QStringLiteral(".app");
}

// The two optional flags have three states: true, false, and empty when the receipts hold no entry
// for the formula.
struct FormulaParts {
    QList<Keg> kegs;
    std::optional<QString> active;
    QStringList dependents;
    std::optional<bool> asDependency;
    std::optional<bool> onRequest;
    qint64 primaryBytes = 0;
    QList<CleanupSuggestion> suggestions;
    QList<Uninstaller> uninstallers;
};

FormulaParts formulaParts(const QString &prefixPath, const QString &name, const QString &folder,
                          const ReceiptSummary &receipts, const std::optional<QString> &latest)
{
    FormulaParts parts;
    parts.kegs = kegs(folder);
    parts.active = activeVersion(prefixPath, name, parts.kegs);
    // value() gives an empty list for a formula without dependents, which is the right answer. The
    // flags below need contains() first, or a missing entry would turn into false.
    parts.dependents = receipts.dependents.value(name);
    if (receipts.installedAsDependency.contains(name))
        parts.asDependency = receipts.installedAsDependency.value(name);
    if (receipts.installedOnRequest.contains(name))
        parts.onRequest = receipts.installedOnRequest.value(name);
    std::tie(parts.primaryBytes, parts.suggestions)
        = oldKegSuggestions(name, parts.kegs, parts.active, parts.dependents, QStringLiteral("brew.keg"));
    // This must follow the suggestions, because uninstallers() is told whether an old-keg cleanup
    // was found.
    parts.uninstallers = uninstallers(name, UninstallerKind::brewFormula,
                                      offersCleanup(parts.suggestions, QStringLiteral("brew.keg")), latest);
    return parts;
}

InstalledItem formulaItem(const QString &path, const QString &name, const FormulaParts &parts,
                          const std::optional<QString> &latest, const std::optional<QString> &description)
{
    InstalledItem item;
    // The folder path doubles as the id. Scan and refresh both pass it in standardized form, so a
    // package keeps its id between them.
    item.id = path;
    item.primaryPath = path;
    item.source = InstalledSource::homebrewFormula;
    item.displayName = displayName(parts.active, parts.kegs, name, QStringLiteral("old keg"), latest);
    item.primarySize = parts.primaryBytes;
    item.cleanupSuggestions = parts.suggestions;
    item.uninstallers = parts.uninstallers;
    item.manualRemovalHint = formulaHint(name, path, parts.dependents, parts.asDependency, versionsOf(parts.kegs),
                                         parts.active, latest);
    item.brewDependents = parts.dependents;
    item.brewInstalledAsDependency = parts.asDependency;
    item.brewInstalledOnRequest = parts.onRequest;
    item.brewDescription = description;
    item.brewLatestVersion = latest;
    return item;
}

struct CaskParts {
    QList<Keg> kegs;
    std::optional<QString> active;
    QStringList apps;
    qint64 primaryBytes = 0;
    QList<CleanupSuggestion> suggestions;
    QList<Uninstaller> uninstallers;
};

CaskParts caskParts(const QString &token, const QString &folder, const std::optional<QString> &latest)
{
    CaskParts parts;
    parts.kegs = kegs(folder);
    parts.apps = caskAppBundles(folder);
    // No active link is looked up for a cask; the last keg in the list counts as active, and
    // without kegs the field stays empty.
    if (!parts.kegs.isEmpty())
        parts.active = parts.kegs.last().version;
    // Casks have no dependents to pass. Their id prefix differs from that of formulae and must be
    // the same one that offersCleanup gets below.
    std::tie(parts.primaryBytes, parts.suggestions)
        = oldKegSuggestions(token, parts.kegs, parts.active, {}, QStringLiteral("brew.cask.keg"));
    parts.uninstallers = uninstallers(token, UninstallerKind::brewCask,
                                      offersCleanup(parts.suggestions, QStringLiteral("brew.cask.keg")), latest);
    return parts;
}

InstalledItem caskItem(const QString &path, const QString &token, const CaskParts &parts,
                       const std::optional<QString> &latest, const std::optional<QString> &description,
                       const std::optional<QDateTime> &used)
{
    InstalledItem item;
    item.id = path;
    item.primaryPath = path;
    item.source = InstalledSource::homebrewCask;
    item.displayName = displayName(parts.active, parts.kegs, token, QStringLiteral("old"), latest);
    item.primarySize = parts.primaryBytes;
    item.cleanupSuggestions = parts.suggestions;
    item.uninstallers = parts.uninstallers;
    item.manualRemovalHint = caskHint(token, path, parts.apps, versionsOf(parts.kegs), latest);
    item.brewDescription = description;
    item.brewLatestVersion = latest;
    // Only cask items carry a last-use date; formulaItem leaves the field unset.
    item.lastUsed = used;
    return item;
}

// Turns a missing key into nullopt, where QHash::value() would give an empty string that passes
// for a real version.
std::optional<QString> entry(const QHash<QString, QString> &map, const QString &key)
{
    const auto found = map.constFind(key);
    if (found == map.cend())
        return std::nullopt;
    return *found;
}

} // namespace

// With base "wget" and noun "old keg", active 1.3 and three kegs give "wget · 1.3 (+2 old kegs)",
// and two kegs give "wget · 1.3 (+1 old keg)". With no active version, three kegs give "wget · 3
// versions" and a single keg gives just "wget".
QString versionSummary(const std::optional<QString> &active, const QList<Keg> &kegList, const QString &base,
                       const QString &noun)
{
    const qsizetype n = kegList.size();
    if (active) {
        if (n <= 1)
            return base + kSeparator + *active;
        // Subtracting one relies on the active version being among the kegs, so that only the
        // others are counted.
        return base + kSeparator + *active
               + QStringLiteral(" (+%1 %2%3)").arg(n - 1).arg(noun, n == 2 ? QString() : QStringLiteral("s"));
    }
    if (n <= 1)
        return base;
    return base + kSeparator + QString::number(n) + QStringLiteral(" versions");
}

// Collects the hint line by line in a fixed order: kegs on disk, newer version, dependents,
// runtime note, dependency status, general advice. The last three lines are written in every case;
// the ones before them vary with the arguments.
QString formulaHint(const QString &name, const QString &folder, const QStringList &dependents,
                    const std::optional<bool> &installedAsDependency, const QStringList &versions,
                    const std::optional<QString> &active, const std::optional<QString> &latest)
{
    QStringList lines;
    if (versions.size() >= 2) {
        const QString listed = versions.join(QStringLiteral(", "));
        // The values go into a single arg() call, which substitutes them in one pass, so a percent
        // sign inside a version is not taken for a placeholder.
        if (active)
            lines << QStringLiteral("Cellar kegs for %1: %2. Active link is %3; older kegs appear under Reclaimable "
                                    "data (or run `brew cleanup %1`).")
                         .arg(name, listed, *active);
        else
            lines << QStringLiteral("Cellar kegs for %1: %2. Prefer `brew cleanup %1` to drop superseded versions.")
                         .arg(name, listed);
    }
    if (latest) {
        // With no active version, the highest one on disk stands in for it. Natural order matters
        // here: plain text order puts 1.10 before 1.9 and would name 1.9 as the version held.
        std::optional<QString> have = active;
        if (!have && !versions.isEmpty()) {
            QStringList sorted = versions;
            std::stable_sort(sorted.begin(), sorted.end(), naturalLess);
            have = sorted.last();
        }
        const QString haveText = have ? QStringLiteral(" (have %1)").arg(*have) : QString();
        lines << QStringLiteral("Homebrew reports a newer version ") + *latest + haveText
                     + QStringLiteral(". Prefer `brew upgrade %1` — cleanup may skip this formula until the current "
                                      "version is installed.")
                           .arg(name);
    }
    if (!dependents.isEmpty()) {
        // At most 12 names are listed. With 15 dependents the line names 12 and adds "(+3 more)",
        // while the count in front of them still says 15.
        QString first = dependents.mid(0, 12).join(QStringLiteral(", "));
        if (dependents.size() > 12)
            first += QStringLiteral(" (+%1 more)").arg(dependents.size() - 12);
        lines << QStringLiteral("Still required by ")
                     + countedWord(dependents.size(), QStringLiteral("other Homebrew formula"),
                                   QStringLiteral("other Homebrew formulae"))
                     + QStringLiteral(": ") + first + u'.';
        lines << QStringLiteral("Uninstall those first (or leave %1 installed). Brew will refuse `brew uninstall %1` "
                                "while dependents remain. Old-keg cleanup / upgrade stay available.")
                     .arg(name);
    } else {
        lines << QStringLiteral("No other installed Homebrew formulas declare a runtime dependency on %1 (from Cellar "
                                "INSTALL_RECEIPT — same idea as `brew uses --installed %1`).")
                     .arg(name);
        lines << QStringLiteral("This does not cover apps outside Homebrew that might link against it.");
    }
    // Only names that classify as a runtime family get this note, since the same tool may also be
    // installed through a version manager.
    if (InstalledRuntimeFamilies::classify(name))
        lines << QStringLiteral("This is a Homebrew Cellar install, not a project version manager. If projects pin %1 "
                                "via mise / asdf / nvm / rbenv / pyenv, those live under Version managers — don’t "
                                "treat this keg as that toolchain (you typically keep both only when brew needs it "
                                "for another formula).")
                     .arg(name);
    // Comparing the optional with true gives false when the flag is unknown, so unknown is handled
    // like false. If the flag is not true and there are dependents, neither line is added, as the
    // dependents were already listed above.
    if (installedAsDependency == true)
        lines << QStringLiteral("Brew marked this as installed-as-dependency (pulled in by another formula, not "
                                "requested on its own).");
    else if (dependents.isEmpty())
        lines << QStringLiteral("Brew does not mark this as a dependency-only install — typically installed on "
                                "request (`brew install %1`), or left after dependents were removed.")
                     .arg(name);
    lines << QStringLiteral("Preferred: use the Uninstallers buttons for `brew cleanup` / `brew upgrade` / `brew "
                            "uninstall` (Sweepstead opens a terminal after you confirm).");
    lines << QStringLiteral("Formula uninstall also deletes Homebrew etc leftovers brew would otherwise leave (and "
                            "those from autoremove’d dependencies).");
    lines << QStringLiteral("Manual: delete %1 only if brew is unavailable; then run `brew cleanup` if brew works "
                            "again.")
                 .arg(folder);
    return lines.join(QLatin1Char('\n'));
}

// The cask counterpart of formulaHint. It has no dependents or dependency status to report, but it
// names the app bundles that may still be there after the uninstall.
QString caskHint(const QString &token, const QString &folder, const QStringList &applications,
                 const QStringList &versions, const std::optional<QString> &latest)
{
    QStringList lines;
    lines << QStringLiteral("Preferred: use the Uninstallers buttons for `brew cleanup` / `brew upgrade` / `brew "
                            "uninstall --cask %1` (Sweepstead opens a terminal after you confirm).")
                 .arg(token);
    lines << QStringLiteral("Uninstall removes the cask receipt under %1.").arg(folder);
    if (latest)
        lines << QStringLiteral("Homebrew reports a newer cask version %1. Prefer `brew upgrade %2`.")
                     .arg(*latest, token);
    if (versions.size() >= 2)
        lines << QStringLiteral("Multiple cask versions on disk (%1). Old versions appear under Reclaimable data, or "
                                "run `brew cleanup %2`.")
                     .arg(versions.join(QStringLiteral(", ")), token);
    // The parentheses around the conditional are needed, because << and + bind more tightly than
    // ?: does.
    if (!applications.isEmpty())
        lines << (applications.size() == 1 ? QStringLiteral("Also remove the leftover app in ")
                                           : QStringLiteral("Also remove leftover apps in "))
                     + PlatformTerms::fileManager + QStringLiteral(" if still present: ")
                     + applications.join(QStringLiteral(", ")) + u'.';
    lines << QStringLiteral("Review associated Library files below afterward.");
    return lines.join(QLatin1Char('\n'));
}

// Returns the latest date among the given bundles and the candidate, or nullopt when none of them
// has one. An app that appears in both changes nothing, since only the maximum is kept.
std::optional<QDateTime> lastUsed(const QStringList &applications, const QString &candidate)
{
    std::optional<QDateTime> latest;
    const auto consider = [&latest](const std::optional<QDateTime> &date) {
        if (date && (!latest || *date > *latest))
            latest = date;
    };
    for (const QString &application : applications)
        consider(FileUsage::lastUsedDate(standardizePath(application), std::nullopt));
    // The candidate is a guess made from the title, so it has to exist before its date is asked
    // for.
    if (!candidate.isEmpty() && existsOnDisk(candidate))
        consider(FileUsage::lastUsedDate(standardizePath(candidate), std::nullopt));
    return latest;
}

// Without a brew the scan returns empty before any command is run. Package names come from the
// Cellar and Caskroom folders, not from brew's output, so a failed `brew outdated` loses the
// newer-version details but not the items.
HomebrewInstalledScan scanInstalled(const IgnoreStore &ignored)
{
    HomebrewInstalledScan scan;
    const std::optional<QString> prefixPath = prefix();
    if (!prefixPath)
        return scan;
    const QHash<QString, QString> latestVersions = outdatedVersions(std::nullopt);
    const QString cellar = *prefixPath + QStringLiteral("/Cellar");
    const QString caskroom = *prefixPath + QStringLiteral("/Caskroom");
    const bool hasCellar = QFileInfo(cellar).isDir();
    const bool hasCaskroom = QFileInfo(caskroom).isDir();
    const QStringList formulas = hasCellar ? packageNames(cellar) : QStringList();
    const QStringList casks = hasCaskroom ? packageNames(caskroom) : QStringList();
    // One set holds both kinds, so descriptions() is called once. With more than eight names its
    // answer can come only from the API cache.
    QSet<QString> allNames(formulas.cbegin(), formulas.cend());
    allNames.unite(QSet<QString>(casks.cbegin(), casks.cend()));
    const QHash<QString, QString> descriptionMap = descriptions(allNames);

    if (hasCellar) {
        // Receipts are read for the whole Cellar before the loop, because what depends on a
        // formula is recorded by the other formulae.
        const ReceiptSummary receipts = readInstallReceipts(cellar);
        for (const QString &name : formulas) {
            const QString folder = standardizePath(cellar + QLatin1Char('/') + name);
            if (ignored.isIgnored(folder))
                continue;
            const std::optional<QString> latest = entry(latestVersions, name);
            const FormulaParts parts = formulaParts(*prefixPath, name, folder, receipts, latest);
            // A folder without kegs holds no installed version, so it gives no item.
            if (parts.kegs.isEmpty())
                continue;
            scan.items.append(formulaItem(folder, name, parts, latest, entry(descriptionMap, name))
                                  .withAssociatedFiles({}));
        }
    }
    for (const QString &token : casks) {
        const QString folder = standardizePath(caskroom + QLatin1Char('/') + token);
        if (ignored.isIgnored(folder))
            continue;
        const std::optional<QString> latest = entry(latestVersions, token);
        const CaskParts parts = caskParts(token, folder, latest);
        // No cleanup and no newer version are passed in, and the first entry serves as the
        // uninstaller shown on the app. first() requires that the list is not empty.
        const Uninstaller caskUninstaller = uninstallers(token, UninstallerKind::brewCask, false, std::nullopt).first();
        // Filled before the keg check below, so an app can still be tied to its cask when no keg
        // is left. The keys are standardized because InstalledInventory::scan looks them up by
        // standardized path.
        for (const QString &app : parts.apps)
            scan.caskUninstallersByAppPath.insert(standardizePath(app), caskUninstaller);
        const QString title = caskTitleName(token);
        const QString candidate = applicationCandidate(title);
        // If the guessed app is already among the bundles, the insert overwrites the entry with
        // the same uninstaller.
        if (!candidate.isEmpty() && existsOnDisk(candidate))
            scan.caskUninstallersByAppPath.insert(standardizePath(candidate), caskUninstaller);
        if (parts.kegs.isEmpty())
            continue;
        // Without a title there is no name to search Library files by, so the list stays empty.
        const QList<AssociatedPath> leftovers
            = title.isEmpty() ? QList<AssociatedPath>()
                              : InstalledInventory::associatedLibraryFiles(title, std::nullopt, {});
        scan.items.append(caskItem(folder, token, parts, latest, entry(descriptionMap, token),
                                   lastUsed(parts.apps, candidate))
                              .withAssociatedFiles(leftovers));
    }
    InstalledInventory::sortItems(scan.items);
    return scan;
}

// Rebuilds one item from disk and brew. A nullopt means the package is gone from disk, so the
// entry can be dropped. The item comes back unchanged when it is not a Homebrew item, when no brew
// is found or when its folder name is not plain.
std::optional<InstalledItem> refreshItem(const InstalledItem &item)
{
    const bool formula = item.source == InstalledSource::homebrewFormula;
    if (!formula && item.source != InstalledSource::homebrewCask)
        return item;
    // Checked before looking for brew, so a removed package is reported as gone even when brew
    // itself is missing.
    if (!existsOnDisk(item.primaryPath))
        return std::nullopt;
    const std::optional<QString> prefixPath = prefix();
    if (!prefixPath)
        return item;
    const QString name = lastPathComponent(standardizePath(item.primaryPath));
    if (!isPlainName(name))
        return item;
    const QString path = standardizePath(item.primaryPath);
    // The newer version is asked for on every refresh, since an upgrade may just have changed it.
    // A description the item already has is kept, which saves a lookup.
    const std::optional<QString> latest = entry(outdatedVersions(QSet<QString>{name}), name);
    const std::optional<QString> description
        = item.brewDescription ? item.brewDescription : entry(descriptions(QSet<QString>{name}), name);

    InstalledItem rebuilt;
    if (formula) {
        const ReceiptSummary receipts = readInstallReceipts(*prefixPath + QStringLiteral("/Cellar"));
        const FormulaParts parts = formulaParts(*prefixPath, name, path, receipts, latest);
        rebuilt = formulaItem(path, name, parts, latest, description);
        // The item function wrote the hint with the standardized path; this one shows the path as
        // the item holds it.
        rebuilt.manualRemovalHint = formulaHint(name, item.primaryPath, parts.dependents, parts.asDependency,
                                                versionsOf(parts.kegs), parts.active, latest);
    } else {
        const CaskParts parts = caskParts(name, path, latest);
        // The same last-use date as the full scan gives, so the item's
        // "Used …" label survives a command.
        const QString candidate = applicationCandidate(caskTitleName(name));
        rebuilt = caskItem(path, name, parts, latest, description, lastUsed(parts.apps, candidate));
        rebuilt.manualRemovalHint = caskHint(name, item.primaryPath, parts.apps, versionsOf(parts.kegs), latest);
    }
    // The item functions do not set these two fields, so without this copy a refresh would lose
    // them. Associated files are carried over as well, not searched for again.
    rebuilt.relatedPaths = item.relatedPaths;
    rebuilt.brewProjectPins = item.brewProjectPins;
    return rebuilt.withAssociatedFiles(item.associatedFiles);
}

} // namespace HomebrewInventory
