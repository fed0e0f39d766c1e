/*
 * Carries pause, stop and results between a scan's worker and the service's thread. The worker
 * sleeps in waitIfPaused and posts through apply, while setPaused and cancel change the state it
 * watches and then wake it.
 */
#include "scan/ScanRun.h"

#include "scan/ScanService.h"

#include <QMetaObject>

ScanRun::ScanRun(std::shared_ptr<ScanServiceLink> link, qint64 generation)
    : m_link(std::move(link)), m_generation(generation)
{
}

void ScanRun::waitIfPaused()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cancel.throwIfCancelled();
    while (m_paused) {
        m_cancel.throwIfCancelled();
        m_wake.wait(lock, [this] { return !m_paused || m_cancel.isCancelled(); });
        m_cancel.throwIfCancelled();
    }
}

void ScanRun::apply(std::function<void(ScanService &)> change)
{
    std::lock_guard<std::mutex> lock(m_link->mutex);
    ScanService *service = m_link->service;
    if (!service)
        return;
    const qint64 generation = m_generation;
    // Posted while the link is held, so the service cannot be destroyed in
    // between; Qt drops the call if it is destroyed before it runs.
    QMetaObject::invokeMethod(
        service,
        [service, generation, change = std::move(change)]() {
            // Compared when the call runs, not when it is posted, since the generation may rise
            // while it waits in the queue.
            if (service->scanGeneration() == generation)
                change(*service);
        },
        Qt::QueuedConnection);
}

void ScanRun::setPaused(bool paused)
{
    {
        // Without the mutex, a change between the waiter's test and its sleep would lose the
        // wake-up.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paused = paused;
    }
    m_wake.notify_all();
}

void ScanRun::cancel()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cancel.cancel();
    }
    m_wake.notify_all();
}
