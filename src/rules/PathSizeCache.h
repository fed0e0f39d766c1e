#pragma once
#include <QHash>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>

// Folder sizes measured earlier, kept between scans and launches in
// "path-size-cache.json" of the application-data folder. A size is served
// only while the folder's modification time is the one it was stored with.
//
// One instance serves one operation and may be shared by its concurrent
// tasks: every access to the map holds the instance's lock, and no
// file-system call is made while it is held.
class PathSizeCache {
public:
    struct Entry {
        qint64 size = 0;
        double mtime = 0; // seconds since 1970-01-01 UTC
        bool operator==(const Entry &) const = default;
    };

    static constexpr int kVersion = 3;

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
    // seconds of the stored one; none otherwise or when the time cannot be read.
    std::optional<qint64> cachedSize(const QString &path) const;

    // Records a completed measurement. A changed size also drops the entries
    // of every ancestor folder (below "/"), whose totals included the old one.
    void store(const QString &path, qint64 size);

    // Drops the path's entry and those of everything below it.
    void invalidate(const QString &path);

    // Replaces the file with this instance's entries. False when it could not
    // be written (the write logs why).
    bool save() const;

    // A copy of the map.
    QHash<QString, Entry> entries() const;

    // Where the file lives; empty when there is no application-data folder.
    static QString fileLocation();

private:
    mutable std::mutex m_lock;
    QHash<QString, Entry> m_entries;
};
