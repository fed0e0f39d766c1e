/*
 * Works out a last-use date from a path's own lstat times, with a caller-supplied modification
 * date as the fallback. The index lookup comes first for bundle paths but yields nothing here, so
 * they too reach the file dates.
 */
#include "platform/FileUsage.h"

#include "platform/NativeName.h"
#include "platform/PathUtils.h"

#include <QFile>
#include <sys/stat.h>

namespace {
QDateTime fromTimespec(const timespec &ts)
{
    // Nanoseconds are cut to whole milliseconds: 5 s and 999,999,999 ns give 5999.
    return QDateTime::fromMSecsSinceEpoch(qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000, Qt::UTC);
}
} // namespace

namespace FileUsage {

std::optional<QDateTime> spotlightLastUsedDate(const QString &) { return std::nullopt; }

std::optional<QDateTime> lastUsedDate(const QString &path, const std::optional<QDateTime> &fallbackModified)
{
    const QString standardized = standardizePath(path);
    if (standardized.endsWith(QLatin1String(".app")) || standardized.endsWith(QLatin1String(".jdk")))
        if (auto indexed = spotlightLastUsedDate(standardized))
            return indexed;

    std::optional<QDateTime> accessed;
    std::optional<QDateTime> modified;
    struct stat st {};
    // Both dates are set together or not at all, and a link reports its own times, not its
    // target's.
    if (::lstat(NativeName::bytes(standardized).constData(), &st) == 0) {
        accessed = fromTimespec(st.st_atim);
        modified = fromTimespec(st.st_mtim);
    }
    if (!modified)
        modified = fallbackModified;
    if (!accessed)
        return modified;
    if (!modified)
        return accessed;
    // Mount options such as noatime can leave the access time older than the last write, so the
    // later one wins.
    return std::max(*accessed, *modified);
}

} // namespace FileUsage
