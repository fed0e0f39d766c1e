#pragma once
#include "platform/Cancel.h"

#include <QString>
#include <functional>

class PathSizeCache;

// A folder's size as listings give it: the cache's valid size, else
// `measure`d now and stored. A measurement that throws CancelledError, or
// that ends after `cancel` was cancelled, counts 0 and is not stored: nothing
// of a cancelled measurement reaches the cache. Without a cache the folder is
// always measured.
qint64 cachedFolderSize(PathSizeCache *cache, const QString &path, const std::function<qint64()> &measure,
                        const CancelToken &cancel = CancelToken::never());
