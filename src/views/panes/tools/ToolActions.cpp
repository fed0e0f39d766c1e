/*
 * Turns a request to remove a version manager, its data or one of its versions into a pending
 * confirmation held in WindowState. Each request function tests its conditions first and returns
 * before writing anything, then fills the pending fields and the note, and raises the confirm flag
 * last. Removals by command share the pendingToolUninstall fields and confirmToolUninstall, while
 * moves to Trash share the pendingTrash fields and confirmTrash, so a new request of one kind
 * takes the place of the previous one.
 */
#include "views/panes/tools/ToolActions.h"

#include "platform/Format.h"
#include "platform/PlatformTerms.h"
#include "views/window/Confirmations.h"
#include "views/window/ReclaimStatusTexts.h"

#include <memory>

namespace ToolActions {

namespace {

// Holds what both command-based requests have in common. The command is copied into a shared const
// object, so the pending request does not depend on the caller's reference staying alive.
void setPendingUninstall(WindowState &state, const ToolPreferredUninstall &uninstall, const ToolInventoryEntry &entry)
{
    state.pendingToolUninstall = std::make_shared<const ToolPreferredUninstall>(uninstall);
    state.pendingToolUninstallEntryId = entry.id;
}

} // namespace

bool requestToolUninstall(WindowState &state, const ToolPreferredUninstall &uninstall,
                          const ToolInventoryEntry &entry)
{
    // One version in use or one named conda environment is enough to refuse the whole manager.
    // ToolEntryPresenter::offersUninstall tests the same three conditions, so change both
    // together, or the pane offers a removal that is refused here.
    if (!entry.isInstalled || entry.hasRuntimeInUse() || entry.hasNamedCondaEnvironments())
        return false;
    setPendingUninstall(state, uninstall, entry);
    // requestRemoveToolRuntime fills these same fields with a version's path and size. Clearing
    // them keeps an earlier version request from lending its path to this whole-manager one.
    state.pendingToolUninstallRuntimePath.reset();
    state.pendingToolUninstallRuntimeSize = 0;
    state.toolUninstallNote = ReclaimStatusTexts::willRun(uninstall.commandText())
                            + QStringLiteral("\n\nNo discovered project pins ")
                            + ToolManagers::displayName(entry.manager)
                            + QStringLiteral(" \u2014 confirm nothing else needs it. The list updates when the "
                                             "install is gone.");
    state.confirmToolUninstall = true;
    return true;
}

std::optional<QStringList> trashDataPaths(const ToolInventoryEntry &entry,
                                          const ToolEntryPresenter::EntryFacts &facts)
{
    // A single refusal covers the whole list: with three folders and one of them refused, nothing
    // is returned, not the other two.
    if (!ToolEntryPresenter::isOrphan(entry) || facts.trashablePaths.isEmpty() || facts.dataRefusal)
        return std::nullopt;
    return facts.trashablePaths;
}

bool requestTrashToolData(WindowState &state, const ToolInventoryEntry &entry,
                          const ToolEntryPresenter::EntryFacts &facts)
{
    const std::optional<QStringList> paths = trashDataPaths(entry, facts);
    if (!paths)
        return false;
    // Has to precede the assignments below, since it works on the same pending Trash request that
    // they fill.
    Confirmations::resetPendingTrash(state);
    state.pendingTrash = *paths;
    state.pendingTrashRemovesTool = true;
    state.pendingToolEntryId = entry.id;
    QString note = QStringLiteral("Move ") + ToolManagers::displayName(entry.manager) + QStringLiteral(" data to Trash");
    // A size of 0 leaves out both the bracketed size and the headline bytes, so the note goes
    // straight from "to Trash" to the full stop.
    if (entry.dataSize >= 1) {
        note += QStringLiteral(" (") + formatByteCount(entry.dataSize) + QLatin1Char(')');
        state.pendingTrashHeadlineBytes = entry.dataSize;
    }
    note += QStringLiteral(".\n\nNo discovered project pins this manager \u2014 confirm nothing else on ")
          + PlatformTerms::thisComputer + QStringLiteral(" needs it.\n\n")
          + paths->join(QLatin1Char('\n'));
    state.trashNote = note;
    state.confirmTrash = true;
    return true;
}

RemoveRuntime requestRemoveToolRuntime(WindowState &state, const InstalledRuntime &runtime,
                                       const ToolInventoryEntry &entry, const ToolEntryPresenter::RuntimeFacts &facts)
{
    // The in-use test comes before the command test, so a version in use is refused and not
    // answered with trashInstead, which would send the caller on to the Trash.
    if (entry.isRuntimeInUse(runtime))
        return RemoveRuntime::refused;
    if (!facts.command)
        return RemoveRuntime::trashInstead;
    setPendingUninstall(state, *facts.command, entry);
    state.pendingToolUninstallRuntimePath = runtime.path;
    state.pendingToolUninstallRuntimeSize = runtime.size;
    state.toolUninstallNote = ReclaimStatusTexts::willRun(facts.command->commandText())
                            + QStringLiteral("\n\nThis is the official remover \u2014 not Move to Trash. It updates the "
                                             "manager\u2019s registry and deletes:\n")
                            + runtime.path + QStringLiteral("\n(") + formatByteCount(runtime.size) + QLatin1Char(')');
    state.confirmToolUninstall = true;
    return RemoveRuntime::raised;
}

bool canTrashToolRuntime(const InstalledRuntime &runtime, const ToolInventoryEntry &entry,
                         const ToolEntryPresenter::RuntimeFacts &facts)
{
    return facts.removable && !entry.isRuntimeInUse(runtime) && !facts.trashRefusal;
}

bool requestTrashToolRuntime(WindowState &state, const InstalledRuntime &runtime, const ToolInventoryEntry &entry,
                             const ToolEntryPresenter::RuntimeFacts &facts)
{
    if (!canTrashToolRuntime(runtime, entry, facts))
        return false;
    Confirmations::resetPendingTrash(state);
    state.pendingTrash = QStringList{runtime.path};
    state.pendingTrashRemovesTool = false;
    state.pendingToolEntryId = entry.id;
    const QString label = runtime.toolName + QLatin1Char(' ') + runtime.version;
    const QString size = formatByteCount(runtime.size);
    const QString name = ToolManagers::displayName(entry.manager);
    // An official command does not rule the Trash out, but it changes the note: the move is then
    // called a last resort and the command that will not run is named.
    if (!facts.command) {
        state.trashNote = QStringLiteral("Move ") + label + QStringLiteral(" to Trash (") + size
                        + QStringLiteral(").\n\nThis moves the folder to Trash (no package-manager uninstall "
                                         "command). The ")
                        + name + QStringLiteral(" manager itself stays installed.\n\n") + runtime.path;
    } else {
        state.trashNote = QStringLiteral("LAST RESORT: Move ") + label + QStringLiteral(" to Trash (") + size
                        + QStringLiteral(").\n\nThis only moves the folder \u2014 it does NOT run ")
                        + facts.command->commandText()
                        + QStringLiteral(". Prefer that official command when available.\n\n") + runtime.path
                        + QStringLiteral("\n\nThe ") + name + QStringLiteral(" manager itself stays installed.");
    }
    state.confirmTrash = true;
    return true;
}

} // namespace ToolActions
