/*
 * Holds one window's state and passes every change through apply, which compares the state before
 * and after. In between, WindowReactions::settle adjusts dependent values; then the status timer
 * is set and stateChanged is emitted if anything differs. Scan starts and ends take the same path
 * with an empty change. Find hits are cached beside the state and dropped when the service reports
 * new results.
 */
#include "views/window/WindowController.h"

#include "platform/DelayedCalls.h"
#include "platform/PathUtils.h"
#include "scan/GlobalSearch.h"
#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/window/TrashRefusalWatch.h"

#include <QThread>
#include <algorithm>
#include <memory>
#include <utility>

namespace {
// The texts are compared because another message may be showing while statusWait is still set;
// that message is timed like any other.
bool showsWait(const WindowState &state)
{
    return state.statusMessage && state.statusWait && state.statusMessage == state.statusWait->text;
}
} // namespace

WindowController::WindowController(ScanService *scan, QObject *parent) : QObject(parent), m_scan(scan)
{
    Q_ASSERT(scan);
    // Taken now so that the first signal reports a true earlier value, even when a scan is already
    // running.
    m_wasScanning = scan->isScanning();
    connect(scan, &ScanService::isScanningChanged, this, [this] {
        const bool now = m_scan->isScanning();
        const WindowReactions::ScanningChange change{m_wasScanning, now,
                                                     m_scan->scanState() == ScanState::finished};
        m_wasScanning = now;
        // No direct change is passed: the scan's start or end alone gives the reactions their
        // cause. A completed scan arrives as {true, false, true}.
        apply({}, change);
    });
    for (auto signal : {&ScanService::findingsChanged, &ScanService::insightsChanged, &ScanService::spaceMapChanged,
                        &ScanService::installedItemsChanged, &ScanService::unusedFilesChanged,
                        &ScanService::unusedPreferencesChanged, &ScanService::toolInventoryChanged,
                        &ScanService::projectsChanged, &ScanService::ignoreStoreChanged})
        connect(scan, signal, this, [this] {
            // Dropped even while Find is off, since a later search for the same text would
            // otherwise return hits from old results.
            m_searchCache.reset();
            if (ContentRouting::isFindActive(m_state.globalSearch))
                emit globalSearchHitsChanged();
        });
    m_trashRefusals = new TrashRefusalWatch(*this);
}

void WindowController::update(const std::function<void(WindowState &)> &change)
{
    // A plain change made while an animated one is announced is not animated.
    const std::optional<QBMotion::Animation> outer = std::exchange(m_animation, std::nullopt);
    apply(change, std::nullopt);
    m_animation = outer;
}

void WindowController::updateAnimated(const QBMotion::Animation &animation,
                                      const std::function<void(WindowState &)> &change)
{
    // The animation is set only while apply runs, which includes stateChanged, so views must read
    // it inside their slot. The outer value is put back afterwards because a slot may itself call
    // update or updateAnimated.
    const std::optional<QBMotion::Animation> outer = std::exchange(m_animation, animation);
    apply(change, std::nullopt);
    m_animation = outer;
}

// The order matters: reactions see the caller's change, the timer sees a message set by a
// reaction, and listeners see the settled state.
void WindowController::apply(const std::function<void(WindowState &)> &change,
                             std::optional<WindowReactions::ScanningChange> scanning)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // A full copy, needed both by the reactions and to tell whether to announce anything.
    const WindowState before = m_state;
    if (change)
        change(m_state);
    const QList<WindowReactions::Reaction> ran = WindowReactions::settle(before, m_state, reactionSources(), scanning);
    // The second test catches a text that stays the same while it becomes a wait or stops being
    // one: the first must lose its timer, the second must get one.
    if (m_state.statusMessage != before.statusMessage || showsWait(m_state) != showsWait(before)) {
        // Taken out at once, so the requested time applies to this message and not to one set by a
        // nested update.
        std::optional<double> seconds = std::exchange(m_nextStatusSeconds, std::nullopt);
        // A refused Trash request's reason stays a little longer than a note.
        if (!seconds && ran.contains(WindowReactions::Reaction::trashRefused))
            seconds = kRefusalSeconds;
        timeStatus(seconds);
    }
    // A change that leaves the state equal emits nothing.
    if (!(m_state == before))
        emit stateChanged();
}

// The old timer is cancelled before the message is looked at, so a cleared text or a wait leaves
// none running. A request for 5 seconds gives max(5, 20) = 20, 30 stays 30, and no request gives
// 20.
void WindowController::timeStatus(std::optional<double> seconds)
{
    DelayedCalls::shared().cancel(std::exchange(m_statusExpiry, 0));
    // A wait's text lasts as long as the wait; it offers Cancel meanwhile.
    if (!m_state.statusMessage || showsWait(m_state))
        return;
    // A timer of a message since replaced never clears the later one.
    auto handle = std::make_shared<quint64>(0);
    // Whatever a caller asks, a message stays long enough to be read.
    const double shown = std::max(seconds.value_or(statusSeconds), statusSeconds);
    *handle = DelayedCalls::shared().schedule(shown, this, [this, handle] {
        // The number is shared through a pointer because schedule returns it only after this
        // callback has been built.
        if (*handle != m_statusExpiry)
            return;
        // Zeroed first: clearStatus comes back through timeStatus, which would otherwise cancel
        // the timer that is just firing.
        m_statusExpiry = 0;
        clearStatus();
    });
    m_statusExpiry = *handle;
}

WindowReactions::Sources WindowController::reactionSources() const
{
    // The functions hold the service pointer and compute on call, so a reaction that does not run
    // costs no query. They must not be used after the service is gone.
    const ScanService *scan = m_scan;
    WindowReactions::Sources sources;
    sources.insights = [scan] { return scan->insights(); };
    sources.safeReclaimableBytes = [scan] { return ResultQueries::safeReclaimableBytes(scan->results()); };
    sources.insightsTotalBytes = [scan] { return ResultQueries::insightsTotalBytes(scan->results()); };
    sources.visibleInstalledItems = [scan] { return ResultQueries::visibleInstalledItems(scan->results()); };
    sources.visibleSimilarPhotoGroups = [scan] { return ResultQueries::visibleSimilarPhotoGroups(scan->results()); };
    return sources;
}

std::optional<Project> WindowController::selectedProject() const
{
    if (m_state.filter.filterCase() != SidebarFilter::Case::project)
        return std::nullopt;
    // The filter carries the project's id. An id no longer among the published projects gives
    // none.
    for (const Project &project : m_scan->projects())
        if (project.id == m_state.filter.text())
            return project;
    return std::nullopt;
}

QList<GlobalSearchHit> WindowController::globalSearchHits() const
{
    if (!ContentRouting::isFindActive(m_state.globalSearch))
        return {};
    const QString text = ContentRouting::trimmedFindText(m_state.globalSearch);
    // Only the text is compared here; fresh results are noticed because the constructor's
    // connections reset the cache.
    if (!m_searchCache || m_searchCache->text != text)
        m_searchCache = SearchCache{text, GlobalSearch::search(m_scan->results(), text, globalSearchLimit)};
    return m_searchCache->hits;
}

void WindowController::setFindText(const QString &text)
{
    update([&](WindowState &state) { state.globalSearch = text; });
}

void WindowController::openFindingsList(const QList<Finding> &findings, const SidebarFilter &filter)
{
    update([&](WindowState &state) { WindowReactions::openFindingsList(state, findings, filter); });
}

void WindowController::openInstalledItem(const QList<InstalledItem> &items)
{
    update([&](WindowState &state) { WindowReactions::openInstalledItem(state, items); });
}

void WindowController::openUnusedFiles(const QList<UnusedFile> &files)
{
    update([&](WindowState &state) { WindowReactions::openUnusedFiles(state, files); });
}

void WindowController::openSimilarGroups(const QList<SimilarPhotoGroup> &groups)
{
    update([&](WindowState &state) { WindowReactions::openSimilarGroups(state, groups); });
}

void WindowController::showStatus(const QString &message, double seconds)
{
    // Setting an equal text would not change the state, so apply would not restart the timer; it
    // is done directly.
    if (m_state.statusMessage == message) {
        // The same text again starts its time afresh.
        timeStatus(seconds);
        return;
    }
    // update has no parameter for the time, so it travels in this member and apply takes it. The
    // reset afterwards keeps an unused value from timing some later message.
    m_nextStatusSeconds = seconds;
    update([&](WindowState &state) { state.statusMessage = message; });
    m_nextStatusSeconds.reset();
}

void WindowController::showNoApplication(const QString &target, bool reveal)
{
    showStatus((reveal ? QStringLiteral("No file manager could show ") : QStringLiteral("No application could open "))
                   + target + QLatin1Char('.'),
               StatusTimes::failure);
}

void WindowController::clearStatus()
{
    // Going through update also cancels the timer, and does nothing visible when no message is
    // shown.
    update([](WindowState &state) { state.statusMessage.reset(); });
}

void WindowController::startScan()
{
    // Done first, so views have dropped the old card before the service reports the new scan.
    update([](WindowState &state) { state.showScanCompleteCard = false; });
    m_scan->startScan();
}

void WindowController::refreshVolumeStats() { m_scan->refreshVolumeStats(true); }
