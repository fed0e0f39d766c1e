#pragma once

// Worker threads that may keep every core busy (a scan's walks, its pipeline)
// run below the GUI thread, so the window keeps drawing and answering while
// they work.
namespace WorkerPriority {

// How far below the process's own priority such a worker runs: a nice value
// this many steps higher than the main thread's (capped at the lowest). Small
// on purpose: the GUI thread wins the core it wakes on, while a scan on a
// machine busy with other work loses little of its share (at +10 a first
// volume map took three times as long beside a parallel build).
inline constexpr int kNiceSteps = 3;

// Lowers the calling thread to that priority; does nothing on a thread that
// is already that low, and where the platform has no per-thread priority.
// Cheap enough to call at the start of every task of a pool.
void lowerCurrentThread();

// The calling thread's nice value, and the main thread's (0 where the
// platform has none).
int currentThreadNice();
int mainThreadNice();

// The thread count of a pool of such workers: one core's worth of room is
// left for the GUI thread, so one less than the cores, at least 1.
int poolThreadCount();

} // namespace WorkerPriority
