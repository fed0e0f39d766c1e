/*
 * Takes an advisory lock by opening the lock file and polling a non-blocking flock until it
 * succeeds, fails for good or runs out of patience. The constructor stores the descriptor only on
 * success, and the destructor closes it.
 */
#include "platform/FileLock.h"

#include "platform/NativeName.h"

#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

FileLock::FileLock(const QString &path, std::chrono::milliseconds patience)
{
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor, which would hold
    // the lock beyond this object's life.
    const int fd = ::open(NativeName::bytes(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    QElapsedTimer waited;
    waited.start();
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        // Checked after a failed try, so zero patience still gets one attempt.
        if (errno != EWOULDBLOCK || waited.elapsed() >= patience.count()) {
            m_heldElsewhere = errno == EWOULDBLOCK;
            m_error = m_heldElsewhere ? QStringLiteral("held by another process")
                                      : QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Set last: after an early return m_fd stays -1, so the destructor closes nothing.
    m_fd = fd;
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor lets go of the lock
}
