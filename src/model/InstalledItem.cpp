/*
 * Builds updated copies of installed items, derives the texts, sizes and path lists shown for
 * them, and words the commands of their uninstallers. The with… and adding… methods leave the
 * original untouched: each copies the item, changes one part and returns it through normalized(),
 * which restores the rules the derived values lean on. Cleanup suggestions standardise their own
 * paths when made or replaced. An uninstaller's arguments() is the single source for its command,
 * and commandText() only puts the program in front.
 */
#include "model/InstalledItem.h"

#include "model/AgeLabel.h"
#include "model/Hashing.h"
#include "model/NameText.h"
#include "platform/Clock.h"
#include "platform/FileUsage.h"
#include "platform/Format.h"
#include "platform/PathUtils.h"

#include <QSet>
#include <algorithm>

namespace {
// Order and count are kept, so two spellings of one path come out as two equal entries. Callers
// that need each path once filter for themselves.
QStringList standardizedPaths(const QStringList &paths)
{
    QStringList out;
    out.reserve(paths.size());
    for (const QString &path : paths)
        out.append(standardizePath(path));
    return out;
}

// Every copy ends here: paths standardised, suggestions largest first, an
// application's last use looked up once when it is not known yet.
InstalledItem normalized(InstalledItem item)
{
    item.primaryPath = standardizePath(item.primaryPath);
    // The id is taken after the path is standardised, so two spellings of one location give the
    // same id.
    item.id = item.primaryPath;
    item.relatedPaths = standardizedPaths(item.relatedPaths);
    CleanupSuggestion::sortBySizeDescending(item.cleanupSuggestions);
    // A date already present is kept, so later copies of the item skip the lookup. The ending is
    // matched in lower case only.
    if (!item.lastUsed && item.primaryPath.endsWith(QLatin1String(".app")))
        item.lastUsed = FileUsage::lastUsedDate(item.primaryPath, std::nullopt);
    return item;
}

// The first three names joined with ", ", then " +N" for the others.
QString dependentsList(const QStringList &dependents)
{
    // mid() returns what there is when fewer than three names exist. Five names a to e give "a, b,
    // c +2"; exactly three get no suffix.
    QString text = dependents.mid(0, 3).join(QStringLiteral(", "));
    if (dependents.size() > 3)
        text += QStringLiteral(" +%1").arg(dependents.size() - 3);
    return text;
}
} // namespace

// MARK: CleanupSuggestion

CleanupSuggestion CleanupSuggestion::make(const QString &id, const QString &title, const QString &detail,
                                          Safety safety, qint64 size, const QStringList &paths,
                                          std::optional<bool> defaultSelected)
{
    // An explicit false wins even for a bucket that is safe to regenerate; the safety decides only
    // when the caller passes nothing.
    return CleanupSuggestion{id,
                             title,
                             detail,
                             safety,
                             size,
                             standardizedPaths(paths),
                             defaultSelected.value_or(safety == Safety::safeRegenerable)};
}

CleanupSuggestion CleanupSuggestion::replacing(const QStringList &newPaths, qint64 newSize) const
{
    // Id, safety and the selected default carry over. A changed size can put the bucket out of
    // order in its item, so the list has to go through withCleanupSuggestions again.
    CleanupSuggestion copy = *this;
    copy.paths = standardizedPaths(newPaths);
    copy.size = newSize;
    return copy;
}

void CleanupSuggestion::sortBySizeDescending(QList<CleanupSuggestion> &suggestions)
{
    // The comparison must stay strict, as std::stable_sort requires; equal sizes then compare as
    // neither first. Sizes 5, 9, 9 become 9, 9, 5 with the two nines in their old order.
    std::stable_sort(suggestions.begin(), suggestions.end(),
                     [](const CleanupSuggestion &a, const CleanupSuggestion &b) { return a.size > b.size; });
}

// MARK: Uninstaller

Uninstaller Uninstaller::make(UninstallerKind kind, const QString &pathOrToken, const QString &label)
{
    // The label is not part of the id, so addingUninstallers treats two entries with the same kind
    // and token as one, whatever their labels.
    return Uninstaller{rawValue(kind) + QLatin1Char(':') + pathOrToken, kind, pathOrToken, label};
}

std::optional<QStringList> Uninstaller::arguments() const
{
    // Each argument is its own list element, so a token containing a space remains one argument.
    // There is no default case, which lets the compiler warn when a new kind is not handled.
    switch (kind) {
    case UninstallerKind::brewFormula: return QStringList{QStringLiteral("uninstall"), pathOrToken};
    case UninstallerKind::brewCask:
        return QStringList{QStringLiteral("uninstall"), QStringLiteral("--cask"), pathOrToken};
    case UninstallerKind::brewCleanup: return QStringList{QStringLiteral("cleanup"), pathOrToken};
    case UninstallerKind::brewUpgrade: return QStringList{QStringLiteral("upgrade"), pathOrToken};
    case UninstallerKind::flatpakUser:
        return QStringList{QStringLiteral("uninstall"), QStringLiteral("--user"), pathOrToken};
    case UninstallerKind::flatpakSystem:
        return QStringList{QStringLiteral("uninstall"), QStringLiteral("--system"), pathOrToken};
    case UninstallerKind::flatpakUnused:
        // Here the token becomes an option and not a name, so only the two known words are let
        // through: "user" gives uninstall --user --unused.
        if (pathOrToken != QLatin1String("user") && pathOrToken != QLatin1String("system"))
            return std::nullopt;
        return QStringList{QStringLiteral("uninstall"), QStringLiteral("--") + pathOrToken, QStringLiteral("--unused")};
    case UninstallerKind::bundle:
    case UninstallerKind::script: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> Uninstaller::commandText() const
{
    // The command as the user reads it; the token is shown unchanged.
    const std::optional<QStringList> args = arguments();
    if (!args)
        return std::nullopt;
    // Every kind that has arguments and is not a Flatpak one is a Homebrew one, so a kind for a
    // third program needs its own branch here. Nothing is quoted: the joined text is for reading,
    // and arguments() keeps the elements apart.
    return (isFlatpak() ? QStringLiteral("flatpak ") : QStringLiteral("brew ")) + args->join(QLatin1Char(' '));
}

bool Uninstaller::isFlatpak() const
{
    return kind == UninstallerKind::flatpakUser || kind == UninstallerKind::flatpakSystem
        || kind == UninstallerKind::flatpakUnused;
}

// MARK: InstalledItem copies

InstalledItem InstalledItem::withAssociatedFiles(const QList<AssociatedPath> &files) const
{
    InstalledItem copy = *this;
    copy.associatedFiles = files;
    return normalized(copy);
}

InstalledItem InstalledItem::withCleanupSuggestions(const QList<CleanupSuggestion> &suggestions) const
{
    InstalledItem copy = *this;
    copy.cleanupSuggestions = suggestions;
    return normalized(copy);
}

InstalledItem InstalledItem::addingUninstallers(const QList<Uninstaller> &added) const
{
    InstalledItem copy = *this;
    QSet<QString> ids;
    // The set starts with the ids the item already has and grows with each append, so a repeat
    // within `added` is dropped too. The first entry with an id wins.
    for (const Uninstaller &existing : uninstallers)
        ids.insert(existing.id);
    for (const Uninstaller &uninstaller : added) {
        if (ids.contains(uninstaller.id))
            continue;
        ids.insert(uninstaller.id);
        copy.uninstallers.append(uninstaller);
    }
    return normalized(copy);
}

InstalledItem InstalledItem::withBrewDetails(const std::optional<QString> &latestVersion,
                                             const QList<BrewProjectPinRef> &pins) const
{
    InstalledItem copy = *this;
    // Both values are replaced, not merged: passing no version clears the one known before.
    copy.brewLatestVersion = latestVersion;
    copy.brewProjectPins = pins;
    return normalized(copy);
}

// MARK: InstalledItem derived values

std::optional<QString> InstalledItem::lastUsedLabel() const
{
    if (!lastUsed)
        return std::nullopt;
    const qint64 n = ageInDays(lastUsed, Clock::current().now());
    // The tests run from the smallest age up, each relying on those before it. A date in the
    // future counts as today; 13 gives "Used 13d ago", and the long wording starts at 14.
    if (n < 1)
        return QStringLiteral("Used today");
    if (n == 1)
        return QStringLiteral("Used yesterday");
    if (n <= 13)
        return QStringLiteral("Used %1d ago").arg(n);
    if (n < LongAgeTexts::kFirstMonthDay)
        return QStringLiteral("Used %1 days ago").arg(n);
    static const LongAgeTexts texts{QStringLiteral("Used ~1 month ago"), QStringLiteral("Used ~%1 months ago"),
                                    QStringLiteral("Used ~1 year ago"), QStringLiteral("Used ~%1 years ago")};
    return texts.forDays(n);
}

QString InstalledItem::shortName() const
{
    // Homebrew items are named by the last part of their path: one at "/x/foo" is "foo".
    if (source == InstalledSource::homebrewFormula || source == InstalledSource::homebrewCask)
        return lastPathComponent(primaryPath);
    // The separator is the middle dot. "Foo · Bar" splits into "Foo " and " Bar", hence the
    // trimming.
    return firstNonEmptyPiece(displayName, QChar(0x00B7)).trimmed();
}

qint64 InstalledItem::reclaimableBytes() const
{
    // The item's own primarySize is left out: this counts what can go while the install stays.
    // Without leftovers or suggestions the sum is 0.
    qint64 total = 0;
    for (const AssociatedPath &file : associatedFiles)
        total += file.size;
    for (const CleanupSuggestion &suggestion : cleanupSuggestions)
        total += suggestion.size;
    return total;
}

// Leftovers are not counted here, nor are suggestions with any other safety, even when they are
// selected by default.
qint64 InstalledItem::safeCleanupBytes() const
{
    qint64 total = 0;
    for (const CleanupSuggestion &suggestion : cleanupSuggestions)
        if (suggestion.safety == Safety::safeRegenerable)
            total += suggestion.size;
    return total;
}

QStringList InstalledItem::localToolPaths() const
{
    if (source != InstalledSource::localTool)
        return {};
    QStringList out{primaryPath};
    // The primary path stays first. Plain string comparison finds repeats because normalized() has
    // standardised both sides.
    for (const QString &path : relatedPaths)
        if (!out.contains(path))
            out.append(path);
    return out;
}

bool InstalledItem::isFlatpak() const
{
    return std::any_of(uninstallers.cbegin(), uninstallers.cend(),
                       [](const Uninstaller &uninstaller) { return uninstaller.isFlatpak(); });
}

bool InstalledItem::isAppImage() const
{
    // The extension is compared without regard to case, so "foo.appimage" counts. The source must
    // match as well, so a local tool with that extension does not.
    return source == InstalledSource::application
        && pathExtension(primaryPath).compare(QLatin1String("AppImage"), Qt::CaseInsensitive) == 0;
}

QStringList InstalledItem::installTrashPaths() const
{
    // Local tools are settled first. Past the next check only AppImages remain, and their
    // associated files join the primary path without repeats.
    if (source == InstalledSource::localTool)
        return localToolPaths();
    if (!isAppImage())
        return {};
    QStringList out{primaryPath};
    for (const AssociatedPath &file : associatedFiles)
        if (!out.contains(file.path))
            out.append(file.path);
    return out;
}

std::optional<QString> InstalledItem::brewReasonText() const
{
    if (source != InstalledSource::homebrewFormula)
        return std::nullopt;
    // An unknown flag counts as false. The dependency flag is tested first and wins if both are
    // set; an item on request does not mention its dependents. "Needed by" remains for a formula
    // with dependents and neither flag.
    if (brewInstalledAsDependency.value_or(false)) {
        if (brewDependents.isEmpty())
            return QStringLiteral("Installed as a dependency");
        return QStringLiteral("Dependency of ") + dependentsList(brewDependents);
    }
    if (brewInstalledOnRequest.value_or(false))
        return QStringLiteral("Installed on request");
    if (brewDependents.isEmpty())
        return std::nullopt;
    return QStringLiteral("Needed by ") + dependentsList(brewDependents);
}

// MARK: Hashing

size_t qHash(const AssociatedPath &v, size_t seed) { return hashFields(seed, v.id, v.path, v.size, v.kind); }

size_t qHash(const CleanupSuggestion &v, size_t seed)
{
    return hashFields(seed, v.id, v.title, v.detail, v.safety, v.size, v.paths, v.defaultSelected);
}

size_t qHash(const Uninstaller &v, size_t seed) { return hashFields(seed, v.id, v.kind, v.pathOrToken, v.label); }

size_t qHash(const BrewProjectPinRef &v, size_t seed)
{
    return hashFields(seed, v.id, v.projectName, v.projectPath, v.label, v.evidence);
}

size_t qHash(const InstalledItem &v, size_t seed)
{
    // Takes in every field operator== compares. lastUsed is among them, so an item hashes
    // differently once its date has been filled in.
    return RecordHasher(seed)
        .addAll(v.id, v.displayName, v.source, v.primaryPath, v.primarySize, v.bundleId, v.associatedFiles)
        .addAll(v.cleanupSuggestions, v.uninstallers, v.relatedPaths, v.manualRemovalHint, v.brewDependents)
        .addAll(v.brewInstalledAsDependency, v.brewInstalledOnRequest, v.brewDescription, v.brewLatestVersion)
        .addAll(v.brewProjectPins, v.lastUsed)
        .value();
}
