#include "inventories/SpaceMapMeasure.h"

#include "platform/DeniedFolders.h"

#include "platform/Clock.h"
#include "platform/DirectoryReader.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/WorkerPriority.h"
#include "rules/FileSystemPool.h"
#include "rules/HardLinkLedger.h"

#include <QFile>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <cerrno>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

// Deeper than any record limit, without overflowing as walks go down.
constexpr int kNeverRecorded = 1 << 28;
// Folders a walk keeps open for opening their subfolders by name, besides
// its root; beyond them the shallowest is closed and reopened by name from
// the nearest open ancestor when one of its subfolders is read.
constexpr size_t kKeptFolders = 64;

int componentCount(const std::string &path)
{
    if (path == "/")
        return 0;
    return int(std::count(path.begin(), path.end(), '/'));
}

bool isInsideOrSame(const std::string &path, const std::string &folder)
{
    if (folder == "/")
        return !path.empty() && path[0] == '/';
    return path.size() >= folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

std::string encoded(const QString &path) { return NativeName::bytes(path).toStdString(); }

// Where the names below `folder` start in the paths inside it.
size_t nameOffset(const std::string &folder) { return folder.size() + (folder == "/" ? 0 : 1); }

// The part of `path` below `folder` (which contains it).
std::string below(const std::string &path, const std::string &folder)
{
    const size_t start = nameOffset(folder);
    return start < path.size() ? path.substr(start) : std::string();
}

bool isOutOfDescriptors(const DirectoryReader &reader)
{
    return reader.openError() == EMFILE || reader.openError() == ENFILE;
}

// One folder of a walk. It stays alive until its own entries and all its
// subfolders are counted, then adds its total to its parent and goes.
struct Node {
    std::string path;
    Node *parent = nullptr;
    int depth = 0; // components below the record root
    std::atomic<qint64> bytes{0}; // the share
    std::atomic<qint64> freed{0}; // the files without another link; the walk's ledger has the rest
    std::atomic<qint64> files{0};
    std::atomic<int> pending{1}; // itself, plus each subfolder not yet finished
    // The folder kept open while its subfolders are read; guarded by the
    // walk's folder lock.
    std::shared_ptr<DirectoryReader> open;
};

} // namespace

// The shared state of one walk: a stack of folders still to be read, served
// by the calling thread and by helpers borrowed from the file-system pool.
// Helpers keep it alive until they leave.
struct SpaceMapMeasure::Walk : std::enable_shared_from_this<Walk> {
    // After the pool refused a helper, the walk asks again once this long has
    // passed, doubling up to the longest: the pool's threads come free when
    // other walks end, whatever this walk is reading meanwhile.
    static constexpr qint64 kFirstBackoffUs = 250;
    static constexpr qint64 kLongestBackoffUs = 8000;

    SpaceMapMeasure *owner = nullptr;
    Node root;

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Node *> stack; // guarded
    int busy = 0;              // threads inside a folder, guarded
    int hungry = 0;            // threads waiting for a folder, guarded
    int helpers = 0;           // borrowed pool threads serving the walk, guarded
    int arriving = 0;          // of them, those not yet serving, guarded
    std::atomic<qint64> nextAttemptUs{0};
    std::atomic<qint64> backoffUs{kFirstBackoffUs};
    std::atomic<bool> cancelled{false};
    std::atomic<qint64> files{0};

    // The folders kept open below the root, shallowest first.
    std::mutex folderLock;
    std::set<std::pair<int, Node *>> kept; // guarded by folderLock

    // The multi-link files met, booked by the folder holding all their links.
    std::mutex linksLock;
    HardLinkLedger links; // guarded by linksLock

    void serve(bool helper);
    void read(Node *node);
    DirectoryReader openFolder(Node *node);
    void keepOpen(Node *node, std::shared_ptr<DirectoryReader> folder);
    void closeKept(Node *node);
    void closeAllKept();
    void finish(Node *node);
    bool shouldRecruit();
    void recruit();
};

// The calling thread serves the walk until it is done; a helper leaves as
// soon as it finds nothing to read, so that a walk whose last folders are
// being read by others frees its helpers for the other walks of the map
// (it borrows them again when it has folders waiting).
void SpaceMapMeasure::Walk::serve(bool helper)
{
    std::unique_lock lock(mutex);
    if (helper)
        --arriving;
    for (;;) {
        if (!stack.empty()) {
            Node *node = stack.back();
            stack.pop_back();
            ++busy;
            const bool borrow = shouldRecruit();
            lock.unlock();
            if (borrow)
                recruit();
            read(node);
            lock.lock();
            if (--busy == 0 && stack.empty())
                wake.notify_all();
            continue;
        }
        if (helper) {
            --helpers;
            return;
        }
        if (busy == 0)
            return;
        ++hungry;
        wake.wait(lock);
        --hungry;
    }
}

// The root by its path; any other folder by its name, relative to its open
// parent, or name by name from its nearest open ancestor (the parent is then
// kept open again for its other subfolders).
DirectoryReader SpaceMapMeasure::Walk::openFolder(Node *node)
{
    if (node == &root)
        return DirectoryReader::open(root.path.c_str());
    for (int attempt = 0;; ++attempt) {
        std::shared_ptr<DirectoryReader> base;
        Node *baseNode = node->parent;
        {
            std::lock_guard lock(folderLock);
            while (baseNode && !baseNode->open)
                baseNode = baseNode->parent;
            if (baseNode)
                base = baseNode->open;
        }
        if (!base)
            return DirectoryReader::open(node->path.c_str());
        DirectoryReader folder;
        if (baseNode == node->parent) {
            folder = DirectoryReader::openAt(base->fd(), node->path.c_str() + nameOffset(node->parent->path));
        } else {
            DirectoryReader parent = DirectoryReader::openBelow(base->fd(), below(node->parent->path, baseNode->path));
            if (parent) {
                auto shared = std::make_shared<DirectoryReader>(std::move(parent));
                keepOpen(node->parent, shared);
                folder = DirectoryReader::openAt(shared->fd(), node->path.c_str() + nameOffset(node->parent->path));
            } else {
                folder = std::move(parent);
            }
        }
        if (folder || !isOutOfDescriptors(folder) || attempt > 0)
            return folder;
        closeAllKept();
    }
}

void SpaceMapMeasure::Walk::keepOpen(Node *node, std::shared_ptr<DirectoryReader> folder)
{
    std::shared_ptr<DirectoryReader> closing;
    {
        std::lock_guard lock(folderLock);
        if (node->open)
            return;
        node->open = std::move(folder);
        if (node == &root)
            return;
        kept.emplace(node->depth, node);
        if (kept.size() > kKeptFolders) {
            Node *shallowest = kept.begin()->second;
            kept.erase(kept.begin());
            closing = std::move(shallowest->open);
        }
    }
    // Closed outside the lock (or later, by a thread still opening below it).
}

void SpaceMapMeasure::Walk::closeKept(Node *node)
{
    std::shared_ptr<DirectoryReader> closing;
    std::lock_guard lock(folderLock);
    if (!node->open)
        return;
    kept.erase({node->depth, node});
    closing = std::move(node->open);
}

void SpaceMapMeasure::Walk::closeAllKept()
{
    std::vector<std::shared_ptr<DirectoryReader>> closing;
    std::lock_guard lock(folderLock);
    for (const auto &[depth, node] : kept)
        closing.push_back(std::move(node->open));
    kept.clear();
}

void SpaceMapMeasure::Walk::read(Node *node)
{
    if (owner->m_cancel.isCancelled())
        cancelled.store(true, std::memory_order_relaxed);
    DirectoryReader dir = cancelled.load(std::memory_order_relaxed) ? DirectoryReader() : openFolder(node);
    if (!dir && dir.openError() != 0)
        DeniedFolders::note(node->path, dir.openError()); // for the folder access help

    std::vector<Node *> subfolders;
    std::vector<HardLinkLedger::Link> linked;
    qint64 bytes = 0;
    qint64 freed = 0;
    qint64 count = 0;
    bool environment = false; // holds a Python environment's pyvenv.cfg
    DirectoryReader::Entry entry;
    while (dir.next(entry)) {
        const char *name = entry.name;
        if (owner->m_cancel.isCancelled()) {
            cancelled.store(true, std::memory_order_relaxed);
            break;
        }
        if (entry.type == DT_REG || entry.type == DT_UNKNOWN) {
            struct stat st;
            if (!dir.statEntry(name, st))
                continue;
            if (S_ISREG(st.st_mode)) {
                environment = environment || std::strcmp(name, "pyvenv.cfg") == 0;
                bytes += FileSizer::allocatedShare(st);
                if (st.st_nlink > 1)
                    linked.push_back({st.st_dev, st.st_ino, qint64(st.st_blocks) * 512, qint64(st.st_nlink)});
                else
                    freed += qint64(st.st_blocks) * 512;
                ++count;
                continue;
            }
            if (!S_ISDIR(st.st_mode))
                continue;
        } else if (entry.type != DT_DIR) {
            continue; // links, devices, sockets and pipes add nothing
        }
        auto *child = new Node;
        child->path.reserve(node->path.size() + 1 + std::strlen(name));
        child->path = node->path;
        if (child->path.back() != '/')
            child->path += '/';
        child->path += name;
        if (!owner->m_excludedPoints.empty() && owner->m_excludedPoints.count(child->path)) {
            delete child;
            continue;
        }
        child->parent = node;
        child->depth = node->depth + 1;
        subfolders.push_back(child);
    }
    // A folder with subfolders stays open until they are read.
    if (!subfolders.empty() && dir)
        keepOpen(node, std::make_shared<DirectoryReader>(std::move(dir)));
    dir.close();

    if (!linked.empty()) {
        std::lock_guard lock(linksLock);
        links.add(node->path, linked);
    }
    if (environment) {
        std::lock_guard lock(owner->m_mutex);
        owner->m_environmentFolders.insert(node->path);
    }
    node->bytes.fetch_add(bytes, std::memory_order_relaxed);
    node->freed.fetch_add(freed, std::memory_order_relaxed);
    node->files.fetch_add(count, std::memory_order_relaxed);
    files.fetch_add(count, std::memory_order_relaxed);
    owner->counted(count, bytes, node->path);
    if (!subfolders.empty()) {
        node->pending.fetch_add(int(subfolders.size()), std::memory_order_acq_rel);
        std::lock_guard lock(mutex);
        // Reversed, so the first listed folder is read next: the walk goes
        // depth first and holds few folders at a time. Whoever waits for a
        // folder is woken; helpers are borrowed as this thread takes the next.
        stack.insert(stack.end(), subfolders.rbegin(), subfolders.rend());
        if (hungry > 0)
            wake.notify_all();
    }
    finish(node);
}

void SpaceMapMeasure::Walk::finish(Node *node)
{
    while (node && node->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        const qint64 total = node->bytes.load(std::memory_order_relaxed);
        const qint64 freed = node->freed.load(std::memory_order_relaxed);
        if (!cancelled.load(std::memory_order_relaxed) &&
            (owner->m_recordDepth < 0 || node->depth <= owner->m_recordDepth)) {
            std::lock_guard lock(owner->m_mutex);
            owner->m_totals.insert_or_assign(node->path, Totals{total, freed});
        }
        closeKept(node);
        Node *parent = node->parent;
        if (parent) {
            parent->bytes.fetch_add(total, std::memory_order_relaxed);
            parent->freed.fetch_add(freed, std::memory_order_relaxed);
            parent->files.fetch_add(node->files.load(std::memory_order_relaxed), std::memory_order_relaxed);
        }
        if (node != &root)
            delete node;
        node = parent;
    }
}

namespace {
qint64 steadyMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

// Called with the walk's lock held: a helper is wanted for a folder that no
// thread of the walk is about to take, as far as the pool has threads and
// the pool has not refused one just now. Counts it as arriving.
bool SpaceMapMeasure::Walk::shouldRecruit()
{
    const size_t coming = size_t(hungry) + size_t(arriving);
    if (stack.size() <= coming || helpers >= FileSystemPool::shared()->maxThreadCount())
        return false;
    const qint64 next = nextAttemptUs.load(std::memory_order_relaxed);
    if (next != 0 && steadyMicroseconds() < next)
        return false;
    ++helpers;
    ++arriving;
    return true;
}

void SpaceMapMeasure::Walk::recruit()
{
    // A helper never waits for queued work of the pool: it serves this walk
    // while it has folders waiting, then returns. When the pool is busy
    // (other walks of the map have its threads), asking again is put off
    // for a while.
    std::shared_ptr<Walk> self = shared_from_this();
    if (FileSystemPool::shared()->tryStart([self] {
            WorkerPriority::lowerCurrentThread();
            self->serve(true);
        })) {
        backoffUs.store(kFirstBackoffUs, std::memory_order_relaxed);
        nextAttemptUs.store(0, std::memory_order_relaxed);
        return;
    }
    {
        std::lock_guard lock(mutex);
        --helpers;
        --arriving;
    }
    const qint64 wait = backoffUs.load(std::memory_order_relaxed);
    nextAttemptUs.store(steadyMicroseconds() + wait, std::memory_order_relaxed);
    backoffUs.store(std::min(wait * 2, kLongestBackoffUs), std::memory_order_relaxed);
}

SpaceMapMeasure::SpaceMapMeasure(MountPolicy policy, CancelToken cancel, const QString &recordRoot, int recordDepth)
    : m_policy(std::move(policy)),
      m_cancel(std::move(cancel)),
      m_recordRoot(encoded(standardizePath(recordRoot))),
      m_recordRootDepth(componentCount(m_recordRoot)),
      m_recordDepth(recordDepth)
{
    // A walk never enters an excluded mount nor a disk that is a place of
    // its own (that one is walked only from its own top).
    for (const QString &point : m_policy.excludedMountPoints() + m_policy.separatePlaces())
        m_excludedPoints.insert(encoded(point));
}

SpaceMapMeasure::~SpaceMapMeasure() = default;

SpaceMapMeasure::Totals SpaceMapMeasure::measureTree(const std::string &key)
{
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_totals.find(key);
        if (it != m_totals.end())
            return it->second;
    }
    m_cancel.throwIfCancelled();
    if (m_policy.excludes(NativeName::text(QByteArray::fromStdString(key))))
        return {};

    auto walk = std::make_shared<Walk>();
    walk->owner = this;
    walk->root.path = key;
    walk->root.depth = isInsideOrSame(walk->root.path, m_recordRoot)
                           ? componentCount(walk->root.path) - m_recordRootDepth
                           : kNeverRecorded;
    walk->stack.push_back(&walk->root);
    walk->serve(false);

    m_walkedFiles.fetch_add(walk->files.load(std::memory_order_relaxed), std::memory_order_relaxed);
    if (walk->cancelled.load(std::memory_order_relaxed))
        throw CancelledError();
    Totals totals{walk->root.bytes.load(std::memory_order_relaxed), walk->root.freed.load(std::memory_order_relaxed)};
    // A file all of whose links the walk met is freed by removing the
    // lowest folder that holds them all, and every folder around that one.
    std::lock_guard lock(m_mutex);
    for (const auto &[folder, bytes] : walk->links.completeByFolder()) {
        totals.freed += bytes;
        for (std::string at = folder; at.size() > key.size();) {
            if (const auto it = m_totals.find(at); it != m_totals.end())
                it->second.freed += bytes;
            const size_t slash = at.find_last_of('/');
            at.resize(slash == 0 ? 1 : slash);
        }
    }
    if (const auto it = m_totals.find(key); it != m_totals.end())
        it->second = totals;
    return totals;
}

qint64 SpaceMapMeasure::totalSize(const QString &path) { return measureTree(encoded(standardizePath(path))).share; }

qint64 SpaceMapMeasure::folderSize(const QString &path)
{
    const std::string key = encoded(standardizePath(path));
    Totals totals;
    try {
        totals = measureTree(key);
    } catch (const CancelledError &) {
        return 0;
    }
    std::lock_guard lock(m_mutex);
    m_listedSizes.insert_or_assign(key, totals);
    return totals.share;
}

qint64 SpaceMapMeasure::freedSize(const QString &path)
{
    const std::string key = encoded(standardizePath(path));
    {
        std::lock_guard lock(m_mutex);
        if (const auto it = m_totals.find(key); it != m_totals.end())
            return it->second.freed;
        if (const auto it = m_listedSizes.find(key); it != m_listedSizes.end())
            return it->second.freed;
    }
    struct stat st;
    if (::lstat(key.c_str(), &st) != 0)
        return 0;
    if (S_ISREG(st.st_mode))
        return FileSizer::allocatedFreed(st);
    if (!S_ISDIR(st.st_mode))
        return 0;
    try {
        return measureTree(key).freed;
    } catch (const CancelledError &) {
        return 0;
    }
}

qint64 SpaceMapMeasure::freedOf(const QString &path, qint64 shownShare)
{
    const std::string key = encoded(standardizePath(path));
    Totals totals;
    try {
        totals = measureTree(key);
    } catch (const CancelledError &) {
        return shownShare;
    }
    const qint64 keptByLinks = std::max<qint64>(0, totals.share - totals.freed);
    return std::clamp<qint64>(shownShare - keptByLinks, 0, shownShare);
}

MeasuredFolders SpaceMapMeasure::measuredFolders() const
{
    std::unordered_map<std::string, qint64> sizes;
    QStringList environments;
    {
        std::lock_guard lock(m_mutex);
        for (const auto &[path, totals] : m_totals)
            sizes.insert_or_assign(path, totals.freed);
        for (const auto &[path, totals] : m_listedSizes)
            sizes.insert_or_assign(path, totals.freed);
        for (const std::string &folder : m_environmentFolders)
            environments.append(NativeName::text(QByteArray::fromStdString(folder)));
    }
    for (const std::string &point : m_excludedPoints) {
        sizes.erase(point);
        for (std::string folder = point; !folder.empty() && folder != "/";) {
            const size_t slash = folder.find_last_of('/');
            folder = slash == 0 ? std::string("/") : folder.substr(0, slash == std::string::npos ? 0 : slash);
            sizes.erase(folder);
        }
    }
    return MeasuredFolders(std::move(sizes), std::move(environments));
}

QList<FileSizer::ChildRecord> SpaceMapMeasure::listFolder(const QString &folderPath)
{
    return FileSizer::listFolder(
        folderPath,
        [this](const QString &path) -> std::optional<qint64> {
            if (m_policy.isExcludedMountPoint(path) || m_policy.isSeparatePlace(path))
                return std::nullopt;
            return folderSize(path);
        },
        FileSizer::Figure::share);
}

std::optional<qint64> SpaceMapMeasure::recordedTotal(const QString &path) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_totals.find(encoded(standardizePath(path)));
    if (it == m_totals.end())
        return std::nullopt;
    return it->second.share;
}

qint64 SpaceMapMeasure::walkedFileCount() const { return m_walkedFiles.load(std::memory_order_relaxed); }

void SpaceMapMeasure::setCountedProgress(std::function<void(const ScanProgress &)> progress)
{
    m_countedProgress = std::move(progress);
}

void SpaceMapMeasure::counted(qint64 files, qint64 bytes, const std::string &folder)
{
    if (!m_countedProgress)
        return;
    const qint64 totalFiles = m_countedFiles.fetch_add(files, std::memory_order_relaxed) + files;
    const qint64 totalBytes = m_countedBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    // One thread wins each interval; the others go on reading.
    const qint64 now = Clock::current().monotonicMs();
    qint64 due = m_nextCountedReportMs.load(std::memory_order_relaxed);
    if (now < due ||
        !m_nextCountedReportMs.compare_exchange_strong(due, now + kCountedProgressIntervalMs, std::memory_order_relaxed))
        return;
    ScanProgress progress;
    progress.filesVisited = int(std::min<qint64>(totalFiles, std::numeric_limits<int>::max()));
    progress.bytesSeen = totalBytes;
    progress.currentPath = NativeName::text(QByteArray::fromStdString(folder));
    progress.phase = QString();
    m_countedProgress(progress);
}
