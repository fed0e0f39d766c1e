#include "rules/FileSizer.h"

#include "platform/Json.h"
#include "platform/PathUtils.h"
#include "rules/FileSystemPool.h"
#include "rules/PathSizeCache.h"
#include "rules/TreeSizeWalk.h"

#include <QFile>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileSizer {

namespace {

QDateTime modificationDate(const struct stat &st)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::UTC);
}

// A subfolder's size in a listing: valid cached size, else a measurement.
// A cancelled measurement counts 0 and is not remembered.
qint64 folderSize(const QString &path, PathSizeCache *cache, const CancelToken &cancel)
{
    if (cache) {
        if (const std::optional<qint64> cached = cache->cachedSize(path))
            return *cached;
    }
    Measurement measured;
    try {
        measured = directorySize(path, true, {}, cancel);
    } catch (const CancelledError &) {
        return 0;
    }
    // Even a walk that met no entry after the cancellation is not stored:
    // nothing of a cancelled listing reaches the cache.
    if (cache && !cancel.isCancelled())
        cache->store(path, measured.bytes);
    return measured.bytes;
}

// `st` is null when the entry's values could not be read.
std::optional<ChildRecord> recordOf(const QString &name, const QString &path, const struct stat *st,
                                    PathSizeCache *cache, const CancelToken &cancel)
{
    if (!st)
        return ChildRecord{name, path, allocatedSize(path), Json::distantPast()};
    if (S_ISLNK(st->st_mode))
        return std::nullopt;
    const qint64 size = S_ISDIR(st->st_mode) ? folderSize(path, cache, cancel)
                                             : allocatedSize(path, ResourceValues::fromStat(*st));
    return ChildRecord{name, path, size, modificationDate(*st)};
}

} // namespace

ResourceValues ResourceValues::fromStat(const struct stat &st)
{
    if (S_ISDIR(st.st_mode))
        return {};
    const qint64 allocated = qint64(st.st_blocks) * 512;
    return {allocated, allocated, qint64(st.st_size)};
}

qint64 allocatedSize(const QString &path, const std::optional<ResourceValues> &values)
{
    ResourceValues read;
    if (values) {
        read = *values;
    } else {
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return 0;
        read = ResourceValues::fromStat(st);
    }
    return read.totalFileAllocatedSize.value_or(read.fileAllocatedSize.value_or(read.fileSize.value_or(0)));
}

Measurement directorySize(const QString &path, bool skipsPackageDescendants, const ProgressCallback &progress,
                          const CancelToken &cancel)
{
    const QString standardized = standardizePath(path);
    TreeSizeWalk::Options options;
    options.skipsPackageDescendants = skipsPackageDescendants;
    options.cancel = cancel;
    options.pool = FileSystemPool::shared();
    if (progress) {
        const QString phase = QStringLiteral("Measuring ") + lastPathComponent(standardized);
        options.progress = [&progress, phase](const TreeSizeWalk::Progress &p) {
            ScanProgress report;
            report.filesVisited = static_cast<decltype(report.filesVisited)>(p.files);
            report.bytesSeen = p.bytes;
            report.currentPath = QFile::decodeName(QByteArray::fromStdString(p.path));
            report.phase = phase;
            progress(report);
        };
    }
    const TreeSizeWalk::Result result = TreeSizeWalk::measure(QFile::encodeName(standardized).toStdString(), options);
    if (result.cancelled)
        throw CancelledError();
    return {result.bytes, result.files};
}

QList<ChildRecord> children(const QString &folderPath, PathSizeCache *cache, const CancelToken &cancel)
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
    // List first, with every entry's values, then size: measuring a
    // subfolder can take long and the listing should not wait on it.
    struct Listed {
        QString name;
        std::optional<struct stat> values;
    };
    std::vector<Listed> listed;
    while (const dirent *d = ::readdir(dir)) {
        const char *raw = d->d_name;
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
            continue;
        Listed entry{QFile::decodeName(raw), std::nullopt};
        struct stat st;
        if (::fstatat(fd, raw, &st, AT_SYMLINK_NOFOLLOW) == 0)
            entry.values = st;
        listed.push_back(std::move(entry));
    }
    ::closedir(dir);

    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QList<ChildRecord> records;
    records.reserve(qsizetype(listed.size()));
    for (const Listed &entry : listed) {
        if (auto record = recordOf(entry.name, base + entry.name, entry.values ? &*entry.values : nullptr, cache, cancel))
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
    const bool read = ::lstat(QFile::encodeName(path).constData(), &st) == 0;
    return recordOf(lastPathComponent(path), path, read ? &st : nullptr, cache, cancel);
}

} // namespace FileSizer
