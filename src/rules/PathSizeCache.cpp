/*
 * Keeps sizes by standardised path in a JSON file and serves one only while the item's
 * modification time and the entry's age still fit. An instance is filled by load, used through
 * cachedSize and store, and written back whole by save. Changes made by the application go through
 * forgetChanges, which records them in a process-wide list and updates the file. Before writing,
 * an instance replays what was recorded since its load, so it does not bring dropped entries back.
 */
#include "rules/PathSizeCache.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/BoundedFile.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/MachineIdentity.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <sys/stat.h>

namespace {

const QString kFileName = QStringLiteral("path-size-cache.json");
constexpr double kValidityWindow = 1.5; // seconds, either direction

// Seconds with a fraction, read from the item itself: lstat does not follow a symbolic link. None
// when the item cannot be read.
std::optional<double> modificationTime(const QString &path)
{
    struct stat st;
    if (::lstat(NativeName::bytes(path).constData(), &st) != 0)
        return std::nullopt;
    return double(st.st_mtim.tv_sec) + double(st.st_mtim.tv_nsec) / 1e9;
}

double now() { return double(Clock::current().now().toMSecsSinceEpoch()) / 1000.0; }

// The paths the application changed in this process, in order; an instance
// loaded before a change drops its entries again when it saves.
struct ForgottenChanges {
    std::mutex lock;
    // Only appended to, so an instance can remember the length at its load and later take what
    // follows.
    QStringList paths;
};
ForgottenChanges &forgottenChanges()
{
    static ForgottenChanges changes;
    return changes;
}
// One load-and-save of the file at a time.
std::mutex &fileLock()
{
    static std::mutex lock;
    return lock;
}

struct Payload {
    qint64 version = 0;
    QString machineId;
    QString homePath;
    QHash<QString, PathSizeCache::Entry> entries;
};

// Every key at both levels is required; throws JsonDecodeError otherwise.
Payload decodePayload(const QByteArray &bytes)
{
    const QJsonObject root = Json::parseObject(bytes);
    Payload payload;
    payload.version = Json::requireInt(root, QStringLiteral("version"));
    payload.machineId = Json::requireString(root, QStringLiteral("machineId"));
    payload.homePath = Json::requireString(root, QStringLiteral("homePath"));
    const QJsonObject entries = Json::requireObject(root, QStringLiteral("entries"));
    payload.entries.reserve(entries.size());
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const QJsonObject entry = Json::asObject(it.value(), it.key());
        payload.entries.insert(it.key(), PathSizeCache::Entry{Json::requireInt(entry, QStringLiteral("size")),
                                                              Json::requireDouble(entry, QStringLiteral("mtime")),
                                                              Json::requireDouble(entry, QStringLiteral("measured"))});
    }
    return payload;
}

} // namespace

// Empty when there is no data folder; load then gives an empty cache and write returns false.
QString PathSizeCache::fileLocation()
{
    const QString folder = AppPaths::applicationDataFolder();
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + kFileName;
}

std::shared_ptr<PathSizeCache> PathSizeCache::load()
{
    auto cache = std::make_shared<PathSizeCache>();
    {
        ForgottenChanges &changes = forgottenChanges();
        std::lock_guard lock(changes.lock);
        // Taken before the file is read: a change recorded during the read is then replayed by
        // write, at worst needlessly. Counting afterwards could skip a change that the loaded
        // entries do not reflect.
        cache->m_changesSeen = quint64(changes.paths.size());
    }
    const QString location = fileLocation();
    if (location.isEmpty())
        return cache;
    const std::optional<QByteArray> bytes = BoundedFile::readStored(location, BoundedFile::kStoredCache);
    if (!bytes)
        return cache;
    Payload payload;
    try {
        payload = decodePayload(*bytes);
    } catch (const JsonDecodeError &) {
        // Decoding is all or nothing, so one malformed entry is enough to start with an empty
        // cache.
        return cache;
    }
    if (payload.version != kVersion)
        return cache; // left in place; the next save replaces it
    if (!MachineIdentity::matches(payload.machineId, payload.homePath)) {
        QFile::remove(location);
        return cache;
    }
    cache->m_entries = std::move(payload.entries);
    return cache;
}

std::optional<qint64> PathSizeCache::cachedSize(const QString &path) const
{
    const QString key = standardizePath(path);
    // Read before m_lock is taken, so a slow file system does not hold up other threads using the
    // cache.
    const std::optional<double> mtime = modificationTime(key);
    if (!mtime)
        return std::nullopt;
    std::lock_guard lock(m_lock);
    const auto it = m_entries.constFind(key);
    // With 1000.0 stored, 1001.4 still matches and 1001.5 does not. The negated comparison also
    // turns a NaN into a miss.
    if (it == m_entries.cend() || !(std::fabs(it->mtime - *mtime) < kValidityWindow))
        return std::nullopt;
    // A folder's modification time does not move when something deeper inside it changes, so the
    // age limit bounds how long such a size is served.
    if (!(now() - it->measured <= kLongestAge))
        return std::nullopt;
    return it->size;
}

void PathSizeCache::store(const QString &path, qint64 size)
{
    const QString key = standardizePath(path);
    const double measured = now();
    // An item whose time cannot be read is stored under the time of measurement; cachedSize gives
    // nothing for it until the time can be read.
    const double mtime = modificationTime(key).value_or(measured);
    std::lock_guard lock(m_lock);
    const auto previous = m_entries.constFind(key);
    // Compared before insert overwrites the old entry. A first store or an equal size leaves the
    // ancestors alone.
    const bool changed = previous != m_entries.cend() && previous->size != size;
    m_entries.insert(key, Entry{size, mtime, measured});
    if (!changed)
        return;
    // Every ancestor's stored total included the old size.
    QString current = key;
    for (;;) {
        const QString parent = deletingLastPathComponent(current);
        if (parent == current || parent.size() <= 1)
            break;
        m_entries.remove(parent);
        current = parent;
    }
}

void PathSizeCache::invalidate(const QString &path)
{
    const QString key = standardizePath(path);
    // "/" is the one standardised path that already ends in a slash.
    const QString prefix = key.endsWith(QLatin1Char('/')) ? key : key + QLatin1Char('/');
    std::lock_guard lock(m_lock);
    m_entries.remove(key);
    // The slash in the prefix keeps siblings: dropping "/a/b" takes "/a/b/c" along but not
    // "/a/bc".
    m_entries.removeIf([&prefix](const QHash<QString, Entry>::iterator &it) { return it.key().startsWith(prefix); });
}

void PathSizeCache::invalidateChange(const QString &path)
{
    const QString key = standardizePath(path);
    // This call locks m_lock itself, so it comes before the lock is taken here.
    invalidate(key);
    std::lock_guard lock(m_lock);
    for (QString current = key;;) {
        const QString parent = deletingLastPathComponent(current);
        if (parent == current || parent.isEmpty())
            break;
        // A total above the changed path included it, so the parents' entries go too, until a
        // parent is empty or equals its child.
        m_entries.remove(parent);
        current = parent;
    }
}

void PathSizeCache::forgetChanges(const QStringList &paths)
{
    QStringList standard;
    for (const QString &path : paths)
        if (!standardizePath(path).isEmpty())
            standard.append(standardizePath(path));
    if (standard.isEmpty())
        return;
    {
        ForgottenChanges &changes = forgottenChanges();
        std::lock_guard lock(changes.lock);
        // Recorded before the file is touched, so an instance loaded earlier drops these paths too
        // when it writes later.
        changes.paths.append(standard);
    }
    // Held from load to write; otherwise a save on another thread could land in between and be
    // overwritten.
    std::lock_guard file(fileLock());
    const std::shared_ptr<PathSizeCache> cache = load();
    const QHash<QString, Entry> before = cache->entries();
    // This instance was loaded after the paths were recorded, so write will not replay them and
    // they are dropped here.
    for (const QString &path : standard)
        cache->invalidateChange(path);
    // Invalidating only removes entries, so an equal count means nothing changed and the file can
    // stay. It calls write, not save, because fileLock is already held and a std::mutex cannot be
    // locked twice by one thread.
    if (cache->entries().size() != before.size())
        cache->write();
}

QHash<QString, PathSizeCache::Entry> PathSizeCache::entries() const
{
    std::lock_guard lock(m_lock);
    return m_entries;
}

bool PathSizeCache::save()
{
    std::lock_guard file(fileLock());
    return write();
}

// The caller must hold fileLock.
bool PathSizeCache::write()
{
    // What the application changed since this instance was loaded.
    QStringList changed;
    {
        ForgottenChanges &changes = forgottenChanges();
        std::lock_guard lock(changes.lock);
        // An instance loaded when 3 paths were recorded replays only the last 2 of 5.
        changed = changes.paths.mid(qsizetype(m_changesSeen));
    }
    for (const QString &path : changed)
        invalidateChange(path);
    // A snapshot, so the JSON is built and written without holding m_lock.
    const QHash<QString, Entry> copy = entries();
    const QString location = fileLocation();
    if (location.isEmpty())
        return false;
    QDir().mkpath(AppPaths::applicationDataFolder());
    QJsonObject entriesObject;
    for (auto it = copy.cbegin(); it != copy.cend(); ++it) {
        QJsonObject entry;
        entry.insert(QStringLiteral("size"), QJsonValue(it->size));
        entry.insert(QStringLiteral("mtime"), it->mtime);
        entry.insert(QStringLiteral("measured"), it->measured);
        entriesObject.insert(it.key(), entry);
    }
    QJsonObject payload;
    payload.insert(QStringLiteral("version"), kVersion);
    payload.insert(QStringLiteral("machineId"), MachineIdentity::current());
    payload.insert(QStringLiteral("homePath"), MachineIdentity::homePath());
    payload.insert(QStringLiteral("entries"), entriesObject);
    // Losing the cache costs only a walk: the map's end never waits for the
    // disk to take it.
    return writeFileAtomically(location, Json::compact(payload), nullptr, WriteDurability::rebuildable);
}
