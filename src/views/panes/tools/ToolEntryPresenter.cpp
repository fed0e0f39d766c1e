/*
 * Decides what the pane shows and offers for a version manager, without creating widgets.
 * EntryFacts::of gathers the removal commands, Trash folders and refusals once; the offers
 * functions, detail and the control builders then read those facts together with the entry. The
 * result is plain data: a RowPlan, a DetailPlan whose parts are listed in display order, and
 * configurations for the reclaim controls. Wording is chosen here too, so that a note matches the
 * controls that are shown beside it.
 */
#include "views/panes/tools/ToolEntryPresenter.h"

#include "design/QBColor.h"
#include "platform/Format.h"
#include "platform/PlatformTerms.h"
#include "reclaim/ToolUninstall.h"
#include "views/shared/PaneOperations.h"
#include "views/shared/ToolManagerSymbol.h"

#include <algorithm>

namespace ToolEntryPresenter {

// Collects everything about removal that the rest of the presenter needs. facts.runtimes gets
// exactly one element for each entry.runtimes element, in the same order, and EntryFacts::runtime
// depends on that.
EntryFacts EntryFacts::of(const ToolInventoryEntry &entry, const TrashRefusalTable &refusals)
{
    auto refusalOf = [&refusals](const QString &path) { return refusalAt(refusals, path); };
    EntryFacts facts;
    facts.preferredUninstall = ToolUninstall::preferredUninstall(entry);
    facts.trashablePaths = ToolUninstall::trashablePaths(entry);
    // Keeps the first refusal found in list order. One is enough, since a refused folder stops the
    // whole data move and only one note is shown.
    for (const QString &path : std::as_const(facts.trashablePaths))
        if (!facts.dataRefusal)
            facts.dataRefusal = refusalOf(path);
    for (const InstalledRuntime &runtime : entry.runtimes)
        facts.runtimes.append(RuntimeFacts{ToolUninstall::isRemovable(runtime, entry),
                                           ToolUninstall::uninstallCommand(runtime, entry), refusalOf(runtime.path)});
    return facts;
}

RuntimeFacts EntryFacts::runtime(const ToolInventoryEntry &entry, const InstalledRuntime &runtime) const
{
    // Finds the position by id in the entry and reads the facts at the same position. The second
    // bound covers facts that hold fewer runtimes than the entry, such as an EntryFacts with only
    // its paths filled in. The facts must have been made from this entry with its order unchanged,
    // or another version's facts come back.
    for (int i = 0; i < entry.runtimes.size() && i < runtimes.size(); ++i)
        if (entry.runtimes[i].id == runtime.id)
            return runtimes[i];
    // An unknown version gets empty facts instead of an error.
    return {};
}

bool isOrphan(const ToolInventoryEntry &entry) { return entry.isLeftover(); }

// Does not ask for an orphan: an installed manager that nothing uses may be uninstalled as well.
// The entry conditions are those of ToolActions::requestToolUninstall, with the requirement added
// that a command exists.
bool offersUninstall(const ToolInventoryEntry &entry, const EntryFacts &facts)
{
    return entry.isInstalled && !entry.hasRuntimeInUse() && !entry.hasNamedCondaEnvironments()
        && facts.preferredUninstall.has_value();
}

// Mirrors ToolActions::trashDataPaths, so the offer and the request agree. The data of a manager
// that is not an orphan is not offered, and neither is a list in which one folder is refused.
bool offersTrashData(const ToolInventoryEntry &entry, const EntryFacts &facts)
{
    return isOrphan(entry) && !facts.trashablePaths.isEmpty() && !facts.dataRefusal;
}

// Either way of removing the manager is enough. detail uses this to choose between explaining the
// buttons and pointing to the package manager.
bool canRemoveManager(const ToolInventoryEntry &entry, const EntryFacts &facts)
{
    return offersUninstall(entry, facts) || offersTrashData(entry, facts);
}

QString managerSymbol(ToolManager manager) { return toolManagerSymbol(manager); }

QColor managerColor(const ToolInventoryEntry &entry)
{
    return isOrphan(entry) ? QBColor::review() : QBColor::accent();
}

std::optional<QString> sizeText(qint64 bytes)
{
    // Zero and negative sizes give no text at all, so callers leave the size out instead of
    // showing an empty amount; 1 byte is the smallest size shown.
    if (bytes < 1)
        return std::nullopt;
    return formatByteCount(bytes);
}

QString websiteLabel(const QUrl &address)
{
    // The host alone is short enough for a link label. An address without one, such as a local
    // file, is shown in full so the label does not end up empty.
    const QString host = address.host();
    return host.isEmpty() ? address.toString() : host;
}

RowPlan row(const ToolInventoryEntry &entry)
{
    RowPlan plan;
    plan.title = ToolManagers::displayName(entry.manager);
    plan.status = entry.statusText();
    plan.orphan = isOrphan(entry);
    plan.sizeText = sizeText(entry.dataSize);
    plan.symbol = managerSymbol(entry.manager);
    plan.color = managerColor(entry);
    return plan;
}

QString condaNote()
{
    return QStringLiteral(
        "Named environments are installed, but no discovered project has environment.yml / environment.yaml. "
        "Orphan cleanup for the whole conda install stays off until pins are empty and no named envs remain.");
}

// The flag decides which way is put first: with an official uninstall the Trash is only the last
// resort, and without one it is the way to go.
QString removeExplanation(bool hasPreferredUninstall)
{
    if (hasPreferredUninstall)
        return QStringLiteral("No discovered project pins this manager. Use Remove for the official uninstall; "
                              "Trash under More is a last resort.");
    return QStringLiteral(
        "No discovered project pins this manager. Move its data folder to Trash after you confirm nothing else "
        "needs it.");
}

QString installedRemoveExplanation()
{
    return QStringLiteral("Nothing found uses this manager: no discovered project pins it and none of its versions is "
                          "the global default. Remove runs its official uninstall; while it is installed its folder "
                          "is not offered to the Trash.");
}

QString packageManagedExplanation()
{
    return QStringLiteral("No discovered project pins this manager. Its versions came from the system\u2019s package "
                          "manager: remove them with the command shown beside each, in a terminal. Sweepstead does "
                          "not move them to the Trash.");
}

QString packageNote(const PackageOwners &owners)
{
    // The two texts differ in their ending. Without a command the sentence closes itself; with one
    // it ends in a colon, because the detail puts the command line directly below it.
    if (owners.removalCommand().isEmpty())
        return QStringLiteral("Installed by the system\u2019s package manager \u2014 remove it with the package "
                              "manager.");
    return QStringLiteral("Installed by the system\u2019s package manager \u2014 remove it with:");
}

// The tests run from the most general answer to the most specific. Package-managed versions and
// versions without any controls are settled first, because the texts in the switch describe
// buttons that would not be there.
QString versionsNote(ToolManager manager, bool packageManaged, bool anyControls)
{
    if (packageManaged)
        return QStringLiteral("Each version is sized separately. The system\u2019s package manager installed them: "
                              "Sweepstead shows its removal command for you to run, and never moves them to the "
                              "Trash.");
    if (!anyControls)
        return QStringLiteral("Each version is sized separately. Sweepstead offers no way to remove these here; "
                              "below each is what it knows about removing it.");
    switch (manager) {
    // These share a text because it describes a manager with no uninstall command, where the Trash
    // is the main button and not an item under More.
    case ToolManager::chruby:
    case ToolManager::java:
        return QStringLiteral("Each version is sized separately. No manager uninstall command here \u2014 the Trash "
                              "button moves a version\u2019s folder to the Trash. Versions still referenced by "
                              "project pins cannot be removed or trashed.");
    case ToolManager::conda:
        return QStringLiteral(
            "Named envs: Remove (minus) runs conda env remove. Trash is under More \u2014 last resort, and can leave "
            "conda\u2019s registry stale. Base stays with Remove above (or the official Anaconda uninstall). Versions "
            "still referenced by project pins cannot be removed or trashed.");
    case ToolManager::jenv:
        return QStringLiteral("Each version is sized separately. Remove runs jenv remove (unregisters the alias; the "
                              "real JDK may live elsewhere). Trash under More only moves the jenv link. Versions "
                              "still referenced by project pins cannot be removed or trashed.");
    default:
        return QStringLiteral("Each version is sized separately. Remove runs the manager\u2019s uninstall in ")
             + PlatformTerms::terminal
             + QStringLiteral("; Trash under More only moves the folder. Versions still referenced by project pins "
                              "cannot be removed or trashed.");
    }
}

namespace {
// "2 project pins still reference this (a, b)", with `object` for "this".
QString pinsStillReference(const QList<ProjectToolPin> &pins, const QString &object)
{
    // The verb follows the count: one pin "still references", two pins "still reference". Callers
    // pass a list with at least one pin, as the sentence makes no sense for none.
    return countedWord(pins.size(), QStringLiteral("project pin"))
         + (pins.size() == 1 ? QStringLiteral(" still references ") : QStringLiteral(" still reference ")) + object
         + QStringLiteral(" (") + PaneOperations::pinnedProjectNames(pins) + QLatin1Char(')');
}
} // namespace

// Words the plain cases, where default status and resolved pins are the only reasons. Without
// isDefault the list must have a pin, because the last text is built from its count and names.
QString blockedNote(const QList<ProjectToolPin> &holdingPins, bool isDefault)
{
    if (isDefault && holdingPins.isEmpty())
        return QStringLiteral("Remove blocked \u2014 this is the global default. Make another version the default "
                              "first.");
    if (isDefault)
        return QStringLiteral("Remove blocked \u2014 this is the global default, and ")
             + pinsStillReference(holdingPins, QStringLiteral("it"))
             + QStringLiteral(". Make another version the default and change those pins first.");
    return QStringLiteral("Remove blocked \u2014 ") + pinsStillReference(holdingPins, QStringLiteral("this"))
         + QStringLiteral(". Change or remove those pins first.");
}

// Collects every reason a version is held and follows them with the steps that release it. A
// default version with one environment reads "Remove blocked", then "this is the global default"
// and the environment text joined by a semicolon, then "Make another version the default first."
// and the environment advice.
QString blockedNote(const RuntimeUse &use)
{
    const QStringList unresolved = use.unresolvedTexts();
    // With no unresolved reference and no environment the shorter overload has a better sentence,
    // so the list form below is kept for the mixed cases.
    if (unresolved.isEmpty() && use.environments.isEmpty())
        return blockedNote(use.pins, use.isDefault);
    QStringList reasons;
    if (use.isDefault)
        reasons.append(QStringLiteral("this is the global default"));
    if (!use.pins.isEmpty())
        reasons.append(pinsStillReference(use.pins, QStringLiteral("this")));
    reasons += unresolved;
    if (!use.environments.isEmpty())
        reasons.append(QStringLiteral("this is ") + use.environmentsText());
    // Unresolved references count towards the advice like resolved ones, since the user has to
    // change the same pin or default to lift them.
    const bool pins = !use.pins.isEmpty() || !use.unresolvedPins.isEmpty();
    const bool defaults = use.isDefault || use.unresolvedDefault;
    QString note = QStringLiteral("Remove blocked \u2014 ") + reasons.join(QStringLiteral("; ")) + QLatin1Char('.');
    if (pins && defaults)
        note += QStringLiteral(" Make another version the default and change those pins first.");
    else if (pins)
        note += QStringLiteral(" Change or remove those pins first.");
    else if (defaults)
        note += QStringLiteral(" Make another version the default first.");
    // Comes after the advice on pins and defaults and does not replace it, because an environment
    // can hold a version that is also pinned.
    if (!use.environments.isEmpty())
        note += QLatin1Char(' ') + use.environmentsAdvice();
    return note;
}

QString blockedHelp(bool isDefault)
{
    if (isDefault)
        return QStringLiteral("Blocked \u2014 this version is the global default");
    return QStringLiteral("Blocked \u2014 a project pin still references this version");
}

// A tooltip has room for one reason, so the first match wins: default or resolved pins, then
// unresolved pins, then environments. What remains is the unresolved default, which means the
// function is meant only for a version that is in use.
QString blockedHelp(const RuntimeUse &use)
{
    if (use.isDefault || !use.pins.isEmpty())
        return blockedHelp(use.isDefault);
    if (!use.unresolvedPins.isEmpty())
        return QStringLiteral("Blocked \u2014 a project pin that could not be resolved may mean this version");
    if (!use.environments.isEmpty())
        return QStringLiteral("Blocked \u2014 an environment made from this version still uses it");
    return QStringLiteral("Blocked \u2014 the global default could not be resolved and may be this version");
}

QString packageInUseNote()
{
    return QStringLiteral("Installed by the system\u2019s package manager, in a package a version in use needs "
                          "\u2014 no removal command is offered.");
}

// Fills the whole plan in one pass from top to bottom. Each part is appended at the moment its
// content is ready, so the order of these blocks is the order on screen, and a part without
// content is not listed.
DetailPlan detail(const ToolInventoryEntry &entry, const EntryFacts &facts)
{
    DetailPlan plan;
    const bool orphan = isOrphan(entry);
    const QString name = ToolManagers::displayName(entry.manager);
    const QUrl homepage = ToolManagers::homepage(entry.manager);

    QBDetailHero::Content &hero = plan.header;
    hero.title = name;
    hero.subtitle = ToolManagers::summary(entry.manager);
    hero.systemImage = managerSymbol(entry.manager);
    hero.color = managerColor(entry);
    hero.sizeText = sizeText(entry.dataSize);
    // An orphan shows the fixed orphan chip and symbol in place of its status text, which still
    // appears in the status panel.
    hero.chip = orphan ? QString::fromLatin1(orphanChip) : entry.statusText();
    if (orphan)
        hero.chipImage = QString::fromLatin1(orphanSymbol);
    hero.chipColor = hero.color;
    if (homepage.isValid() && !homepage.isEmpty()) {
        hero.websiteURL = homepage;
        hero.websiteLabel = websiteLabel(homepage);
    }
    plan.parts << Part::header << Part::status;

    plan.status << Fact{QStringLiteral("Status"), entry.statusText()};
    if (const auto size = sizeText(entry.dataSize))
        plan.status << Fact{QStringLiteral("Data size"), *size};

    // An empty path is no path: nothing to show or reveal.
    const bool hasBinary = entry.binaryPath && !entry.binaryPath->isEmpty();
    const bool hasData = entry.dataPath && !entry.dataPath->isEmpty();
    if (hasBinary) {
        plan.parts << Part::binary;
        plan.binaryPath = *entry.binaryPath;
    }
    if (hasData) {
        plan.parts << Part::dataPath;
        plan.dataPath = *entry.dataPath;
    }
    // Explains a state that would look odd otherwise: nothing pins the manager, yet its named
    // environments keep removal from being offered.
    if (entry.isInstalled && entry.pins.isEmpty() && entry.hasNamedCondaEnvironments()) {
        plan.parts << Part::note;
        plan.note = condaNote();
    }
    // True only if each version came from system packages. The check for an empty list is needed
    // because std::all_of returns true for one, and a manager without versions would count as
    // package-managed.
    const bool packageManaged = !entry.runtimes.isEmpty()
                             && std::all_of(entry.runtimes.begin(), entry.runtimes.end(),
                                            [](const InstalledRuntime &r) { return r.systemPackages.has_value(); });
    if (orphan) {
        plan.parts << Part::remove;
        // The package manager text applies only if the manager itself cannot be removed either. If
        // an uninstall or a data move is on offer, the text has to describe those buttons.
        plan.removeExplanation = packageManaged && !canRemoveManager(entry, facts)
                                   ? packageManagedExplanation()
                                   : removeExplanation(facts.preferredUninstall.has_value());
        // A refusal hides the Trash button in removeControls, so its note is added here to say
        // why.
        if (facts.dataRefusal)
            plan.removeExplanation += QStringLiteral("\n\n") + facts.dataRefusal->note();
    } else if (offersUninstall(entry, facts)) {
        plan.parts << Part::remove;
        plan.removeExplanation = installedRemoveExplanation();
    }
    plan.projects = entry.pinningProjects();
    if (!plan.projects.isEmpty()) {
        plan.parts << Part::projects;
        plan.projectsTitle = QStringLiteral("Projects (") + QString::number(plan.projects.size()) + QLatin1Char(')');
    }
    if (!entry.pins.isEmpty()) {
        plan.parts << Part::pins;
        // An unresolved pin is listed like the others but marked in its evidence line, since it
        // can hold versions back too.
        for (const ProjectToolPin &pin : entry.pins)
            plan.pins << PinLine{pin.id, pin.projectName + QStringLiteral(": ") + pin.displayLabel(),
                                 pin.unresolved ? pin.evidence + QStringLiteral(" \u2014 could not be resolved")
                                                : pin.evidence};
    }
    if (!entry.runtimes.isEmpty()) {
        plan.parts << Part::versions;
        plan.versionsTitle =
            QStringLiteral("Installed versions (") + QString::number(entry.runtimes.size()) + QLatin1Char(')');
        // The packages of the versions in use: no other version's removal
        // command may take one of them away.
        QStringList packagesInUse;
        // Needs a pass of its own before the plans are made, because a version in use may come
        // later in the list than an unused one that shares its package.
        for (const InstalledRuntime &runtime : entry.runtimes)
            if (runtime.systemPackages && entry.isRuntimeInUse(runtime))
                packagesInUse += runtime.systemPackages->packages;
        for (const InstalledRuntime &runtime : entry.runtimes) {
            RuntimePlan line;
            line.runtime = runtime;
            line.title = runtime.toolName + QLatin1Char(' ') + runtime.version;
            line.sizeText = formatByteCount(runtime.size);
            line.symbol = managerSymbol(entry.manager);
            const RuntimeUse use = entry.useOf(runtime);
            // The same RuntimeUse gives the flag, the note and the tooltip, so the three cannot
            // disagree about why a version is held.
            line.blocked = use.isInUse();
            if (line.blocked) {
                line.blockedNote = blockedNote(use);
                line.blockedHelp = blockedHelp(use);
            }
            const RuntimeFacts runtimeFacts = facts.runtime(entry, runtime);
            // Refused by the Trash guard and without a command of its own:
            // no control, but why and what to do instead.
            const bool refused = runtimeFacts.trashRefusal && !runtimeFacts.command;
            // Controls need a removable version that did not come from system packages. A Trash
            // refusal alone does not hide them: if there is a command, it can still be offered,
            // and runtimeControls leaves the Trash out.
            line.showsControls = runtimeFacts.removable && !runtime.systemPackages && !refused;
            // One shared package is enough. If a version in use has packages p and q, an unused
            // one with q and r gets the in-use note and no command, because removing q would break
            // the first.
            const bool packageInUse = runtime.systemPackages
                                   && std::any_of(runtime.systemPackages->packages.cbegin(),
                                                  runtime.systemPackages->packages.cend(),
                                                  [&](const QString &name) { return packagesInUse.contains(name); });
            // The branches go from the strongest restriction to the weakest, and only the first
            // match applies. A version in use is named with its package manager but an empty
            // package list, and its packageCommand stays empty.
            if (runtime.systemPackages && line.blocked) {
                // In use: the package manager's command is not offered either.
                line.packageNote = packageNote(PackageOwners{runtime.systemPackages->manager, {}});
            } else if (packageInUse) {
                line.packageNote = packageInUseNote();
            } else if (runtime.systemPackages) {
                line.packageNote = packageNote(*runtime.systemPackages);
                // Reached only if neither this version nor any of its packages is in use, which is
                // the one case where a package removal command is shown.
                line.packageCommand = runtime.systemPackages->removalCommand();
            } else if (runtimeFacts.trashRefusal) {
                // Also reached when the version has a working command. The note then explains why
                // the Trash is missing from its controls.
                line.packageNote = runtimeFacts.trashRefusal->reason;
                if (!runtimeFacts.trashRefusal->instead.isEmpty())
                    line.packageNote += QLatin1Char(' ') + runtimeFacts.trashRefusal->instead;
                line.packageCommand = runtimeFacts.trashRefusal->command;
            }
            plan.runtimes << line;
        }
        // Has to wait until the rows are complete, because the note above the list speaks of
        // buttons only if at least one row has them.
        const bool anyControls = std::any_of(plan.runtimes.cbegin(), plan.runtimes.cend(),
                                             [](const RuntimePlan &line) { return line.showsControls; });
        plan.versionsNote = versionsNote(entry.manager, packageManaged, anyControls);
    }
    // Added last so that the button sits at the foot of the page, apart from the data path panel
    // that shows the same path.
    if (hasData)
        plan.parts << Part::revealData;
    return plan;
}

// Configures the buttons of the Remove panel. It gets no entry and so cannot tell an orphan from
// an installed manager; the caller decides through the callbacks it sets, as an empty one takes
// its action away.
ReclaimControlsConfig removeControls(const EntryFacts &facts, const Callbacks &callbacks)
{
    ReclaimControlsConfig config;
    const std::optional<QString> command =
        facts.preferredUninstall ? std::optional<QString>(facts.preferredUninstall->commandText()) : std::nullopt;
    // The title needs both a command to name and a callback to run it; with only one of them it
    // stays unset.
    if (command && callbacks.onUninstall)
        config.preferredTitle = QStringLiteral("Remove\u2026 (") + *command + QLatin1Char(')');
    config.onPreferred = callbacks.onUninstall;
    if (command)
        config.preferredHelp
            = QStringLiteral("Official uninstall \u2014 runs ") + *command + QStringLiteral(" in ") + PlatformTerms::terminal;
    // Hidden, not disabled, when a folder is refused: the explanation in the panel already gives
    // the reason.
    config.showTrash = bool(callbacks.onTrashData) && !facts.dataRefusal;
    config.trashTitleWhenPreferred = config.trashTitleAlone = QStringLiteral("Move data to Trash\u2026");
    config.trashHelpWhenPreferred = QStringLiteral("Last resort \u2014 moves data folders without the official uninstall");
    config.onTrash = callbacks.onTrashData;
    config.iconOnly = false;
    return config;
}

// Configures the buttons of one version row. Unlike a refusal, which hides the Trash, a block
// keeps both actions visible but disabled, with the reason as their help text.
ReclaimControlsConfig runtimeControls(const InstalledRuntime &runtime, const RuntimeFacts &facts, bool blocked,
                                      const Callbacks &callbacks, const QString &blockedReason)
{
    // A caller without a detailed reason gets the general text, chosen only by whether the version
    // is the default.
    const QString blockedText = blockedReason.isEmpty() ? blockedHelp(runtime.isDefault) : blockedReason;
    ReclaimControlsConfig config;
    const std::optional<QString> command =
        facts.command ? std::optional<QString>(facts.command->commandText()) : std::nullopt;
    if (command) {
        config.preferredTitle = QStringLiteral("Remove\u2026 (") + *command + QLatin1Char(')');
        // The handler keeps its own copies of the callback and the version, as the configuration
        // outlives this call and the references passed to it.
        if (callbacks.onRemoveRuntime)
            config.onPreferred = [remove = callbacks.onRemoveRuntime, runtime] { remove(runtime); };
    }
    config.preferredDisabled = blocked;
    if (blocked)
        config.preferredHelp = blockedText;
    else if (command)
        config.preferredHelp = QStringLiteral("Remove \u2014 runs ") + *command + QStringLiteral(" in ") + PlatformTerms::terminal;
    config.showTrash = bool(callbacks.onTrashRuntime) && !facts.trashRefusal;
    config.trashDisabled = blocked;
    config.trashTitleWhenPreferred = config.trashTitleAlone = QStringLiteral("Move folder to Trash\u2026");
    // The blocked reason comes first, since it matters more than how the move would work. For a
    // free version the text warns of the skipped command if there is one, and otherwise just names
    // the action.
    if (blocked)
        config.trashHelpWhenPreferred = blockedText;
    else if (command)
        config.trashHelpWhenPreferred = QStringLiteral("Last resort \u2014 moves the folder without running ") + *command;
    else
        config.trashHelpWhenPreferred = QStringLiteral("Move folder to Trash");
    if (callbacks.onTrashRuntime)
        config.onTrash = [trash = callbacks.onTrashRuntime, runtime] { trash(runtime); };
    // A version row has little width, so the commands are left to the help texts; the Remove panel
    // sets this to false.
    config.iconOnly = true;
    return config;
}

} // namespace ToolEntryPresenter
