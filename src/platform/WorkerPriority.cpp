#include "platform/WorkerPriority.h"

#include <QThread>
#include <algorithm>
#include <cerrno>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace WorkerPriority {

namespace {
#ifdef Q_OS_LINUX
// Linux keeps a nice value per thread: PRIO_PROCESS with a thread id names
// that thread alone.
int niceOf(id_t id)
{
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, id);
    return errno == 0 ? nice : 0;
}

id_t currentThreadId() { return id_t(::syscall(SYS_gettid)); }
#endif
} // namespace

int currentThreadNice()
{
#ifdef Q_OS_LINUX
    return niceOf(currentThreadId());
#else
    return 0;
#endif
}

int mainThreadNice()
{
#ifdef Q_OS_LINUX
    return niceOf(id_t(::getpid())); // the main thread's id is the process id
#else
    return 0;
#endif
}

void lowerCurrentThread()
{
#ifdef Q_OS_LINUX
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
    const int target = std::min(19, mainThreadNice() + kNiceSteps);
    const id_t self = currentThreadId();
    if (niceOf(self) < target)
        ::setpriority(PRIO_PROCESS, self, target); // lowering needs no privilege; a refusal changes nothing
#endif
}

int poolThreadCount() { return std::max(1, QThread::idealThreadCount() - 1); }

} // namespace WorkerPriority
