/*
 * Answers from the cache when it holds a size, a stored 0 included, and otherwise measures,
 * storing the result unless the measurement was cancelled.
 */
#include "rules/CachedFolderSize.h"

#include "rules/PathSizeCache.h"

qint64 cachedFolderSize(PathSizeCache *cache, const QString &path, const std::function<qint64()> &measure,
                        const CancelToken &cancel)
{
    if (cache) {
        if (const std::optional<qint64> cached = cache->cachedSize(path))
            return *cached;
    }
    qint64 size = 0;
    try {
        size = measure();
    } catch (const CancelledError &) {
        return 0;
    }
    if (cache && !cancel.isCancelled())
        cache->store(path, size);
    return size;
}
