#include "reclaim/Reclaimer.h"

#include "model/Finding.h"
#include "model/InstalledItem.h"
#include "model/PersonalFiles.h"
#include "platform/Clock.h"
#include "platform/DirectoryReader.h"
#include "platform/EntryValues.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "reclaim/DeferredPurge.h"
#include "reclaim/FreedesktopTrash.h"
#include "reclaim/TrashGuard.h"
#include "rules/FileSizer.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

namespace Reclaimer {
namespace {

QByteArray native(const QString &path) { return NativeName::bytes(path); }

bool lstatPath(const QString &path, struct stat *st) { return ::lstat(native(path).constData(), st) == 0; }

const char kMobileDocuments[] = "Mobile Documents";

QString devicesRoot() { return standardizePath(homeFolderPath() + QStringLiteral("/Library/Developer/CoreSimulator/Devices")); }

// Allocated bytes of the item at `path` whose lstat is `st`: a folder walked
// without entering packages (0 when that fails), else the item itself.
qint64 measure(const QString &path, const struct stat &st)
{
    if (S_ISDIR(st.st_mode)) {
        try {
            return FileSizer::directorySize(path, true).bytes;
        } catch (...) {
            return 0;
        }
    }
    return FileSizer::allocatedSize(path, FileSizer::ResourceValues::fromStat(st));
}

// The same for whatever is at `path` now: 0 for nothing.
qint64 measure(const QString &path)
{
    struct stat st {};
    return lstatPath(path, &st) ? measure(path, st) : 0;
}

void handToJournal(const QList<TrashedItem> &items, const std::optional<QString> &note, const QString &intent)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        ReclaimJournalIntent::finish(intent);
        return;
    }
    // The entries are made here, on the batch's worker: the GUI thread only
    // files them, however large the batch.
    QMetaObject::invokeMethod(
        app,
        [entries = ReclaimJournalStore::trashEntries(items, note), intent] {
            ReclaimJournalStore::shared().recordTrashEntries(entries, intent);
        },
        Qt::QueuedConnection);
}

struct Planned {
    QString givenPath;
    QString path; // standardised
    qint64 bytes = 0;
    FreedesktopTrash::Reservation reservation;
    FreedesktopTrash::ItemIdentity identity;
};

void remember(std::optional<ReclaimError> &first, const ReclaimError &error)
{
    if (!first)
        first = error;
}

// Makes `folder` and its missing parents. QDir::mkpath would spell a name
// that is not UTF-8 with other bytes, making a folder of another name.
bool makeFolders(const QString &folder)
{
    const QByteArray path = native(folder);
    if (path.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray prefix = slash < 0 ? path : path.left(slash);
        if (::mkdir(prefix.constData(), 0777) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            break;
    }
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

ReclaimError originalPathTaken(const QString &path)
{
    return ReclaimError::app(ReclaimError::OriginalPathTaken,
                             QStringLiteral("Something already exists at the original path. Move or rename it, then try "
                                            "Put Back again.\n")
                                 + path);
}

} // namespace

QList<TrashedItem> moveToTrash(const QStringList &paths, const std::optional<QString> &note)
{
    if (auto refusal = TrashGuard::firstRefusal(paths))
        throw *refusal;
    if (auto report = TrashOccupancy::report(paths))
        throw inUseError(*report);

    std::optional<ReclaimError> firstError;
    QStringList kept;
    for (const QString &path : paths) {
        std::optional<ReclaimError> stagingError;
        if (stageSimulatorMobileDocuments(standardizePath(path), &stagingError) == StagingOutcome::StagingFailed) {
            if (stagingError)
                remember(firstError, *stagingError);
            continue;
        }
        kept << path;
    }
    DeferredPurge::purgeAll();

    // Reserve every name first: the intent file then lists exactly where
    // each item is about to go.
    FreedesktopTrash::Batch batch;
    const QDateTime when = Clock::current().now();
    QList<Planned> plan;
    for (const QString &given : std::as_const(kept)) {
        Planned item;
        item.givenPath = given;
        item.path = standardizePath(given);
        struct stat st {};
        if (!lstatPath(item.path, &st)) {
            remember(firstError, ReclaimError::posix(errno, QStringLiteral("Could not move “%1” to the Trash")
                                                                .arg(lastPathComponent(item.path))));
            continue;
        }
        item.bytes = measure(item.path, st);
        item.identity = {FreedesktopTrash::deletionDateText(when), quint64(st.st_dev), quint64(st.st_ino)};
        try {
            const FreedesktopTrash::Location location = batch.locationFor(item.path);
            item.reservation = FreedesktopTrash::reserve(location, lastPathComponent(item.path), item.path, when);
        } catch (const ReclaimError &error) {
            remember(firstError, error);
            continue;
        }
        plan << item;
    }

    QList<TrashedItem> moved;
    std::optional<ReclaimError> inUse;
    if (!plan.isEmpty()) {
        QList<TrashedItem> intended;
        for (const Planned &item : std::as_const(plan))
            intended << TrashedItem{item.givenPath, item.reservation.trashPath, item.bytes, item.identity};
        const QString intent = ReclaimJournalStore::newIntentFilePath();
        ReclaimJournalIntent::write(intent, intended, note);

        for (qsizetype i = 0; i < plan.size(); ++i) {
            const Planned &item = plan.at(i);
            if (inUse) {
                FreedesktopTrash::release(item.reservation);
                continue;
            }
            try {
                FreedesktopTrash::moveInto(item.path, item.reservation);
                moved << TrashedItem{item.givenPath, item.reservation.trashPath, item.bytes, item.identity};
            } catch (const ReclaimError &error) {
                if (isInUseError(error))
                    inUse = error;
                else
                    remember(firstError, error);
            }
        }
        if (moved.isEmpty())
            ReclaimJournalIntent::discard(intent);
        else
            handToJournal(moved, note, intent);
    }

    if (!moved.isEmpty())
        return moved;
    if (inUse)
        throw *inUse;
    if (firstError)
        throw *firstError;
    return {};
}

StagingOutcome stageSimulatorMobileDocuments(const QString &path, std::optional<ReclaimError> *error)
{
    const QString root = devicesRoot();
    const QString standardized = standardizePath(path);
    if (!PathMatch::isSameOrInside(standardized, root))
        return StagingOutcome::NothingStaged;
    // Every folder from the item down to "Mobile Documents" is opened by name
    // from its parent without following a link: what a link reaches is not
    // part of the item (the link goes to the Trash as a link), so nothing
    // there is ever staged and purged.
    DirectoryReader item = DirectoryReader::open(native(standardized).constData());
    if (!item)
        return StagingOutcome::NothingStaged;
    bool staged = false;
    // Stages the iCloud folder of the device folder open at `device`; false
    // when that failed.
    const auto stageIn = [&](const DirectoryReader &device, const QString &devicePath) {
        const DirectoryReader library = DirectoryReader::openBelow(device.fd(), "data/Library");
        struct stat st {};
        if (!library || ::fstatat(library.fd(), kMobileDocuments, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return true;
        try {
            DeferredPurge::stage(library.fd(), kMobileDocuments,
                                 devicePath + QStringLiteral("/data/Library/") + QLatin1String(kMobileDocuments));
            staged = true;
            return true;
        } catch (const ReclaimError &e) {
            if (error)
                *error = e;
            return false;
        }
    };
    if (standardized != root) {
        if (!stageIn(item, standardized))
            return StagingOutcome::StagingFailed;
    } else {
        DirectoryReader::Entry entry;
        while (item.next(entry)) {
            const DirectoryReader device = DirectoryReader::openAt(item.fd(), entry.name);
            if (device && !stageIn(device, root + QLatin1Char('/') + NativeName::text(entry.name)))
                return StagingOutcome::StagingFailed;
        }
    }
    return staged ? StagingOutcome::Staged : StagingOutcome::NothingStaged;
}

ReclaimError inUseError(const TrashOccupancy::Report &report)
{
    return ReclaimError::app(ReclaimError::InUse, report.userMessage());
}

bool isInUseError(const ReclaimError &error)
{
    if (error.isApp(ReclaimError::InUse))
        return true;
    const QString lower = error.description().toLower();
    if (lower.contains(QLatin1String("in use")) || lower.contains(QLatin1String("resource busy")))
        return true;
    return error.domain() == ReclaimError::kPosixDomain && error.code() == EBUSY;
}

bool trashCopyMatches(const QString &trashPath, const QString &originalPath,
                      const std::optional<FreedesktopTrash::ItemIdentity> &identity)
{
    // One look at the item and one read of its .trashinfo answer all three.
    const auto record = FreedesktopTrash::itemRecord(standardizePath(trashPath));
    if (!record || standardizePath(record->originalPath) != standardizePath(originalPath))
        return false;
    return !identity
        || (record->identity.device == identity->device && record->identity.inode == identity->inode
            && !record->identity.deletionDate.isEmpty() && record->identity.deletionDate == identity->deletionDate);
}

void putBack(const QString &trashPath, const QString &originalPath,
             const std::optional<FreedesktopTrash::ItemIdentity> &identity)
{
    const QString trash = standardizePath(trashPath);
    const QString original = standardizePath(originalPath);
    if (!trashCopyMatches(trash, original, identity))
        throw ReclaimError::app(ReclaimError::NoLongerInTrash,
                                QStringLiteral("This item is no longer in Trash (emptied or moved). It cannot be restored."));

    // The rename itself never replaces what is at the original place and
    // tells when the parent folder is missing: no look beforehand.
    const QString name = lastPathComponent(original);
    const QByteArray from = native(trash);
    const QByteArray to = native(original);
    const auto rename = [&] { return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE); };
    int renamed = rename();
    if (renamed != 0 && errno == ENOENT) {
        const QString parent = deletingLastPathComponent(original);
        if (!parent.isEmpty() && !existsNoFollow(parent)) {
            if (!makeFolders(parent))
                throw ReclaimError::posix(errno ? errno : EACCES,
                                          QStringLiteral("Could not make the folder “%1”").arg(parent));
            renamed = rename();
        } else {
            errno = ENOENT;
        }
    }
    if (renamed != 0) {
        const int err = errno;
        if (err == EEXIST)
            throw originalPathTaken(original);
        if (err != EINVAL && err != ENOSYS)
            throw ReclaimError::posix(err, QStringLiteral("Could not put back “%1”").arg(name));
        // A file system that cannot rename without replacing: a hard link
        // never replaces; folders cannot be linked, so they stay in the Trash.
        if (existsNoFollow(original))
            throw originalPathTaken(original);
        struct stat st {};
        if (lstatPath(trash, &st) && S_ISDIR(st.st_mode))
            throw ReclaimError::posix(err, QStringLiteral("Could not put back “%1” without risking what is at its "
                                                          "place")
                                               .arg(name));
        if (::link(from.constData(), to.constData()) != 0) {
            const int linkErr = errno;
            if (linkErr == EEXIST)
                throw originalPathTaken(original);
            throw ReclaimError::posix(linkErr, QStringLiteral("Could not put back “%1”").arg(name));
        }
        ::unlink(from.constData());
    }
    if (const auto info = FreedesktopTrash::infoPathFor(trash))
        ::unlink(native(*info).constData());
}

qint64 estimatedBytes(const QStringList &paths, const QList<Finding> &findings, const QList<UnusedFile> &unusedFiles,
                      const QList<InstalledItem> &installedItems)
{
    const QList<qint64> sizes = estimatedBytesByPath(paths, findings, unusedFiles, installedItems);
    return std::accumulate(sizes.cbegin(), sizes.cend(), qint64(0));
}

QList<qint64> estimatedBytesByPath(const QStringList &paths, const QList<Finding> &findings,
                                   const QList<UnusedFile> &unusedFiles, const QList<InstalledItem> &installedItems)
{
    QHash<QString, qint64> findingSizes, childSizes, unusedSizes, installedSizes;
    for (const Finding &f : findings)
        findingSizes.insert(f.path, f.size);
    for (const Finding &f : findings) {
        for (const FindingChild &c : f.children)
            childSizes.insert(c.path, c.size);
    }
    for (const UnusedFile &u : unusedFiles)
        unusedSizes.insert(u.path, u.size);
    QSet<QString> pending;
    for (const QString &p : paths)
        pending.insert(standardizePath(p));
    for (const InstalledItem &item : installedItems) {
        for (const AssociatedPath &a : item.associatedFiles)
            installedSizes.insert(a.path, a.size);
        for (const CleanupSuggestion &s : item.cleanupSuggestions) {
            QStringList suggestionPaths;
            for (const QString &p : s.paths)
                suggestionPaths << standardizePath(p);
            if (suggestionPaths.size() == 1) {
                installedSizes.insert(suggestionPaths.first(), s.size);
            } else if (suggestionPaths.size() > 1
                       && std::all_of(suggestionPaths.cbegin(), suggestionPaths.cend(),
                                      [&](const QString &p) { return pending.contains(p); })) {
                installedSizes.insert(suggestionPaths.first(), s.size);
                for (qsizetype i = 1; i < suggestionPaths.size(); ++i)
                    installedSizes.insert(suggestionPaths.at(i), 0);
            }
        }
    }
    QList<qint64> sizes;
    sizes.reserve(paths.size());
    for (const QString &p : paths) {
        const QString path = standardizePath(p);
        if (auto it = findingSizes.constFind(path); it != findingSizes.constEnd())
            sizes.append(*it);
        else if (auto c = childSizes.constFind(path); c != childSizes.constEnd())
            sizes.append(*c);
        else if (auto u = unusedSizes.constFind(path); u != unusedSizes.constEnd())
            sizes.append(*u);
        else if (auto i = installedSizes.constFind(path); i != installedSizes.constEnd())
            sizes.append(*i);
        else
            sizes.append(measure(path));
    }
    return sizes;
}

} // namespace Reclaimer
