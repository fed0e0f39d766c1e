#pragma once
#include "platform/Cancel.h"

#include <QDateTime>
#include <QPointer>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class ScanService;

// The service as the workers see it: cleared under the mutex when the service
// is destroyed, so a worker never posts to a dead object.
struct ScanServiceLink {
    std::mutex mutex;
    ScanService *service = nullptr;
};

// The link between one scan, running on its own worker thread, and the scan
// service on the GUI thread. The worker never touches the service directly:
// every change goes through `apply`, which runs it on the GUI thread only
// while this scan's generation is still the current one, so an outdated scan
// can never overwrite a newer one. Pause and stop reach the worker through
// the pause condition and the cancel token.
class ScanRun : public std::enable_shared_from_this<ScanRun> {
public:
    ScanRun(std::shared_ptr<ScanServiceLink> link, qint64 generation);

    qint64 generation() const { return m_generation; }
    const CancelToken &cancelToken() const { return m_cancel; }
    bool isCancelled() const { return m_cancel.isCancelled(); }

    // Worker side. The checkpoint between steps: returns at once unless the
    // scan is paused; waits while it is; throws CancelledError when the scan
    // was stopped (before and after waiting).
    void waitIfPaused();
    void throwIfCancelled() const { m_cancel.throwIfCancelled(); }
    // Queues `change` for the GUI thread; it is dropped when the service is
    // gone or this scan is no longer the current one.
    void apply(std::function<void(ScanService &)> change);

    // GUI side.
    void setPaused(bool paused);
    void cancel();

private:
    std::shared_ptr<ScanServiceLink> m_link;
    const qint64 m_generation;
    CancelToken m_cancel;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_paused = false;
};
