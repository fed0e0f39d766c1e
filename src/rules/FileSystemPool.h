#pragma once

class QThreadPool;

// The one process-wide pool for file-system work (tree walks and their
// helpers). Work submitted here must never wait for other queued work of the
// pool: a walk that asks for helpers keeps going on its own thread when none
// is free.
namespace FileSystemPool {
QThreadPool *shared();
} // namespace FileSystemPool
