#pragma once
#include <functional>

// Small writes to our own files (the last-scan cache, the scan statistics)
// that must not hold up the GUI thread: they run on one worker of their own,
// one after another in the order they were posted. Whatever a write needs
// to know about its destination is read by the caller when it posts.
namespace BackgroundWrites {
void post(std::function<void()> write);
// Returns once every write posted so far is done (shutdown, tests).
void waitForDone();
} // namespace BackgroundWrites
