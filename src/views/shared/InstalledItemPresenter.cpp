/*
 * Turns one installed item into the texts, panel list, removal choices and cleanup totals of its
 * detail. Which panels and facts appear follows from which optional fields are set and which lists
 * hold entries. The cleanup part works on sets of suggestion ids: `selectSafe` and `selectAll`
 * build them from the item, and `selectedCleanupBytes` totals such a set for both `sizes` and the
 * Trash title. Nothing is remembered between calls; icon lookups go through the cache that the
 * caller passes in.
 */
#include "views/shared/InstalledItemPresenter.h"

#include "design/QBColor.h"
#include "design/QBIconCache.h"
#include "model/RuntimeFamily.h"
#include "platform/Format.h"
#include "platform/PathUtils.h"
#include "platform/PlatformTerms.h"
#include "views/shared/ListOrderings.h"

#include <QLocale>

namespace InstalledItemPresenter {

namespace {

bool isFormula(const InstalledItem &item) { return item.source == InstalledSource::homebrewFormula; }
// Formulas and casks together. Facts about dependents and install reasons belong to formulas alone
// and are guarded by `isFormula` instead.
bool isBrew(const InstalledItem &item)
{
    return item.source == InstalledSource::homebrewFormula || item.source == InstalledSource::homebrewCask;
}
QString yesNo(bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); }

} // namespace

SourceLook sourceLook(InstalledSource source)
{
    switch (source) {
    case InstalledSource::application:
        return {QStringLiteral("app"), QStringLiteral("Application")};
    case InstalledSource::homebrewFormula:
        return {QStringLiteral("mug"), QStringLiteral("Homebrew")};
    case InstalledSource::homebrewCask:
        return {QStringLiteral("mug"), QStringLiteral("Homebrew Cask")};
    // Leaves the switch to share the final return, so the function has a result for every value.
    // Without a default label, compilers can warn when a new source is not handled.
    case InstalledSource::localTool:
        break;
    }
    return {QStringLiteral("terminal"), QStringLiteral("Local tool")};
}

std::optional<QString> iconPath(const InstalledItem &item, QBIconCache &cache)
{
    // Casks count as applications here although `isBrew` groups them with formulas: what they
    // install is looked up like an app.
    const bool appLike =
        item.source == InstalledSource::application || item.source == InstalledSource::homebrewCask;
    if (auto path = cache.appPath(item.primaryPath, item.bundleId, appLike))
        return path;
    // An application or cask that the lookup did not find ends with no icon path. Its install path
    // must not stand in for one; the two fallbacks below are for formulas and local tools.
    if (appLike)
        return std::nullopt;
    if (auto reference = cache.installIconReference(item.primaryPath))
        return reference;
    return item.primaryPath;
}

QString footprintText(const InstalledItem &item) { return formatByteCount(ListOrderings::installedFootprint(item)); }

QString dateTimeText(const QDateTime &date)
{
    const QLocale locale;
    // Converted once, before the split, so that date and time belong to the same local moment. For
    // example, 23:30 UTC at UTC+2 is 01:30 on the next day, and both halves have to show that.
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), QLocale::ShortFormat) + QStringLiteral(", ")
         + locale.toString(local.time(), QLocale::ShortFormat);
}

QBDetailHero::Content hero(const InstalledItem &item, QBIconCache &cache)
{
    const SourceLook look = sourceLook(item.source);
    QBDetailHero::Content content;
    content.title = item.displayName;
    // A description takes the path's place as subtitle. `panels` tests the same field to add the
    // Path panel, so the path stays visible either way; change the two together.
    content.subtitle = item.brewDescription ? *item.brewDescription : item.primaryPath;
    content.systemImage = look.symbol;
    content.color = QBColor::accent();
    content.sizeText = footprintText(item);
    content.chip = look.title;
    content.chipImage = look.symbol;
    content.iconPath = iconPath(item, cache);
    return content;
}

// The order of the appends is the order on screen. Sizes and manual removal are added without a
// condition, so the list is never empty; the other panels need data to show.
QList<Panel> panels(const InstalledItem &item)
{
    QList<Panel> list;
    if (item.brewDescription)
        list << Panel::path;
    list << Panel::sizes;
    if (!item.cleanupSuggestions.isEmpty())
        list << Panel::cleanup;
    // `homebrewRoleNote` checks the family but not the source, so the formula test has to happen
    // here. Without a family the note would be empty and the panel would have no text.
    if (isFormula(item) && item.runtimeFamily())
        list << Panel::homebrewRole;
    if (!item.brewDependents.isEmpty())
        list << Panel::requiredBy;
    if (!item.brewProjectPins.isEmpty())
        list << Panel::projectPins;
    if (!item.relatedPaths.isEmpty())
        list << Panel::relatedShims;
    if (!item.uninstallers.isEmpty())
        list << Panel::remove;
    list << Panel::manualRemoval;
    if (!item.associatedFiles.isEmpty())
        list << Panel::leftovers;
    return list;
}

QString panelTitle(Panel panel)
{
    switch (panel) {
    case Panel::path: return QStringLiteral("Path");
    case Panel::sizes: return QStringLiteral("Sizes");
    case Panel::cleanup: return QStringLiteral("Reclaimable data — pick what to delete");
    case Panel::homebrewRole: return QStringLiteral("Homebrew vs version managers");
    case Panel::requiredBy: return QStringLiteral("Required by");
    case Panel::projectPins: return QStringLiteral("Project pins");
    case Panel::relatedShims: return QStringLiteral("Related shims");
    case Panel::remove: return QStringLiteral("Remove");
    case Panel::manualRemoval: return QStringLiteral("Manual removal");
    case Panel::leftovers: break;
    }
    return QStringLiteral("Associated files (review)");
}

// Only the related paths change their title with the item; every other panel falls through to the
// plain overload.
QString panelTitle(Panel panel, const InstalledItem &item)
{
    if (panel == Panel::relatedShims && item.isFlatpak())
        return QStringLiteral("Unused runtimes");
    return panelTitle(panel);
}

// Rows are appended in display order, and a row without a value is left out, not shown as zero or
// blank. The reclaimable figure goes through `selectAll`, so protected suggestions are not in it:
// with 300 safe, 500 unprotected but not safe and 200 protected bytes, it is 800.
QList<Fact> sizes(const InstalledItem &item)
{
    QList<Fact> facts{{QStringLiteral("Install"), formatByteCount(item.primarySize)}};
    // Each figure is what its panel offers: what can be picked of the data
    // under "Reclaimable data", the leftovers under theirs.
    if (const qint64 pickable = selectedCleanupBytes(item, selectAll(item)); pickable >= 1)
        facts.append({QStringLiteral("Reclaimable data"), formatByteCount(pickable)});
    qint64 leftovers = 0;
    for (const AssociatedPath &file : item.associatedFiles)
        leftovers += file.size;
    if (leftovers >= 1)
        facts.append({QStringLiteral("Associated leftovers"), formatByteCount(leftovers)});
    if (const qint64 safe = item.safeCleanupBytes(); safe >= 1)
        facts.append({QStringLiteral("Safe regenerable"), formatByteCount(safe)});
    // The activity label is asked for only when there is a last-used date, so "Activity" never
    // appears without the "Last used" row above it.
    if (item.lastUsed) {
        facts.append({QStringLiteral("Last used"), dateTimeText(*item.lastUsed)});
        if (auto label = item.lastUsedLabel())
            facts.append({QStringLiteral("Activity"), *label});
    }
    // A Flatpak application's id is its application ID; only an
    // application bundle has a bundle ID.
    if (item.bundleId)
        facts.append({item.isFlatpak() ? QStringLiteral("Application ID") : QStringLiteral("Bundle ID"), *item.bundleId});
    // Other sources are finished here. Rows appended below this line reach Homebrew items only, so
    // a fact meant for all items has to go above it.
    if (!isBrew(item))
        return facts;
    if (item.brewDescription)
        facts.append({QStringLiteral("Description"), *item.brewDescription});
    if (isFormula(item)) {
        // The row appears even without dependents, as "None", which tells the user that no formula
        // needs this one.
        QString neededBy = QStringLiteral("None");
        if (!item.brewDependents.isEmpty()) {
            // At most eight names are listed and the rest are counted. Eleven dependents give
            // eight names and " (+3)"; exactly eight give no suffix.
            neededBy = item.brewDependents.mid(0, 8).join(QStringLiteral(", "));
            if (item.brewDependents.size() > 8)
                neededBy += QStringLiteral(" (+%1)").arg(item.brewDependents.size() - 8);
        }
        facts.append({QStringLiteral("Needed by"), neededBy});
        if (auto reason = item.brewReasonText())
            facts.append({QStringLiteral("Why installed"), *reason});
        // An unset flag means the answer is not known and leaves the row out; only a flag that is
        // set to false reads "No". The same goes for the next one.
        if (item.brewInstalledAsDependency)
            facts.append({QStringLiteral("Installed as dependency"), yesNo(*item.brewInstalledAsDependency)});
        if (item.brewInstalledOnRequest)
            facts.append({QStringLiteral("Installed on request"), yesNo(*item.brewInstalledOnRequest)});
    }
    // From here on the facts apply to casks as well as formulas.
    if (item.brewLatestVersion)
        facts.append({QStringLiteral("Homebrew latest"), *item.brewLatestVersion});
    if (!item.brewProjectPins.isEmpty())
        facts.append({QStringLiteral("Project pins"), QString::number(item.brewProjectPins.size())});
    return facts;
}

// Picks one of three texts: a dependency with known dependents names them, a dependency without
// any says so in general, and everything else is described as a formula of its own. The family
// label is inserted wherever the text speaks of the runtime.
std::optional<QString> homebrewRoleNote(const InstalledItem &item)
{
    const auto family = item.runtimeFamily();
    if (!family)
        return std::nullopt;
    const QString f = InstalledRuntimeFamilies::label(*family);
    // An unknown flag counts as not being a dependency, so such an item gets the last text and no
    // claim that Homebrew pulled it in.
    if (item.brewInstalledAsDependency.value_or(false)) {
        if (!item.brewDependents.isEmpty()) {
            // Up to four names are shown, and the ellipsis appears from the fifth dependent on.
            // Unlike the "Needed by" fact, the hidden ones are not counted.
            QString names = item.brewDependents.mid(0, 4).join(QStringLiteral(", "));
            if (item.brewDependents.size() >= 5)
                names += QStringLiteral("…");
            return QStringLiteral("Homebrew installed this ") + f + QStringLiteral(" keg for other formulas (") + names
                 + QStringLiteral(") — it is not mise / rbenv / nvm managing project ") + f
                 + QStringLiteral(". Project pins for those managers are under Version managers. Keeping both is "
                                  "normal when brew needs the keg; you do not need a second copy for the same job.");
        }
        return QStringLiteral("Homebrew pulled this ") + f
             + QStringLiteral(" keg in as a dependency — it is not your project version manager. See Version managers "
                              "(mise, rbenv, nvm, …) for project ")
             + f + QStringLiteral(" pins and installs.");
    }
    return QStringLiteral("This is the Homebrew Cellar ") + f + QStringLiteral(" formula. Project ") + f
         + QStringLiteral(" versions pinned via mise / asdf / nvm / rbenv / pyenv are tracked under Version managers — "
                          "those are separate installs, not this keg.");
}

// The first matching case wins. Dependents come before the newer version because they block the
// uninstall itself, while an outdated install is only advice; both set the review flag, the two
// general notes do not.
RemoveNote removeNote(const InstalledItem &item)
{
    if (!item.brewDependents.isEmpty())
        return {QStringLiteral("Full uninstall blocked while ")
                    + countedWord(item.brewDependents.size(), QStringLiteral("dependent formula"),
                                  QStringLiteral("dependent formulae"))
                    + (item.brewDependents.size() == 1 ? QStringLiteral(" remains") : QStringLiteral(" remain"))
                    + QStringLiteral(". Cleanup and upgrade still work."),
                true};
    if (item.brewLatestVersion)
        return {QStringLiteral("Homebrew’s current version is not installed. Prefer upgrade before (or instead of) "
                               "cleanup when brew skips old kegs."),
                true};
    if (item.isFlatpak())
        return {QStringLiteral("Flatpak’s own uninstall runs in a terminal after you confirm; Sweepstead refreshes "
                               "when it finishes. Flatpak installs never go to Trash."),
                false};
    return {QStringLiteral("Use the official remover when offered. Commands run in ") + PlatformTerms::terminal
                + QStringLiteral(" after you confirm; Sweepstead refreshes when they finish. Move to Trash is only a "
                                 "last resort under More."),
            false};
}

QList<Remover> removers(const InstalledItem &item, bool uninstallersDisabled)
{
    QList<Remover> list;
    for (const Uninstaller &uninstaller : item.uninstallers) {
        // Only the two Homebrew kinds are held back by dependents. An item with dependents and one
        // remover of another kind still offers that one.
        const bool blocked = (uninstaller.kind == UninstallerKind::brewFormula
                              || uninstaller.kind == UninstallerKind::brewCask)
                          && !item.brewDependents.isEmpty();
        // A blocked remover stays in the list with `enabled` false, so the result has one entry
        // for each uninstaller, in the same order. `uninstallersDisabled` switches all of them
        // off, whatever their kind.
        list.append({uninstaller, QStringLiteral("Remove… (") + uninstaller.label + QStringLiteral(")"),
                     !uninstallersDisabled && !blocked});
    }
    return list;
}

InstallTrash installTrash(const InstalledItem &item)
{
    // Tested before the source and the uninstallers, so an AppImage gets the direct button
    // whatever those two say.
    if (item.isAppImage())
        return InstallTrash::button;
    if (item.source != InstalledSource::localTool)
        return InstallTrash::none;
    return item.uninstallers.isEmpty() ? InstallTrash::button : InstallTrash::moreMenu;
}

QString cleanupExplanation(const InstalledItem &item)
{
    if (isBrew(item))
        return QStringLiteral("Older Homebrew kegs / versions for this install. Safe items are pre-selected — same "
                              "reclaim as brew cleanup.");
    // The folder in the text is built from the bundle id, so a Flatpak item without one gets the
    // general text below.
    if (item.isFlatpak() && item.bundleId)
        return QStringLiteral("Broken down from ") + item.displayName + QStringLiteral("’s data in ")
             + tildePath(homeFolderPath() + QStringLiteral("/.var/app/") + *item.bundleId)
             + QStringLiteral(". Safe items are pre-selected; the application makes them again when it needs them.");
    return QStringLiteral("Broken down from ") + item.displayName
         + QStringLiteral("’s app data. Safe items are pre-selected; Protected items (e.g. live chat DB) "
                          "explain how to make them smaller inside the app and cannot be Trashed here.");
}

// The narrower of the two selections: a suggestion that is neither safe nor protected is in
// `selectAll` but not here, so it has to be picked on purpose.
QSet<QString> selectSafe(const InstalledItem &item)
{
    QSet<QString> ids;
    for (const CleanupSuggestion &suggestion : item.cleanupSuggestions)
        if (suggestion.safety == Safety::safeRegenerable)
            ids.insert(suggestion.id);
    return ids;
}

// Leaves out protected suggestions, so "all" means all that may be picked. An item with nothing
// but protected entries gives an empty set.
QSet<QString> selectAll(const InstalledItem &item)
{
    QSet<QString> ids;
    for (const CleanupSuggestion &suggestion : item.cleanupSuggestions)
        if (suggestion.safety != Safety::doNotTouch)
            ids.insert(suggestion.id);
    return ids;
}

// Walks the item's suggestions and not the selection, so an id that the item no longer has adds
// nothing. With a selected 100 and 50 bytes and a selected but protected 900, the total is 150.
qint64 selectedCleanupBytes(const InstalledItem &item, const QSet<QString> &selection)
{
    qint64 total = 0;
    for (const CleanupSuggestion &suggestion : item.cleanupSuggestions)
        if (selection.contains(suggestion.id) && suggestion.safety != Safety::doNotTouch)
            total += suggestion.size;
    return total;
}

QString cleanupTrashTitle(const InstalledItem &item, const QSet<QString> &selection)
{
    // Without a selection the size is left out, so the title does not offer to move zero bytes.
    if (selection.isEmpty())
        return QStringLiteral("Move selected to Trash…");
    return QStringLiteral("Move selected to Trash… (") + formatByteCount(selectedCleanupBytes(item, selection))
         + QStringLiteral(")");
}

QString associatedKindLabel(AssociatedKind kind)
{
    switch (kind) {
    // Linux words: an application keeps its data and settings in folders of
    // its own (~/.local/share, ~/.config, a Flatpak's ~/.var/app).
    case AssociatedKind::appSupport: return QStringLiteral("App data");
    case AssociatedKind::caches: return QStringLiteral("Caches");
    case AssociatedKind::preferences: return QStringLiteral("Settings");
    case AssociatedKind::containers: return QStringLiteral("Containers");
    case AssociatedKind::groupContainers: return QStringLiteral("Group Containers");
    case AssociatedKind::logs: return QStringLiteral("Logs");
    case AssociatedKind::savedState: return QStringLiteral("Saved State");
    // Shares the return below the switch, which also covers a value outside the enum.
    case AssociatedKind::other: break;
    }
    return QStringLiteral("Other");
}

// Flatpak and AppImage items have leftovers in known places and get their own text; the order of
// the tests decides if both should hold.
QString leftoversNoteFor(const InstalledItem &item)
{
    if (item.isFlatpak())
        return QStringLiteral("The application’s own settings and data in ~/.var/app. Confirm before Trash — "
                              "what it saved goes with them.");
    if (item.isAppImage())
        return QStringLiteral("Desktop entries in ") + tildePath(dataHomePath() + QStringLiteral("/applications"))
             + QStringLiteral(" that start this AppImage. Move install to Trash takes them with it.");
    return leftoversNote;
}

// Returns a copy of the first match, so the result stays valid when the list changes. A selected
// id that is not in `items`, for instance after filtering, gives none, just like no selection.
std::optional<InstalledItem> selectedItem(const std::optional<QString> &selection, const QList<InstalledItem> &items)
{
    if (!selection)
        return std::nullopt;
    for (const InstalledItem &item : items)
        if (item.id == *selection)
            return item;
    return std::nullopt;
}

} // namespace InstalledItemPresenter
