#include "rules/TreeSizeWalk.h"

#include <QThreadPool>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <exception>
#include <dirent.h>
#include <limits>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace TreeSizeWalk {

bool isPackageName(std::string_view name)
{
    static constexpr std::array<std::string_view, 19> kExtensions = {
        ".app", ".bundle", ".framework", ".plugin", ".appex", ".kext", ".xcarchive",
        ".xcodeproj", ".xcworkspace", ".playground", ".xcframework", ".photoslibrary", ".dsym",
        ".docset", ".pkg", ".mpkg", ".rtfd", ".sparsebundle", ".simruntime"};
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view ext = name.substr(dot);
    for (std::string_view known : kExtensions) {
        if (known.size() != ext.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < ext.size() && same; ++i) {
            char c = ext[i];
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            same = c == known[i];
        }
        if (same)
            return true;
    }
    return false;
}

namespace {

constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Levels below this many open streams on one thread are read in one go, so a
// pathologically deep tree cannot exhaust the process's descriptors.
constexpr size_t kStreamingDepth = 32;
// Entries a walker handles before it first asks the pool for a helper: small
// folders are measured on the calling thread alone.
constexpr qint64 kFirstHelperAfter = 128;
constexpr qint64 kLongestHelperBackoff = qint64(1) << 16;

// A folder stream to walk to its end, with everything below it: a fresh
// subfolder, or the unread rest of a folder another walker gave away.
struct Task {
    DIR *dir = nullptr; // owned by the task
    std::string path;
};

// What all threads of one walk share. Kept alive by every helper that was
// started, so a helper that starts late finds it intact.
struct Shared {
    explicit Shared(const Options &o)
        : skipsPackages(o.skipsPackageDescendants),
          countsEachFile(bool(o.progress)),
          cancel(o.cancel),
          pool(o.pool),
          maxHelpers(o.pool ? o.pool->maxThreadCount() : 0)
    {
    }
    ~Shared()
    {
        for (const Task &t : pending)
            ::closedir(t.dir);
    }

    const bool skipsPackages;
    const bool countsEachFile; // progress wanted: totals are kept per file, shared
    const CancelToken cancel;
    QThreadPool *const pool;
    const int maxHelpers;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> pending;            // work given away, guarded
    int busy = 0;                        // threads inside a task, guarded
    std::map<qint64, Progress> reports;  // progress waiting for the caller, guarded

    std::atomic<int> hungry{0};       // threads waiting for a task
    std::atomic<int> pendingCount{0}; // pending.size(), readable without the lock
    std::atomic<int> helpers{0};      // helpers started (or being started)
    std::atomic<bool> cancelled{false};
    std::atomic<bool> stopped{false}; // the progress callback threw
    std::atomic<bool> reportsWaiting{false};
    std::atomic<qint64> bytes{0};
    std::atomic<qint64> files{0};
};

// Hands progress to the caller's callback in file-count order, on the
// calling thread only.
class Delivery {
public:
    Delivery(Shared &shared, const std::function<void(const Progress &)> &callback)
        : m_shared(shared), m_callback(callback)
    {
    }

    void deliver()
    {
        for (;;) {
            Progress report;
            {
                std::lock_guard lock(m_shared.mutex);
                auto it = m_shared.reports.find(m_next);
                if (it == m_shared.reports.end()) {
                    m_shared.reportsWaiting.store(!m_shared.reports.empty(), std::memory_order_relaxed);
                    return;
                }
                report = std::move(it->second);
                m_shared.reports.erase(it);
                m_shared.reportsWaiting.store(!m_shared.reports.empty(), std::memory_order_relaxed);
            }
            if (m_shared.cancel.isCancelled() || m_error)
                return;
            m_next += kProgressInterval;
            try {
                m_callback(report);
            } catch (...) {
                // Stop every walker; the caller rethrows once they are out.
                m_error = std::current_exception();
                m_shared.stopped.store(true, std::memory_order_relaxed);
                return;
            }
        }
    }

    void rethrowCallbackError() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
    }

    // With the walk's mutex held.
    bool hasDeliverableLocked() const { return m_shared.reports.count(m_next) != 0; }

private:
    Shared &m_shared;
    const std::function<void(const Progress &)> &m_callback;
    qint64 m_next = kProgressInterval;
    std::exception_ptr m_error;
};

class Walker {
public:
    Walker(std::shared_ptr<Shared> shared, Delivery *delivery)
        : m_shared(std::move(shared)), m_s(*m_shared), m_delivery(delivery)
    {
    }
    ~Walker()
    {
        while (!m_stack.empty())
            pop();
    }
    Walker(const Walker &) = delete;
    Walker &operator=(const Walker &) = delete;

    // Walks the task's subtree and adds what it found to the shared totals.
    void walk(Task task);

private:
    struct Frame {
        DIR *dir = nullptr; // a streaming frame; else a buffered one
        std::vector<std::pair<std::string, unsigned char>> names; // buffered: name, d_type
        size_t next = 0;
        int anchorFd = -1;       // buffered: the nearest streaming ancestor's descriptor
        size_t anchorLength = 0; // … and the length of its path
        size_t pathLength = 0;   // length of this folder's path in m_path
    };

    bool nextEntry(Frame &f, const char *&name, unsigned char &type);
    const char *relative(const Frame &f, const char *name);
    int openEntry(const Frame &f, const char *name);
    int statEntry(const Frame &f, const char *name, struct stat &st);
    void descend(const char *name);
    bool pushStreaming(int fd, size_t pathLength);
    void pushStream(DIR *dir, size_t pathLength);
    bool pushBuffered(size_t parentIndex, const char *name, size_t pathLength);
    void pop();
    void countFile(qint64 size, const char *name);
    bool shouldShare();
    bool giveAwayShallowestFolder();
    void offer(Task task);

    std::shared_ptr<Shared> m_shared;
    Shared &m_s;
    Delivery *m_delivery; // the caller's walker only
    std::vector<Frame> m_stack;
    std::string m_path; // the top frame's path, and while descending the child's
    std::string m_relative;
    qint64 m_bytes = 0;
    qint64 m_files = 0;
    qint64 m_entries = 0;
    qint64 m_nextHelperAttempt = kFirstHelperAfter;
    qint64 m_helperBackoff = kFirstHelperAfter;
    bool m_offerNextFolder = false;
};

// Runs tasks until the walk has none left and no thread is inside one.
void serve(Shared &s, Walker &walker, Delivery *delivery)
{
    std::unique_lock lock(s.mutex);
    for (;;) {
        if (delivery && delivery->hasDeliverableLocked()) {
            lock.unlock();
            delivery->deliver();
            lock.lock();
            continue;
        }
        if (!s.pending.empty()) {
            Task task = std::move(s.pending.front());
            s.pending.pop_front();
            s.pendingCount.fetch_sub(1, std::memory_order_relaxed);
            ++s.busy;
            lock.unlock();
            walker.walk(std::move(task));
            lock.lock();
            if (--s.busy == 0 && s.pending.empty())
                s.wake.notify_all();
            continue;
        }
        if (s.busy == 0)
            return;
        s.hungry.fetch_add(1, std::memory_order_relaxed);
        s.wake.wait(lock);
        s.hungry.fetch_sub(1, std::memory_order_relaxed);
    }
}

void Walker::walk(Task task)
{
    m_path = std::move(task.path);
    pushStream(task.dir, m_path.size());
    while (!m_stack.empty()) {
        // Someone is idle: the biggest piece of work this walker can part
        // with is the rest of its shallowest open folder; failing that,
        // the next subfolder it meets.
        if (shouldShare() && !giveAwayShallowestFolder())
            m_offerNextFolder = true;
        Frame &f = m_stack.back();
        const char *name = nullptr;
        unsigned char type = DT_UNKNOWN;
        if (!nextEntry(f, name, type)) {
            pop();
            continue;
        }
        if (m_s.cancel.isCancelled() || m_s.stopped.load(std::memory_order_relaxed)) {
            if (m_s.cancel.isCancelled())
                m_s.cancelled.store(true, std::memory_order_relaxed);
            while (!m_stack.empty())
                pop();
            break;
        }
        if (m_delivery && m_s.reportsWaiting.load(std::memory_order_relaxed))
            m_delivery->deliver();
        ++m_entries;

        if (type == DT_UNKNOWN || type == DT_REG) {
            struct stat st;
            if (statEntry(f, name, st) != 0)
                continue;
            if (S_ISREG(st.st_mode)) {
                countFile(qint64(st.st_blocks) * 512, name);
                continue;
            }
            if (!S_ISDIR(st.st_mode))
                continue;
        } else if (type != DT_DIR) {
            continue; // links, devices, sockets and pipes add nothing
        }
        if (m_s.skipsPackages && isPackageName(name))
            continue;
        descend(name);
    }
    if (!m_s.countsEachFile) {
        m_s.bytes.fetch_add(m_bytes, std::memory_order_relaxed);
        m_s.files.fetch_add(m_files, std::memory_order_relaxed);
    }
    m_bytes = 0;
    m_files = 0;
}

bool Walker::nextEntry(Frame &f, const char *&name, unsigned char &type)
{
    for (;;) {
        if (f.dir) {
            // A read error ends this folder and the walk goes on, as for an
            // unreadable folder.
            const dirent *d = ::readdir(f.dir);
            if (!d)
                return false;
            name = d->d_name;
            type = d->d_type;
        } else {
            if (f.next >= f.names.size())
                return false;
            const auto &entry = f.names[f.next++];
            name = entry.first.c_str();
            type = entry.second;
        }
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        return true;
    }
}

// The entry's path relative to the frame's anchor, for buffered frames.
const char *Walker::relative(const Frame &f, const char *name)
{
    size_t start = f.anchorLength;
    if (start < f.pathLength && m_path[start] == '/')
        ++start;
    m_relative.assign(m_path, start, f.pathLength - start);
    if (!m_relative.empty())
        m_relative += '/';
    m_relative += name;
    return m_relative.c_str();
}

int Walker::openEntry(const Frame &f, const char *name)
{
    if (f.dir)
        return ::openat(::dirfd(f.dir), name, kFolderOpenFlags);
    return ::openat(f.anchorFd, relative(f, name), kFolderOpenFlags);
}

int Walker::statEntry(const Frame &f, const char *name, struct stat &st)
{
    if (f.dir)
        return ::fstatat(::dirfd(f.dir), name, &st, AT_SYMLINK_NOFOLLOW);
    return ::fstatat(f.anchorFd, relative(f, name), &st, AT_SYMLINK_NOFOLLOW);
}

void Walker::descend(const char *name)
{
    const size_t parentIndex = m_stack.size() - 1;
    const size_t parentLength = m_stack.back().pathLength;
    if (m_path.back() != '/')
        m_path += '/';
    m_path += name;
    const size_t childLength = m_path.size();

    const bool offering = m_offerNextFolder;
    m_offerNextFolder = false;
    if (offering || m_stack.size() < kStreamingDepth) {
        const int fd = openEntry(m_stack[parentIndex], name);
        if (fd >= 0) {
            if (offering) {
                if (DIR *dir = ::fdopendir(fd))
                    offer(Task{dir, m_path});
                else
                    ::close(fd);
                m_path.resize(parentLength);
                return;
            }
            if (pushStreaming(fd, childLength))
                return;
        } else if (errno != EMFILE && errno != ENFILE) {
            m_path.resize(parentLength); // unreadable: left out
            return;
        }
    }
    if (!pushBuffered(parentIndex, name, childLength))
        m_path.resize(parentLength);
}

bool Walker::pushStreaming(int fd, size_t pathLength)
{
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    pushStream(dir, pathLength);
    return true;
}

void Walker::pushStream(DIR *dir, size_t pathLength)
{
    Frame frame;
    frame.dir = dir;
    frame.pathLength = pathLength;
    m_stack.push_back(std::move(frame));
}

bool Walker::pushBuffered(size_t parentIndex, const char *name, size_t pathLength)
{
    const Frame &parent = m_stack[parentIndex];
    const int fd = openEntry(parent, name);
    if (fd < 0)
        return false;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    Frame frame;
    while (const dirent *d = ::readdir(dir))
        frame.names.emplace_back(d->d_name, d->d_type);
    ::closedir(dir);
    frame.anchorFd = parent.dir ? ::dirfd(parent.dir) : parent.anchorFd;
    frame.anchorLength = parent.dir ? parent.pathLength : parent.anchorLength;
    frame.pathLength = pathLength;
    m_stack.push_back(std::move(frame));
    return true;
}

void Walker::pop()
{
    if (m_stack.back().dir)
        ::closedir(m_stack.back().dir);
    m_stack.pop_back();
    if (!m_stack.empty())
        m_path.resize(m_stack.back().pathLength);
}

void Walker::countFile(qint64 size, const char *name)
{
    if (!m_s.countsEachFile) {
        m_bytes += size;
        ++m_files;
        return;
    }
    const qint64 files = m_s.files.fetch_add(1, std::memory_order_relaxed) + 1;
    const qint64 bytes = m_s.bytes.fetch_add(size, std::memory_order_relaxed) + size;
    if (files % kProgressInterval != 0)
        return;
    Progress report{files, bytes, m_path};
    if (report.path.back() != '/')
        report.path += '/';
    report.path += name;
    {
        std::lock_guard lock(m_s.mutex);
        m_s.reports.emplace(files, std::move(report));
        m_s.reportsWaiting.store(true, std::memory_order_relaxed);
    }
    if (m_delivery)
        m_delivery->deliver();
    else
        m_s.wake.notify_all();
}

// True when another thread waits for work, or the pool just gave the walk a
// new helper.
bool Walker::shouldShare()
{
    if (m_s.hungry.load(std::memory_order_relaxed) > m_s.pendingCount.load(std::memory_order_relaxed))
        return true;
    if (!m_s.pool || m_entries < m_nextHelperAttempt)
        return false;
    if (m_s.helpers.fetch_add(1, std::memory_order_relaxed) >= m_s.maxHelpers) {
        // Helpers stay until the walk ends, so the walk is fully staffed.
        m_s.helpers.fetch_sub(1, std::memory_order_relaxed);
        m_nextHelperAttempt = std::numeric_limits<qint64>::max();
        return false;
    }
    std::shared_ptr<Shared> shared = m_shared;
    const bool started = m_s.pool->tryStart([shared] {
        Walker helper(shared, nullptr);
        serve(*shared, helper, nullptr);
    });
    if (started) {
        m_helperBackoff = kFirstHelperAfter;
        return true;
    }
    m_s.helpers.fetch_sub(1, std::memory_order_relaxed);
    m_nextHelperAttempt = m_entries + m_helperBackoff;
    m_helperBackoff = std::min(m_helperBackoff * 2, kLongestHelperBackoff);
    return false;
}

// Hands the unread rest of the shallowest open folder below the top one to
// whoever takes it; this walker goes on with the folders above it. A stream
// whose descriptor anchors deeper buffered folders stays.
bool Walker::giveAwayShallowestFolder()
{
    for (size_t i = 0; i + 1 < m_stack.size(); ++i) {
        const Frame &f = m_stack[i];
        if (!f.dir)
            continue;
        const int fd = ::dirfd(f.dir);
        const bool anchors = std::any_of(m_stack.begin() + qsizetype(i) + 1, m_stack.end(),
                                         [fd](const Frame &g) { return !g.dir && g.anchorFd == fd; });
        if (anchors)
            continue;
        Task task{f.dir, m_path.substr(0, f.pathLength)};
        m_stack.erase(m_stack.begin() + qsizetype(i));
        offer(std::move(task));
        return true;
    }
    return false;
}

void Walker::offer(Task task)
{
    {
        std::lock_guard lock(m_s.mutex);
        m_s.pending.push_back(std::move(task));
        m_s.pendingCount.fetch_add(1, std::memory_order_relaxed);
    }
    m_s.wake.notify_one();
}

} // namespace

Result measure(const std::string &root, const Options &options)
{
    const int fd = ::open(root.c_str(), kFolderOpenFlags);
    if (fd < 0)
        return {};
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return {};
    }
    auto shared = std::make_shared<Shared>(options);
    std::unique_ptr<Delivery> delivery;
    if (options.progress)
        delivery = std::make_unique<Delivery>(*shared, options.progress);
    shared->pending.push_back(Task{dir, root});
    shared->pendingCount.store(1);
    {
        Walker walker(shared, delivery.get());
        serve(*shared, walker, delivery.get());
    }
    if (delivery) {
        delivery->deliver();
        delivery->rethrowCallbackError();
    }
    Result result;
    std::lock_guard lock(shared->mutex);
    result.bytes = shared->bytes.load(std::memory_order_relaxed);
    result.files = shared->files.load(std::memory_order_relaxed);
    result.cancelled = shared->cancelled.load(std::memory_order_relaxed);
    return result;
}

} // namespace TreeSizeWalk
