/*
 * Counts links of multi-link files by device and inode, and moves a file from the open map to the
 * completed totals once as many links were seen as it has. Both add overloads and merge feed
 * count, which narrows the file's common folder on the way and hands a finished entry to book.
 * What stays open has a link that was not met.
 */
#include "rules/HardLinkLedger.h"

#include <algorithm>

namespace {

// The length of the lowest folder that holds both the folder `a` and the
// folder `b` (their first `aLength` and `bLength` bytes), as a prefix of
// `a`. Folders are absolute paths without a trailing "/" (but "/" itself).
size_t commonFolderLength(const std::string &a, size_t aLength, const std::string &b, size_t bLength)
{
    const size_t n = std::min(aLength, bLength);
    size_t i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    // A shared prefix ends a folder only at the string's end or before a slash. "/a/b" and "/a/bc"
    // share four bytes, yet the result is 2, for "/a".
    const auto endsFolder = [](const std::string &s, size_t length, size_t at) { return at == length || s[at] == '/'; };
    if (i == n && endsFolder(a, aLength, i) && endsFolder(b, bLength, i))
        return i;
    size_t slash = i;
    while (slash > 0 && a[slash - 1] != '/')
        --slash;
    if (slash == 0)
        return 0;
    return slash == 1 ? 1 : slash - 1; // the root keeps its "/"
}

} // namespace

void HardLinkLedger::add(const Link &link)
{
    count({link.device, link.inode}, link.allocated, link.links, 1, nullptr, 0);
}

void HardLinkLedger::add(const std::string &folder, const std::vector<Link> &links)
{
    if (links.empty())
        return;
    m_folders.push_back(folder);
    const std::string *kept = &m_folders.back();
    for (const Link &link : links)
        count({link.device, link.inode}, link.allocated, link.links, 1, kept, kept->size());
}

void HardLinkLedger::merge(HardLinkLedger &other)
{
    // Merging a ledger into itself would count its links twice and erase from the map while
    // walking it.
    if (&other == this)
        return;
    m_folders.splice(m_folders.end(), other.m_folders); // entries keep pointing at them
    // Passing on the seen count lets a file complete here: 2 of 3 links in this ledger and 1 in
    // the other make 3.
    for (const auto &[key, entry] : other.m_open)
        count(key, entry.allocated, entry.links, entry.seen, entry.folder, entry.folderLength);
    m_complete += other.m_complete;
    for (const auto &[folder, bytes] : other.m_completeByFolder)
        m_completeByFolder[folder] += bytes;
    other.m_open.clear();
    other.m_complete = 0;
    other.m_completeByFolder.clear();
}

void HardLinkLedger::count(const Key &key, qint64 allocated, qint64 links, qint64 seen, const std::string *folder,
                           size_t folderLength)
{
    auto [it, added] = m_open.try_emplace(key);
    Entry &entry = it->second;
    if (added) {
        entry = Entry{allocated, links, seen, folder, folderLength};
    } else {
        entry.seen += seen;
        // A link told without a folder leaves the known one as it is; an entry without one takes
        // the first it is told.
        if (entry.folder && folder)
            entry.folderLength = commonFolderLength(*entry.folder, entry.folderLength, *folder, folderLength);
        else if (!entry.folder) {
            entry.folder = folder;
            entry.folderLength = folderLength;
        }
    }
    // Links are not told apart, so each must be added once; a repeat would complete the file too
    // early.
    if (entry.seen < entry.links)
        return;
    book(entry);
    m_open.erase(it);
}

void HardLinkLedger::book(const Entry &entry)
{
    m_complete += entry.allocated;
    m_completeByFolder[entry.folder ? entry.folder->substr(0, entry.folderLength) : std::string()] += entry.allocated;
}

qint64 HardLinkLedger::openShare() const
{
    qint64 share = 0;
    // Dividing first rounds each link's share down: 4096 bytes, 3 links, 2 seen give 1365 * 2 =
    // 2730. An open entry has more links than seen, so the divisor is not zero.
    for (const auto &[key, entry] : m_open)
        share += entry.allocated / entry.links * entry.seen;
    return share;
}

std::vector<std::pair<std::pair<dev_t, ino_t>, HardLinkLedger::Open>> HardLinkLedger::openFiles() const
{
    std::vector<std::pair<std::pair<dev_t, ino_t>, Open>> files;
    files.reserve(m_open.size());
    for (const auto &[key, entry] : m_open)
        files.push_back({{key.device, key.inode}, Open{entry.allocated, entry.links, entry.seen}});
    return files;
}
