#pragma once
// A ReclaimExecutors that records what the confirmations hand over. The busy
// check answers from a queue of reports (none: nothing holds the paths),
// each through a future of its own that the test may hold back.
#include "views/window/Confirmations.h"
#include "views/window/ReclaimExecutors.h"
#include "views/window/WindowController.h"

#include <QPromise>
#include <deque>
#include <memory>

class RecordingExecutors : public ReclaimExecutors {
public:
    explicit RecordingExecutors(WindowController *controller) : m_controller(controller) {}

    // What performTrash found pending when it ran.
    struct TrashCall {
        QStringList paths;
        bool oneClickSafe = false;
        bool removesSimilar = false;
        std::optional<QString> installedItemId;
    };
    QList<TrashCall> trashCalls;
    QList<QStringList> busyChecks;
    QList<BrewUninstallRun> brewRuns;
    QList<ToolUninstallRun> toolRuns;
    QList<ReclaimShellRun> shellRuns;
    QList<Uninstaller> opened;

    // The next busy checks' answers, in order; past the end: nothing holds.
    std::deque<std::optional<TrashOccupancy::Report>> reports;
    // Held back: the busy check answers only when `answerHeld` is called.
    bool holdBusyAnswers = false;
    UninstallerActionResult openResult = UninstallerActionResult::opened(QStringLiteral("/opt/Tool/Uninstall"));

    void performTrash() override
    {
        const WindowState &s = m_controller->state();
        trashCalls.append({s.pendingTrash, s.pendingOneClickSafe, s.pendingTrashRemovesSimilar,
                           s.pendingInstalledItemId});
        m_controller->update(&Confirmations::resetPendingTrash);
    }

    QFuture<std::optional<TrashOccupancy::Report>> busyReport(const QStringList &paths) override
    {
        busyChecks.append(paths);
        std::optional<TrashOccupancy::Report> answer;
        if (!reports.empty()) {
            answer = reports.front();
            reports.pop_front();
        }
        auto promise = std::make_shared<QPromise<std::optional<TrashOccupancy::Report>>>();
        promise->start();
        QFuture<std::optional<TrashOccupancy::Report>> future = promise->future();
        if (holdBusyAnswers) {
            m_held.push_back({promise, answer});
        } else {
            promise->addResult(answer);
            promise->finish();
        }
        return future;
    }

    void answerHeld()
    {
        for (auto &[promise, answer] : m_held) {
            promise->addResult(answer);
            promise->finish();
        }
        m_held.clear();
    }

    void runBrewUninstaller(const BrewUninstallRun &run) override { brewRuns.append(run); }
    void runToolUninstall(const ToolUninstallRun &run) override { toolRuns.append(run); }
    void runReclaimShell(const ReclaimShellRun &run) override { shellRuns.append(run); }

    QStringList toolUninstallPaths(const std::optional<ToolInventoryEntry> &entry) const override
    {
        return entry ? QStringList{QStringLiteral("/paths/of/") + entry->id} : QStringList();
    }

    UninstallerActionResult openUninstaller(const Uninstaller &uninstaller) override
    {
        opened.append(uninstaller);
        return openResult;
    }

private:
    WindowController *m_controller;
    std::vector<std::pair<std::shared_ptr<QPromise<std::optional<TrashOccupancy::Report>>>,
                          std::optional<TrashOccupancy::Report>>>
        m_held;
};
