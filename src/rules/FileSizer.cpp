#include "rules/FileSizer.h"

#include "platform/DirectoryReader.h"
#include "platform/Json.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "rules/CachedFolderSize.h"
#include "rules/FileSystemPool.h"
#include "rules/PathSizeCache.h"
#include "rules/TreeSizeWalk.h"

#include <QFile>
#include <map>
#include <sys/stat.h>

namespace FileSizer {

namespace {

QDateTime modificationDate(const struct stat &st)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::UTC);
}

// `st` is null when the entry's values could not be read.
std::optional<ChildRecord> recordOf(const QString &name, const QString &path, const struct stat *st,
                                    const SubfolderSize &subfolderSize)
{
    if (!st)
        return ChildRecord{name, path, allocatedSize(path), Json::distantPast()};
    if (S_ISLNK(st->st_mode))
        return std::nullopt;
    if (!S_ISDIR(st->st_mode))
        return ChildRecord{name, path, S_ISREG(st->st_mode) ? allocatedShare(*st) : allocatedSize(path, ResourceValues::fromStat(*st)),
                           modificationDate(*st)};
    const std::optional<qint64> size = subfolderSize(path);
    if (!size)
        return std::nullopt;
    return ChildRecord{name, path, *size, modificationDate(*st)};
}

SubfolderSize cachedOrMeasured(PathSizeCache *cache, const CancelToken &cancel)
{
    return [cache, cancel](const QString &path) -> std::optional<qint64> {
        return cachedFolderSize(cache, path, [&] { return directorySize(path, {}, cancel).bytes; }, cancel);
    };
}

// The files below a folder, their links counted by inode.
struct LinkCount {
    qint64 allocated = 0;
    qint64 links = 0;
    qint64 seen = 0;
};
using LinkCounts = std::map<std::pair<dev_t, ino_t>, LinkCount>;

void countFile(const struct stat &st, qint64 &single, LinkCounts &linked)
{
    const qint64 allocated = qint64(st.st_blocks) * 512;
    if (st.st_nlink <= 1) {
        single += allocated;
        return;
    }
    LinkCount &count = linked[{st.st_dev, st.st_ino}];
    count.allocated = allocated;
    count.links = qint64(st.st_nlink);
    ++count.seen;
}

void countTree(DirectoryReader folder, qint64 &single, LinkCounts &linked, const CancelToken &cancel)
{
    DirectoryReader::Entry entry;
    while (folder.next(entry)) {
        cancel.throwIfCancelled();
        struct stat st;
        if (!folder.statEntry(entry.name, st))
            continue;
        if (S_ISREG(st.st_mode))
            countFile(st, single, linked);
        else if (S_ISDIR(st.st_mode))
            countTree(DirectoryReader::openAt(folder.fd(), entry.name), single, linked, cancel);
    }
}

} // namespace

HardLinkSplit hardLinkSplit(const QStringList &paths, const CancelToken &cancel)
{
    QStringList walked;
    for (const QString &path : paths) {
        const QString standard = standardizePath(path);
        if (!standard.isEmpty() && !walked.contains(standard))
            walked.append(standard);
    }
    qint64 single = 0;
    LinkCounts linked;
    for (const QString &path : walked) {
        struct stat st;
        if (::lstat(NativeName::bytes(path).constData(), &st) != 0)
            continue;
        if (S_ISREG(st.st_mode))
            countFile(st, single, linked);
        else if (S_ISDIR(st.st_mode))
            countTree(DirectoryReader::open(path), single, linked, cancel);
    }
    HardLinkSplit split{single, 0};
    for (const auto &[inode, count] : linked) {
        if (count.seen >= count.links)
            split.freed += count.allocated;
        else
            split.shared += count.allocated * count.seen / count.links;
    }
    return split;
}

ResourceValues ResourceValues::fromStat(const struct stat &st)
{
    if (S_ISDIR(st.st_mode))
        return {};
    const qint64 allocated = qint64(st.st_blocks) * 512;
    return {allocated, allocated, qint64(st.st_size)};
}

qint64 allocatedShare(const struct stat &st)
{
    const qint64 allocated = qint64(st.st_blocks) * 512;
    return st.st_nlink > 1 ? allocated / qint64(st.st_nlink) : allocated;
}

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
    if (result.cancelled)
        throw CancelledError();
    return {result.bytes, result.files};
}

QList<ChildRecord> listFolder(const QString &folderPath, PathSizeCache *cache, const CancelToken &cancel)
{
    return listFolder(folderPath, cachedOrMeasured(cache, cancel));
}

QList<ChildRecord> listFolder(const QString &folderPath, const SubfolderSize &subfolderSize)
{
    const QString folder = standardizePath(folderPath);
    // List first, with every entry's values, then size: measuring a
    // subfolder can take long and the listing should not wait on it.
    const std::vector<DirectoryReader::ListedEntry> listed = DirectoryReader::open(folder, true).listWithValues();
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QList<ChildRecord> records;
    records.reserve(qsizetype(listed.size()));
    for (const DirectoryReader::ListedEntry &entry : listed) {
        if (auto record = recordOf(entry.name, base + entry.name, entry.values ? &*entry.values : nullptr, subfolderSize))
            records.append(std::move(*record));
    }
    return records;
}

QList<ChildRecord> childRecords(const QStringList &entryPaths, PathSizeCache *cache, const CancelToken &cancel)
{
    QList<ChildRecord> records;
    records.reserve(entryPaths.size());
    for (const QString &path : entryPaths) {
        if (auto record = childRecord(path, cache, cancel))
            records.append(std::move(*record));
    }
    return records;
}

std::optional<ChildRecord> childRecord(const QString &entryPath, PathSizeCache *cache, const CancelToken &cancel)
{
    const QString path = standardizePath(entryPath);
    struct stat st;
    const bool read = ::lstat(NativeName::bytes(path).constData(), &st) == 0;
    return recordOf(lastPathComponent(path), path, read ? &st : nullptr, cachedOrMeasured(cache, cancel));
}

} // namespace FileSizer
