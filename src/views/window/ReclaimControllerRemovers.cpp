// The official removers of ReclaimController: finding commands, version
// managers and runtimes, Homebrew commands.
#include "platform/NativeName.h"
#include "views/window/ReclaimController.h"

#include "platform/Clock.h"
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

const QString kNativeExecutable = QStringLiteral("sweepstead-native");
constexpr double kSettleSeconds = 0.4;
constexpr double kToolPathTimeoutSeconds = 1800;
constexpr double kToolPathPollSeconds = 1.5;

bool isInstalledListed(const ScanService &scan, const std::optional<QString> &itemId)
{
    if (!itemId)
        return false;
    for (const InstalledItem &item : scan.installedItems())
        if (item.id == *itemId)
            return true;
    return false;
}

UninstallerActionResult runShellAction(const ReclaimShellAction &action, const QString &path,
                                       const QStringList &untrustedFolders)
{
    if (action.executable == kNativeExecutable)
        return NativeReclaim::perform(action.arguments);
    if (action.executable == OpenClawRemover::kExecutableName)
        return OpenClawRemover::removeLeftovers();
    const auto program = ExecutableLocator::find(action.executable, path, untrustedFolders);
    if (!program)
        return UninstallerActionResult::failed("Could not find " + action.executable + " near " + path);
    QString label = action.label;
    const QString found = QFileInfo(*program).fileName();
    if (found != action.executable)
        label.replace(action.executable, found);
    return TerminalRunner::runInTerminal(label, *program, action.arguments, TerminalRunner::kReclaimTag,
                                         TerminalRunner::DoneNote::refreshFinding);
}

} // namespace

void ReclaimController::showResultMessage(const UninstallerActionResult &result)
{
    showTimed(result.message(), result.kind == UninstallerActionResult::Kind::failed
                                    ? ReclaimStatusTexts::kFailureSeconds
                                    : ReclaimStatusTexts::kSuccessSeconds);
}

void ReclaimController::setWaiting(const QString &label)
{
    m_window->update([&](WindowState &state) { state.statusMessage = ReclaimStatusTexts::waiting(label); });
}

void ReclaimController::recordPermanentReclaim(const QString &label, const std::optional<QString> &path, qint64 bytes,
                                               const QString &kind, bool countStatistics)
{
    if (countStatistics && bytes > 0) {
        m_window->scan().recordReclaimed(bytes);
        m_recordReclaim(bytes, kind);
    }
    ReclaimJournalStore::shared().recordPermanent(label, path, std::max<qint64>(bytes, 0),
                                                  label + " — " + ReclaimJournalStore::permanentNote);
}

void ReclaimController::fixInsightSelection()
{
    const QList<ReclaimInsight> &insights = m_window->scan().insights();
    m_window->update([&](WindowState &state) {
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
    QStringList untrusted;
    for (const Project &project : m_window->scan().projects())
        untrusted.append(project.rootPath);
    thenOn(QtConcurrent::run([action, path, untrusted] { return runShellAction(action, path, untrusted); }), this,
           [this, action, path, findingId, previousSize](const UninstallerActionResult &result) {
               handleReclaimShellResult(result, path, findingId, previousSize, action);
           });
}

void ReclaimController::handleReclaimShellResult(const UninstallerActionResult &result, const QString &path,
                                                 const std::optional<QUuid> &findingId, qint64 previousSize,
                                                 const ReclaimShellAction &action)
{
    m_window->update([](WindowState &state) { state.reclaimShellRunning = false; });
    switch (result.kind) {
    case UninstallerActionResult::Kind::openedBrewInTerminal: {
        const QString label = result.command;
        setWaiting(label);
        thenOn(
            TerminalRunner::waitForCompletionMarker(result.completionMarker, TerminalRunner::kMarkerTimeoutSeconds,
                                                    TerminalRunner::kMarkerPollSeconds, this),
            this, [this, label, path, findingId, previousSize](std::optional<qint64> status) {
                DelayedCalls::shared().schedule(kSettleSeconds, this, [=, this] {
                    finishReclaimShellCommand(label, status, path, findingId, previousSize);
                });
            });
        return;
    }
    case UninstallerActionResult::Kind::completedInProcess: {
        const QString message = result.message();
        if (!findingId) {
            showTimed(message, ReclaimStatusTexts::kSuccessSeconds);
            return;
        }
        const QString kind = action.executable == OpenClawRemover::kExecutableName ? QStringLiteral("tool-leftovers")
                                                                                   : QStringLiteral("orphan-background");
        thenOn(m_window->scan().refreshFindingAfterNativeReclaim(*findingId), this,
               [this, message, findingId, path, action, kind](qint64 freed) {
                   bool listed = false;
                   for (const Finding &finding : m_window->scan().findings())
                       listed = listed || finding.id == *findingId;
                   if (!listed)
                       m_window->update([](WindowState &state) { state.selection.reset(); });
                   if (freed < 1) {
                       showTimed(message, ReclaimStatusTexts::kSuccessSeconds);
                       return;
                   }
                   recordPermanentReclaim(action.label, path, freed, kind, true);
                   const auto text = ReclaimStatusTexts::inProcessReclaimed(message, freed);
                   showTimed(text.text, text.seconds);
               });
        return;
    }
    case UninstallerActionResult::Kind::opened:
    case UninstallerActionResult::Kind::failed:
        showResultMessage(result);
        return;
    }
}

void ReclaimController::finishReclaimShellCommand(const QString &label, std::optional<qint64> status,
                                                  const QString &path, const std::optional<QUuid> &findingId,
                                                  qint64 previousSize)
{
    if (!status) {
        const auto text = ReclaimStatusTexts::timedOut(label, true);
        showTimed(text.text, text.seconds);
        return;
    }
    if (*status != 0) {
        const auto text = ReclaimStatusTexts::exitedWithStatus(label, *status);
        showTimed(text.text, text.seconds);
    }
    ScanService &scan = m_window->scan();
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
            if (*status != 0)
                return;
            const auto text = ReclaimStatusTexts::nothingFreed(label);
            showTimed(text.text, text.seconds);
            return;
        }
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
    thenOn(QtConcurrent::run([uninstall] { return UninstallerActions::runInTerminal(uninstall); }), this,
           [this, entryId, present, label, runtimePath, size](const UninstallerActionResult &result) {
               handleToolUninstallResult(result, entryId, present, label, runtimePath, size);
           });
}

void ReclaimController::handleToolUninstallResult(const UninstallerActionResult &result,
                                                  const std::optional<QString> &entryId, const QStringList &paths,
                                                  const QString &label, const std::optional<QString> &runtimePath,
                                                  qint64 size)
{
    m_window->update([](WindowState &state) { state.brewRunning = false; });
    if (result.kind != UninstallerActionResult::Kind::openedBrewInTerminal || !entryId || paths.isEmpty()) {
        showResultMessage(result);
        return;
    }
    setWaiting(label);
    const QString id = *entryId;
    thenOn(
        TerminalRunner::waitForCompletionMarker(result.completionMarker, TerminalRunner::kMarkerTimeoutSeconds,
                                                TerminalRunner::kMarkerPollSeconds, this),
        this, [this, id, paths, label, runtimePath, size](std::optional<qint64>) {
            waitForAnyPathToDisappear(paths, [this, id, paths, label, runtimePath, size](bool gone) {
                finishToolRemoval(id, paths, label, runtimePath, size, gone);
            });
        });
}

void ReclaimController::waitForAnyPathToDisappear(const QStringList &paths, std::function<void(bool)> done)
{
    if (paths.isEmpty()) {
        done(false);
        return;
    }
    const qint64 deadline = Clock::current().monotonicMs() + qint64(kToolPathTimeoutSeconds * 1000);
    auto anyGone = [paths] {
        for (const QString &path : paths)
            if (!existsNoFollow(standardizePath(path)))
                return true;
        return false;
    };
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [this, anyGone, deadline, done, weak = std::weak_ptr<std::function<void()>>(poll)] {
        if (anyGone()) {
            done(true);
            return;
        }
        if (Clock::current().monotonicMs() >= deadline) {
            done(false);
            return;
        }
        if (auto next = weak.lock())
            DelayedCalls::shared().schedule(kToolPathPollSeconds, this, [next] { (*next)(); });
    };
    // The scheduled call holds the poll alive between passes.
    (*poll)();
}

void ReclaimController::finishToolRemoval(const QString &entryId, const QStringList &paths, const QString &label,
                                          const std::optional<QString> &runtimePath, qint64 size, bool gone)
{
    ScanService &scan = m_window->scan();
    if (!ResultQueries::toolEntry(scan.results(), entryId))
        return; // a new scan replaced the results
    if (!gone) {
        const auto text = ReclaimStatusTexts::timedOut(label, false);
        showTimed(text.text, text.seconds);
        return;
    }
    recordPermanentReclaim(label, runtimePath ? *runtimePath : paths.value(0), size, QStringLiteral("tool"), true);
    if (runtimePath) {
        scan.removeToolRuntimes(entryId, {*runtimePath});
        const auto text = ReclaimStatusTexts::runtimeRemoved(label);
        showTimed(text.text, text.seconds);
        return;
    }
    scan.removeToolEntry(entryId);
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
    while (reader && reader.next(entry))
        if (entry.name[0] != '.')
            names.insert(NativeName::text(entry.name));
    return names;
}

ReclaimController::BrewCommand ReclaimController::prepareBrewCommand(const Uninstaller &uninstaller,
                                                                     const std::optional<QString> &itemId,
                                                                     const QList<InstalledItem> &installedItems)
{
    BrewCommand command;
    command.uninstaller = uninstaller;
    command.label = uninstaller.commandText().value_or(QStringLiteral("brew uninstall"));
    command.itemId = itemId;
    command.maintenance = uninstaller.kind == UninstallerKind::brewCleanup
                          || uninstaller.kind == UninstallerKind::brewUpgrade;
    if (!itemId)
        return command;
    for (const InstalledItem &item : installedItems) {
        if (item.id != *itemId)
            continue;
        command.itemPath = item.primaryPath;
        command.size = item.primarySize;
        command.kegSnapshot = visibleChildNames(item.primaryPath);
        for (const CleanupSuggestion &suggestion : item.cleanupSuggestions)
            command.cleanupPaths.append(suggestion.paths);
        break;
    }
    return command;
}

void ReclaimController::runBrewUninstaller(const BrewCommand &command)
{
    thenOn(QtConcurrent::run(
               [uninstaller = command.uninstaller] { return UninstallerActions::runBrewCommand(uninstaller); }),
           this, [this, command](const UninstallerActionResult &result) { handleBrewResult(result, command); });
}

void ReclaimController::handleBrewResult(const UninstallerActionResult &result, const BrewCommand &command)
{
    m_window->update([](WindowState &state) { state.brewRunning = false; });
    if (result.kind != UninstallerActionResult::Kind::openedBrewInTerminal || !command.itemId || !command.itemPath) {
        showResultMessage(result);
        return;
    }
    setWaiting(command.label);
    auto marker = TerminalRunner::waitForCompletionMarker(result.completionMarker, TerminalRunner::kMarkerTimeoutSeconds,
                                                          TerminalRunner::kMarkerPollSeconds, this);
    if (!command.maintenance) {
        thenOn(marker, this, [this, command](std::optional<qint64>) {
            thenOn(TerminalRunner::waitForPathToDisappear(*command.itemPath, TerminalRunner::kPathTimeoutSeconds,
                                                          TerminalRunner::kPathPollSeconds, this),
                   this, [this, command](bool gone) { finishBrewUninstall(command, gone); });
        });
        return;
    }
    thenOn(marker, this, [this, command](std::optional<qint64> status) {
        DelayedCalls::shared().schedule(kSettleSeconds, this, [this, command, status] {
            const bool unchanged = visibleChildNames(*command.itemPath) == command.kegSnapshot;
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

void ReclaimController::finishBrewUninstall(const BrewCommand &command, bool gone)
{
    if (!isInstalledListed(m_window->scan(), command.itemId))
        return;
    if (!gone) {
        const auto text = ReclaimStatusTexts::timedOut(command.label, false);
        showTimed(text.text, text.seconds);
        return;
    }
    recordPermanentReclaim(command.label, command.itemPath, command.size, QStringLiteral("brew"), true);
    m_window->scan().removeInstalledItem(*command.itemId);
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
    if (!status) {
        const auto text = ReclaimStatusTexts::timedOut(command.label, true);
        showTimed(text.text, text.seconds);
        return;
    }
    if (*status != 0) {
        const auto text = ReclaimStatusTexts::exitedWithStatus(command.label, *status);
        showTimed(text.text, text.seconds);
    }
    thenOn(m_window->scan().refreshHomebrewItem(*command.itemId), this,
           [this, command, unchanged, allGone](qint64 freed) {
               ScanService &scan = m_window->scan();
               if (freed > 0)
                   recordPermanentReclaim(command.label, command.itemPath, freed, QStringLiteral("brew"), true);
               std::optional<InstalledItem> visible;
               for (const InstalledItem &item : ResultQueries::visibleInstalledItems(scan.results()))
                   if (item.id == *command.itemId)
                       visible = item;
               m_window->update([&](WindowState &state) {
                   if (visible) {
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
