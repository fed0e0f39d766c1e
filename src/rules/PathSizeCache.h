#pragma once
#include <QHash>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>

// Folder sizes measured earlier, kept between scans and launches in
// "path-size-cache.json" of the application-data folder. A size is served
// only while the folder's modification time is the one it was stored with and
// for at most seven days after it was measured: a change deep inside a folder
// leaves the folder's own time alone, so an old size is measured again.
//
// One instance serves one operation and may be shared by its concurrent
// tasks: every access to the map holds the instance's lock, and no
// file-system call is made while it is held.
class PathSizeCache {
public:
    struct Entry {
        qint64 size = 0;
        double mtime = 0; // seconds since 1970-01-01 UTC
        double measured = 0; // when the size was measured, seconds since 1970-01-01 UTC
        bool operator==(const Entry &) const = default;
    };

    // 4: sizes count a hard-linked file's share and enter package-named folders.
    static constexpr int kVersion = 4;
    static constexpr double kLongestAge = 7 * 24 * 3600.0; // seconds

    // An empty cache that has never seen a file.
    PathSizeCache() = default;
    PathSizeCache(const PathSizeCache &) = delete;
    PathSizeCache &operator=(const PathSizeCache &) = delete;

    // The cache file's entries when the file is of this version and was
    // written on this machine for this home folder; else an empty cache. A
    // file of this version that names another machine or home is deleted;
    // anything but a regular file of sensible size is left in place, unread.
    static std::shared_ptr<PathSizeCache> load();

    // The stored size while the folder's modification time lies within 1.5
    // seconds of the stored one and the size is at most seven days old; none
    // otherwise or when the time cannot be read.
    std::optional<qint64> cachedSize(const QString &path) const;

    // Records a completed measurement. A changed size also drops the entries
    // of every ancestor folder (below "/"), whose totals included the old one.
    void store(const QString &path, qint64 size);

    // Drops the path's entry and those of everything below it.
    void invalidate(const QString &path);
    // Drops what a change at `path` makes wrong: its entry, those below it
    // and those of every ancestor, whose totals included it.
    void invalidateChange(const QString &path);

    // The application changed these paths (moved them to the Trash, put them
    // back, removed them): their entries and their ancestors' go from the
    // file, and from what any instance loaded earlier saves later. Reads and
    // writes the file: never on the GUI thread.
    static void forgetChanges(const QStringList &paths);

    // Replaces the file with this instance's entries. False when it could not
    // be written (the write logs why).
    bool save();

    // A copy of the map.
    QHash<QString, Entry> entries() const;

    // Where the file lives; empty when there is no application-data folder.
    static QString fileLocation();

private:
    bool write();

    mutable std::mutex m_lock;
    QHash<QString, Entry> m_entries;
    quint64 m_changesSeen = 0; // how many forgotten changes were applied at load
};
