#pragma once
#include <QtGlobal>

#include <list>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

// The files with more than one hard link that one walk met, kept until every
// link of each was seen. A file whose links all lie inside the walked tree
// is freed by removing the tree; one with a link outside is not, whatever
// share of it the tree holds.
//
// A link may be told with the folder it lies in: a completed file is then
// booked at the lowest folder that holds all its links, and removing a
// folder frees the files booked at it and below it (see `completeByFolder`).
// Only multi-link files take a record, and a record goes as soon as its last
// link is seen. Not thread-safe: one ledger per thread, or a lock around it;
// `merge` joins ledgers of the same walk.
class HardLinkLedger {
public:
    struct Link {
        dev_t device = 0;
        ino_t inode = 0;
        qint64 allocated = 0; // st_blocks * 512
        qint64 links = 0;     // st_nlink, more than 1
    };

    HardLinkLedger() = default;
    HardLinkLedger(HardLinkLedger &&) = default;
    HardLinkLedger &operator=(HardLinkLedger &&) = default;
    HardLinkLedger(const HardLinkLedger &) = delete;
    HardLinkLedger &operator=(const HardLinkLedger &) = delete;

    // One link, where it lies does not matter.
    void add(const Link &link);
    // Links that lie in `folder` (a path in the file system's encoding).
    void add(const std::string &folder, const std::vector<Link> &links);
    // Takes over what `other` counted (of the same walk); `other` is left empty.
    void merge(HardLinkLedger &other);

    // Allocated bytes of the files whose every link was seen.
    qint64 completeBytes() const { return m_complete; }
    // The same by the lowest folder holding all their links, for links told
    // with their folder (those told without one are under "").
    const std::unordered_map<std::string, qint64> &completeByFolder() const { return m_completeByFolder; }
    // The share (1/n per link seen) of the files some link of which was not seen.
    qint64 openShare() const;

    // The links seen so far of a file not yet complete, by file.
    struct Open {
        qint64 allocated = 0;
        qint64 links = 0;
        qint64 seen = 0;
    };
    std::vector<std::pair<std::pair<dev_t, ino_t>, Open>> openFiles() const;

    bool empty() const { return m_open.empty() && m_complete == 0; }

private:
    struct Key {
        dev_t device;
        ino_t inode;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key &k) const noexcept
        {
            return std::hash<quint64>()(quint64(k.inode) * 0x9E3779B97F4A7C15ull ^ quint64(k.device));
        }
    };
    struct Entry {
        qint64 allocated = 0;
        qint64 links = 0;
        qint64 seen = 0;
        const std::string *folder = nullptr; // one folder holding a link; null when not told
        size_t folderLength = 0;             // the lowest common folder is its first this many bytes
    };

    void count(const Key &key, qint64 allocated, qint64 links, qint64 seen, const std::string *folder,
               size_t folderLength);
    void book(const Entry &entry);

    std::unordered_map<Key, Entry, KeyHash> m_open;
    std::list<std::string> m_folders; // the folders entries point into; a list keeps them in place
    qint64 m_complete = 0;
    std::unordered_map<std::string, qint64> m_completeByFolder;
};
