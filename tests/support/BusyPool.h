#pragma once
#include "rules/FileSystemPool.h"

#include <QSemaphore>
#include <QThreadPool>

// Occupies every thread of the file-system pool until destroyed, so walks
// get no helpers and work handed to the pool meanwhile waits. The destructor
// frees the threads and waits until the pool has done all it holds (what it
// posts back to the GUI thread is still queued there).
class BusyPool {
public:
    BusyPool()
    {
        QThreadPool *pool = FileSystemPool::shared();
        m_count = pool->maxThreadCount();
        for (int i = 0; i < m_count; ++i) {
            pool->start([this] {
                m_started.release();
                m_release.acquire();
            });
        }
        m_started.acquire(m_count);
    }
    ~BusyPool()
    {
        m_release.release(m_count);
        FileSystemPool::shared()->waitForDone();
    }
    BusyPool(const BusyPool &) = delete;
    BusyPool &operator=(const BusyPool &) = delete;

private:
    int m_count = 0;
    QSemaphore m_started;
    QSemaphore m_release;
};
