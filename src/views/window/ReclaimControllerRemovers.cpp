// The official removers of ReclaimController: finding commands, version
// managers and runtimes, Homebrew and Flatpak commands.
#include "platform/NativeName.h"
#include "views/window/ReclaimController.h"

#include "platform/DelayedCalls.h"
#include "platform/DirectoryReader.h"
#include "platform/EntryValues.h"
#include "platform/FutureThen.h"
#include "platform/PathUtils.h"
#include "reclaim/ExecutableLocator.h"
#include "reclaim/HomebrewUninstall.h"
#include "reclaim/NativeReclaim.h"
#include "reclaim/NpmOpenClawRemovers.h"
#include "reclaim/ReclaimJournal.h"
#include "reclaim/Reclaimer.h"
#include "reclaim/TerminalRunner.h"
#include "reclaim/ToolUninstall.h"
#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/window/ReclaimStatusTexts.h"
#include "views/window/WindowController.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Seconds between the end of a marker's wait and the reading of the disk, used after finding
// commands and Homebrew cleanups or upgrades. Tool removals and Homebrew or Flatpak uninstalls are
// checked as soon as the marker comes.
constexpr double kSettleSeconds = 0.4;

// False without an id as well as for an id no longer in the list. The Homebrew finishers ask this
// first because the listed items can change while a command runs in its terminal, and they
// dereference the id afterwards.
bool isInstalledListed(const ScanService &scan, const std::optional<QString> &itemId)
{
    if (!itemId)
        return false;
    for (const InstalledItem &item : scan.installedItems())
        if (item.id == *itemId)
            return true;
    return false;
}

// Runs on a worker, so it touches no window state. The result's kind decides what
// handleReclaimShellResult does next: a remover that ran in process is finished on return, while a
// terminal command has only been started.
UninstallerActionResult runShellAction(const ReclaimShellAction &action, const QString &path,
                                       const QStringList &untrustedFolders)
{
    // The two in-process removers are matched by name before any program is looked up; their names
    // select code in this application and must not reach the locator.
    if (action.executable == NativeReclaim::kExecutableName)
        return NativeReclaim::perform(action.arguments);
    if (action.executable == OpenClawRemover::kExecutableName)
        return OpenClawRemover::removeLeftovers();
    // The finding's path tells the locator where to look, and the project roots go along as the
    // folders not to trust. When nothing is found, a failed result is returned and no terminal is
    // opened.
    const auto program = ExecutableLocator::find(action.executable, path, untrustedFolders);
    if (!program)
        return UninstallerActionResult::failed("Could not find " + action.executable + " near " + path);
    // The label names the program that will really run. If the action asks for "foo" and the
    // locator finds "foo3", the label "foo clean" becomes "foo3 clean"; with equal names it stays
    // as it is.
    QString label = action.label;
    const QString found = QFileInfo(*program).fileName();
    if (found != action.executable)
        label.replace(action.executable, found);
    return TerminalRunner::runInTerminal(label, *program, action.arguments, TerminalRunner::kReclaimTag,
                                         TerminalRunner::DoneNote::refreshFinding);
}

// What a remover's start did, with what it moved to the Trash when it ran
// in process (its result tells only its message).
struct ShellRan {
    UninstallerActionResult result;
    QList<TrashedItem> trashed;
};

// A command started in a terminal, with what it may change as it was just
// before.
struct CommandRan {
    // Tells how the start went, not how the command ended; the end is known only from the
    // completion marker.
    UninstallerActionResult result;
    QList<ResultUpkeep::ChangedPath> before;
};

// The installation a Flatpak item lies in: uninstalling it also prunes the
// installation's repository of the objects only it used.
QString flatpakInstallation(const QString &itemPath)
{
    // Climbs from the item until the component just removed is "app" or "runtime", then returns
    // what is left. For /data/flatpak/app/org.demo.App the first step removes org.demo.App, the
    // second removes app, and /data/flatpak is returned. The match nearest to the item wins.
    QString folder = standardizePath(itemPath);
    // A length of one or less is the root or nothing at all, so the climb ends there.
    while (folder.size() > 1) {
        const QString name = lastPathComponent(folder);
        folder = deletingLastPathComponent(folder);
        // The folder has already moved up one level here, so it is the parent of "app" or
        // "runtime", not that folder itself.
        if (name == QLatin1String("app") || name == QLatin1String("runtime"))
            return folder;
    }
    // Without such a component the item's own folder is used, so there is still a path to measure.
    return standardizePath(itemPath);
}

} // namespace

// Handles the results that have no wait to follow. A failure that carries a command to run by hand
// goes to the window through the signal; other results become a timed text, with a separate
// duration for failures.
void ReclaimController::showResultMessage(const UninstallerActionResult &result)
{
    if (result.kind == UninstallerActionResult::Kind::failed && !result.manualCommand.isEmpty()) {
        // An alert in place of a text that would fade: the command is the
        // user's to run now. The opening text no longer holds.
        m_window->update([](WindowState &state) { state.statusMessage.reset(); });
        emit terminalMissing(result.command, result.manualCommand);
        return;
    }
    showTimed(result.message(), result.kind == UninstallerActionResult::Kind::failed
                                    ? ReclaimStatusTexts::kFailureSeconds
                                    : ReclaimStatusTexts::kSuccessSeconds);
}

// Returns the id under which the wait can be ended or cancelled. The text is set directly and not
// through showTimed, which takes a duration, because nobody knows how long the command will run.
quint64 ReclaimController::beginWait(const QString &label, QFuture<std::optional<qint64>> marker)
{
    // Ids count up from 1 and are not handed out again, so a late call for an old wait cannot
    // touch a newer one.
    const quint64 id = m_nextWait++;
    m_waits.insert(id, Wait{label, marker});
    const QString text = ReclaimStatusTexts::waiting(label);
    // The message and its Cancel are set in one update, so the window does not see one without the
    // other.
    m_window->update([&](WindowState &state) {
        state.statusMessage = text;
        state.statusWait = WindowState::StatusWait{id, text};
    });
    return id;
}

// Leaves the status message alone; the caller shows the next text. Calling it for an id that is
// already gone changes nothing.
void ReclaimController::endWait(quint64 id)
{
    m_waits.remove(id);
    // Several commands can be waited on while the line offers Cancel for the latest one. If wait 1
    // ends while the line shows wait 2, the ids differ and the Cancel of wait 2 stays.
    if (m_window->state().statusWait && m_window->state().statusWait->id == id)
        m_window->update([](WindowState &state) { state.statusWait.reset(); });
}

void ReclaimController::cancelWait(quint64 id)
{
    // A wait that has just ended is no longer in the table, so a Cancel that arrives late does
    // nothing.
    const auto found = m_waits.constFind(id);
    if (found == m_waits.constEnd())
        return;
    // Copied because endWait removes the entry from the table, after which the iterator must not
    // be used. The label and the marker are still needed below.
    const Wait wait = *found;
    endWait(id);
    // The marker's wait ends without a value, so its follow-up never runs.
    QFuture<std::optional<qint64>> marker = wait.marker;
    // Copies of a QFuture share one state, so cancelling this copy also cancels the future that
    // the follow-up is attached to.
    marker.cancel();
    const auto text = ReclaimStatusTexts::stoppedWaiting(wait.label);
    showTimed(text.text, text.seconds);
}

// A status of 0 with the item gone is removed, and 0 with the item present is stillThere. A status
// of 1 is failed even when the item is gone. Without a status the result is removed or timedOut.
// Callers rely on failed and stillThere implying a status, since they dereference it in those
// cases.
ReclaimController::RemovalOutcome ReclaimController::judgeRemoval(std::optional<qint64> status, bool gone)
{
    if (!status)
        return gone ? RemovalOutcome::removed : RemovalOutcome::timedOut;
    if (*status != 0)
        return RemovalOutcome::failed;
    return gone ? RemovalOutcome::removed : RemovalOutcome::stillThere;
}

void ReclaimController::recordPermanentReclaim(const QString &label, const std::optional<QString> &path, qint64 bytes,
                                               const QString &kind, bool countStatistics)
{
    // Only a positive amount reaches the statistics, while the journal entry below is written in
    // any case. With bytes at -5 nothing is counted and the journal gets 0.
    if (countStatistics && bytes > 0) {
        m_window->scan().recordReclaimed(bytes);
        m_recordReclaim(bytes, kind);
    }
    // The template argument is spelled out because std::max needs both operands of one type and
    // the literal 0 is an int.
    ReclaimJournalStore::shared().recordPermanent(label, path, std::max<qint64>(bytes, 0),
                                                  label + " — " + ReclaimJournalStore::permanentNote);
}

// Called after a refresh, which may have dropped the selected insight. A selection still in the
// list is kept, otherwise the first insight takes its place, or none when the list is empty.
void ReclaimController::fixInsightSelection()
{
    const QList<ReclaimInsight> &insights = m_window->scan().insights();
    m_window->update([&](WindowState &state) {
        // No selection stays no selection; the fallback to the first insight is only for one that
        // has disappeared.
        if (!state.insightSelection)
            return;
        for (const ReclaimInsight &insight : insights)
            if (insight.id == *state.insightSelection)
                return;
        state.insightSelection = insights.isEmpty() ? std::nullopt : std::optional<QString>(insights.first().id);
    });
}

// MARK: finding commands

void ReclaimController::runReclaimShell(const ReclaimShellAction &action, const QString &path,
                                        const std::optional<QUuid> &findingId, qint64 previousSize)
{
    // Collected here on the GUI thread, where the scan's results are used, and handed to the
    // worker as a copy.
    QStringList untrusted;
    for (const Project &project : m_window->scan().projects())
        untrusted.append(project.rootPath);
    thenOn(QtConcurrent::run([action, path, untrusted] {
               // The recorder has to exist before the action runs, so that the moves made by an
               // in-process remover are recorded. It is read once the action has returned.
               Reclaimer::MoveRecorder recorder;
               ShellRan ran{runShellAction(action, path, untrusted), {}};
               ran.trashed = recorder.moved();
               return ran;
           }),
           this, [this, action, path, findingId, previousSize](const ShellRan &ran) {
               handleReclaimShellResult(ran.result, ran.trashed, path, findingId, previousSize, action);
           });
}

void ReclaimController::handleReclaimShellResult(const UninstallerActionResult &result, const QList<TrashedItem> &trashed,
                                                 const QString &path, const std::optional<QUuid> &findingId,
                                                 qint64 previousSize, const ReclaimShellAction &action)
{
    // Cleared for each kind of result: the flag covers the start of the remover, not the time its
    // command spends in the terminal.
    m_window->update([](WindowState &state) { state.reclaimShellRunning = false; });
    switch (result.kind) {
    // The command is still running in its terminal. Its end arrives through the marker, as an exit
    // status or as no value when the time runs out.
    case UninstallerActionResult::Kind::openedBrewInTerminal: {
        const QString label = result.command;
        const auto marker = TerminalRunner::waitForCompletionMarker(
            result.completionMarker, TerminalRunner::kMarkerTimeoutSeconds, TerminalRunner::kMarkerPollSeconds, this);
        const quint64 wait = beginWait(label, marker);
        thenOn(
            marker, this, [this, wait, label, path, findingId, previousSize](std::optional<qint64> status) {
                // Ended before anything else, so that Cancel is gone from the status line during
                // the settling delay and the refresh.
                endWait(wait);
                DelayedCalls::shared().schedule(kSettleSeconds, this, [=, this] {
                    finishReclaimShellCommand(label, status, path, findingId, previousSize);
                });
            });
        return;
    }
    case UninstallerActionResult::Kind::completedInProcess: {
        const QString message = result.message();
        // With no finding to refresh, the moves are only passed on to the scan and the message is
        // shown; nothing is added to the statistics here.
        if (!findingId) {
            m_window->scan().followTrashMoves(trashed);
            showTimed(message, ReclaimStatusTexts::kSuccessSeconds);
            return;
        }
        // Only two removers run in process, so whatever is not the first one is counted under the
        // other kind.
        const QString kind = action.executable == OpenClawRemover::kExecutableName ? QStringLiteral("tool-leftovers")
                                                                                   : QStringLiteral("orphan-background");
        // The refresh returns the freed bytes later, so the kind, the message and the moves are
        // captured by value for the continuation.
        thenOn(m_window->scan().refreshFindingAfterNativeReclaim(*findingId, trashed), this,
               [this, message, findingId, kind, trashed](qint64 freed) {
                   // Looked up after the refresh, since the refresh can take the finding off the
                   // list.
                   bool listed = false;
                   for (const Finding &finding : m_window->scan().findings())
                       listed = listed || finding.id == *findingId;
                   if (!listed)
                       m_window->update([](WindowState &state) { state.selection.reset(); });
                   // Zero and negative amounts both mean there is nothing to count, so only the
                   // remover's own message is shown.
                   if (freed < 1) {
                       showTimed(message, ReclaimStatusTexts::kSuccessSeconds);
                       return;
                   }
                   // Counted, but journalled by the Trash moves themselves:
                   // one restorable entry per item, named after it.
                   m_window->scan().recordReclaimed(freed, ScanService::ReclaimedTo::trash, trashed);
                   m_recordReclaim(freed, kind);
                   const auto text = ReclaimStatusTexts::inProcessReclaimed(message, freed);
                   showTimed(text.text, text.seconds);
               });
        return;
    }
    // Neither kind leaves a marker to wait for or a change to measure, so the message is all that
    // is left to do.
    case UninstallerActionResult::Kind::opened:
    case UninstallerActionResult::Kind::failed:
        showResultMessage(result);
        return;
    }
}

// Runs after the marker and the settling delay. What was freed is taken from a new measurement,
// not from the exit status, so a command that failed halfway still has its effect counted.
void ReclaimController::finishReclaimShellCommand(const QString &label, std::optional<qint64> status,
                                                  const QString &path, const std::optional<QUuid> &findingId,
                                                  qint64 previousSize)
{
    // Without a status the command may still be running, so nothing is measured and the findings
    // stay as they are.
    if (!status) {
        const auto text = ReclaimStatusTexts::timedOut(label, true);
        showTimed(text.text, text.seconds);
        return;
    }
    // There is no return here: a command that exits with an error may have removed part of its
    // target, and the measurement below finds that out.
    if (*status != 0) {
        const auto text = ReclaimStatusTexts::exitedWithStatus(label, *status);
        showTimed(text.text, text.seconds);
    }
    ScanService &scan = m_window->scan();
    // A known finding is refreshed as a whole. Without one only the path can be measured, and the
    // earlier size goes along for comparison.
    QFuture<qint64> refresh = findingId ? scan.refreshFindingAfterNativeReclaim(*findingId)
                                        : scan.remeasureReclaimed(path, previousSize);
    thenOn(refresh, this, [this, label, status, path, findingId](qint64 freed) {
        if (findingId) {
            bool listed = false;
            for (const Finding &finding : m_window->scan().findings())
                listed = listed || finding.id == *findingId;
            if (!listed)
                m_window->update([](WindowState &state) { state.selection.reset(); });
        }
        fixInsightSelection();
        if (freed < 1) {
            // The exit message is already on the status line and stays there; "nothing freed" is
            // for commands that reported success. The status has a value here because the method
            // returned earlier without one.
            if (*status != 0)
                return;
            const auto text = ReclaimStatusTexts::nothingFreed(label);
            showTimed(text.text, text.seconds);
            return;
        }
        // The measured amount is recorded. A command that exits with 1 after freeing 500 bytes is
        // therefore journalled with 500, and the text below replaces the exit message.
        recordPermanentReclaim(label, path, freed, QStringLiteral("shell"), true);
        const auto text = ReclaimStatusTexts::reclaimed(label, freed);
        showTimed(text.text, text.seconds);
    });
}

// MARK: version managers and runtimes

QStringList ReclaimController::toolUninstallPaths(const std::optional<ToolInventoryEntry> &entry) const
{
    if (!entry)
        return {};
    QStringList paths = ToolUninstall::trashablePaths(*entry);
    // An empty path is left out like a missing one, so the callers do not get an entry that names
    // no file.
    if (entry->binaryPath && !entry->binaryPath->isEmpty())
        paths.append(*entry->binaryPath);
    for (QString &path : paths)
        path = standardizePath(path);
    return paths;
}

void ReclaimController::runToolUninstall(const ToolPreferredUninstall &uninstall, const std::optional<QString> &entryId,
                                         const QStringList &paths, const QString &label,
                                         const std::optional<QString> &runtimePath, qint64 size)
{
    // Only what is there now can tell that the command removed it: a folder
    // already absent or a link already dangling would count as done at once.
    QStringList present;
    for (const QString &path : paths)
        if (existsNoFollow(standardizePath(path)))
            present.append(standardizePath(path));
    // What the command removes is measured before it runs: the map moves by
    // what went, wherever the map does not list it.
    thenOn(QtConcurrent::run([uninstall, present] {
               // Measuring and starting share one worker task, which keeps their order: the
               // command cannot change a folder before its size has been taken.
               CommandRan ran;
               ran.before = ResultUpkeep::measuredBefore(present);
               ran.result = UninstallerActions::runInTerminal(uninstall);
               return ran;
           }),
           this, [this, entryId, label, runtimePath, size](const CommandRan &ran) {
               handleToolUninstallResult(ran.result, entryId, ran.before, label, runtimePath, size);
           });
}

void ReclaimController::handleToolUninstallResult(const UninstallerActionResult &result,
                                                  const std::optional<QString> &entryId,
                                                  const QList<ResultUpkeep::ChangedPath> &before, const QString &label,
                                                  const std::optional<QString> &runtimePath, qint64 size)
{
    // Version managers and runtimes share this flag with the Homebrew commands; handleBrewResult
    // clears the same one.
    m_window->update([](WindowState &state) { state.brewRunning = false; });
    // A wait makes sense only with a command in the terminal, an entry to update and at least one
    // measured path. With no paths finishToolRemoval would compare 0 with 0 and could not see a
    // removal.
    if (result.kind != UninstallerActionResult::Kind::openedBrewInTerminal || !entryId || before.isEmpty()) {
        showResultMessage(result);
        return;
    }
    const QString id = *entryId;
    const auto marker = TerminalRunner::waitForCompletionMarker(
        result.completionMarker, TerminalRunner::kMarkerTimeoutSeconds, TerminalRunner::kMarkerPollSeconds, this);
    const quint64 wait = beginWait(label, marker);
    thenOn(marker, this, [this, wait, id, before, label, runtimePath, size](std::optional<qint64> status) {
        endWait(wait);
        finishToolRemoval(id, before, label, runtimePath, size, status);
    });
}

// Compares the paths measured before the command with what exists now, then updates the journal,
// the space map, the tool list and the selection to match.
void ReclaimController::finishToolRemoval(const QString &entryId, const QList<ResultUpkeep::ChangedPath> &before,
                                          const QString &label, const std::optional<QString> &runtimePath,
                                          qint64 size, std::optional<qint64> status)
{
    ScanService &scan = m_window->scan();
    if (!ResultQueries::toolEntry(scan.results(), entryId))
        return; // a new scan replaced the results
    QStringList paths;
    for (const ResultUpkeep::ChangedPath &path : before)
        paths.append(path.path);
    // The marker is written once the command has exited: what is on disk
    // now is what it left.
    QStringList left;
    for (const QString &path : paths)
        if (existsNoFollow(standardizePath(path)))
            left.append(path);
    // One missing path is enough: with three paths before and two left, the tool counts as gone.
    // Homebrew uninstalls are stricter and need each watched path to be gone.
    const bool gone = left.size() < paths.size();
    switch (judgeRemoval(status, gone)) {
    // Reached only when no status came and each path is still there, so there is no change to
    // measure.
    case RemovalOutcome::timedOut: {
        const auto text = ReclaimStatusTexts::timedOut(label, true);
        showTimed(text.text, text.seconds);
        return;
    }
    case RemovalOutcome::failed:
    case RemovalOutcome::stillThere: {
        // The status can be dereferenced because judgeRemoval returns these two outcomes only when
        // there is one. After a status of 0 the text names the first path that is still there.
        const auto text = *status != 0 ? ReclaimStatusTexts::exitedWithStatus(label, *status)
                                       : ReclaimStatusTexts::stillThere(left.isEmpty() ? label : left.first());
        showTimed(text.text, text.seconds);
        // Measured again, so the listing and the map show what the command
        // left; nothing of it counts as reclaimed.
        scan.remeasureToolEntry(entryId);
        scan.remeasureInSpaceMap(before);
        return;
    }
    case RemovalOutcome::removed:
        break;
    }
    // The amount is the size handed in when the removal was started, not a new measurement. The
    // journal names the runtime's path, or the first measured path when a whole manager was
    // removed.
    recordPermanentReclaim(label, runtimePath ? *runtimePath : paths.value(0), size, QStringLiteral("tool"), true);
    // What the command removed leaves the space map; what it left there
    // stays at its new size.
    scan.remeasureInSpaceMap(before);
    // Removing a runtime leaves its manager installed, so only the runtime leaves the entry, and
    // the selection and the filter stay.
    if (runtimePath) {
        scan.removeToolRuntimes(entryId, {*runtimePath});
        const auto text = ReclaimStatusTexts::runtimeRemoved(label);
        showTimed(text.text, text.seconds);
        return;
    }
    scan.removeToolEntry(entryId);
    // The entry no longer exists, so a selection or a sidebar filter pointing at it would have no
    // target. The filter falls back to the list of tools; other selections and filters are
    // untouched.
    m_window->update([&](WindowState &state) {
        if (state.toolSelection == entryId)
            state.toolSelection.reset();
        if (state.filter == SidebarFilter::tool(entryId))
            state.filter = SidebarFilter::tools();
    });
    const auto text = ReclaimStatusTexts::managerRemoved(label);
    showTimed(text.text, text.seconds);
}

// MARK: Homebrew

QSet<QString> ReclaimController::visibleChildNames(const QString &folder)
{
    QSet<QString> names;
    DirectoryReader reader = DirectoryReader::open(folder);
    DirectoryReader::Entry entry;
    // A reader that could not open the folder is false, so the loop is skipped and the set stays
    // empty.
    while (reader && reader.next(entry))
        if (entry.name[0] != '.')
            names.insert(NativeName::text(entry.name));
    return names;
}

// Gathers what the later steps need while the item is still listed, because those steps run after
// the command may have changed the disk and the list.
ReclaimController::BrewCommand ReclaimController::prepareBrewCommand(const Uninstaller &uninstaller,
                                                                     const std::optional<QString> &itemId,
                                                                     const QList<InstalledItem> &installedItems)
{
    BrewCommand command;
    command.uninstaller = uninstaller;
    command.label = uninstaller.commandText().value_or(QStringLiteral("brew uninstall"));
    command.itemId = itemId;
    // Decides which finisher runs: cleanup and upgrade leave the item installed and are judged by
    // what they freed, the others by whether the item is gone.
    command.maintenance = uninstaller.kind == UninstallerKind::brewCleanup
                          || uninstaller.kind == UninstallerKind::brewUpgrade;
    // Without an id, or with one that matches no item, the path stays unset. The command still
    // runs, but handleBrewResult then shows its message and follows nothing.
    if (!itemId)
        return command;
    for (const InstalledItem &item : installedItems) {
        if (item.id != *itemId)
            continue;
        command.itemPath = item.primaryPath;
        command.size = item.primarySize;
        // The names as they are before the command. After a cleanup or an upgrade the folder is
        // listed again and compared with this set.
        command.kegSnapshot = visibleChildNames(item.primaryPath);
        for (const CleanupSuggestion &suggestion : item.cleanupSuggestions)
            command.cleanupPaths.append(suggestion.paths);
        // This kind is judged by the related paths and not by the item's primary path;
        // finishBrewUninstall prefers removedPaths whenever the list is not empty.
        if (uninstaller.kind == UninstallerKind::flatpakUnused)
            command.removedPaths = item.relatedPaths;
        break;
    }
    return command;
}

void ReclaimController::runBrewUninstaller(const BrewCommand &command)
{
    // What the command may change, measured before it runs: the item's
    // folder, and for Flatpak its whole installation (the repository's
    // objects only it used go with it).
    QStringList changed;
    // Without a path nothing is measured, and the command is started all the same.
    if (command.itemPath)
        changed.append(command.uninstaller.isFlatpak() ? flatpakInstallation(*command.itemPath) : *command.itemPath);
    thenOn(QtConcurrent::run([uninstaller = command.uninstaller, changed] {
               CommandRan ran;
               ran.before = ResultUpkeep::measuredBefore(changed);
               ran.result = UninstallerActions::runBrewCommand(uninstaller);
               return ran;
           }),
           this, [this, command](const CommandRan &ran) {
               // The captured command is const inside the lambda, so the measurements go into a
               // copy, which is then passed on through the wait.
               BrewCommand measured = command;
               measured.before = ran.before;
               handleBrewResult(ran.result, measured);
           });
}

void ReclaimController::handleBrewResult(const UninstallerActionResult &result, const BrewCommand &command)
{
    m_window->update([](WindowState &state) { state.brewRunning = false; });
    // Both the id and the path are dereferenced by the finishers, so a command lacking either one
    // is not followed.
    if (result.kind != UninstallerActionResult::Kind::openedBrewInTerminal || !command.itemId || !command.itemPath) {
        showResultMessage(result);
        return;
    }
    auto marker = TerminalRunner::waitForCompletionMarker(result.completionMarker, TerminalRunner::kMarkerTimeoutSeconds,
                                                          TerminalRunner::kMarkerPollSeconds, this);
    const quint64 wait = beginWait(command.label, marker);
    if (!command.maintenance) {
        thenOn(marker, this, [this, wait, command](std::optional<qint64> status) {
            endWait(wait);
            finishBrewUninstall(command, status);
        });
        return;
    }
    thenOn(marker, this, [this, wait, command](std::optional<qint64> status) {
        endWait(wait);
        DelayedCalls::shared().schedule(kSettleSeconds, this, [this, command, status] {
            // Only names are compared, not contents. A snapshot of 1.0 and 1.1 against 1.1 alone
            // is a change; the same two names again are not, whatever happened inside the folders.
            const bool unchanged = visibleChildNames(*command.itemPath) == command.kegSnapshot;
            // Starts as false when there were no cleanup paths, as otherwise an empty list would
            // pass for a completed cleanup. One path that still exists also makes it false.
            bool allGone = !command.cleanupPaths.isEmpty();
            for (const QString &path : command.cleanupPaths)
                if (existsNoFollow(path)) {
                    allGone = false;
                    break;
                }
            finishBrewMaintenance(command, status, unchanged, allGone);
        });
    });
}

// Judges the removal right after the marker. Only the removed outcome touches the journal and
// takes the item off the list.
void ReclaimController::finishBrewUninstall(const BrewCommand &command, std::optional<qint64> status)
{
    if (!isInstalledListed(m_window->scan(), command.itemId))
        return;
    const QStringList watched = command.removedPaths.isEmpty() ? QStringList{*command.itemPath} : command.removedPaths;
    // Each watched path has to be gone. With two paths and one still present this is false, and a
    // status of 0 then gives stillThere.
    const bool gone = std::none_of(watched.cbegin(), watched.cend(),
                                   [](const QString &path) { return existsNoFollow(standardizePath(path)); });
    const bool flatpak = command.uninstaller.isFlatpak();
    switch (judgeRemoval(status, gone)) {
    case RemovalOutcome::timedOut: {
        const auto text = ReclaimStatusTexts::timedOut(command.label, true);
        showTimed(text.text, text.seconds);
        return;
    }
    case RemovalOutcome::failed:
    case RemovalOutcome::stillThere: {
        const auto text = *status != 0 ? ReclaimStatusTexts::exitedWithStatus(command.label, *status)
                                       : ReclaimStatusTexts::stillThere(*command.itemPath);
        showTimed(text.text, text.seconds);
        // Flatpak left the install as it was listed (flatpak asks before it
        // removes anything); a Homebrew item is read again, so the listing
        // shows what the command left. Nothing of it counts as reclaimed.
        if (!flatpak)
            thenOn(m_window->scan().refreshHomebrewItem(*command.itemId), this,
                   [this, command](qint64) { fixInstalledSelections(command); });
        // Done for Flatpak too, and after a failure as well, because the command may have changed
        // part of the folder before it stopped.
        m_window->scan().remeasureInSpaceMap(command.before);
        return;
    }
    case RemovalOutcome::removed:
        break;
    }
    m_window->scan().remeasureInSpaceMap(command.before);
    // The size counted is the one the item was listed with when the command was prepared. The new
    // measurement above only corrects the space map.
    recordPermanentReclaim(command.label, command.itemPath, command.size,
                           flatpak ? QStringLiteral("flatpak") : QStringLiteral("brew"), true);
    m_window->scan().removeInstalledItem(*command.itemId);
    // The leftover and cleanup choices are cleared whichever item is selected, while the selection
    // itself is reset only if it is the removed item.
    m_window->update([&](WindowState &state) {
        state.leftoverSelection.clear();
        state.cleanupSelection.clear();
        if (state.installedSelection == command.itemId)
            state.installedSelection.reset();
    });
    const auto text = ReclaimStatusTexts::brewRemoved(command.label);
    showTimed(text.text, text.seconds);
}

void ReclaimController::finishBrewMaintenance(const BrewCommand &command, std::optional<qint64> status,
                                              bool unchanged, bool allGone)
{
    if (!isInstalledListed(m_window->scan(), command.itemId))
        return;
    // With no status the command may still be at work, so neither the map nor the item is read
    // again.
    if (!status) {
        const auto text = ReclaimStatusTexts::timedOut(command.label, true);
        showTimed(text.text, text.seconds);
        return;
    }
    if (*status != 0) {
        const auto text = ReclaimStatusTexts::exitedWithStatus(command.label, *status);
        showTimed(text.text, text.seconds);
    }
    m_window->scan().remeasureInSpaceMap(command.before);
    // The item is read again to learn how much was freed. The two flags were worked out before
    // this refresh and are carried along for the final text.
    thenOn(m_window->scan().refreshHomebrewItem(*command.itemId), this,
           [this, command, unchanged, allGone](qint64 freed) {
               const ScanService &scan = m_window->scan();
               // An upgrade can leave the item as large as before or larger; then nothing is
               // journalled or counted.
               if (freed > 0)
                   recordPermanentReclaim(command.label, command.itemPath, freed, QStringLiteral("brew"), true);
               fixInstalledSelections(command);
               // Read from the refreshed list, so the latest version is the current one. If the
               // item is no longer there, the name stays empty and the version unset.
               QString shortName;
               std::optional<QString> latest;
               for (const InstalledItem &item : scan.installedItems())
                   if (item.id == *command.itemId) {
                       shortName = item.shortName();
                       latest = item.brewLatestVersion;
                   }
               const auto text = ReclaimStatusTexts::brewMaintenance(command.uninstaller.kind, command.label, freed,
                                                                     unchanged, allGone, shortName, latest);
               showTimed(text.text, text.seconds);
           });
}

void ReclaimController::fixInstalledSelections(const BrewCommand &command)
{
    // Looks among the visible items, so an item that is still installed but no longer shown is
    // treated like one that is gone. The copy keeps its suggestions at hand for the update below.
    std::optional<InstalledItem> visible;
    for (const InstalledItem &item : ResultQueries::visibleInstalledItems(m_window->scan().results()))
        if (item.id == *command.itemId)
            visible = item;
    m_window->update([&](WindowState &state) {
        if (visible) {
            // Keeps the overlap of what was selected and what is still offered: with a, b and c
            // selected and b and d offered, only b remains. A new suggestion is not selected by
            // itself, and the leftover selection is not changed.
            QSet<QString> keep;
            for (const CleanupSuggestion &suggestion : visible->cleanupSuggestions)
                if (state.cleanupSelection.contains(suggestion.id))
                    keep.insert(suggestion.id);
            state.cleanupSelection = keep;
        } else {
            state.cleanupSelection.clear();
            state.leftoverSelection.clear();
            if (state.installedSelection == command.itemId)
                state.installedSelection.reset();
        }
    });
}
