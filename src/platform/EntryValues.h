#pragma once
#include "platform/NativeName.h"
#include <QFile>
#include <QString>
#include <optional>

#include <sys/stat.h>

// The values of the entry at `path` itself (a link is not followed); none
// when nothing is there or it cannot be read.
inline std::optional<struct stat> entryValues(const QString &path)
{
    struct stat st {};
    if (::lstat(NativeName::bytes(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

// Something is at `path` (a dangling link counts).
inline bool existsNoFollow(const QString &path) { return entryValues(path).has_value(); }
