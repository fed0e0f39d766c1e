#include "platform/SystemFolders.h"

#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"

#include <QFile>
#include <atomic>
#include <sys/stat.h>
#include <unistd.h>

namespace SystemFolders {

QStringList all()
{
    static const char *const names[] = {"bin",  "boot", "dev",  "etc",  "lib",   "lib32", "lib64", "libx32",
                                        "lost+found", "media", "mnt", "nix", "opt", "proc", "root", "run",
                                        "sbin", "snap", "srv",  "sys",  "tmp",   "usr",   "usr/local", "var"};
    const QString root = standardizePath(SystemPaths::location(SystemPaths::VolumeRoot));
    QStringList folders;
    for (const char *name : names)
        folders.append(appendingPath(root, QString::fromLatin1(name)));
    return folders;
}

bool isSystemFolder(const QString &path) { return all().contains(path); }

std::optional<QString> enclosingFolder(const QString &path)
{
    const QString home = homeFolderPath();
    for (const QString &folder : all()) {
        if (path != folder && PathMatch::isSameOrInside(path, folder) && !PathMatch::isSameOrInside(home, folder))
            return folder;
    }
    return std::nullopt;
}

namespace {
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
