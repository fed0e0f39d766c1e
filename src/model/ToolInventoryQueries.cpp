/*
 * Answers questions about version managers and their runtimes: how a manager is described, which
 * projects pin an entry, which pins hold a runtime, and why a folder may not go to the Trash. The
 * Trash check compares the selected paths with the runtimes of the given entries, asks the entry
 * how a runtime is used, and turns a use that blocks removal into a reason the user can read.
 * Uninstall commands are also built, named and hashed here.
 */
#include "model/Hashing.h"
#include "model/ToolInventory.h"
#include "model/ToolRemoval.h"
#include "model/ToolVersionText.h"
#include "platform/PathUtils.h"
#include "platform/TextOrder.h"

#include <QSet>
#include <algorithm>

namespace ToolManagers {

QString summary(ToolManager manager)
{
    switch (manager) {
    case ToolManager::mise: return QStringLiteral("Polyglot version manager (Ruby, Node, Python, …).");
    case ToolManager::asdf: return QStringLiteral("Plugin-based version manager; shares .tool-versions with mise.");
    case ToolManager::nvm: return QStringLiteral("Node Version Manager (.nvmrc).");
    case ToolManager::fnm: return QStringLiteral("Fast Node Manager (.node-version / .nvmrc).");
    case ToolManager::rbenv: return QStringLiteral("Ruby version manager (.ruby-version).");
    case ToolManager::chruby: return QStringLiteral("Lightweight Ruby switcher (~/.rubies).");
    case ToolManager::rvm: return QStringLiteral("Ruby Version Manager (~/.rvm).");
    case ToolManager::pyenv: return QStringLiteral("Python version manager (.python-version).");
    case ToolManager::conda: return QStringLiteral("Conda / Miniconda / Micromamba environments.");
    case ToolManager::rustup: return QStringLiteral("Rust toolchain installer (rust-toolchain.toml).");
    case ToolManager::sdkman: return QStringLiteral("JVM SDK manager (.sdkmanrc).");
    case ToolManager::jenv: return QStringLiteral("Java version manager (.java-version).");
    case ToolManager::java: return QStringLiteral("JDKs under /usr/lib/jvm (system packages) or installed with Homebrew.");
    }
    // Reached only by a value outside the cases above. The switch has no default label, so
    // compilers that warn about unhandled enumerators can point at a newly added manager.
    return QString();
}

QUrl homepage(ToolManager manager)
{
    switch (manager) {
    case ToolManager::mise: return QUrl(QStringLiteral("https://mise.jdx.dev"));
    case ToolManager::asdf: return QUrl(QStringLiteral("https://asdf-vm.com"));
    case ToolManager::nvm: return QUrl(QStringLiteral("https://github.com/nvm-sh/nvm"));
    case ToolManager::fnm: return QUrl(QStringLiteral("https://github.com/Schniz/fnm"));
    case ToolManager::rbenv: return QUrl(QStringLiteral("https://github.com/rbenv/rbenv"));
    case ToolManager::chruby: return QUrl(QStringLiteral("https://github.com/postmodern/chruby"));
    case ToolManager::rvm: return QUrl(QStringLiteral("https://rvm.io"));
    case ToolManager::pyenv: return QUrl(QStringLiteral("https://github.com/pyenv/pyenv"));
    case ToolManager::conda: return QUrl(QStringLiteral("https://docs.conda.io"));
    case ToolManager::rustup: return QUrl(QStringLiteral("https://rustup.rs"));
    case ToolManager::sdkman: return QUrl(QStringLiteral("https://sdkman.io"));
    case ToolManager::jenv: return QUrl(QStringLiteral("https://www.jenv.be"));
    case ToolManager::java: return QUrl(QStringLiteral("https://adoptium.net"));
    }
    return QUrl(QStringLiteral("https://adoptium.net"));
}

} // namespace ToolManagers

QString ProjectToolPin::displayLabel() const
{
    // A pin without a version, or with an empty one, shows the bare tool name, so no trailing
    // space appears: "node" rather than "node ".
    if (!version || version->isEmpty())
        return toolName;
    return toolName + QLatin1Char(' ') + *version;
}

QString ProjectToolPin::unresolvedText() const
{
    return projectName + QStringLiteral(" pins ") + displayLabel() + QStringLiteral(", which could not be resolved");
}

QList<PinningProject> ToolInventoryEntry::pinningProjects() const
{
    QList<PinningProject> projects;
    QSet<QString> seen;
    for (const ProjectToolPin &pin : pins) {
        // Projects are told apart by id, not by name, so two projects with the same name both
        // stay. The first pin of a project supplies its name and path.
        if (seen.contains(pin.projectId))
            continue;
        seen.insert(pin.projectId);
        projects.append({pin.projectId, pin.projectName, pin.projectPath});
    }
    std::stable_sort(projects.begin(), projects.end(), [](const PinningProject &a, const PinningProject &b) {
        return caseInsensitiveCompare(a.projectName, b.projectName) < 0;
    });
    return projects;
}

namespace {
using ToolVersionText::withoutLeadingV;

// Either version may be the shorter one: pin "20" holds runtime "v20.11.0", and pin "20.11.0"
// holds a runtime listed as "20".
bool versionHolds(const QString &pinVersion, const QString &runtimeVersion)
{
    const QStringView pin = withoutLeadingV(pinVersion), runtime = withoutLeadingV(runtimeVersion);
    return runtime.startsWith(pin) || pin.startsWith(runtime);
}

// The order of the tests matters: the manager must match first, then a resolved set of runtime ids
// settles the question, and only without one are names and versions compared.
bool pinHolds(const ProjectToolPin &pin, const InstalledRuntime &runtime)
{
    if (pin.manager != runtime.manager)
        return false;
    // Once this set is present its answer is final. An empty set means the pin holds no runtime,
    // and the text comparisons below are not tried.
    if (pin.heldRuntimeIds)
        return pin.heldRuntimeIds->contains(runtime.id);
    // A conda environment's name is kept in the version field, so it must match exactly: "ml" must
    // not hold "ml-old". A pin without a name holds no environment, and the tool name is not
    // compared.
    if (runtime.manager == ToolManager::conda)
        return pin.version && !pin.version->isEmpty() && *pin.version == runtime.version;
    if (pin.toolName != runtime.toolName)
        return false;
    // Unlike conda, a pin that names no version holds every runtime of its tool under this
    // manager.
    return !pin.version || pin.version->isEmpty() || versionHolds(*pin.version, runtime.version);
}
} // namespace

// Matching pins keep the order they have in the entry. One pin can hold several runtimes, so it
// may turn up in the answers for more than one.
QList<ProjectToolPin> ToolInventoryEntry::pinsMatching(const InstalledRuntime &runtime) const
{
    QList<ProjectToolPin> holding;
    for (const ProjectToolPin &pin : pins)
        if (pinHolds(pin, runtime))
            holding.append(pin);
    return holding;
}

ToolPreferredUninstall ToolPreferredUninstall::shell(const QString &label, const QString &executable,
                                                     const QStringList &arguments)
{
    ToolPreferredUninstall value;
    value.kind = Kind::shell;
    value.label = label;
    value.executable = executable;
    value.arguments = arguments;
    return value;
}

ToolPreferredUninstall ToolPreferredUninstall::brew(const QString &token)
{
    ToolPreferredUninstall value;
    value.kind = Kind::brew;
    value.token = token;
    return value;
}

QString ToolPreferredUninstall::commandText() const
{
    return kind == Kind::brew ? QStringLiteral("brew uninstall ") + token : label;
}

size_t qHash(const ToolPreferredUninstall &v, size_t seed)
{
    // Covers the same five fields as the defaulted equality, so equal values hash alike. A field
    // added to the struct should be added here too.
    return hashFields(seed, int(v.kind), v.label, v.executable, v.arguments, v.token);
}

namespace {
// What an environment made from the runtime asks of the user, as a
// sentence of its own after the others.
QString removeEnvironmentsFirst(const RuntimeUse &use)
{
    const QString advice = use.environmentsAdvice();
    // The leading space comes only with actual advice, so callers can append the result to a
    // finished sentence without a check.
    return advice.isEmpty() ? advice : QLatin1Char(' ') + advice;
}

// "Blocked — python 3.12.1 is still pinned by api. …", "Blocked — python
// 3.11.7 is the global default. …", or both at once; what could not be
// resolved is said in its own words ("web pins node lts/hydrogen, which could
// not be resolved").
QString blockReason(const QString &label, const RuntimeUse &use)
{
    QStringList names;
    for (const ProjectToolPin &pin : use.pins)
        if (!names.contains(pin.projectName))
            names.append(pin.projectName);
    QStringList known;
    if (use.isDefault)
        known.append(QStringLiteral("the global default"));
    if (!names.isEmpty())
        known.append(QStringLiteral("still pinned by ") + names.join(QStringLiteral(", ")));
    if (!use.environments.isEmpty())
        known.append(use.environmentsText());
    const QStringList unresolved = use.unresolvedTexts();
    QString reason = QStringLiteral("Blocked — ") + label;
    // Without a confirmed use the sentence only says "may be in use" and lets the unresolved texts
    // explain. With one, they follow after a semicolon: "node 20.11.0 is still pinned by api; web
    // pins node lts/hydrogen, which could not be resolved".
    reason += known.isEmpty() ? QStringLiteral(" may be in use: ")
                              : QStringLiteral(" is ") + known.join(QStringLiteral(" and "));
    if (!unresolved.isEmpty())
        reason += (known.isEmpty() ? QString() : QStringLiteral("; ")) + unresolved.join(QStringLiteral("; "));
    // Unresolved pins and defaults count as well, so the user gets the matching advice even when
    // nothing was confirmed.
    const bool pins = !names.isEmpty() || !use.unresolvedPins.isEmpty();
    const bool defaults = use.isDefault || use.unresolvedDefault.has_value();
    const QString environments = removeEnvironmentsFirst(use);
    if (pins && defaults)
        return reason + QStringLiteral(". Make another version the default and change those project pins first "
                                       "(Version managers).") + environments;
    if (pins)
        return reason + QStringLiteral(". Change or remove those project pins first (Version managers).") + environments;
    if (defaults)
        return reason + QStringLiteral(". Make another version the default first (Version managers).") + environments;
    // Neither a pin nor a default is involved here, so the hint about Version managers is left out
    // and only the environments' own advice follows.
    return reason + QLatin1Char('.') + environments;
}
} // namespace

QList<PinnedToolchainRemovalBlock> PinnedToolchainRemovalBlock::blocks(const QStringList &paths,
                                                                       const QList<ToolInventoryEntry> &entries)
{
    QList<PinnedToolchainRemovalBlock> result;
    QSet<QString> judged;
    for (const QString &path : paths) {
        const QString selected = standardizePath(path);
        // The path is standardised before this test, so two spellings that come out the same are
        // judged once. Empty results are skipped.
        if (selected.isEmpty() || judged.contains(selected))
            continue;
        judged.insert(selected);
        for (const ToolInventoryEntry &entry : entries) {
            for (const InstalledRuntime &runtime : entry.runtimes) {
                const RuntimeUse use = entry.useOf(runtime);
                if (!use.isInUse())
                    continue;
                const QString runtimePath = standardizePath(runtime.path);
                // Both directions block: removing a part of the runtime would damage it, and
                // removing a folder above it would take it along. For a runtime at
                // ~/.nvm/versions/node/v20.11.0, its bin folder is the first case and ~/.nvm the
                // second.
                const bool selectionInRuntime = PathMatch::isSameOrInside(selected, runtimePath);
                const bool runtimeInSelection = PathMatch::isSameOrInside(runtimePath, selected);
                if (!selectionInRuntime && !runtimeInSelection)
                    continue;
                QString label = runtime.toolName + QLatin1Char(' ') + runtime.version;
                // Added only when the runtime lies strictly below the selection, since the user
                // picked a folder that does not itself name the runtime.
                if (runtimeInSelection && runtimePath != selected)
                    label += QStringLiteral(" under this folder");
                // The loops go on after a match, so one selected folder can yield several blocks,
                // one for each runtime concerned.
                result.append({selected, blockReason(label, use)});
            }
        }
    }
    return result;
}
