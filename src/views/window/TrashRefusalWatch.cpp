/*
 * Gathers paths from the scan results, has them judged on a pool thread and writes the answers
 * into the window state. Signals from the scan service lead to schedule, which folds a burst of
 * them into one run; run hands copies to the worker, and apply takes the answers back. At most one
 * worker runs at a time, and a request that arrives meanwhile is remembered and scheduled
 * afterwards. The set of asked paths keeps later runs down to what is new.
 */
#include "views/window/TrashRefusalWatch.h"

#include "platform/FutureThen.h"
#include "reclaim/ToolUninstall.h"
#include "reclaim/TrashRefusals.h"
#include "rules/FileSystemPool.h"
#include "scan/ScanService.h"
#include "views/window/WindowController.h"

#include <QtConcurrent>
#include <utility>

TrashRefusalWatch::TrashRefusalWatch(WindowController &controller) : QObject(&controller), m_controller(controller)
{
    ScanService &scan = controller.scan();
    for (auto signal : {&ScanService::findingsChanged, &ScanService::insightsChanged, &ScanService::spaceMapChanged,
                        &ScanService::toolInventoryChanged, &ScanService::browseChildrenChanged,
                        &ScanService::unusedFilesChanged, &ScanService::installedItemsChanged})
        connect(&scan, signal, this, &TrashRefusalWatch::schedule);
    // A new scan asks again: owners and packages may have changed.
    connect(&scan, &ScanService::isScanningChanged, this, [this] {
        // The signal also comes when a scan ends; the set is kept then, so paths asked about
        // during the scan are not asked again.
        if (m_controller.scan().isScanning())
            m_asked.clear();
    });
    // The service may already hold results, for which no further signal would come.
    schedule();
}

TrashRefusalWatch::~TrashRefusalWatch()
{
    // The worker reads what the tests' seams stand for: it ends first. Its
    // answer is then dropped with this object.
    m_worker.waitForFinished();
}

void TrashRefusalWatch::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    // Once per turn of the event loop, however many lists changed in it.
    QMetaObject::invokeMethod(this, [this] {
        // Lowered before run, so a change signalled from here on can queue another turn.
        m_scheduled = false;
        run();
    }, Qt::QueuedConnection);
}

void TrashRefusalWatch::run()
{
    // apply lowers m_running and, seeing m_again, schedules the run skipped here.
    if (m_running) {
        m_again = true;
        return;
    }
    const ScanService &scan = m_controller.scan();
    const ScanResults results = scan.results();
    const QList<SpaceBucket> browsed = scan.browseChildren();
    // Returns before m_running is raised, so with no results at all the watch still counts as
    // settled.
    if (results.findings.isEmpty() && results.insights.isEmpty() && results.toolInventory.entries.isEmpty()
        && results.spaceMap.roots.isEmpty() && browsed.isEmpty() && results.unusedFiles.isEmpty()
        && results.installedItems.isEmpty())
        return;
    m_running = true;
    const QSet<QString> asked = m_asked;
    // The lambda holds copies and does not capture this, so the worker never touches m_asked or
    // the service while the GUI thread changes them.
    m_worker = QtConcurrent::run(FileSystemPool::shared(), [results, browsed, asked] {
        QStringList unasked;
        // One path can come from several lists, such as a finding that is also a space map folder;
        // it is judged once, in first-seen order.
        QSet<QString> listed;
        for (const QString &path : candidates(results, browsed))
            if (!asked.contains(path) && !listed.contains(path)) {
                listed.insert(path);
                unasked.append(path);
            }
        // Answers are matched to paths by index, so judge must return one entry per path in the
        // same order.
        const QList<std::optional<TrashRefusal>> refusals = TrashRefusals::judge(unasked);
        Answers answers;
        for (qsizetype i = 0; i < unasked.size(); ++i)
            answers.byPath.insert(unasked.at(i), refusals.at(i));
        return answers;
    });
    // apply changes the window state, which WindowController asserts is done on its own thread.
    thenOn(m_worker, this, [this](const Answers &answers) { apply(answers); });
}

void TrashRefusalWatch::apply(const Answers &answers)
{
    m_running = false;
    bool changed = false;
    const TrashRefusalTable &known = m_controller.state().trashRefusals;
    for (auto it = answers.byPath.cbegin(); it != answers.byPath.cend(); ++it) {
        // Paths without a refusal are recorded too, or every run would judge them again.
        m_asked.insert(it.key());
        const auto held = known.constFind(it.key());
        // A refusal is news when the table has none or a different one for the path; no refusal is
        // news only when the table still holds one.
        changed = changed || (it.value() ? held == known.cend() || *held != *it.value() : held != known.cend());
    }
    if (changed)
        m_controller.update([&](WindowState &state) {
            // The whole batch goes in as one update, so views hear of it once. Removing matters
            // after a new scan: a path refused before may be allowed now.
            for (auto it = answers.byPath.cbegin(); it != answers.byPath.cend(); ++it) {
                if (it.value())
                    state.trashRefusals.insert(it.key(), *it.value());
                else
                    state.trashRefusals.remove(it.key());
            }
        });
    if (std::exchange(m_again, false))
        schedule();
}

// The list may hold duplicates, which run filters out.
QStringList TrashRefusalWatch::candidates(const ScanResults &results, const QList<SpaceBucket> &browsed)
{
    QStringList paths;
    for (const Finding &finding : results.findings) {
        paths.append(finding.path);
        for (const FindingChild &child : finding.children)
            paths.append(child.path);
    }
    for (const ReclaimInsight &insight : results.insights)
        paths.append(insight.path);
    for (const ToolInventoryEntry &entry : results.toolInventory.entries) {
        for (const InstalledRuntime &runtime : entry.runtimes)
            paths.append(runtime.path);
        paths += ToolUninstall::trashablePaths(entry);
    }
    for (const SpaceBucket &bucket : SpaceBucket::flattenUnique(results.spaceMap.roots))
        paths.append(bucket.path);
    for (const SpaceBucket &bucket : browsed)
        paths.append(bucket.path);
    for (const UnusedFile &file : results.unusedFiles)
        paths.append(file.path);
    for (const InstalledItem &item : results.installedItems) {
        paths.append(item.primaryPath);
        for (const CleanupSuggestion &suggestion : item.cleanupSuggestions)
            paths += suggestion.paths;
        for (const AssociatedPath &file : item.associatedFiles)
            paths.append(file.path);
    }
    // Null and empty strings compare equal in Qt, so this drops entries of both sorts.
    paths.removeAll(QString());
    return paths;
}
