#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

// One open folder, read entry by entry, closed when the reader goes. Every
// folder walk of the application reads folders through this class: a
// subfolder is opened relative to its parent's descriptor by its own name
// (never by a long path), so depth never meets the path-length limit, and
// symbolic links are never followed. Not thread-safe; may be moved to
// another thread.
class DirectoryReader {
public:
    // Folder open flags: a link is never followed, the descriptor is not
    // inherited by child processes. Where the system allows it (the user's
    // own folders), folders are also opened without moving their access
    // dates: listing a folder is a look.
    static constexpr int kOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

    struct Entry {
        const char *name = nullptr; // valid until the next call of `next`
        unsigned char type = DT_UNKNOWN;
    };

    // An entry with the values `lstat` gives (none when unreadable). Names
    // here and in `entryNames` keep every byte they were read with
    // (`NativeName`), so a path built from them reaches that entry again.
    struct ListedEntry {
        QString name;
        std::optional<struct stat> values;
    };

    DirectoryReader() = default;
    ~DirectoryReader();
    DirectoryReader(DirectoryReader &&other) noexcept;
    DirectoryReader &operator=(DirectoryReader &&other) noexcept;
    DirectoryReader(const DirectoryReader &) = delete;
    DirectoryReader &operator=(const DirectoryReader &) = delete;

    // A folder by its path in the file system's encoding. With `followLink`
    // a symbolic link to a folder at the path itself is followed (the
    // folder a user named); links below it never are.
    static DirectoryReader open(const char *path, bool followLink = false);
    static DirectoryReader open(const QString &path, bool followLink = false);
    // A folder by its path where a symbolic link at the path itself is
    // followed only when the link and the folder it leads to both belong to
    // the user this process runs as: a place the user linked for themselves.
    // A link owned by anyone else, or to anyone else's folder (a shared
    // folder holding another user's files), opens nothing (EPERM).
    static DirectoryReader openFollowingOwnLink(const QString &path);
    // A subfolder by its name, relative to an open folder's descriptor.
    static DirectoryReader openAt(int folderFd, const char *name);
    // A subfolder below an open folder by a relative path of one or more
    // names, opened one name at a time; empty `relative` reopens the folder
    // itself.
    static DirectoryReader openBelow(int folderFd, const std::string &relative);

    bool isOpen() const { return m_dir != nullptr; }
    explicit operator bool() const { return isOpen(); }
    // errno of a failed open; 0 when open.
    int openError() const { return m_error; }
    // errno of a read that ended the listing early; 0 while none did.
    int readError() const { return m_readError; }
    int fd() const;

    // The next entry other than "." and ".."; false at the end or on a read
    // error (the rest of the folder is then left out).
    bool next(Entry &entry);

    // `lstat` of an entry of this folder.
    bool statEntry(const char *name, struct stat &st) const;

    // Every entry with its values, in listing order.
    std::vector<ListedEntry> listWithValues();

    // The names in the folder at `path`, hidden ones included, in listing
    // order; none when it cannot be listed. A link at the path itself is
    // followed (a folder named by its path) unless `followLink` is false;
    // none below it is.
    static std::optional<QStringList> entryNames(const QString &path, bool followLink = true);

    void close();

private:
    explicit DirectoryReader(DIR *dir) : m_dir(dir) {}
    static DirectoryReader fromFd(int fd);
    static DirectoryReader failed(int error);

    DIR *m_dir = nullptr;
    int m_error = 0;
    int m_readError = 0;
};

// "." or "..".
inline bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}
