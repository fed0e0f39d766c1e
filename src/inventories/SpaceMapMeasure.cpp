#include "inventories/SpaceMapMeasure.h"

#include "platform/Json.h"
#include "platform/PathUtils.h"
#include "rules/FileSystemPool.h"
#include "rules/PathSizeCache.h"
#include "rules/TreeSizeWalk.h"

#include <QFile>
#include <QThreadPool>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

// Deeper than any record limit, without overflowing as walks go down.
constexpr int kNeverRecorded = 1 << 28;
constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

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

std::string encoded(const QString &path) { return QFile::encodeName(path).toStdString(); }

QDateTime modificationDate(const struct stat &st)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000, Qt::UTC);
}

// One folder of a walk. It stays alive until its own entries and all its
// subfolders are counted, then adds its total to its parent and goes.
struct Node {
    std::string path;
    Node *parent = nullptr;
    int depth = 0; // components below the record root
    std::atomic<qint64> bytes{0};
    std::atomic<qint64> files{0};
    std::atomic<int> pending{1}; // itself, plus each subfolder not yet finished
};

} // namespace

// The shared state of one walk: a stack of folders still to be read, served
// by the calling thread and by helpers borrowed from the file-system pool.
// Helpers keep it alive until they leave.
struct SpaceMapMeasure::Walk : std::enable_shared_from_this<Walk> {
    static constexpr qint64 kFirstBackoff = 16;
    static constexpr qint64 kLongestBackoff = 4096;

    SpaceMapMeasure *owner = nullptr;
    Node root;

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Node *> stack; // guarded
    int busy = 0;              // threads inside a folder, guarded
    int hungry = 0;            // threads waiting for a folder, guarded
    std::atomic<int> helpers{0};
    std::atomic<qint64> foldersRead{0};
    std::atomic<qint64> nextAttempt{0};
    std::atomic<qint64> backoff{kFirstBackoff};
    std::atomic<bool> cancelled{false};
    std::atomic<qint64> files{0};

    void serve();
    void read(Node *node);
    void finish(Node *node);
    void recruit(size_t waiting);
};

void SpaceMapMeasure::Walk::serve()
{
    std::unique_lock lock(mutex);
    for (;;) {
        if (!stack.empty()) {
            Node *node = stack.back();
            stack.pop_back();
            ++busy;
            lock.unlock();
            read(node);
            lock.lock();
            if (--busy == 0 && stack.empty())
                wake.notify_all();
            continue;
        }
        if (busy == 0)
            return;
        ++hungry;
        wake.wait(lock);
        --hungry;
    }
}

void SpaceMapMeasure::Walk::read(Node *node)
{
    if (owner->m_cancel.isCancelled())
        cancelled.store(true, std::memory_order_relaxed);
    const int fd = cancelled.load(std::memory_order_relaxed) ? -1 : ::open(node->path.c_str(), kFolderOpenFlags);
    DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (fd >= 0 && !dir)
        ::close(fd);

    std::vector<Node *> subfolders;
    qint64 bytes = 0;
    qint64 count = 0;
    while (dir) {
        const dirent *d = ::readdir(dir);
        if (!d)
            break;
        const char *name = d->d_name;
        if (isDotOrDotDot(name))
            continue;
        if (owner->m_cancel.isCancelled()) {
            cancelled.store(true, std::memory_order_relaxed);
            break;
        }
        if (d->d_type == DT_REG || d->d_type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISREG(st.st_mode)) {
                bytes += qint64(st.st_blocks) * 512;
                ++count;
                continue;
            }
            if (!S_ISDIR(st.st_mode))
                continue;
        } else if (d->d_type != DT_DIR) {
            continue; // links, devices, sockets and pipes add nothing
        }
        if (TreeSizeWalk::isPackageName(name))
            continue;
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
    if (dir)
        ::closedir(dir);

    node->bytes.fetch_add(bytes, std::memory_order_relaxed);
    node->files.fetch_add(count, std::memory_order_relaxed);
    files.fetch_add(count, std::memory_order_relaxed);
    if (!subfolders.empty()) {
        node->pending.fetch_add(int(subfolders.size()), std::memory_order_acq_rel);
        size_t waiting;
        {
            std::lock_guard lock(mutex);
            // Reversed, so the first listed folder is read next: the walk
            // goes depth first and holds few folders at a time.
            stack.insert(stack.end(), subfolders.rbegin(), subfolders.rend());
            waiting = stack.size();
            if (hungry > 0)
                wake.notify_all();
        }
        recruit(waiting);
    }
    finish(node);
}

void SpaceMapMeasure::Walk::finish(Node *node)
{
    while (node && node->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        const qint64 total = node->bytes.load(std::memory_order_relaxed);
        if (!cancelled.load(std::memory_order_relaxed) &&
            (owner->m_recordDepth < 0 || node->depth <= owner->m_recordDepth)) {
            std::lock_guard lock(owner->m_mutex);
            owner->m_totals.insert_or_assign(node->path, total);
        }
        Node *parent = node->parent;
        if (parent) {
            parent->bytes.fetch_add(total, std::memory_order_relaxed);
            parent->files.fetch_add(node->files.load(std::memory_order_relaxed), std::memory_order_relaxed);
        }
        if (node != &root)
            delete node;
        node = parent;
    }
}

void SpaceMapMeasure::Walk::recruit(size_t waiting)
{
    // A helper per folder waiting beyond the first, as far as the pool has
    // free threads. A helper never waits for queued work of the pool: it
    // serves this walk until the walk has nothing left, then returns. When
    // the pool is busy (other walks of the map have its threads), asking
    // again is put off for a while.
    if (waiting < 2 || foldersRead.fetch_add(1, std::memory_order_relaxed) < nextAttempt.load(std::memory_order_relaxed))
        return;
    QThreadPool *pool = FileSystemPool::shared();
    if (helpers.fetch_add(1, std::memory_order_relaxed) >= pool->maxThreadCount()) {
        helpers.fetch_sub(1, std::memory_order_relaxed);
        nextAttempt.store(std::numeric_limits<qint64>::max(), std::memory_order_relaxed);
        return;
    }
    std::shared_ptr<Walk> self = shared_from_this();
    if (pool->tryStart([self] { self->serve(); })) {
        backoff.store(kFirstBackoff, std::memory_order_relaxed);
        return;
    }
    helpers.fetch_sub(1, std::memory_order_relaxed);
    const qint64 wait = backoff.load(std::memory_order_relaxed);
    nextAttempt.store(foldersRead.load(std::memory_order_relaxed) + wait, std::memory_order_relaxed);
    backoff.store(std::min(wait * 2, kLongestBackoff), std::memory_order_relaxed);
}

SpaceMapMeasure::SpaceMapMeasure(std::shared_ptr<PathSizeCache> cache, MountPolicy policy, CancelToken cancel,
                                 const QString &recordRoot, int recordDepth)
    : m_cache(std::move(cache)),
      m_policy(std::move(policy)),
      m_cancel(std::move(cancel)),
      m_recordRoot(encoded(standardizePath(recordRoot))),
      m_recordRootDepth(componentCount(m_recordRoot)),
      m_recordDepth(recordDepth)
{
    for (const QString &point : m_policy.excludedMountPoints())
        m_excludedPoints.insert(encoded(point));
}

SpaceMapMeasure::~SpaceMapMeasure() = default;

qint64 SpaceMapMeasure::measure(const QString &path)
{
    const QString standardized = standardizePath(path);
    std::string key = encoded(standardized);
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_totals.find(key);
        if (it != m_totals.end())
            return it->second;
    }
    m_cancel.throwIfCancelled();
    if (m_policy.excludes(standardized))
        return 0;

    auto walk = std::make_shared<Walk>();
    walk->owner = this;
    walk->root.path = std::move(key);
    walk->root.depth = isInsideOrSame(walk->root.path, m_recordRoot)
                           ? componentCount(walk->root.path) - m_recordRootDepth
                           : kNeverRecorded;
    walk->stack.push_back(&walk->root);
    walk->serve();

    m_walkedFiles.fetch_add(walk->files.load(std::memory_order_relaxed), std::memory_order_relaxed);
    if (walk->cancelled.load(std::memory_order_relaxed))
        throw CancelledError();
    return walk->root.bytes.load(std::memory_order_relaxed);
}

qint64 SpaceMapMeasure::folderSize(const QString &path)
{
    if (const std::optional<qint64> cached = m_cache->cachedSize(path))
        return *cached;
    try {
        const qint64 size = measure(path);
        m_cache->store(path, size);
        return size;
    } catch (const CancelledError &) {
        return 0;
    }
}

QList<FileSizer::ChildRecord> SpaceMapMeasure::children(const QString &folderPath)
{
    const QString folder = standardizePath(folderPath);
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return {};
    }
    // List first, then size: measuring a subfolder can take long.
    struct Listed {
        QString name;
        std::optional<struct stat> values;
    };
    std::vector<Listed> listed;
    while (const dirent *d = ::readdir(dir)) {
        if (isDotOrDotDot(d->d_name))
            continue;
        Listed entry{QFile::decodeName(d->d_name), std::nullopt};
        struct stat st;
        if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
            entry.values = st;
        listed.push_back(std::move(entry));
    }
    ::closedir(dir);

    const QString base = folder == QLatin1String("/") ? folder : folder + QLatin1Char('/');
    QList<FileSizer::ChildRecord> records;
    records.reserve(qsizetype(listed.size()));
    for (const Listed &entry : listed) {
        const QString path = base + entry.name;
        if (!entry.values) {
            records.append({entry.name, path, FileSizer::allocatedSize(path), Json::distantPast()});
            continue;
        }
        const struct stat &st = *entry.values;
        if (S_ISLNK(st.st_mode))
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (m_policy.isExcludedMountPoint(path))
                continue;
            records.append({entry.name, path, folderSize(path), modificationDate(st)});
            continue;
        }
        records.append({entry.name, path, FileSizer::allocatedSize(path, FileSizer::ResourceValues::fromStat(st)),
                        modificationDate(st)});
    }
    return records;
}

std::optional<qint64> SpaceMapMeasure::recordedTotal(const QString &path) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_totals.find(encoded(standardizePath(path)));
    if (it == m_totals.end())
        return std::nullopt;
    return it->second;
}

qint64 SpaceMapMeasure::walkedFileCount() const { return m_walkedFiles.load(std::memory_order_relaxed); }
