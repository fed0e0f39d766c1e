#include "reclaim/TrashFolderModes.h"

#include "platform/DirectoryReader.h"
#include "platform/NativeName.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TrashFolderModes {
namespace {

constexpr mode_t kPermissionBits = 07777;
// How many folders of the path down to the one being read stay open; a
// deeper tree has its shallower folders closed and opened again, name by
// name from the item, when the walk comes back to them.
constexpr size_t kOpenLevels = 64;

bool isOwnFolder(const struct stat &st, quint64 device)
{
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && quint64(st.st_dev) == device;
}

bool ownerMayNotEmpty(const struct stat &st) { return (st.st_mode & S_IRWXU) != S_IRWXU; }

// Sets the mode of the folder `name` in `parentFd`, the one `expected`
// describes, and nothing else: it is pinned by a descriptor opened without
// following a link (no read or search permission needed), and the mode is
// set through that descriptor.
bool setMode(int parentFd, const char *name, const struct stat &expected, mode_t mode)
{
    const int fd = ::openat(parentFd, name, O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool changed = false;
    if (::fstat(fd, &st) == 0 && st.st_dev == expected.st_dev && st.st_ino == expected.st_ino
        && isOwnFolder(st, quint64(expected.st_dev))) {
        // A descriptor opened for its path alone takes no fchmod; its entry
        // in /proc names that very folder.
        char pinned[64];
        std::snprintf(pinned, sizeof pinned, "/proc/self/fd/%d", fd);
        changed = ::chmod(pinned, mode) == 0;
    }
    ::close(fd);
    return changed;
}

std::string joined(const std::string &relative, const std::string &name)
{
    return relative.empty() ? name : relative + '/' + name;
}

// Names only, each a real one: a recorded path never leads out of the item.
bool isPlainRelative(const std::string &relative)
{
    size_t start = 0;
    while (start < relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        const std::string name = relative.substr(start, end - start);
        if (name.empty() || name == "." || name == "..")
            return false;
        start = end + 1;
    }
    return relative.empty() || relative.back() != '/';
}

QString text(const std::string &relative) { return NativeName::text(QByteArray::fromStdString(relative)); }

struct Frame {
    DirectoryReader folder; // closed while the walk is deeper than kOpenLevels below it
    std::string relative;
    std::vector<std::string> subfolders;
    size_t next = 0;
};

// The names of the subfolders of the open folder (links left out).
std::vector<std::string> subfoldersOf(DirectoryReader &folder)
{
    std::vector<std::string> names;
    DirectoryReader::Entry entry;
    while (folder.next(entry)) {
        if (entry.type == DT_DIR) {
            names.emplace_back(entry.name);
        } else if (entry.type == DT_UNKNOWN) {
            struct stat st {};
            if (folder.statEntry(entry.name, st) && S_ISDIR(st.st_mode))
                names.emplace_back(entry.name);
        }
    }
    return names;
}

// The item's folder, opened from its parent; none unless it is the folder
// with this device and inode.
DirectoryReader openItem(int parentFd, const QByteArray &name, quint64 device, quint64 inode)
{
    DirectoryReader item = DirectoryReader::openAt(parentFd, name.constData());
    struct stat st {};
    if (!item || ::fstat(item.fd(), &st) != 0 || quint64(st.st_dev) != device || quint64(st.st_ino) != inode)
        return {};
    return item;
}

} // namespace

QList<FolderMode> openUp(int parentFd, const QByteArray &name, quint64 device, quint64 inode)
{
    QList<FolderMode> changed;
    struct stat st {};
    if (::fstatat(parentFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || quint64(st.st_dev) != device
        || quint64(st.st_ino) != inode || !S_ISDIR(st.st_mode))
        return changed;
    const auto openUpEntry = [&](int folderFd, const char *entry, const struct stat &values,
                                 const std::string &relative) {
        if (isOwnFolder(values, device) && ownerMayNotEmpty(values)
            && setMode(folderFd, entry, values, (values.st_mode & kPermissionBits) | S_IRWXU))
            changed.append({text(relative), quint32(values.st_mode & kPermissionBits)});
    };
    openUpEntry(parentFd, name.constData(), st, std::string());
    DirectoryReader item = openItem(parentFd, name, device, inode);
    if (!item)
        return changed;
    const int itemFd = item.fd();
    std::vector<Frame> stack;
    stack.push_back({std::move(item), std::string(), {}, 0});
    stack.back().subfolders = subfoldersOf(stack.back().folder);
    while (!stack.empty()) {
        Frame &top = stack.back();
        if (top.next >= top.subfolders.size()) {
            stack.pop_back();
            continue;
        }
        if (!top.folder)
            top.folder = DirectoryReader::openBelow(itemFd, top.relative);
        const std::string child = top.subfolders.at(top.next++);
        struct stat values {};
        if (!top.folder || ::fstatat(top.folder.fd(), child.c_str(), &values, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISDIR(values.st_mode) || quint64(values.st_dev) != device)
            continue;
        const std::string relative = joined(top.relative, child);
        openUpEntry(top.folder.fd(), child.c_str(), values, relative);
        DirectoryReader opened = DirectoryReader::openAt(top.folder.fd(), child.c_str());
        if (!opened)
            continue;
        Frame frame{std::move(opened), relative, {}, 0};
        frame.subfolders = subfoldersOf(frame.folder);
        stack.push_back(std::move(frame));
        // The item's own descriptor stays open: deeper folders are opened
        // again from it.
        if (stack.size() > kOpenLevels + 1)
            stack.at(stack.size() - kOpenLevels - 1).folder.close();
    }
    return changed;
}

bool restore(int parentFd, const QByteArray &name, quint64 device, quint64 inode, const QList<FolderMode> &modes)
{
    DirectoryReader item = openItem(parentFd, name, device, inode);
    if (!item)
        return false;
    // The deepest first: a folder given back a mode without search
    // permission would shut out the folders below it.
    std::vector<std::pair<std::string, mode_t>> ordered;
    ordered.reserve(size_t(modes.size()));
    for (const FolderMode &mode : modes)
        ordered.emplace_back(NativeName::bytes(mode.path).toStdString(), mode_t(mode.mode & kPermissionBits));
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    // The folder the last entry lay in, kept open for its siblings, which
    // come next in that order; a folder's own mode comes after all of them.
    std::string parentPath;
    DirectoryReader parent;
    for (const auto &[relative, mode] : ordered) {
        if (!isPlainRelative(relative))
            continue;
        struct stat st {};
        if (relative.empty()) {
            if (::fstatat(parentFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && isOwnFolder(st, device)
                && quint64(st.st_ino) == inode)
                setMode(parentFd, name.constData(), st, mode);
            continue;
        }
        const size_t slash = relative.rfind('/');
        const std::string leaf = slash == std::string::npos ? relative : relative.substr(slash + 1);
        int folderFd = item.fd();
        if (slash != std::string::npos) {
            std::string folder = relative.substr(0, slash);
            if (!parent || folder != parentPath) {
                parent = DirectoryReader::openBelow(item.fd(), folder);
                parentPath = std::move(folder);
            }
            folderFd = parent.fd();
        }
        if (folderFd < 0)
            continue;
        if (::fstatat(folderFd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && isOwnFolder(st, device))
            setMode(folderFd, leaf.c_str(), st, mode);
    }
    return true;
}

} // namespace TrashFolderModes
