#pragma once
#include <QString>
#include <QStringList>
#include <string>

// The folders the walks could not open for lack of permission (EACCES,
// EPERM), each once, for the folder access help: a scan clears them as it
// starts and hands them to the help when it completes. Bounded: beyond
// `kLimit` folders only their number is kept. Thread-safe; any walk on any
// thread may note what it could not open.
namespace DeniedFolders {

inline constexpr int kLimit = 1000;

// Keeps `path` when `error` says permission was refused; anything else is
// not a skipped folder and is ignored.
void note(const QString &path, int error);
void note(const std::string &path, int error);

struct Snapshot {
    QStringList folders; // in the order first met
    int more = 0;        // met beyond `kLimit`
};
Snapshot snapshot();
void clear();

// Notes again each of `paths` that still refuses to be opened for lack of
// permission. What the scan before could not open may lie where this scan's
// walks do not reach, so each is asked again here (one open per folder),
// and the folder access help lists it while it still refuses.
void recheck(const QStringList &paths);

} // namespace DeniedFolders
