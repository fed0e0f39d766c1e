/*
 * Answers path questions for the scan phases through lstat, so a link is reported as itself;
 * exists() alone goes through Qt and follows links.
 */
#include "scan/ScanFiles.h"

#include "platform/Json.h"
#include "platform/NativeName.h"

#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <sys/stat.h>

namespace ScanFiles {

namespace {
bool lstatOf(const QString &path, struct stat &st)
{
    return ::lstat(NativeName::bytes(path).constData(), &st) == 0;
}
} // namespace

bool exists(const QString &path) { return !path.isEmpty() && QFileInfo::exists(path); }

bool isFolder(const QString &path)
{
    struct stat st {};
    // A failed lstat answers false, as does a link to a folder.
    return lstatOf(path, st) && S_ISDIR(st.st_mode);
}

bool isSymbolicLink(const QString &path)
{
    struct stat st {};
    return lstatOf(path, st) && S_ISLNK(st.st_mode);
}

QDateTime modificationDate(const QString &path)
{
    struct stat st {};
    if (!lstatOf(path, st))
        return Json::distantPast();
    // Cut to whole milliseconds: 5 s and 1,999,999 ns give 5001.
    const qint64 ms = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000;
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

} // namespace ScanFiles
