#include "inventories/MountPolicy.h"
#include "model/ProjectSearchRoots.h"
#include "platform/DirectoryReader.h"
#include "platform/PathUtils.h"
#include "platform/PlatformTerms.h"
#include "platform/XdgUserDirs.h"
#include "reclaim/ToolUninstall.h"
#include "scan/HomeTopLevel.h"
#include "scan/ResultOrderings.h"
#include "scan/ScanFiles.h"

#include <QUuid>
#include <algorithm>

namespace {

const QStringList &fixedSkipNames()
{
    static const QStringList names = {
        QStringLiteral("Library"),  QStringLiteral("Pictures"), QStringLiteral("Movies"),
        QStringLiteral("Music"),    QStringLiteral("Applications"), QStringLiteral("Downloads"),
        QStringLiteral(".local"),   QStringLiteral("Desktop"),  QStringLiteral("Documents"),
        QStringLiteral("Public"),   QStringLiteral("Sites"),    QStringLiteral(".Trash"),
        QStringLiteral(".ssh"),     QStringLiteral(".gnupg"),
        // Linux's user folders and the applications' personal data.
        QStringLiteral("Videos"),   QStringLiteral("Templates"), QStringLiteral(".config"),
        QStringLiteral(".pki"),     QStringLiteral(".password-store"), QStringLiteral(".mozilla"),
        QStringLiteral(".thunderbird"), QStringLiteral(".var"), QStringLiteral("snap"),
    };
    return names;
}

// Everything the run already explains: its findings, the installed items and
// the version managers' folders.
QStringList claimedPaths(const FullScanRun &run)
{
    QStringList claimed;
    for (const Finding &finding : run.findings)
        claimed.append(finding.path);
    for (const InstalledItem &item : run.installedItems)
        claimed.append(item.primaryPath);
    for (const ToolInventoryEntry &entry : run.toolInventory.entries) {
        if (entry.dataPath && !entry.dataPath->isEmpty())
            claimed.append(*entry.dataPath);
        // The manager's other folders too (~/.cargo holds rustup itself):
        // Version managers explains them, never as an unknown item.
        claimed.append(ToolUninstall::trashablePaths(entry));
    }
    return claimed;
}

// The home folder's direct entries, hidden ones included, in the order the
// file system gives them; empty when it cannot be listed.
QStringList homeEntries(const QString &home)
{
    QStringList entries;
    for (const QString &name : DirectoryReader::entryNames(home).value_or(QStringList()))
        entries.append(home + QLatin1Char('/') + name);
    return entries;
}

// A folder is measured; a plain file is its own allocated size; a symbolic
// link counts nothing (what it points to is somewhere else).
qint64 entrySize(FullScanRun &run, const QString &path)
{
    if (ScanFiles::isSymbolicLink(path))
        return 0;
    if (ScanFiles::isFolder(path))
        return run.folderSize(path);
    return run.services.fileAllocatedSize(path);
}

qint64 totalSize(const QList<PathSize> &items)
{
    qint64 total = 0;
    for (const PathSize &item : items)
        total += item.size;
    return total;
}

} // namespace

namespace HomeTopLevel {

QSet<QString> skipNames(const QStringList &projectSearchRoots)
{
    QSet<QString> names(fixedSkipNames().cbegin(), fixedSkipNames().cend());
    names.unite(ProjectSearchRoots::cloudSyncFolderNames());
    for (const QString &name : ProjectSearchRoots::defaultFolderNames())
        names.insert(name);
    for (const QString &root : projectSearchRoots)
        names.insert(lastPathComponent(root));
    return names;
}

void findUnexplainedItems(FullScanRun &run)
{
    const QList<SimilarPhotoGroup> groups = run.similarPhotoGroups;
    run.apply([groups](ScanService &s) {
        s.setSimilarPhotoGroups(groups);
        s.markListed(ScanService::UnkeptList::similarPhotoGroups);
    });
    run.setPhase(ScanPhases::scanningHomeTopLevel);

    const QString home = homeFolderPath();
    const QSet<QString> skip = skipNames(run.services.projectSearchRoots());
    // The user folders the desktop names, wherever they lie: an entry that is
    // one or holds one is personal, never an unknown item.
    const QStringList userFolders = XdgUserDirs::paths() + QStringList{configHomePath()};
    const QStringList claimed = claimedPaths(run);
    const qint64 threshold = run.inputs.largeThreshold;
    // Whatever is mounted in the home folder is no item of it: a disk there
    // is a place of its own on the map, a share or an image is not the
    // home's to reclaim, and the Trash refuses every mount point.
    QSet<QString> mountPoints;
    for (const MountPolicy::Mount &mount : MountPolicy::readMounts())
        mountPoints.insert(mount.mountPoint);

    QList<PathSize> large;
    for (const QString &path : homeEntries(home)) {
        run.checkpoint();
        const QString name = lastPathComponent(path);
        if (skip.contains(name) || mountPoints.contains(path))
            continue;
        if (std::any_of(userFolders.cbegin(), userFolders.cend(),
                        [&](const QString &folder) { return PathMatch::isSameOrInside(folder, path); }))
            continue;
        if (run.currentIgnoreStore().isIgnored(path))
            continue;
        // An entry that is claimed, or holds anything claimed, is not sized.
        if (std::any_of(claimed.cbegin(), claimed.cend(),
                        [&](const QString &c) { return PathMatch::isSameOrInside(c, path); }))
            continue;
        ScanProgress progress;
        progress.filesVisited = int(large.size());
        progress.bytesSeen = totalSize(large);
        progress.currentPath = path;
        progress.phase = QStringLiteral("Sizing ~/") + name;
        run.publishProgress(progress);

        const qint64 size = entrySize(run, path);
        if (size < threshold)
            continue;
        large.append(PathSize{path, size, ScanFiles::isFolder(path)});
        ResultOrderings::sortPathSizesBySize(large);
        run.apply([large](ScanService &s) { s.setLargeUnknown(large); });
    }
    ResultOrderings::sortPathSizesBySize(large);
    run.apply([large](ScanService &s) { s.setLargeUnknown(large); });

    const QList<PathSize> published = run.readOnGui<QList<PathSize>>([](ScanService &s) { return s.largeUnknown(); });
    for (const PathSize &item : published) {
        if (run.hasSeen(item.path))
            continue;
        run.appendIfNew(Finding::make(
            QUuid::createUuid(), item.path, item.size, Finding::kUnmatchedHomeItemRuleId,
            QStringLiteral("unknown"), Safety::review,
            QStringLiteral("Large top-level path under your home folder with no matching rule. Review carefully "
                           "before reclaiming — it may be personal data or an install Sweepstead does not "
                           "classify yet."),
            PlatformTerms::showInFileManager
                + QStringLiteral(" to inspect contents. Move it to the Trash only if you know what it is; Ignore "
                                 "keeps it out of later scans."),
            std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {}));
    }
}

} // namespace HomeTopLevel
