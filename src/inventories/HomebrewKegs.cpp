/*
 * Lists the version folders of a formula or cask, works out which one is active, and turns the
 * others into cleanup suggestions. The list from kegs feeds both activeVersion and
 * oldKegSuggestions, which rely on its ascending order: its last element stands in when the active
 * version is unknown. The remaining functions build the `brew` command entries for an item, find
 * application bundles in a cask folder and make a readable title from a cask token. Disk access is
 * read-only here; removal is merely described in the returned values.
 */
#include "inventories/HomebrewInventory.h"

#include "platform/Cancel.h"
#include "platform/DirectoryReader.h"
#include "platform/LinkTarget.h"
#include "platform/NaturalCompare.h"
#include "platform/PathUtils.h"
#include "rules/FileSizer.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace HomebrewInventory {

namespace {

// A cancelled walk gives 0 rather than an exception, so a keg of size 0 may be unmeasured rather
// than empty.
qint64 measured(const QString &path)
{
    try {
        return FileSizer::directorySize(path).bytes;
    } catch (const CancelledError &) {
        return 0;
    }
}

// The first non-empty piece of `name` split at "@", else the name itself.
QString baseName(const QString &name)
{
    const QStringList pieces = name.split(QLatin1Char('@'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? name : pieces.first();
}

QString dependentsClause(const QString &name, const QStringList &dependents)
{
    if (dependents.isEmpty())
        return QStringLiteral(" No other installed formula depends on %1.").arg(name);
    QString first = dependents.mid(0, 6).join(QStringLiteral(", "));
    // Six names are spelled out: with eight dependents the text ends in "(+2 more)".
    if (dependents.size() > 6)
        first += QStringLiteral(" (+%1 more)").arg(dependents.size() - 6);
    return QStringLiteral(" Formula still required by %1 — cleanup keeps the active keg.").arg(first);
}

} // namespace

QList<Keg> kegs(const QString &folder)
{
    QList<Keg> found;
    const QStringList names = DirectoryReader::entryNames(folder).value_or(QStringList());
    for (const QString &name : names) {
        if (name.startsWith(QLatin1Char('.')))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        if (!QFileInfo(path).isDir()) // a link to a folder counts
            continue;
        found.append(Keg{name, path, measured(path)});
    }
    // Callers take the last element as the highest version, so this order is part of the contract.
    std::stable_sort(found.begin(), found.end(),
                     [](const Keg &a, const Keg &b) { return naturalLess(a.version, b.version); });
    return found;
}

QString resolveLinkDestination(const QString &destination, const QString &linkPath)
{
    if (destination.startsWith(QLatin1Char('/')))
        return standardizePath(destination);
    // A relative target counts from the folder holding the link: "../Cellar/wget/1.24.5" read at
    // "/usr/local/opt/wget" is joined to "/usr/local/opt/../Cellar/wget/1.24.5" before it is
    // standardized.
    return standardizePath(deletingLastPathComponent(linkPath) + QLatin1Char('/') + destination);
}

std::optional<QString> activeVersion(const QString &prefixPath, const QString &name, const QList<Keg> &kegList)
{
    for (const QString &candidate : {name, baseName(name)}) {
        if (candidate.isEmpty())
            continue;
        const QString link = prefixPath + QStringLiteral("/opt/") + candidate;
        const std::optional<QString> destination = readLinkTarget(link);
        if (!destination)
            continue;
        const QString resolved = resolveLinkDestination(*destination, link);
        for (const Keg &keg : kegList)
            if (standardizePath(keg.path) == resolved)
                return keg.version;
        // The full path may differ although the keg is the same, for instance when the prefix is
        // reached by another route; the version folder's name is then enough.
        const QString last = lastPathComponent(resolved);
        for (const Keg &keg : kegList)
            if (keg.version == last)
                return keg.version;
    }
    if (kegList.isEmpty())
        return std::nullopt;
    return kegList.last().version;
}

void sortSuggestionsBySize(QList<CleanupSuggestion> &suggestions)
{
    std::stable_sort(suggestions.begin(), suggestions.end(),
                     [](const CleanupSuggestion &a, const CleanupSuggestion &b) { return a.size > b.size; });
}

// With kegs 1.0 (10 MB), 1.1 (12 MB) and 1.2 (15 MB) and 1.1 active, the result is 12 MB and two
// suggestions: 1.2 first as the larger but unselected, then 1.0 selected.
std::pair<qint64, QList<CleanupSuggestion>> oldKegSuggestions(const QString &name, const QList<Keg> &kegList,
                                                              const std::optional<QString> &active,
                                                              const QStringList &dependents,
                                                              const QString &idPrefix)
{
    if (kegList.isEmpty())
        return {0, {}};
    // Without a known active version the highest keg is taken as active and is not suggested.
    const QString activeText = active.value_or(kegList.last().version);
    qint64 activeBytes = 0;
    qint64 allBytes = 0;
    QList<CleanupSuggestion> suggestions;
    for (const Keg &keg : kegList) {
        allBytes += keg.size;
        if (keg.version == activeText) {
            activeBytes += keg.size;
            continue;
        }
        // `brew cleanup` keeps a version newer than the linked one, so such a
        // keg is offered but left unselected.
        const bool newerThanActive = naturalCompare(keg.version, activeText) > 0;
        // The two-argument arg() fills both places in one pass, so a "%" sequence inside the name
        // is not expanded again. The dependents clause is appended afterwards and stays out of the
        // substitution.
        suggestions.append(CleanupSuggestion::make(
            idPrefix + QLatin1Char('.') + name + QLatin1Char('.') + keg.version,
            QStringLiteral("Old version ") + keg.version,
            QStringLiteral("Superseded Homebrew keg for %1. Not the active opt link (%2). Same reclaim as `brew "
                           "cleanup %1`.")
                    .arg(name, activeText)
                + dependentsClause(name, dependents),
            Safety::safeRegenerable, keg.size, {keg.path}, !newerThanActive));
    }
    sortSuggestionsBySize(suggestions);
    // The active sum is 0 when no keg has that version or its measurement was cancelled; the total
    // of all kegs is reported then.
    return {activeBytes != 0 ? activeBytes : allBytes, suggestions};
}

// The uninstall entry is always present and comes first. Any kind other than brewCask is treated
// as a formula, whatever value was passed.
QList<Uninstaller> uninstallers(const QString &token, UninstallerKind kind, bool cleanupOffered,
                                const std::optional<QString> &latest)
{
    QList<Uninstaller> list;
    if (kind == UninstallerKind::brewCask)
        list.append(Uninstaller::make(kind, token, QStringLiteral("brew uninstall --cask ") + token));
    else
        list.append(Uninstaller::make(UninstallerKind::brewFormula, token, QStringLiteral("brew uninstall ") + token));
    if (cleanupOffered)
        list.append(Uninstaller::make(UninstallerKind::brewCleanup, token, QStringLiteral("brew cleanup ") + token));
    if (latest)
        list.append(Uninstaller::make(UninstallerKind::brewUpgrade, token,
                                      QStringLiteral("brew upgrade ") + token + QStringLiteral(" → ") + *latest));
    return list;
}

QStringList caskAppBundles(const QString &caskFolder)
{
    QStringList bundles;
    if (!QFileInfo(caskFolder).isDir())
        return bundles;
    // A hand-made walk, so that a bundle is never entered.
    QStringList pending{caskFolder};
    while (!pending.isEmpty()) {
        const QString folder = pending.takeFirst();
        QStringList subfolders;
        for (const QString &name : DirectoryReader::entryNames(folder).value_or(QStringList())) {
            const QString path = folder + QLatin1Char('/') + name;
            const QFileInfo info(path);
            // Tested before the folder check, so a link named "Some.app" is listed too.
            if (path.endsWith(QLatin1String(".app"))) {
                bundles.append(path);
                continue;
            }
            // Links to folders are not followed, which keeps the walk inside the cask folder and
            // free of loops.
            if (info.isDir() && !info.isSymLink())
                subfolders.append(path);
        }
        // Putting the subfolders in front makes the walk depth-first: a folder's whole subtree is
        // listed before its next sibling.
        pending = subfolders + pending;
    }
    return bundles;
}

QString caskTitleName(const QString &token)
{
    QStringList parts;
    for (const QString &part : token.split(QLatin1Char('-'), Qt::SkipEmptyParts))
        parts.append(part.left(1).toUpper() + part.mid(1));
    return parts.join(QLatin1Char(' '));
}

} // namespace HomebrewInventory
