/*
 * Collects folders that refused to open for lack of permission, in one process-wide sink behind a
 * mutex. note fills it, snapshot copies it out and clear empties it; recheck opens given folders
 * again and passes failures to note.
 */
#include "platform/DeniedFolders.h"

#include "platform/DirectoryReader.h"
#include "platform/NativeName.h"

#include <QSet>
#include <cerrno>
#include <mutex>

namespace {

struct Sink {
    std::mutex mutex;
    QStringList folders;
    QSet<QString> seen; // kept and counted ones, for counting each once
    int more = 0;
};

Sink &sink()
{
    static Sink s;
    return s;
}

// Beyond this many distinct folders, further ones are counted without
// being told apart.
constexpr int kSeenLimit = 10 * DeniedFolders::kLimit;

} // namespace

namespace DeniedFolders {

void note(const QString &path, int error)
{
    if ((error != EACCES && error != EPERM) || path.isEmpty())
        return;
    Sink &s = sink();
    std::lock_guard lock(s.mutex);
    if (s.seen.contains(path))
        return;
    // At most kSeenLimit (10000) paths are remembered. The first 1000 also enter the list; the
    // 1001st distinct one only raises the count.
    if (s.seen.size() < kSeenLimit)
        s.seen.insert(path);
    if (s.folders.size() < kLimit)
        s.folders.append(path);
    else
        ++s.more;
}

void note(const std::string &path, int error)
{
    // Tested before the conversion, so other errors cost no string.
    if (error == EACCES || error == EPERM)
        note(NativeName::text(QByteArray::fromStdString(path)), error);
}

Snapshot snapshot()
{
    Sink &s = sink();
    std::lock_guard lock(s.mutex);
    return Snapshot{s.folders, s.more};
}

void recheck(const QStringList &paths)
{
    for (const QString &path : paths) {
        const DirectoryReader folder = DirectoryReader::open(NativeName::bytes(path).constData());
        // note ignores other errors, so a folder deleted since then is not listed.
        if (!folder)
            note(path, folder.openError());
    }
}

void clear()
{
    Sink &s = sink();
    std::lock_guard lock(s.mutex);
    s.folders.clear();
    s.seen.clear();
    s.more = 0;
}

} // namespace DeniedFolders
