/*
 * Measures what files and folders occupy on disk and what removing them would free. Two figures
 * run through it: the freed one counts a file with several hard links as 0, the share divides its
 * blocks among its links. Single entries are judged from lstat, folders by a tree walk on the
 * shared pool. removalSizes() then joins the hard links found in separate items. The folder
 * measurements throw on cancellation, removalSizes() lets that through, and removalSize() and the
 * default listings turn it into 0.
 */
#include "rules/FileSizer.h"

#include "platform/DirectoryReader.h"
#include "platform/Json.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "rules/FileSystemPool.h"
#include "rules/TreeSizeWalk.h"

#include <map>
#include <numeric>
#include <sys/stat.h>

namespace FileSizer {

namespace {

QDateTime modificationDate(const struct stat &st)
{
    // Whole milliseconds: 5 s and 250,000,000 ns give 5250.
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::UTC);
}

// `st` is null when the entry's values could not be read.
std::optional<ChildRecord> recordOf(const QString &name, const QString &path, const struct stat *st,
                                    const SubfolderSize &subfolderSize, Figure figure)
{
    // The entry stays in the listing with the oldest possible date. allocatedSize() tries to read
    // it once more and gives 0 if that fails too.
    if (!st)
        return ChildRecord{name, path, allocatedSize(path), Json::distantPast()};
    // Links are left out of listings, so what they lead to is not counted here.
    if (S_ISLNK(st->st_mode))
        return std::nullopt;
    if (!S_ISDIR(st->st_mode)) {
        // The figure matters for regular files only; a folder's size is whatever the callback
        // returns.
        const qint64 size = !S_ISREG(st->st_mode) ? allocatedSize(path, ResourceValues::fromStat(*st))
                          : figure == Figure::share ? allocatedShare(*st)
                                                    : allocatedFreed(*st);
        return ChildRecord{name, path, size, modificationDate(*st)};
    }
    const std::optional<qint64> size = subfolderSize(path);
    // The callback can drop a folder from the listing by returning none.
    if (!size)
        return std::nullopt;
    return ChildRecord{name, path, *size, modificationDate(*st)};
}

// The token is copied into the returned function, which outlives this call. A cancelled folder
// yields 0 and not none, so it remains listed.
SubfolderSize measuredNow(const CancelToken &cancel)
{
    return [cancel](const QString &path) -> std::optional<qint64> {
        try {
            return directorySize(path, {}, cancel).bytes;
        } catch (const CancelledError &) {
            return 0;
        }
    };
}

// The links of one file that the removed items hold, by item.
struct LinksByItem {
    // Both numbers describe the whole file, including links that lie outside the removed items.
    qint64 allocated = 0;
    qint64 links = 0;
    std::vector<std::pair<qsizetype, qint64>> seen; // item index, links seen there
};

} // namespace

// What removing one item would free. A missing path and a cancelled walk both give 0, so 0 is not
// proof of an empty item.
qint64 removalSize(const QString &path, const CancelToken &cancel)
{
    const QString standard = standardizePath(path);
    struct stat st;
    if (::lstat(NativeName::bytes(standard).constData(), &st) != 0)
        return 0;
    if (!S_ISDIR(st.st_mode))
        return removalSize(standard, st);
    try {
        return directorySize(standard, {}, cancel).bytes;
    } catch (const CancelledError &) {
        return 0;
    }
}

qint64 removalSize(const QString &path, const struct stat &st)
{
    return S_ISREG(st.st_mode) ? allocatedFreed(st) : allocatedSize(path, ResourceValues::fromStat(st));
}

qint64 RemovalSizes::totalFreed() const { return std::accumulate(freed.cbegin(), freed.cend(), qint64(0)); }

// The result lists run parallel to `paths`. Items are measured one by one first; files with
// further links are collected on the way and settled at the end, when it is known how many of
// their links go.
RemovalSizes removalSizes(const QStringList &paths, const CancelToken &cancel)
{
    RemovalSizes sizes;
    sizes.freed = QList<qint64>(paths.size(), 0);
    sizes.share = QList<qint64>(paths.size(), 0);
    QStringList standard;
    for (const QString &path : paths)
        standard.append(standardizePath(path));

    // Keyed by device and inode together, since inode numbers repeat across file systems.
    std::map<std::pair<dev_t, ino_t>, LinksByItem> files;
    const auto addOpen = [&files](qsizetype item, std::pair<dev_t, ino_t> key, qint64 allocated, qint64 links,
                                  qint64 seen) {
        LinksByItem &file = files[key];
        file.allocated = allocated;
        file.links = links;
        file.seen.emplace_back(item, seen);
    };
    // A path given before, or inside another given path, goes with that one.
    const QList<bool> goesWithAnother = PathMatch::coveredByAnother(standard);
    for (qsizetype i = 0; i < standard.size(); ++i) {
        const QString &path = standard.at(i);
        // Its slot keeps the initial 0, so adding up the list counts nothing twice.
        if (path.isEmpty() || goesWithAnother.at(i))
            continue;
        struct stat st;
        if (::lstat(NativeName::bytes(path).constData(), &st) != 0)
            continue;
        if (S_ISREG(st.st_mode)) {
            sizes.share[i] = allocatedShare(st);
            sizes.freed[i] = allocatedFreed(st);
            // Freed is 0 for such a file so far; the one link seen here is recorded in case the
            // others lie in further items.
            if (st.st_nlink > 1)
                addOpen(i, {st.st_dev, st.st_ino}, qint64(st.st_blocks) * 512, qint64(st.st_nlink), 1);
            continue;
        }
        if (!S_ISDIR(st.st_mode))
            continue;
        const LinkedMeasurement walked = measureWithOpenLinks(path, cancel);
        sizes.share[i] = walked.measurement.share;
        // The bytes of a measurement are its freed figure; files with links left over come
        // separately in the next loop.
        sizes.freed[i] = walked.measurement.bytes;
        for (const auto &[key, open] : walked.openLinks.openFiles())
            addOpen(i, key, open.allocated, open.links, open.seen);
    }
    // A file whose links lie in several items is freed when all of them go:
    // each holder takes its part by its links, the first the remainder.
    for (const auto &[key, file] : files) {
        qint64 seen = 0;
        for (const auto &[item, count] : file.seen)
            seen += count;
        // A link survives elsewhere, so the file's blocks stay in use. With 4096 bytes, 4 links
        // and 3 of them seen, shared grows by 1024 × 3 = 3072 and stays by the full 4096.
        if (seen < file.links) {
            sizes.shared += file.allocated / file.links * seen;
            sizes.stays += file.allocated;
            continue;
        }
        qint64 given = 0;
        for (const auto &[item, count] : file.seen) {
            // Example: 4096 bytes and 3 links, one in A and two in B. The parts are 1365 and 2730,
            // together 4095; the missing byte goes to A, so the items add up to exactly 4096.
            const qint64 part = file.allocated * count / seen;
            sizes.freed[item] += part;
            given += part;
        }
        sizes.freed[file.seen.front().first] += file.allocated - given;
    }
    return sizes;
}

// The freed total already includes files whose links all lie within the given paths.
HardLinkSplit hardLinkSplit(const QStringList &paths, const CancelToken &cancel)
{
    const RemovalSizes sizes = removalSizes(paths, cancel);
    return {sizes.totalFreed(), sizes.stays};
}

ResourceValues ResourceValues::fromStat(const struct stat &st)
{
    // Empty values make a folder's own entry count as 0 in allocatedSize().
    if (S_ISDIR(st.st_mode))
        return {};
    // st_blocks counts units of 512 bytes whatever the block size of the file system.
    const qint64 allocated = qint64(st.st_blocks) * 512;
    return {allocated, allocated, qint64(st.st_size)};
}

qint64 allocatedShare(const struct stat &st)
{
    const qint64 allocated = qint64(st.st_blocks) * 512;
    // Rounds down: 4096 bytes with 3 links give 1365 for each.
    return st.st_nlink > 1 ? allocated / qint64(st.st_nlink) : allocated;
}

// Removing one of several names leaves the data in place for the others.
qint64 allocatedFreed(const struct stat &st) { return st.st_nlink > 1 ? 0 : qint64(st.st_blocks) * 512; }

// Values passed in save an lstat. Allocated sizes are preferred over the logical length, which is
// only the last resort; an unreadable path gives 0.
qint64 allocatedSize(const QString &path, const std::optional<ResourceValues> &values)
{
    ResourceValues read;
    if (values) {
        read = *values;
    } else {
        struct stat st;
        if (::lstat(NativeName::bytes(path).constData(), &st) != 0)
            return 0;
        read = ResourceValues::fromStat(st);
    }
    return read.totalFileAllocatedSize.value_or(read.fileAllocatedSize.value_or(read.fileSize.value_or(0)));
}

Measurement directorySize(const QString &path, const ProgressCallback &progress, const CancelToken &cancel)
{
    const QString standardized = standardizePath(path);
    TreeSizeWalk::Options options;
    options.cancel = cancel;
    options.pool = FileSystemPool::shared();
    if (progress) {
        const QString phase = QStringLiteral("Measuring ") + lastPathComponent(standardized);
        // The callback is held by reference, which is sound because the options are used only
        // during the walk below.
        options.progress = [&progress, phase](const TreeSizeWalk::Progress &p) {
            ScanProgress report;
            report.filesVisited = static_cast<decltype(report.filesVisited)>(p.files);
            report.bytesSeen = p.bytes;
            report.currentPath = NativeName::text(QByteArray::fromStdString(p.path));
            report.phase = phase;
            progress(report);
        };
    }
    const TreeSizeWalk::Result result = TreeSizeWalk::sumTree(NativeName::bytes(standardized).toStdString(), options);
    // Throwing discards the partial sums, so a caller cannot mistake them for a full size.
    if (result.cancelled)
        throw CancelledError();
    return {result.freed, result.files, result.share};
}

// Like directorySize() without progress, but it also hands over the files that have links not met
// in this tree, which removalSizes() needs to match across items.
LinkedMeasurement measureWithOpenLinks(const QString &path, const CancelToken &cancel)
{
    TreeSizeWalk::Options options;
    options.cancel = cancel;
    options.pool = FileSystemPool::shared();
    options.keepOpenLinks = true;
    TreeSizeWalk::Result walked = TreeSizeWalk::sumTree(NativeName::bytes(standardizePath(path)).toStdString(), options);
    if (walked.cancelled)
        throw CancelledError();
    return {{walked.freed, walked.files, walked.share}, std::move(walked.openLinks)};
}

QList<ChildRecord> listFolder(const QString &folderPath, const CancelToken &cancel)
{
    return listFolder(folderPath, measuredNow(cancel));
}

QList<ChildRecord> listFolder(const QString &folderPath, const SubfolderSize &subfolderSize, Figure figure)
{
    const QString folder = standardizePath(folderPath);
    // List first, with every entry's values, then size: measuring a
    // subfolder can take long and the listing should not wait on it.
    const std::vector<DirectoryReader::ListedEntry> listed = DirectoryReader::open(folder, true).listWithValues();
    // The root folder already ends in a slash; adding another would give paths such as "//usr".
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QList<ChildRecord> records;
    records.reserve(qsizetype(listed.size()));
    for (const DirectoryReader::ListedEntry &entry : listed) {
        if (auto record = recordOf(entry.name, base + entry.name, entry.values ? &*entry.values : nullptr,
                                   subfolderSize, figure))
            records.append(std::move(*record));
    }
    return records;
}

// Keeps the given order but may return fewer records than paths, because links are left out; do
// not pair the two by index.
QList<ChildRecord> childRecords(const QStringList &entryPaths, const CancelToken &cancel)
{
    QList<ChildRecord> records;
    records.reserve(entryPaths.size());
    for (const QString &path : entryPaths) {
        if (auto record = childRecord(path, cancel))
            records.append(std::move(*record));
    }
    return records;
}

// A path that cannot be read still gives a record, through the null values passed on; none is
// returned for a link.
std::optional<ChildRecord> childRecord(const QString &entryPath, const CancelToken &cancel)
{
    const QString path = standardizePath(entryPath);
    struct stat st;
    const bool read = ::lstat(NativeName::bytes(path).constData(), &st) == 0;
    return recordOf(lastPathComponent(path), path, read ? &st : nullptr, measuredNow(cancel), Figure::freed);
}

} // namespace FileSizer
