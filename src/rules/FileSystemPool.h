#pragma once
#include <utility>

class QThreadPool;

// The one process-wide pool for file-system work (tree walks and their
// helpers). Work submitted here must never wait for other queued work of the
// pool: a walk that asks for helpers keeps going on its own thread when none
// is free.
namespace FileSystemPool {
QThreadPool *shared();

// While the calling thread, when it is one of the pool's, waits for
// something another thread produces (the package database being read, an
// outside tool's answer), its place in the pool is lent out: the walks may
// borrow a helper for it. Taken back before this returns.
class LentWhileWaiting {
public:
    LentWhileWaiting();
    ~LentWhileWaiting();
    LentWhileWaiting(const LentWhileWaiting &) = delete;
    LentWhileWaiting &operator=(const LentWhileWaiting &) = delete;

private:
    bool m_lent = false;
};

template <typename Wait>
decltype(auto) lendWhileWaiting(Wait &&wait)
{
    const LentWhileWaiting lent;
    return std::forward<Wait>(wait)();
}
} // namespace FileSystemPool
