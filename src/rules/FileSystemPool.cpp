#include "rules/FileSystemPool.h"

#include "platform/WorkerPriority.h"

#include <QThread>
#include <QThreadPool>

namespace FileSystemPool {

QThreadPool *shared()
{
    // Never destroyed: its idle threads expire on their own, and destroying
    // it at exit would wait for walks still running on other threads.
    static QThreadPool *const pool = [] {
        auto *p = new QThreadPool;
        p->setObjectName(QStringLiteral("FileSystemPool"));
        // Its threads run below the GUI thread and leave it a core.
        p->setMaxThreadCount(WorkerPriority::poolThreadCount());
        return p;
    }();
    return pool;
}

} // namespace FileSystemPool
