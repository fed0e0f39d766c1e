/*
 * Opens folders by path or relative to an open descriptor and lists their entries. The ways to
 * open end in fromFd, which turns a descriptor into a DIR stream or, through failed, into a closed
 * reader that carries the errno. The reader owns the stream: moving hands it over and leaves the
 * source closed. next drives the listing, and listWithValues and entryNames are loops around it,
 * so they continue from where the stream stands.
 */
#include "platform/DirectoryReader.h"

#include "platform/NativeName.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

DirectoryReader::~DirectoryReader() { close(); }

DirectoryReader::DirectoryReader(DirectoryReader &&other) noexcept
    : m_dir(std::exchange(other.m_dir, nullptr)), m_error(std::exchange(other.m_error, 0)),
      m_readError(std::exchange(other.m_readError, 0))
{
}

DirectoryReader &DirectoryReader::operator=(DirectoryReader &&other) noexcept
{
    // Without this test, assigning a reader to itself would close its own folder.
    if (this != &other) {
        close();
        m_dir = std::exchange(other.m_dir, nullptr);
        m_error = std::exchange(other.m_error, 0);
        m_readError = std::exchange(other.m_readError, 0);
    }
    return *this;
}

namespace {

// Listing a folder is a look, and a look changes nothing: folders open
// without moving their access dates (O_NOATIME) wherever the system allows
// it, which is the user's own folders (any folder for an administrator);
// elsewhere they open as usual.
int openFolder(int atFd, const char *name, int flags)
{
    const int fd = ::openat(atFd, name, flags | O_NOATIME);
    if (fd >= 0 || errno != EPERM)
        return fd;
    return ::openat(atFd, name, flags);
}

} // namespace

DirectoryReader DirectoryReader::failed(int error)
{
    DirectoryReader reader;
    // Never 0, because an openError of 0 stands for a folder that opened.
    reader.m_error = error ? error : EIO;
    return reader;
}

DirectoryReader DirectoryReader::fromFd(int fd)
{
    // errno still comes from the open just before, so callers must put nothing in between that
    // could change it.
    if (fd < 0)
        return failed(errno);
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        // A failed fdopendir leaves the descriptor with us. After success it belongs to the
        // stream, and closedir closes both.
        const int error = errno;
        ::close(fd);
        return failed(error);
    }
    return DirectoryReader(dir);
}

DirectoryReader DirectoryReader::open(const char *path, bool followLink)
{
    return fromFd(openFolder(AT_FDCWD, path, followLink ? (kOpenFlags & ~O_NOFOLLOW) : kOpenFlags));
}

DirectoryReader DirectoryReader::open(const QString &path, bool followLink)
{
    return open(NativeName::bytes(path).constData(), followLink);
}

DirectoryReader DirectoryReader::openFollowingOwnLink(const QString &path)
{
    const QByteArray native = NativeName::bytes(path);
    struct stat link {};
    if (::lstat(native.constData(), &link) != 0)
        return failed(errno);
    if (!S_ISLNK(link.st_mode))
        return open(native.constData(), false);
    // lstat gave the owner of the link itself; the owner of its target is checked after the open.
    if (link.st_uid != ::geteuid())
        return failed(EPERM);
    DirectoryReader reader = open(native.constData(), true);
    // The folder that was opened, whatever the link names by now.
    struct stat folder {};
    // Returning here destroys the reader, which closes the folder again.
    if (reader && (::fstat(reader.fd(), &folder) != 0 || folder.st_uid != ::geteuid()))
        return failed(EPERM);
    return reader;
}

DirectoryReader DirectoryReader::openAt(int folderFd, const char *name)
{
    return fromFd(openFolder(folderFd, name, kOpenFlags));
}

DirectoryReader DirectoryReader::openBelow(int folderFd, const std::string &relative)
{
    // One name at a time: each step is a short path, however deep the folder.
    int fd = openFolder(folderFd, ".", kOpenFlags);
    size_t start = 0;
    // The walk starts from its own descriptor for ".", so folderFd stays open for the caller. For
    // "a//b" it opens a, skips the empty piece and opens b below a.
    while (fd >= 0 && start < relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        if (end > start) {
            const std::string name = relative.substr(start, end - start);
            const int next = openFolder(fd, name.c_str(), kOpenFlags);
            // Kept across the close of the parent, so fromFd reports why this step failed.
            const int error = errno;
            ::close(fd);
            fd = next;
            errno = error;
        }
        start = end + 1;
    }
    return fromFd(fd);
}

int DirectoryReader::fd() const { return m_dir ? ::dirfd(m_dir) : -1; }

bool DirectoryReader::next(Entry &entry)
{
    if (!m_dir)
        return false;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno, cleared beforehand,
        // tells them apart.
        errno = 0;
        const dirent *d = ::readdir(m_dir);
        if (!d) {
            m_readError = errno;
            return false;
        }
        if (isDotOrDotDot(d->d_name))
            continue;
        entry.name = d->d_name;
        entry.type = d->d_type;
        return true;
    }
}

bool DirectoryReader::statEntry(const char *name, struct stat &st) const
{
    return m_dir && ::fstatat(::dirfd(m_dir), name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

std::vector<DirectoryReader::ListedEntry> DirectoryReader::listWithValues()
{
    std::vector<ListedEntry> listed;
    Entry entry;
    while (next(entry)) {
        ListedEntry item{NativeName::text(entry.name), std::nullopt};
        struct stat st;
        // An entry removed since it was read stays in the list, without values.
        if (statEntry(entry.name, st))
            item.values = st;
        listed.push_back(std::move(item));
    }
    return listed;
}

std::optional<QStringList> DirectoryReader::entryNames(const QString &path, bool followLink)
{
    DirectoryReader reader = open(path, followLink);
    // nullopt means the folder did not open; an empty folder gives an empty list.
    if (!reader)
        return std::nullopt;
    QStringList names;
    Entry entry;
    while (reader.next(entry))
        names.append(NativeName::text(entry.name));
    return names;
}

void DirectoryReader::close()
{
    if (m_dir)
        ::closedir(m_dir);
    // Makes a second close, such as the destructor's, do nothing.
    m_dir = nullptr;
}
