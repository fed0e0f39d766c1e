#include "rules/TreeSizeWalk.h"

#include "platform/DeniedFolders.h"
#include "rules/FileSizer.h"

#include "platform/DirectoryReader.h"
#include "platform/WorkerPriority.h"

#include <QThreadPool>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace TreeSizeWalk {

namespace {

// Levels below this many open streams on one thread are read in one go, so a
// pathologically deep tree cannot exhaust the process's descriptors.
constexpr size_t kStreamingDepth = 32;
// Folders read in one go that one thread keeps open for the names it still
// has to look at; beyond them the shallowest is closed, and reopened name by
// name from the nearest open ancestor when its turn comes again.
constexpr size_t kHeldFolders = 16;
// Entries a walker handles before it first asks the pool for a helper: small
// folders are measured on the calling thread alone.
constexpr qint64 kFirstHelperAfter = 128;
constexpr qint64 kLongestHelperBackoff = qint64(1) << 16;

// A folder stream to walk to its end, with everything below it: a fresh
// subfolder, or the unread rest of a folder another walker gave away.
struct Task {
    DirectoryReader dir;
    std::string path;
};

// What all threads of one walk share. Kept alive by every helper that was
// started, so a helper that starts late finds it intact.
struct Shared {
    explicit Shared(const Options &o)
        : countsEachFile(bool(o.progress)),
          cancel(o.cancel),
          pool(o.pool),
          maxHelpers(o.pool ? o.pool->maxThreadCount() : 0)
    {
    }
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
    std::atomic<qint64> freed{0};
    std::atomic<qint64> files{0};
    // The multi-link files of every finished task, guarded by `mutex`.
    HardLinkLedger links;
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
    Walker(const Walker &) = delete;
    Walker &operator=(const Walker &) = delete;

    // Walks the task's subtree and adds what it found to the shared totals.
    void walk(Task task);

private:
    struct Frame {
        // A streaming frame reads its open stream; a buffered one read its
        // names in one go and keeps its folder open only while it is held.
        bool streaming = false;
        DirectoryReader folder;
        std::vector<std::pair<std::string, unsigned char>> names; // buffered: name, d_type
        size_t next = 0;
        size_t pathLength = 0; // length of this folder's path in m_path
    };

    bool nextEntry(Frame &f, const char *&name, unsigned char &type);
    int topFolderFd();
    DirectoryReader openChild(int parentFd, const char *name);
    void descend(const char *name);
    void pushStream(DirectoryReader folder, size_t pathLength);
    bool pushBuffered(DirectoryReader folder, size_t pathLength);
    void hold(size_t index);
    void releaseHeld();
    void pop();
    void countFile(const struct stat &st, const char *name);
    bool shouldShare();
    bool giveAwayShallowestFolder();
    void offer(Task task);

    std::shared_ptr<Shared> m_shared;
    Shared &m_s;
    Delivery *m_delivery; // the caller's walker only
    std::vector<Frame> m_stack;
    std::deque<size_t> m_held; // buffered frames with an open folder, shallowest first
    std::string m_path; // the top frame's path, and while descending the child's
    qint64 m_bytes = 0;
    qint64 m_freed = 0;
    qint64 m_files = 0;
    HardLinkLedger m_links; // multi-link files of this task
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
    pushStream(std::move(task.dir), m_path.size());
    while (!m_stack.empty()) {
        // Someone is idle: the biggest piece of work this walker can part
        // with is the rest of its shallowest open folder; failing that,
        // the next subfolder it meets.
        if (shouldShare() && !giveAwayShallowestFolder())
            m_offerNextFolder = true;
        const char *name = nullptr;
        unsigned char type = DT_UNKNOWN;
        if (!nextEntry(m_stack.back(), name, type)) {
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
            const int fd = topFolderFd();
            if (fd < 0 || ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISREG(st.st_mode)) {
                countFile(st, name);
                continue;
            }
            if (!S_ISDIR(st.st_mode))
                continue;
        } else if (type != DT_DIR) {
            continue; // links, devices, sockets and pipes add nothing
        }
        descend(name);
    }
    if (!m_s.countsEachFile) {
        m_s.bytes.fetch_add(m_bytes, std::memory_order_relaxed);
        m_s.files.fetch_add(m_files, std::memory_order_relaxed);
    }
    m_s.freed.fetch_add(m_freed, std::memory_order_relaxed);
    if (!m_links.empty()) {
        std::lock_guard lock(m_s.mutex);
        m_s.links.merge(m_links);
    }
    m_bytes = 0;
    m_freed = 0;
    m_files = 0;
}

bool Walker::nextEntry(Frame &f, const char *&name, unsigned char &type)
{
    if (f.streaming) {
        // A read error ends this folder and the walk goes on, as for an
        // unreadable folder.
        DirectoryReader::Entry entry;
        if (!f.folder.next(entry))
            return false;
        name = entry.name;
        type = entry.type;
        return true;
    }
    for (;;) {
        if (f.next >= f.names.size())
            return false;
        const auto &entry = f.names[f.next++];
        name = entry.first.c_str();
        type = entry.second;
        if (!isDotOrDotDot(name))
            return true;
    }
}

// The top folder's descriptor; a buffered folder that was closed is
// reopened name by name from its nearest open ancestor (-1 when that fails).
int Walker::topFolderFd()
{
    Frame &top = m_stack.back();
    if (top.folder)
        return top.folder.fd();
    const size_t index = m_stack.size() - 1;
    size_t anchor = index;
    while (anchor > 0 && !m_stack[anchor - 1].folder)
        --anchor;
    if (anchor == 0)
        return -1; // no open ancestor left: the rest of this folder is left out
    const Frame &base = m_stack[anchor - 1];
    size_t start = base.pathLength;
    if (start < top.pathLength && m_path[start] == '/')
        ++start;
    top.folder = DirectoryReader::openBelow(base.folder.fd(), m_path.substr(start, top.pathLength - start));
    if (!top.folder && (top.folder.openError() == EMFILE || top.folder.openError() == ENFILE)) {
        releaseHeld();
        top.folder = DirectoryReader::openBelow(base.folder.fd(), m_path.substr(start, top.pathLength - start));
    }
    if (!top.folder)
        return -1;
    hold(index);
    return top.folder.fd();
}

DirectoryReader Walker::openChild(int parentFd, const char *name)
{
    DirectoryReader child = DirectoryReader::openAt(parentFd, name);
    if (!child && (child.openError() == EMFILE || child.openError() == ENFILE) && !m_held.empty()) {
        releaseHeld();
        child = DirectoryReader::openAt(parentFd, name);
    }
    return child;
}

void Walker::descend(const char *name)
{
    const size_t parentLength = m_stack.back().pathLength;
    const int parentFd = topFolderFd();
    if (parentFd < 0)
        return;
    if (m_path.back() != '/')
        m_path += '/';
    m_path += name;
    const size_t childLength = m_path.size();

    const bool offering = m_offerNextFolder;
    m_offerNextFolder = false;
    DirectoryReader child = openChild(parentFd, name);
    if (!child) {
        DeniedFolders::note(m_path, child.openError()); // for the folder access help
        m_path.resize(parentLength); // unreadable: left out
        return;
    }
    if (offering) {
        offer(Task{std::move(child), m_path});
        m_path.resize(parentLength);
        return;
    }
    if (m_stack.size() < kStreamingDepth) {
        pushStream(std::move(child), childLength);
        return;
    }
    if (!pushBuffered(std::move(child), childLength))
        m_path.resize(parentLength);
}

void Walker::pushStream(DirectoryReader folder, size_t pathLength)
{
    Frame frame;
    frame.streaming = true;
    frame.folder = std::move(folder);
    frame.pathLength = pathLength;
    m_stack.push_back(std::move(frame));
}

bool Walker::pushBuffered(DirectoryReader folder, size_t pathLength)
{
    Frame frame;
    DirectoryReader::Entry entry;
    while (folder.next(entry))
        frame.names.emplace_back(entry.name, entry.type);
    frame.folder = std::move(folder);
    frame.pathLength = pathLength;
    m_stack.push_back(std::move(frame));
    hold(m_stack.size() - 1);
    return true;
}

// The frame at `index` (the deepest) keeps its folder open; beyond the
// limit the shallowest held folder is closed.
void Walker::hold(size_t index)
{
    m_held.push_back(index);
    if (m_held.size() > kHeldFolders) {
        m_stack[m_held.front()].folder.close();
        m_held.pop_front();
    }
}

// Out of descriptors: every held buffered folder but the top one is closed.
void Walker::releaseHeld()
{
    const size_t top = m_stack.size() - 1;
    std::deque<size_t> kept;
    for (size_t index : m_held) {
        if (index == top)
            kept.push_back(index);
        else
            m_stack[index].folder.close();
    }
    m_held = std::move(kept);
}

void Walker::pop()
{
    if (!m_held.empty() && m_held.back() == m_stack.size() - 1)
        m_held.pop_back();
    m_stack.pop_back();
    if (!m_stack.empty())
        m_path.resize(m_stack.back().pathLength);
}

void Walker::countFile(const struct stat &st, const char *name)
{
    const qint64 size = FileSizer::allocatedShare(st);
    if (st.st_nlink > 1)
        m_links.add({st.st_dev, st.st_ino, qint64(st.st_blocks) * 512, qint64(st.st_nlink)});
    else
        m_freed += size;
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
        WorkerPriority::lowerCurrentThread();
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
// whoever takes it; this walker goes on with the folders above it. Buffered
// folders reopen from the nearest stream above them, so a stream stays when
// it is the only one above a buffered folder.
bool Walker::giveAwayShallowestFolder()
{
    bool streamAbove = false;
    for (size_t i = 0; i + 1 < m_stack.size(); ++i) {
        Frame &f = m_stack[i];
        if (!f.streaming)
            continue;
        bool anchorsBuffered = false;
        for (size_t k = i + 1; k < m_stack.size() && !m_stack[k].streaming && !anchorsBuffered; ++k)
            anchorsBuffered = true;
        if (anchorsBuffered && !streamAbove) {
            streamAbove = true;
            continue;
        }
        Task task{std::move(f.folder), m_path.substr(0, f.pathLength)};
        m_stack.erase(m_stack.begin() + qsizetype(i));
        for (size_t &held : m_held)
            if (held > i)
                --held;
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

Result sumTree(const std::string &root, const Options &options)
{
    DirectoryReader dir = DirectoryReader::open(root.c_str());
    if (!dir)
        DeniedFolders::note(root, dir.openError());
    if (!dir)
        return {};
    auto shared = std::make_shared<Shared>(options);
    std::unique_ptr<Delivery> delivery;
    if (options.progress)
        delivery = std::make_unique<Delivery>(*shared, options.progress);
    shared->pending.push_back(Task{std::move(dir), root});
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
    result.share = shared->bytes.load(std::memory_order_relaxed);
    result.freed = shared->freed.load(std::memory_order_relaxed) + shared->links.completeBytes();
    result.files = shared->files.load(std::memory_order_relaxed);
    result.cancelled = shared->cancelled.load(std::memory_order_relaxed);
    if (options.keepOpenLinks)
        result.openLinks = std::move(shared->links);
    return result;
}

} // namespace TreeSizeWalk
