#pragma once
#include <QString>
#include <chrono>

// An advisory lock (flock) on a small file of its own, held while the object
// lives. Locks belong to the open file, so two locks on one path conflict
// within one process as they do between processes, and the system lets go
// of a lock whose process died. The lock file is made when missing (0600,
// never through a link) and stays in place.
class FileLock {
public:
    // Tries to take the lock on `path`, waiting at most `patience` while
    // someone else holds it (zero: a single try).
    explicit FileLock(const QString &path, std::chrono::milliseconds patience = std::chrono::milliseconds(0));
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool isLocked() const { return m_fd >= 0; }
    // The lock was not taken because another open file holds it; any other
    // failure (the file cannot be made or opened) is not a holder.
    bool isHeldElsewhere() const { return m_heldElsewhere; }
    // Why the lock was not taken: "held by another process" or the system's reason.
    QString error() const { return m_error; }

private:
    int m_fd = -1;
    bool m_heldElsewhere = false;
    QString m_error;
};
