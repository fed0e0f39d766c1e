#include "reclaim/Reclaimer.h"

#include "platform/Clock.h"
#include "platform/DirectoryReader.h"
#include "platform/EntryValues.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "reclaim/DeferredPurge.h"
#include "reclaim/FreedesktopTrash.h"
#include "reclaim/TrashFolderModes.h"
#include "reclaim/TrashGuard.h"
#include "reclaim/TrashMounts.h"
#include "rules/FileSizer.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Reclaimer {
namespace {

QByteArray native(const QString &path) { return NativeName::bytes(path); }

bool lstatPath(const QString &path, struct stat *st) { return ::lstat(native(path).constData(), st) == 0; }

const char kMobileDocuments[] = "Mobile Documents";

// From this many items on, a batch reads the names its Trash holds once.
constexpr qsizetype kListTrashFromItems = 256;

QString devicesRoot() { return standardizePath(homeFolderPath() + QStringLiteral("/Library/Developer/CoreSimulator/Devices")); }

void handToJournal(const QList<TrashedItem> &items, const std::optional<QString> &note, const QString &intent,
                   const std::optional<QString> &groupId)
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
        [entries = ReclaimJournalStore::trashEntries(items, note, groupId), intent] {
            ReclaimJournalStore::shared().recordTrashEntries(entries, intent);
        },
        Qt::QueuedConnection);
}

struct Planned {
    QString givenPath;
    QString path; // standardised
    qint64 bytes = 0;  // its part of what the batch frees
    qint64 share = 0;  // its share of the disk
    FreedesktopTrash::Reservation reservation;
    FreedesktopTrash::ItemIdentity identity;
    bool isFolder = false;
};

// What the items moved together free, each its part: a file whose links
// all go with the batch counts once, however many of the items hold it.
void measureTogether(QList<Planned> &plan)
{
    QStringList paths;
    for (const Planned &item : std::as_const(plan))
        paths.append(item.path);
    FileSizer::RemovalSizes sizes;
    try {
        sizes = FileSizer::removalSizes(paths);
    } catch (...) {
    }
    for (qsizetype i = 0; i < plan.size(); ++i) {
        plan[i].bytes = sizes.freed.value(i);
        plan[i].share = sizes.share.value(i);
    }
}

TrashedItem trashedItem(const Planned &item)
{
    TrashedItem trashed{item.givenPath, item.reservation.trashPath, item.bytes, item.identity, std::nullopt};
    if (item.share != item.bytes)
        trashed.share = item.share;
    return trashed;
}

void remember(std::optional<ReclaimError> &first, const ReclaimError &error)
{
    if (!first)
        first = error;
}

ReclaimError replacedByLink(const QString &itemName, const QString &link)
{
    return ReclaimError::app(ReclaimError::CannotRestore,
                             QStringLiteral("Sweepstead will not put back “%1”: “%2” is now a link, so the item would "
                                            "land elsewhere. Make it a folder again, then try Put Back again.")
                                 .arg(itemName, link));
}

// The folder a Put Back restores into, opened from the home folder (or, for
// a place outside it, from its mount point) one name at a time without
// following a link, missing folders made on the way. A link that took the
// place of one of these folders after the move would carry the item (and
// the folders made for it) elsewhere: Put Back refuses it, naming the link.
DirectoryReader openRestoreFolder(const QString &folder, const QString &itemName)
{
    const QString home = homeFolderPath();
    QString anchor = PathMatch::isSameOrInside(folder, home) ? home : TrashMounts::shared().mountPointOf(folder);
    if (anchor.isEmpty() || !PathMatch::isSameOrInside(folder, anchor))
        anchor = QStringLiteral("/");
    DirectoryReader current = DirectoryReader::open(anchor, true);
    if (!current)
        throw ReclaimError::posix(current.openError(), QStringLiteral("Could not open the folder “%1”").arg(anchor));
    QString reached = anchor;
    const QString below = folder.mid(anchor.size());
    for (const QString &name : below.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        reached = appendingPath(reached, name);
        const QByteArray nativeName = native(name);
        struct stat st {};
        if (::fstatat(current.fd(), nativeName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || (::mkdirat(current.fd(), nativeName.constData(), 0777) != 0 && errno != EEXIST))
                throw ReclaimError::posix(errno, QStringLiteral("Could not make the folder “%1”").arg(reached));
        } else if (S_ISLNK(st.st_mode)) {
            throw replacedByLink(itemName, reached);
        }
        DirectoryReader next = DirectoryReader::openAt(current.fd(), nativeName.constData());
        if (!next) {
            const int error = next.openError();
            if (error == ELOOP)
                throw replacedByLink(itemName, reached);
            throw ReclaimError::posix(error, QStringLiteral("Could not open the folder “%1”").arg(reached));
        }
        current = std::move(next);
    }
    return current;
}

ReclaimError originalPathTaken(const QString &path)
{
    return ReclaimError::app(ReclaimError::OriginalPathTaken,
                             QStringLiteral("Something already exists at the original path. Move or rename it, then try "
                                            "Put Back again.\n")
                                 + path);
}

// Opens up the folders of a folder just moved into the Trash, so that any
// Trash client can empty it; the modes they had, for Put Back.
QList<TrashFolderModes::FolderMode> openUpForEmptying(const Planned &item, FreedesktopTrash::Batch &batch)
{
    const int files = batch.folderFd(deletingLastPathComponent(item.reservation.trashPath));
    if (files < 0)
        return {};
    return TrashFolderModes::openUp(files, native(lastPathComponent(item.reservation.trashPath)),
                                    item.identity.device, item.identity.inode);
}

thread_local MoveRecorder *currentRecorder = nullptr;

// The batch's intent file could not be written for the reason `why` (a
// sentence; its last dot goes).
ReclaimError cannotRecord(QString why)
{
    if (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return ReclaimError::app(ReclaimError::CannotRecord,
                             QStringLiteral("Sweepstead cannot record this move: %1. Nothing was moved.").arg(why));
}

} // namespace

MoveRecorder::MoveRecorder() : m_outer(currentRecorder) { currentRecorder = this; }

MoveRecorder::~MoveRecorder() { currentRecorder = m_outer; }

void MoveRecorder::record(const QList<TrashedItem> &moved)
{
    for (MoveRecorder *recorder = currentRecorder; recorder; recorder = recorder->m_outer)
        recorder->m_moved += moved;
}

QList<TrashedItem> moveToTrash(const QStringList &paths, const std::optional<QString> &note, bool asOne)
{
    if (auto refusal = TrashGuard::firstRefusal(paths))
        throw *refusal;
    if (auto report = TrashOccupancy::report(paths))
        throw inUseError(*report);

    // Every item's place in the Trash is chosen first and written to the
    // intent file before any name is reserved: a batch cut short anywhere
    // (even killed) leaves a record of every reservation it may have made,
    // so the next start gives back those whose items never arrived. Nothing
    // is staged or moved before that record exists.
    std::optional<ReclaimError> firstError;
    FreedesktopTrash::Batch batch;
    const QDateTime when = Clock::current().now();
    QList<Planned> plan;
    QList<FreedesktopTrash::Location> locations;
    QSet<QString> plannedPlaces;
    QHash<QString, QSet<QString>> takenByTrash;
    for (const QString &given : paths) {
        Planned item;
        item.givenPath = given;
        item.path = standardizePath(given);
        struct stat st {};
        if (!lstatPath(item.path, &st)) {
            remember(firstError, ReclaimError::posix(errno, QStringLiteral("Could not move “%1” to the Trash")
                                                                .arg(lastPathComponent(item.path))));
            continue;
        }
        item.identity = {FreedesktopTrash::deletionDateText(when), quint64(st.st_dev), quint64(st.st_ino)};
        item.isFolder = S_ISDIR(st.st_mode);
        try {
            // The device as the Trash sees it, from the look just taken.
            const FreedesktopTrash::Location location = batch.locationFor(
                item.path, TrashMounts::shared().deviceFrom(item.path, quint64(st.st_dev)));
            // A large batch reads each Trash it goes to once rather than
            // looking at every name it plans there.
            const QSet<QString> *taken = nullptr;
            if (paths.size() >= kListTrashFromItems) {
                auto it = takenByTrash.find(location.top);
                if (it == takenByTrash.end())
                    it = takenByTrash.insert(location.top, FreedesktopTrash::takenNames(location));
                taken = &*it;
            }
            item.reservation
                = FreedesktopTrash::freeName(location, lastPathComponent(item.path), plannedPlaces, taken);
            plannedPlaces.insert(item.reservation.trashPath);
            locations << location;
        } catch (const ReclaimError &error) {
            remember(firstError, error);
            continue;
        }
        plan << item;
    }
    measureTogether(plan);
    const auto intended = [&plan] {
        QList<TrashedItem> items;
        items.reserve(plan.size());
        for (const Planned &item : std::as_const(plan))
            items << trashedItem(item);
        return items;
    };
    const QString intent = plan.isEmpty() ? QString() : ReclaimJournalStore::newIntentFilePath();
    if (!plan.isEmpty()) {
        QString why;
        if (!ReclaimJournalIntent::write(intent, intended(), note, &why)) {
            ReclaimJournalIntent::discard(intent);
            throw cannotRecord(why);
        }
    }
    // The planned names. Where another Trash client took one meanwhile, the
    // next free name is recorded in the intent file before it is taken:
    // every name the batch ever holds is on record should it be killed.
    bool dropped = false;
    for (qsizetype i = 0; i < plan.size();) {
        Planned &item = plan[i];
        try {
            for (int attempt = 0;
                 !FreedesktopTrash::tryReserve(locations.at(i), item.reservation, item.path, when, &batch);
                 ++attempt) {
                if (attempt >= 1000)
                    throw ReclaimError::posix(EEXIST, QStringLiteral("Could not move “%1” to the Trash")
                                                          .arg(lastPathComponent(item.path)));
                item.reservation
                    = FreedesktopTrash::freeName(locations.at(i), lastPathComponent(item.path), plannedPlaces);
                plannedPlaces.insert(item.reservation.trashPath);
                QString why;
                if (!ReclaimJournalIntent::write(intent, intended(), note, &why))
                    throw cannotRecord(why);
            }
        } catch (const ReclaimError &error) {
            remember(firstError, error);
            plan.removeAt(i);
            locations.removeAt(i);
            dropped = true;
            continue;
        }
        ++i;
    }

    // The simulator iCloud folders inside the items are deleted for good,
    // not moved with them; an item whose staging failed stays where it is.
    bool stagedAny = false;
    for (qsizetype i = 0; i < plan.size();) {
        Planned &item = plan[i];
        std::optional<ReclaimError> stagingError;
        const StagingOutcome outcome = stageSimulatorMobileDocuments(item.path, &stagingError);
        if (outcome == StagingOutcome::StagingFailed) {
            if (stagingError)
                remember(firstError, *stagingError);
            FreedesktopTrash::release(item.reservation);
            plan.removeAt(i);
            dropped = true;
            continue;
        }
        if (outcome == StagingOutcome::Staged)
            stagedAny = true;
        ++i;
    }
    // Sized again without what was staged, or with an item fewer.
    if (stagedAny || dropped)
        measureTogether(plan);
    DeferredPurge::purgeAll();
    if (stagedAny && !plan.isEmpty())
        ReclaimJournalIntent::write(intent, intended(), note); // the sizes without what was staged

    QList<TrashedItem> moved;
    moved.reserve(plan.size());
    std::optional<ReclaimError> inUse;
    if (!intent.isEmpty()) {
        for (qsizetype i = 0; i < plan.size(); ++i) {
            const Planned &item = plan.at(i);
            if (inUse) {
                FreedesktopTrash::release(item.reservation);
                continue;
            }
            try {
                FreedesktopTrash::moveInto(item.path, item.reservation, &batch);
                moved << trashedItem(item);
                if (item.isFolder)
                    moved.last().folderModes = openUpForEmptying(item, batch);
            } catch (const ReclaimError &error) {
                if (isInUseError(error))
                    inUse = error;
                else
                    remember(firstError, error);
            }
        }
        // What the journal needs for Put Back of an item whose folders were
        // opened up, on record before the journal has it.
        if (std::any_of(moved.cbegin(), moved.cend(), [](const TrashedItem &t) { return !t.folderModes.isEmpty(); }))
            ReclaimJournalIntent::write(intent, moved, note);
        if (moved.isEmpty())
            ReclaimJournalIntent::discard(intent);
        else
            handToJournal(moved, note, intent,
                          asOne && moved.size() > 1
                              ? std::optional<QString>(QUuid::createUuid().toString(QUuid::WithoutBraces).toLower())
                              : std::nullopt);
    }

    if (!moved.isEmpty()) {
        MoveRecorder::record(moved);
        return moved;
    }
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
             const std::optional<FreedesktopTrash::ItemIdentity> &identity,
             const QList<TrashFolderModes::FolderMode> &folderModes)
{
    const QString trash = standardizePath(trashPath);
    const QString original = standardizePath(originalPath);
    if (!trashCopyMatches(trash, original, identity)
        && !(identity && FreedesktopTrash::isUnlistedItem(trash, *identity)))
        throw ReclaimError::app(ReclaimError::NoLongerInTrash,
                                QStringLiteral("This item is no longer in Trash (emptied or moved). It cannot be restored."));

    // The rename into the folder reached without a link never replaces what
    // is at the original place: no look there beforehand.
    const QString name = lastPathComponent(original);
    const DirectoryReader parent = openRestoreFolder(deletingLastPathComponent(original), name);

    const QByteArray from = native(trash);
    const QByteArray to = native(name);
    if (::renameat2(AT_FDCWD, from.constData(), parent.fd(), to.constData(), RENAME_NOREPLACE) != 0) {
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
        if (::linkat(AT_FDCWD, from.constData(), parent.fd(), to.constData(), 0) != 0) {
            const int linkErr = errno;
            if (linkErr == EEXIST)
                throw originalPathTaken(original);
            throw ReclaimError::posix(linkErr, QStringLiteral("Could not put back “%1”").arg(name));
        }
        ::unlink(from.constData());
    }
    if (const auto info = FreedesktopTrash::infoPathFor(trash))
        ::unlink(native(*info).constData());
    // The item is back in its place: its folders get the modes they had.
    if (identity && !folderModes.isEmpty())
        TrashFolderModes::restore(parent.fd(), to, identity->device, identity->inode, folderModes);
}

} // namespace Reclaimer
