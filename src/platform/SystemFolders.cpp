/*
 * Decides by path text which folders belong to the system, from one list of names set below the
 * configured volume root. The root is asked for on every call, so a re-rooted test tree takes
 * effect at once. The ownership and root-user checks ask the operating system instead.
 */
#include "platform/SystemFolders.h"

#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"

#include <QFile>
#include <atomic>
#include <sys/stat.h>
#include <unistd.h>

namespace SystemFolders {

namespace {

// Relative to the root, without a leading slash. The order matters to `enclosingFolder`, which
// returns the first match: "/usr/local/bin" gives "/usr".
const char *const kNames[] = {"bin",  "boot", "dev",  "etc",  "lib",   "lib32", "lib64", "libx32",
                              "lost+found", "media", "mnt", "nix", "opt", "proc", "root", "run",
                              "sbin", "snap", "srv",  "sys",  "tmp",   "usr",   "usr/local", "var"};

} // namespace

QStringList all()
{
    const QString root = standardizePath(SystemPaths::location(SystemPaths::VolumeRoot));
    QStringList folders;
    for (const char *name : kNames)
        folders.append(appendingPath(root, QString::fromLatin1(name)));
    return folders;
}

// Asked for every item of a Trash batch: compared by name below the root,
// without making the whole list.
bool isSystemFolder(const QString &path)
{
    const QString root = standardizePath(SystemPaths::location(SystemPaths::VolumeRoot));
    // Length of the root with its slash: 1 for "/", 9 for "/tmp/fix", which leaves "usr" of
    // "/tmp/fix/usr". The slash test below rejects "/tmp/fixture".
    const qsizetype skip = root == QLatin1String("/") ? 1 : root.size() + 1;
    if (path.size() <= skip || !path.startsWith(root) || path.at(skip - 1) != QLatin1Char('/'))
        return false;
    const QStringView below = QStringView(path).mid(skip);
    for (const char *name : kNames) {
        if (below == QLatin1String(name))
            return true;
    }
    return false;
}

std::optional<QString> enclosingFolder(const QString &path)
{
    const QString home = homeFolderPath();
    for (const QString &folder : all()) {
        // With the home folder at "/var/home/ann", all of "/var" is passed over.
        if (path != folder && PathMatch::isSameOrInside(path, folder) && !PathMatch::isSameOrInside(home, folder))
            return folder;
    }
    return std::nullopt;
}

namespace {
// -1 asks the process, 0 and 1 are forced answers.
std::atomic<int> runsAsRootOverride{-1};
} // namespace

bool runsAsRoot()
{
    const int override = runsAsRootOverride.load();
    return override >= 0 ? override == 1 : ::geteuid() == 0;
}

void setRunsAsRootForTesting(std::optional<bool> runsAsRoot)
{
    runsAsRootOverride.store(runsAsRoot ? int(*runsAsRoot) : -1);
}

bool isOwnedByUser(const QString &path)
{
    struct stat st {};
    return ::lstat(NativeName::bytes(path).constData(), &st) == 0 && st.st_uid == ::geteuid();
}

} // namespace SystemFolders
