/*
 * Keeps the history of what was reclaimed, newest first, in a JSON file that several processes may
 * write. A batch writes its plan to an intent file before moving items; recording the batch adds
 * entries, saves them and then deletes the plan, and a plan left behind by an interrupted run is
 * adopted at the next load. A save merges with the file under a lock, using the ids last seen on
 * disk and the ids removed here to tell new entries from cleared ones. Refreshes compare entries
 * with the Trash, and leftovers without a record are measured on a worker pool.
 */
#include "reclaim/ReclaimJournal.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/BoundedFile.h"
#include "platform/Clock.h"
#include "platform/DirectoryReader.h"
#include "platform/FileLock.h"
#include "platform/FutureThen.h"
#include "platform/Json.h"
#include "platform/JsonText.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "reclaim/ReclaimError.h"
#include "reclaim/Reclaimer.h"
#include "rules/FileSizer.h"
#include "rules/FileSystemPool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <chrono>
#include <sys/stat.h>

namespace {

QString newEntryId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(); }

qint64 nowMs() { return Clock::current().now().toMSecsSinceEpoch(); }

// The name shown for an entry; the paths keep the bytes, the name is for people.
QString displayNameOf(const QString &path)
{
    // A path without a last component is shown whole, so that the entry does not end up with an
    // empty name.
    const QString name = lastPathComponent(path);
    return NativeName::readable(name.isEmpty() ? path : name);
}

// The keys of the moved item's identity, in a journal entry and an intent
// file alike (whose text intentText writes by hand).
constexpr char kDeletionDateKey[] = "trashDeletionDate";
constexpr char kDeviceKey[] = "trashDevice";
constexpr char kInodeKey[] = "trashInode";

// The moved item's identity in a journal entry.
void putIdentity(QJsonObject &o, const std::optional<FreedesktopTrash::ItemIdentity> &identity)
{
    if (!identity)
        return;
    o.insert(QLatin1String(kDeletionDateKey), identity->deletionDate);
    // Device and inode are unsigned 64-bit numbers but are stored as signed ones; the casts in
    // identityFrom turn them back into the same bits.
    o.insert(QLatin1String(kDeviceKey), QJsonValue(qint64(identity->device)));
    o.insert(QLatin1String(kInodeKey), QJsonValue(qint64(identity->inode)));
}

// The moved item's identity from a journal entry or an intent file's item.
std::optional<FreedesktopTrash::ItemIdentity> identityFrom(const QJsonObject &o)
{
    const auto date = Json::optionalString(o, QLatin1String(kDeletionDateKey));
    const auto device = Json::optionalInt(o, QLatin1String(kDeviceKey));
    const auto inode = Json::optionalInt(o, QLatin1String(kInodeKey));
    // An identity is complete or absent. With one of the three values missing the entry is treated
    // as having none, and checks then have to go by the paths.
    if (!date || !device || !inode)
        return std::nullopt;
    return FreedesktopTrash::ItemIdentity{*date, quint64(*device), quint64(*inode)};
}

// The modes of the folders a move opened up, grouped by mode:
// [{"mode": 365, "paths": ["", "a", "a/b"]}, ...], in the order met.
struct ModeGroup {
    quint32 mode = 0;
    QStringList paths;
};

// Modes 365, 448, 365 for the folders "", "a", "b" give two groups: 365 with "" and "b", then 448
// with "a". Reading them back yields the folders group by group, so their order across different
// modes is not kept.
QList<ModeGroup> groupedByMode(const QList<TrashFolderModes::FolderMode> &modes)
{
    QList<ModeGroup> groups;
    QHash<quint32, qsizetype> groupOf;
    for (const TrashFolderModes::FolderMode &folder : modes) {
        auto it = groupOf.constFind(folder.mode);
        if (it == groupOf.constEnd()) {
            // The size is taken before the append, so it is the index the new group is about to
            // get.
            it = groupOf.insert(folder.mode, groups.size());
            groups.append(ModeGroup{folder.mode, {}});
        }
        groups[*it].paths.append(folder.path);
    }
    return groups;
}

void putFolderModes(QJsonObject &o, const QList<TrashFolderModes::FolderMode> &modes)
{
    // Without opened folders the key is left out, and folderModesFrom reads a missing key as an
    // empty list.
    if (modes.isEmpty())
        return;
    QJsonArray groups;
    for (const ModeGroup &group : groupedByMode(modes))
        groups.append(QJsonObject{{QStringLiteral("mode"), QJsonValue(qint64(group.mode))},
                                  {QStringLiteral("paths"), QJsonArray::fromStringList(group.paths)}});
    o.insert(QStringLiteral("folderModes"), groups);
}

QList<TrashFolderModes::FolderMode> folderModesFrom(const QJsonObject &o)
{
    QList<TrashFolderModes::FolderMode> modes;
    const std::optional<QJsonArray> groups = Json::optionalArray(o, QStringLiteral("folderModes"));
    if (!groups)
        return modes;
    for (const QJsonValue &value : *groups) {
        const QJsonObject group = Json::asObject(value, QStringLiteral("folder modes"));
        const qint64 mode = Json::requireInt(group, QStringLiteral("mode"));
        // Octal 07777 is 4095: the nine permission bits plus set-user-id, set-group-id and sticky.
        // The throw keeps a damaged value from reaching Reclaimer::putBack through an entry.
        if (mode < 0 || mode > 07777)
            throw JsonDecodeError(QStringLiteral("folder mode out of range"));
        for (const QString &path : Json::requireStringList(group, QStringLiteral("paths")))
            modes.append({path, quint32(mode)});
    }
    return modes;
}

// A save rewrites the whole file from decoded entries, so a field that encodeEntry or decodeEntry
// does not know is lost at the next save. Add a new field to both.
QJsonObject encodeEntry(const ReclaimJournalEntry &e)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), e.id);
    o.insert(QStringLiteral("kind"), ReclaimJournalEntry::kindText(e.kind));
    o.insert(QStringLiteral("displayName"), e.displayName);
    Json::putOptional(o, QStringLiteral("originalPath"), e.originalPath);
    Json::putOptional(o, QStringLiteral("trashPath"), e.trashPath);
    Json::putOptional(o, QStringLiteral("photosLocalIdentifier"), e.photosLocalIdentifier);
    o.insert(QStringLiteral("bytes"), QJsonValue(e.bytes));
    o.insert(QStringLiteral("reclaimedAtMs"), QJsonValue(e.reclaimedAtMs));
    o.insert(QStringLiteral("status"), ReclaimJournalEntry::statusText(e.status));
    Json::putOptional(o, QStringLiteral("note"), e.note);
    putIdentity(o, e.trashIdentity);
    Json::putOptional(o, QStringLiteral("groupId"), e.groupId);
    putFolderModes(o, e.folderModes);
    if (e.trashInfoGone)
        o.insert(QStringLiteral("trashInfoGone"), true);
    Json::putOptional(o, QStringLiteral("leftBytes"), e.leftBytes);
    Json::putOptional(o, QStringLiteral("leftFiles"), e.leftFiles);
    return o;
}

// The id, kind, name, size, time and status must be present, or decoding throws. The rest may be
// absent, so an entry written without an identity, group or folder modes still loads.
ReclaimJournalEntry decodeEntry(const QJsonValue &value)
{
    const QJsonObject o = Json::asObject(value, QStringLiteral("journal entry"));
    ReclaimJournalEntry e;
    e.id = Json::requireString(o, QStringLiteral("id"));
    e.kind = Json::requireEnum(o, QStringLiteral("kind"), &ReclaimJournalEntry::kindFromText);
    e.displayName = Json::requireString(o, QStringLiteral("displayName"));
    e.originalPath = Json::optionalString(o, QStringLiteral("originalPath"));
    e.trashPath = Json::optionalString(o, QStringLiteral("trashPath"));
    e.photosLocalIdentifier = Json::optionalString(o, QStringLiteral("photosLocalIdentifier"));
    e.bytes = Json::requireInt(o, QStringLiteral("bytes"));
    e.reclaimedAtMs = Json::requireInt(o, QStringLiteral("reclaimedAtMs"));
    e.status = Json::requireEnum(o, QStringLiteral("status"), &ReclaimJournalEntry::statusFromText);
    e.note = Json::optionalString(o, QStringLiteral("note"));
    e.trashIdentity = identityFrom(o);
    e.groupId = Json::optionalString(o, QStringLiteral("groupId"));
    e.folderModes = folderModesFrom(o);
    e.trashInfoGone = Json::optionalBool(o, QStringLiteral("trashInfoGone")).value_or(false);
    e.leftBytes = Json::optionalInt(o, QStringLiteral("leftBytes"));
    e.leftFiles = Json::optionalInt(o, QStringLiteral("leftFiles"));
    return e;
}

// The entry of one item moved to the Trash: restorable when the move said
// where the item went, else gone.
ReclaimJournalEntry trashEntry(const TrashedItem &item, const std::optional<QString> &note, qint64 at,
                              const std::optional<QString> &groupId)
{
    ReclaimJournalEntry e;
    e.id = newEntryId();
    e.kind = ReclaimJournalEntry::Kind::Trash;
    e.displayName = displayNameOf(item.originalPath);
    e.originalPath = standardizePath(item.originalPath);
    e.trashPath = item.trashPath;
    // A negative size is stored as 0, so that it cannot lower a sum over entries.
    e.bytes = std::max<qint64>(0, item.bytes);
    e.reclaimedAtMs = at;
    e.status = item.trashPath ? ReclaimJournalEntry::Status::Restorable : ReclaimJournalEntry::Status::Gone;
    e.note = note;
    e.trashIdentity = item.identity;
    e.groupId = groupId;
    e.folderModes = item.folderModes;
    return e;
}

// Whether the Trash copy of a trash entry is still the one we moved: it
// exists (a dangling link counts), its .trashinfo names the original path,
// and it is the very item, where the entry knows which.
bool trashCopyStillMatches(const ReclaimJournalEntry &e)
{
    return e.trashPath && e.originalPath && Reclaimer::trashCopyMatches(*e.trashPath, *e.originalPath, e.trashIdentity);
}

// What a look at the Trash copy of a Trash entry found.
enum class TrashCopy {
    Matches,  // still the item moved, with its record
    Unlisted, // the item, or part of it, is there; its record is gone
    Missing,  // neither: emptied, or moved away
};

// Whether a refresh looks at the Trash copy of `e`.
bool looksAtTrashCopy(const ReclaimJournalEntry &e)
{
    return e.kind == ReclaimJournalEntry::Kind::Trash
        && (e.status == ReclaimJournalEntry::Status::Restorable || e.status == ReclaimJournalEntry::Status::Gone);
}

// Looks at the disk (the item and its .trashinfo): safe on any thread.
TrashCopy lookAtTrashCopy(const ReclaimJournalEntry &e)
{
    // A match needs the restorable status, so an entry already called gone does not become
    // restorable again through a look. It can still be found unlisted below, which makes
    // canPutBack true again. That second test needs an identity: without its record, nothing else
    // tells the item from another one under the same name.
    if (e.status == ReclaimJournalEntry::Status::Restorable && trashCopyStillMatches(e))
        return TrashCopy::Matches;
    if (e.trashPath && e.originalPath && e.trashIdentity
        && FreedesktopTrash::isUnlistedItem(*e.trashPath, *e.trashIdentity))
        return TrashCopy::Unlisted;
    return TrashCopy::Missing;
}

// Takes what a look found into `e`; true when it changed it. An unlisted
// item is not gone: its record is, and what is left of it is measured again.
bool takeTrashCopyLook(ReclaimJournalEntry &e, TrashCopy found)
{
    // The return value spares the callers a save when nothing changed. A restorable entry found
    // unlisted gets trashInfoGone and keeps its status; if a later look finds it missing, it turns
    // gone, loses the flag and its leftover figures, and counts as finished from then on.
    bool changed = false;
    if (found == TrashCopy::Unlisted) {
        changed = !e.trashInfoGone;
        e.trashInfoGone = true;
        return changed;
    }
    if (found == TrashCopy::Missing && e.status == ReclaimJournalEntry::Status::Restorable) {
        e.status = ReclaimJournalEntry::Status::Gone;
        changed = true;
    }
    // Reached for a match and for a missing copy. The leftover figures describe an item without
    // its record, so they go together with the flag.
    if (e.trashInfoGone) {
        e.trashInfoGone = false;
        e.leftBytes.reset();
        e.leftFiles.reset();
        changed = true;
    }
    return changed;
}

// Whether a trash entry whose Trash place is the one an item went to
// records that item's move: the same item where both know which. An entry
// from before identities were kept counts only while restorable: once
// restored or gone, its Trash name was free for a later item.
bool isSameMove(const std::optional<FreedesktopTrash::ItemIdentity> &entryIdentity, ReclaimJournalEntry::Status status,
                const std::optional<FreedesktopTrash::ItemIdentity> &identity)
{
    if (entryIdentity && identity)
        return *entryIdentity == *identity;
    return status == ReclaimJournalEntry::Status::Restorable;
}

// The trash entries of a journal by Trash path, so that a batch finds the
// entries that may already record one of its moves without comparing each
// item with every entry.
class MovesByTrashPath {
public:
    explicit MovesByTrashPath(const QList<ReclaimJournalEntry> &entries)
    {
        for (const ReclaimJournalEntry &e : entries)
            add(e);
    }
    void add(const ReclaimJournalEntry &e)
    {
        // Photos and permanent entries, and moves whose destination is unknown, have no Trash
        // place to compare and stay out of the index.
        if (e.kind == ReclaimJournalEntry::Kind::Trash && e.trashPath)
            m_byPath[*e.trashPath].append(Move{e.trashIdentity, e.status});
    }
    // The path only narrows the search. One Trash name can serve several items over time, so the
    // path leads to a list of moves and isSameMove decides for each. An item without a Trash path
    // is reported as not recorded.
    bool records(const std::optional<QString> &trashPath,
                 const std::optional<FreedesktopTrash::ItemIdentity> &identity) const
    {
        if (!trashPath)
            return false;
        const auto it = m_byPath.constFind(*trashPath);
        if (it == m_byPath.constEnd())
            return false;
        return std::any_of(it->cbegin(), it->cend(),
                           [&](const Move &move) { return isSameMove(move.identity, move.status, identity); });
    }

private:
    struct Move {
        std::optional<FreedesktopTrash::ItemIdentity> identity;
        ReclaimJournalEntry::Status status;
    };
    QHash<QString, QList<Move>> m_byPath;
};

// How far an entry has come: of two statuses that two writers gave one
// entry, the further one holds.
int progressOf(ReclaimJournalEntry::Status status)
{
    // mergeWith compares these numbers and takes the larger, so a process that still holds an
    // entry as restorable (0) cannot undo another's restored (2).
    switch (status) {
    case ReclaimJournalEntry::Status::Restorable: return 0;
    case ReclaimJournalEntry::Status::Gone: return 1;
    case ReclaimJournalEntry::Status::Restored: return 2;
    case ReclaimJournalEntry::Status::Permanent: return 3;
    }
    return 0;
}

// A save waits this long for another writer that holds the lock; the lock
// is held only for one read and one write of a small file.
constexpr std::chrono::milliseconds kLockPatience{1000};

// Keeps an unusable file aside under a name no reader picks up, so what it
// holds can still be looked at.
bool keepAside(const QString &path)
{
    // The new name ends in a number instead of ".json", so adoptIntentFiles passes over a kept
    // intent file. QFile::rename refuses to overwrite, so an earlier kept file survives, and the
    // caller learns of the failure through the return value.
    return QFile::rename(path, path + QStringLiteral(".corrupt-") + QString::number(nowMs()));
}

// Guards intentsInFlight, the paths of plans whose batch is still running in this process. Batches
// run off the GUI thread while adoption runs on it.
QMutex intentMutex;
QSet<QString> intentsInFlight;

// Stands in for the journal that shared() would otherwise create; it is a plain pointer, so
// whoever sets it keeps ownership.
ReclaimJournalStore *sharedOverride = nullptr;

} // namespace

// Once what is left has been measured, that figure replaces the recorded size. With bytes at 500,
// a leftBytes of 120 gives 120, one of 700 gives 700 and one of -1 gives 0; before the measurement
// the answer is 500.
qint64 ReclaimJournalEntry::bytesInTrash() const
{
    if (trashInfoGone && leftBytes)
        return std::clamp<qint64>(*leftBytes, 0, std::max<qint64>(bytes, *leftBytes));
    return bytes;
}

bool ReclaimJournalEntry::canPutBack() const
{
    // What another client left without its record is still the item: an
    // older copy of the application may have called it gone meanwhile.
    const bool inTrash = status == Status::Restorable || (status == Status::Gone && trashInfoGone);
    return kind == Kind::Trash && inTrash && trashPath && originalPath;
}

// A gone entry whose record alone has vanished is still in the Trash, so clearFinished must not
// drop it. Permanent entries do not count as finished either and stay in the history.
bool ReclaimJournalEntry::isFinished() const
{
    return status == Status::Restored || (status == Status::Gone && !trashInfoGone);
}

bool ReclaimJournalEntry::canOpenPhotos() const
{
    return kind == Kind::Photos && (status == Status::Restorable || status == Status::Gone);
}

// These texts are what the journal file stores. Changing one makes entries that are already
// written fail to decode.
QString ReclaimJournalEntry::kindText(Kind kind)
{
    switch (kind) {
    case Kind::Trash: return QStringLiteral("trash");
    case Kind::Photos: return QStringLiteral("photos");
    case Kind::Permanent: return QStringLiteral("permanent");
    }
    return QString();
}

// Compares against kindText, so the two directions cannot disagree on a spelling. A new kind must
// also be added to this list, or entries of that kind are written but cannot be read back.
std::optional<ReclaimJournalEntry::Kind> ReclaimJournalEntry::kindFromText(const QString &text)
{
    for (Kind k : {Kind::Trash, Kind::Photos, Kind::Permanent}) {
        if (kindText(k) == text)
            return k;
    }
    return std::nullopt;
}

QString ReclaimJournalEntry::statusText(Status status)
{
    switch (status) {
    case Status::Restorable: return QStringLiteral("restorable");
    case Status::Restored: return QStringLiteral("restored");
    case Status::Gone: return QStringLiteral("gone");
    case Status::Permanent: return QStringLiteral("permanent");
    }
    return QString();
}

// The list has to name each status for the same reason as in kindFromText; an unknown text gives
// no value.
std::optional<ReclaimJournalEntry::Status> ReclaimJournalEntry::statusFromText(const QString &text)
{
    for (Status s : {Status::Restorable, Status::Restored, Status::Gone, Status::Permanent}) {
        if (statusText(s) == text)
            return s;
    }
    return std::nullopt;
}

namespace ReclaimJournalCoding {

QByteArray encode(const QList<ReclaimJournalEntry> &entries)
{
    QJsonArray array;
    for (const ReclaimJournalEntry &e : entries)
        array.append(encodeEntry(e));
    return Json::compact(array);
}

// Malformed content ends in a JsonDecodeError, which load and readForMerge catch.
QList<ReclaimJournalEntry> decode(const QByteArray &bytes)
{
    return Json::decodeArray<ReclaimJournalEntry>(Json::parseArray(bytes), decodeEntry);
}

} // namespace ReclaimJournalCoding

namespace ReclaimJournalIntent {

namespace {

// The intent file's text, written straight from the items: a batch of ten
// thousand files records its plan in a few milliseconds instead of building
// an object tree first. The same text as the JSON classes would give, keys
// in ascending order.
QByteArray intentText(const QList<TrashedItem> &planned, const std::optional<QString> &note)
{
    // Only an estimate to avoid repeated growth; a longer text still fits, at the cost of a
    // reallocation. One item with paths of 80 and 120 characters gives 64 + 200 + 200 = 464, and
    // with the extra eighth 522 bytes are reserved.
    qsizetype expected = 64;
    for (const TrashedItem &item : planned)
        expected += 200 + item.originalPath.size() + (item.trashPath ? item.trashPath->size() : 0);
    QByteArray out;
    out.reserve(expected + expected / 8);
    // Names are written without escaping, which holds for the fixed keys used here. Paths, dates
    // and notes go through JsonText::appendString instead.
    const auto key = [&out](const char *name) {
        out += '"';
        out += name;
        out += "\":";
    };
    out += "{\"items\":[";
    for (qsizetype i = 0; i < planned.size(); ++i) {
        const TrashedItem &item = planned.at(i);
        out += i ? ",{" : "{";
        // The order within an item is bytes, folderModes, originalPath, trashDeletionDate,
        // trashDevice, trashInode, trashPath. A new key belongs at its alphabetical place, and the
        // reader of the plan has to learn it too.
        key("bytes");
        out += QByteArray::number(item.bytes);
        if (!item.folderModes.isEmpty()) {
            out += ',';
            key("folderModes");
            out += '[';
            const QList<ModeGroup> groups = groupedByMode(item.folderModes);
            for (qsizetype g = 0; g < groups.size(); ++g) {
                out += g ? ",{" : "{";
                key("mode");
                out += QByteArray::number(groups.at(g).mode);
                out += ',';
                key("paths");
                out += '[';
                for (qsizetype m = 0; m < groups.at(g).paths.size(); ++m) {
                    if (m)
                        out += ',';
                    JsonText::appendString(out, groups.at(g).paths.at(m));
                }
                out += "]}";
            }
            out += ']';
        }
        out += ',';
        key("originalPath");
        JsonText::appendString(out, item.originalPath);
        // The same signed form as in putIdentity, because identityFrom reads both kinds of file.
        if (item.identity) {
            out += ',';
            key(kDeletionDateKey);
            JsonText::appendString(out, item.identity->deletionDate);
            out += ',';
            key(kDeviceKey);
            out += QByteArray::number(qint64(item.identity->device));
            out += ',';
            key(kInodeKey);
            out += QByteArray::number(qint64(item.identity->inode));
        }
        if (item.trashPath) {
            out += ',';
            key("trashPath");
            JsonText::appendString(out, *item.trashPath);
        }
        out += '}';
    }
    out += ']';
    if (note) {
        out += ',';
        key("note");
        JsonText::appendString(out, *note);
    }
    out += '}';
    return out;
}

} // namespace

// The path is marked as in flight before the file exists, so adoptIntentFiles cannot come upon the
// plan of a running batch unmarked. The mark stays, even after a failed write, until finish or
// discard is called.
bool write(const QString &path, const QList<TrashedItem> &planned, const std::optional<QString> &note,
           QString *error)
{
    {
        QMutexLocker locker(&intentMutex);
        intentsInFlight.insert(path);
    }
    return writeFileAtomically(path, intentText(planned, note), error);
}

// Takes away the mark but leaves the file. recordTrashEntries calls this and lets a successful
// save delete the plan.
void finish(const QString &path)
{
    QMutexLocker locker(&intentMutex);
    intentsInFlight.remove(path);
}

// For a plan that is to leave no entries: the mark and the file both go.
void discard(const QString &path)
{
    finish(path);
    QFile::remove(path);
}

bool isInFlight(const QString &path)
{
    QMutexLocker locker(&intentMutex);
    return intentsInFlight.contains(path);
}

// The counterpart of intentText; a change to one needs the same change in the other. A missing
// items array, original path or size throws, while a missing Trash path is accepted and the item
// is passed over at adoption.
Planned read(const QByteArray &bytes)
{
    const QJsonObject document = Json::parseObject(bytes);
    Planned planned;
    planned.note = Json::optionalString(document, QStringLiteral("note"));
    for (const QJsonValue &value : Json::requireArray(document, QStringLiteral("items"))) {
        const QJsonObject o = Json::asObject(value, QStringLiteral("item"));
        TrashedItem item;
        item.originalPath = Json::requireString(o, QStringLiteral("originalPath"));
        item.trashPath = Json::optionalString(o, QStringLiteral("trashPath"));
        item.bytes = Json::requireInt(o, QStringLiteral("bytes"));
        item.identity = identityFrom(o);
        item.folderModes = folderModesFrom(o);
        planned.items.append(item);
    }
    return planned;
}

} // namespace ReclaimJournalIntent

ReclaimJournalStore::ReclaimJournalStore(const QString &filePath, QObject *parent)
    : QObject(parent), m_filePath(filePath)
{
    load();
}

ReclaimJournalStore &ReclaimJournalStore::shared()
{
    if (sharedOverride)
        return *sharedOverride;
    // Built at the first call, which also loads the journal. Loading refreshes the statuses and so
    // asserts the GUI thread, which makes that the thread for the first call.
    static ReclaimJournalStore *store = new ReclaimJournalStore(fileLocation(), qApp);
    return *store;
}

void ReclaimJournalStore::setSharedForTesting(ReclaimJournalStore *store) { sharedOverride = store; }

// When the data folder cannot be provided, the journal goes to the private temporary folder
// instead of having no place at all.
QString ReclaimJournalStore::fileLocation()
{
    QString folder = AppPaths::ensureApplicationDataFolder();
    if (folder.isEmpty())
        folder = AppPaths::privateTempFolder();
    return folder + QLatin1Char('/') + fileName;
}

// The folder, the prefix and the ".json" ending must agree with the filter in adoptIntentFiles, or
// plans left behind are not found again. The UUID gives each batch a file of its own.
QString ReclaimJournalStore::newIntentFilePath()
{
    return deletingLastPathComponent(fileLocation()) + QStringLiteral("/ReclaimJournal.intent-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json");
}

// Passes when no application object exists. Q_ASSERT is compiled out of ordinary release builds,
// so callers must keep to the rule themselves.
void ReclaimJournalStore::assertGuiThread() const
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
}

void ReclaimJournalStore::load()
{
    m_entries.clear();
    const BoundedFile::Result file = BoundedFile::read(m_filePath, BoundedFile::kStoredCache);
    if (file.ok()) {
        // A damaged file is left in place: the next save keeps it aside.
        try {
            m_entries = ReclaimJournalCoding::decode(file.bytes);
        } catch (const JsonDecodeError &) {
            m_entries.clear();
        }
    }
    // Has to happen before adoptIntentFiles, whose save merges with the file. Without these ids,
    // an entry that another process has just cleared would look like a new one of ours and be
    // written back.
    for (const ReclaimJournalEntry &e : std::as_const(m_entries))
        m_idsOnDisk.insert(e.id);
    adoptIntentFiles();
    refreshStatuses();
}

// Recovers batches that ended before they were recorded. For a planned item there are three
// outcomes: it is known already and skipped, its Trash copy matches and it becomes an entry, or it
// did not arrive and its reserved name is released.
void ReclaimJournalStore::adoptIntentFiles()
{
    const QDir folder(deletingLastPathComponent(m_filePath));
    QStringList names = DirectoryReader::entryNames(folder.path(), false).value_or(QStringList());
    names.removeIf([&](const QString &name) {
        return !name.startsWith(QLatin1String("ReclaimJournal.intent-")) || !name.endsWith(QLatin1String(".json"))
            || !QFileInfo(folder.filePath(name)).isFile();
    });
    std::sort(names.begin(), names.end());
    bool adopted = false;
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        // The batch is still moving items and will be recorded through recordTrashEntries;
        // adopting it now could release names it is about to use.
        if (ReclaimJournalIntent::isInFlight(path))
            continue;
        const BoundedFile::Result file = BoundedFile::read(path, BoundedFile::kStoredCache);
        // Another process may have adopted and deleted the plan between the listing and this read.
        if (file.status == BoundedFile::Result::Status::absent)
            continue;
        std::optional<ReclaimJournalIntent::Planned> planned;
        QString why = file.error;
        if (file.ok()) {
            try {
                planned = ReclaimJournalIntent::read(file.bytes);
            } catch (const JsonDecodeError &error) {
                why = error.message();
            }
        }
        if (!planned) {
            // It may list items in the Trash that no entry knows: keep it.
            const bool keptAside = keepAside(path);
            qWarning("Unreadable reclaim intent file %s (%s): %s", qUtf8Printable(path), qUtf8Printable(why),
                     keptAside ? "kept aside" : "left in place");
            continue;
        }
        // The plan holds no time of its own, so the file's modification time serves for its
        // entries. It holds no group either, so movedWith finds no companions for adopted entries.
        const qint64 at = QFileInfo(path).lastModified().toMSecsSinceEpoch();
        MovesByTrashPath known(m_entries);
        for (const TrashedItem &item : std::as_const(planned->items)) {
            // Known moves are normal here: the program may have ended after the journal was saved
            // but before the plan was deleted.
            if (!item.trashPath || known.records(item.trashPath, item.identity))
                continue;
            if (!Reclaimer::trashCopyMatches(*item.trashPath, item.originalPath, item.identity)) {
                // The batch ended before this item arrived: the name it
                // reserved is given back, so that no Trash client lists an
                // item that is still in its place.
                if (item.identity)
                    FreedesktopTrash::releaseUnarrived(*item.trashPath, standardizePath(item.originalPath),
                                                       item.identity->deletionDate);
                continue;
            }
            const ReclaimJournalEntry entry = trashEntry(item, planned->note, at, std::nullopt);
            // Added at once, so a plan that lists one move twice still yields one entry.
            known.add(entry);
            // Items are prepended in plan order, so A, B, C end up as C, B, A, the same order that
            // trashEntries produces.
            m_entries.prepend(entry);
            adopted = true;
        }
        // Queued even when no entry was adopted. The plan is deleted by a successful save, because
        // until then it may be the sole record of these moves.
        m_pendingIntentFiles << path;
    }
    // Without new entries the list has not changed, so no signal is needed, but a save still has
    // to run to get rid of the plans.
    if (adopted || !m_pendingIntentFiles.isEmpty()) {
        if (adopted)
            trimAndSave();
        else
            save();
    }
}

void ReclaimJournalStore::insertFront(const ReclaimJournalEntry &entry) { m_entries.prepend(entry); }

// The ids that fall off the end are remembered first. Otherwise mergeWith would find those entries
// in the file and take them for another writer's additions.
void ReclaimJournalStore::trim()
{
    for (qsizetype i = maxEntries; i < m_entries.size(); ++i)
        m_removedIds.insert(m_entries.at(i).id);
    if (m_entries.size() > maxEntries)
        m_entries.resize(maxEntries);
}

// Listeners hear of the new list before the save, which may wait for the lock or fail. They hear
// again if the merge brings in something from the file.
void ReclaimJournalStore::trimAndSave()
{
    trim();
    emit changed();
    save();
}

// What the file holds at a save: its entries when it could be read
// (`readable`), else nothing to merge. `failed` stops the save.
struct ReclaimJournalStore::OnDisk {
    QList<ReclaimJournalEntry> entries;
    bool readable = false;
    bool failed = false;
};

// An absent file and an unusable one that was kept aside both give an empty result that is not
// readable. Only a decoded file is readable, and failed is set when an unusable file could not be
// moved away, so that the save does not overwrite it.
ReclaimJournalStore::OnDisk ReclaimJournalStore::readForMerge()
{
    OnDisk disk;
    const BoundedFile::Result file = BoundedFile::read(m_filePath, BoundedFile::kStoredCache);
    // With readable left false, mergeWith does not mistake a missing file for a journal that
    // another process emptied, and our entries are written anew.
    if (file.status == BoundedFile::Result::Status::absent)
        return disk;
    if (file.ok()) {
        try {
            disk.entries = ReclaimJournalCoding::decode(file.bytes);
            disk.readable = true;
            return disk;
        } catch (const JsonDecodeError &) {
        }
    }
    // A folder in the file's place only makes the write fail; anything
    // else unusable is kept aside: it may hold what a person wants back.
    if (!QFileInfo(m_filePath).isDir() && !keepAside(m_filePath))
        disk.failed = true;
    return disk;
}

// Suppose we hold A, B and D, the file last held A and B, and now holds B and C. A was cleared by
// another writer and is dropped, B stays with the further status, D is new here and stays, and C
// is added. Returns whether the list in memory changed.
bool ReclaimJournalStore::mergeWith(const OnDisk &disk)
{
    QHash<QString, qsizetype> diskIndex;
    for (qsizetype i = 0; i < disk.entries.size(); ++i)
        diskIndex.insert(disk.entries.at(i).id, i);
    QSet<QString> ours;
    QList<ReclaimJournalEntry> merged;
    bool changedAny = false;
    for (ReclaimJournalEntry e : std::as_const(m_entries)) {
        ours.insert(e.id);
        if (const auto it = diskIndex.constFind(e.id); it != diskIndex.constEnd()) {
            const ReclaimJournalEntry::Status theirs = disk.entries.at(*it).status;
            // The status is the one field taken from the file's copy; for the rest of a shared
            // entry our version holds.
            if (progressOf(theirs) > progressOf(e.status)) {
                e.status = theirs;
                changedAny = true;
            }
        } else if (disk.readable && m_idsOnDisk.contains(e.id)) {
            changedAny = true; // the other writer cleared it
            continue;
        }
        merged << e;
    }
    MovesByTrashPath moves(merged);
    for (const ReclaimJournalEntry &theirs : disk.entries) {
        // An entry that was cleared or trimmed here is still in the file until this save is
        // written, so it must not come back through the merge.
        if (ours.contains(theirs.id) || m_removedIds.contains(theirs.id))
            continue;
        // Two processes that adopt the same plan give the same move different ids, so the move
        // itself is compared as well.
        if (moves.records(theirs.trashPath, theirs.trashIdentity))
            continue;
        // Newest first: before the first entry older than it.
        const auto at = std::find_if(merged.begin(), merged.end(), [&](const ReclaimJournalEntry &e) {
            // Strictly older, so an entry of equal time lands behind those already there. Entries
            // of one batch share a time and thus keep their order from the file.
            return e.reclaimedAtMs < theirs.reclaimedAtMs;
        });
        merged.insert(at, theirs);
        moves.add(theirs);
        changedAny = true;
    }
    // Replaces the list, so references and iterators into m_entries do not survive a save.
    if (changedAny)
        m_entries = merged;
    return changedAny;
}

// Reads, merges and writes under one lock, then settles the plans and sends the signals. Failures
// are not thrown: they show in m_lastSaveOk and the saveFailed signal, while the entries stay in
// memory for the next save.
void ReclaimJournalStore::save()
{
    QDir().mkpath(deletingLastPathComponent(m_filePath));
    bool merged = false;
    QString failure;
    {
        // Covers the read as well as the write; otherwise two processes could read the same state
        // and the second write would lose the first one's entries. The block ends before the
        // signals, so listeners do not run while the lock is held.
        const FileLock lock(m_filePath + QStringLiteral(".lock"), kLockPatience);
        if (!lock.isLocked()) {
            qWarning("Could not lock %s: %s", qUtf8Printable(m_filePath), qUtf8Printable(lock.error()));
            failure = lock.error();
        } else if (const OnDisk disk = readForMerge(); disk.failed) {
            failure = QStringLiteral("the file in its place could not be read or kept aside");
        } else {
            merged = mergeWith(disk);
            // Entries from the file can push the list past its limit again.
            if (merged)
                trim();
            if (writeFileAtomically(m_filePath, ReclaimJournalCoding::encode(m_entries), &failure)) {
                // From here on these ids are what the file holds, and a later absence from it
                // means that another writer cleared the entry. After a failed write the old set
                // stays, as the file did not take our version.
                m_idsOnDisk.clear();
                for (const ReclaimJournalEntry &e : std::as_const(m_entries))
                    m_idsOnDisk.insert(e.id);
            } else if (failure.isEmpty()) {
                // An empty text stands for success below, so a failed write without a reason needs
                // one here.
                failure = QStringLiteral("it could not be written");
            }
        }
    }
    m_lastSaveOk = failure.isEmpty();
    if (m_lastSaveOk) {
        // The moves are now in the journal. After a failed save the plans stay on disk and in this
        // list, for the next save or the next start.
        for (const QString &intent : std::as_const(m_pendingIntentFiles))
            QFile::remove(intent);
        m_pendingIntentFiles.clear();
    }
    if (merged)
        emit changed();
    if (!m_lastSaveOk) {
        // Handed on without its final full stop, so the reason can stand inside a longer sentence.
        if (failure.endsWith(QLatin1Char('.')))
            failure.chop(1);
        emit saveFailed(failure);
    }
}

QList<ReclaimJournalEntry> ReclaimJournalStore::trashEntries(const QList<TrashedItem> &items,
                                                             const std::optional<QString> &note,
                                                             const std::optional<QString> &groupId)
{
    // One time for the whole batch; walking the items backwards puts the last one moved first, as
    // the journal is ordered.
    const qint64 at = nowMs();
    QList<ReclaimJournalEntry> entries;
    entries.reserve(items.size());
    for (auto it = items.crbegin(); it != items.crend(); ++it)
        entries.append(trashEntry(*it, note, at, groupId));
    return entries;
}

// An entry without a group gives an empty list. Members that were restored or are gone are left
// out, since they cannot be put back along with this one.
QList<ReclaimJournalEntry> ReclaimJournalStore::movedWith(const ReclaimJournalEntry &entry) const
{
    QList<ReclaimJournalEntry> together;
    if (!entry.groupId)
        return together;
    for (const ReclaimJournalEntry &other : m_entries)
        if (other.id != entry.id && other.groupId == entry.groupId && other.canPutBack())
            together.append(other);
    return together;
}

void ReclaimJournalStore::recordTrash(const QList<TrashedItem> &items, const std::optional<QString> &note,
                                      const QString &intentFile)
{
    recordTrashEntries(trashEntries(items, note), intentFile);
}

// Expects the newest entry first and keeps that order at the front of the journal. An empty
// intentFile means that there is no plan to settle.
void ReclaimJournalStore::recordTrashEntries(const QList<ReclaimJournalEntry> &newestFirst, const QString &intentFile)
{
    assertGuiThread();
    // The plan is no longer in flight, but it is only queued here. Deleting it before the entries
    // are on disk would lose the moves if the program ended in between.
    if (!intentFile.isEmpty()) {
        ReclaimJournalIntent::finish(intentFile);
        m_pendingIntentFiles << intentFile;
    }
    // A batch adopted from its intent file while it ran is not recorded
    // twice. Only the newest entries outlive the trim: once as many new ones
    // as the journal keeps are in, the older rest of the batch is dropped
    // unseen, as the trim would drop it.
    MovesByTrashPath known(m_entries);
    QList<ReclaimJournalEntry> fresh;
    for (const ReclaimJournalEntry &entry : newestFirst) {
        if (fresh.size() >= maxEntries)
            break;
        if (known.records(entry.trashPath, entry.trashIdentity))
            continue;
        known.add(entry);
        fresh.append(entry);
    }
    if (!fresh.isEmpty()) {
        // The new entries go in front as one block instead of one by one.
        m_entries = fresh + m_entries;
        trimAndSave();
    } else if (!intentFile.isEmpty()) {
        // Everything in the batch was known already, yet a save is still needed to delete the
        // plan.
        save();
    }
}

// Identifiers and names belong together by position; a missing or empty name becomes "Photo".
void ReclaimJournalStore::recordPhotos(const QStringList &localIdentifiers, const QStringList &displayNames,
                                       qint64 totalBytes)
{
    assertGuiThread();
    const qsizetype n = localIdentifiers.size();
    if (n == 0)
        return;
    const qint64 at = nowMs();
    // Just the total is known, so it is spread evenly and the remainder is dropped: 10 bytes over
    // 3 photos give 3 each. A negative total gives 0.
    const qint64 each = std::max<qint64>(0, totalBytes / n);
    for (qsizetype i = 0; i < n; ++i) {
        ReclaimJournalEntry e;
        e.id = newEntryId();
        e.kind = ReclaimJournalEntry::Kind::Photos;
        e.displayName = i < displayNames.size() && !displayNames.at(i).isEmpty() ? displayNames.at(i)
                                                                                  : QStringLiteral("Photo");
        e.photosLocalIdentifier = localIdentifiers.at(i);
        e.bytes = each;
        e.reclaimedAtMs = at;
        // For a photo this status lets canOpenPhotos answer true. canPutBack stays false because
        // of the kind, and refreshes do not touch it.
        e.status = ReclaimJournalEntry::Status::Restorable;
        e.note = QStringLiteral("Photos library items go to Photos → Recently Deleted (~30 days), then are permanently "
                                "gone.");
        // Each entry goes to the front, so the last identifier ends up first.
        insertFront(e);
    }
    trimAndSave();
}

void ReclaimJournalStore::recordPermanent(const QString &title, const std::optional<QString> &originalPath,
                                          qint64 bytes, const std::optional<QString> &note)
{
    assertGuiThread();
    ReclaimJournalEntry e;
    e.id = newEntryId();
    e.kind = ReclaimJournalEntry::Kind::Permanent;
    // The given title wins, then the name from the path, then a general word, so that the entry
    // does not go without a name.
    if (!title.isEmpty())
        e.displayName = title;
    else if (originalPath)
        e.displayName = displayNameOf(*originalPath);
    else
        e.displayName = QStringLiteral("Reclaim");
    e.originalPath = originalPath;
    e.bytes = std::max<qint64>(0, bytes);
    e.reclaimedAtMs = nowMs();
    e.status = ReclaimJournalEntry::Status::Permanent;
    e.note = note;
    insertFront(e);
    trimAndSave();
}

// The files move first and the status follows. If putBack throws, setStatus is not reached and the
// entry keeps its status, so restoring can be tried again.
ReclaimJournalEntry ReclaimJournalStore::restore(const ReclaimJournalEntry &entry)
{
    assertGuiThread();
    if (!entry.canPutBack())
        throw ReclaimError::app(ReclaimError::CannotRestore,
                                QStringLiteral("This item can no longer be restored from Trash."));
    Reclaimer::putBack(*entry.trashPath, *entry.originalPath, entry.trashIdentity, entry.folderModes);
    return setStatus(entry.id, ReclaimJournalEntry::Status::Restored);
}

// The returned entry is looked up again by id after the save, as the merge may have taken over a
// further status from another process. If the merge dropped the entry, the copy made before the
// save is returned.
ReclaimJournalEntry ReclaimJournalStore::setStatus(const QString &id, ReclaimJournalEntry::Status status)
{
    assertGuiThread();
    for (ReclaimJournalEntry &e : m_entries) {
        if (e.id == id) {
            e.status = status;
            // The save's merge may replace the list (and `id` may be an
            // entry's own): answer with a copy, as the merge left it.
            ReclaimJournalEntry updated = e;
            emit changed();
            save();
            for (const ReclaimJournalEntry &merged : std::as_const(m_entries)) {
                if (merged.id == updated.id)
                    return merged;
            }
            return updated;
        }
    }
    // For an unknown id the caller gets a bare entry with the id and status it asked for. It is
    // not added to the journal.
    ReclaimJournalEntry blank;
    blank.id = id;
    blank.kind = ReclaimJournalEntry::Kind::Trash;
    blank.status = status;
    return blank;
}

void ReclaimJournalStore::clearFinished()
{
    assertGuiThread();
    // The ids are remembered as removed, because the file still lists these entries and the save
    // below would otherwise merge them back in.
    m_entries.removeIf([this](const ReclaimJournalEntry &e) {
        const bool finished = e.isFinished();
        if (finished)
            m_removedIds.insert(e.id);
        return finished;
    });
    emit changed();
    save();
}

// Looks at the disk on the calling thread and so blocks it; refreshStatusesInBackground does the
// same work on the pool. It runs at load and when a measurement finds its item gone.
void ReclaimJournalStore::refreshStatuses()
{
    assertGuiThread();
    bool changedAny = false;
    // Holds copies, because the save may replace m_entries before they are measured.
    QList<ReclaimJournalEntry> toMeasure;
    for (ReclaimJournalEntry &e : m_entries) {
        if (!looksAtTrashCopy(e))
            continue;
        const TrashCopy found = lookAtTrashCopy(e);
        if (takeTrashCopyLook(e, found))
            changedAny = true;
        if (found == TrashCopy::Unlisted)
            toMeasure.append(e);
    }
    if (changedAny) {
        emit changed();
        save();
    }
    measureLeftovers(toMeasure);
}

// Takes a snapshot of the entries, looks at the disk on the pool and applies the findings when
// they arrive. Entries may be added, changed or cleared in the meantime, so a finding is applied
// only to an entry that still equals its snapshot.
void ReclaimJournalStore::refreshStatusesInBackground()
{
    assertGuiThread();
    QList<ReclaimJournalEntry> looked;
    for (const ReclaimJournalEntry &e : std::as_const(m_entries)) {
        if (looksAtTrashCopy(e))
            looked.append(e);
    }
    // Counted up before the empty check, so an earlier look that is still running is ignored even
    // when there is nothing to look at now.
    const quint64 round = ++m_lookRound;
    if (looked.isEmpty())
        return;
    thenOn(QtConcurrent::run(FileSystemPool::shared(),
                             [looked] {
                                 QList<TrashCopy> found;
                                 found.reserve(looked.size());
                                 for (const ReclaimJournalEntry &e : looked)
                                     found.append(lookAtTrashCopy(e));
                                 return found;
                             }),
           this, [this, looked, round](const QList<TrashCopy> &found) {
               if (round != m_lookRound)
                   return; // a later look answers
               // found and looked share their positions, but m_entries may have shifted since, so
               // entries are found again by id.
               QHash<QString, qsizetype> indexOf;
               for (qsizetype i = 0; i < m_entries.size(); ++i)
                   indexOf.insert(m_entries[i].id, i);
               bool changedAny = false;
               QList<ReclaimJournalEntry> toMeasure;
               for (qsizetype i = 0; i < looked.size(); ++i) {
                   const auto at = indexOf.constFind(looked[i].id);
                   if (at == indexOf.constEnd() || m_entries[*at] != looked[i])
                       continue; // changed meanwhile: what was found may no longer hold
                   // This reference is used up before the save further down, which may replace the
                   // list.
                   ReclaimJournalEntry &e = m_entries[*at];
                   if (takeTrashCopyLook(e, found[i]))
                       changedAny = true;
                   if (found[i] == TrashCopy::Unlisted)
                       toMeasure.append(e);
               }
               if (changedAny) {
                   emit changed();
                   save();
               }
               measureLeftovers(toMeasure);
           });
}

// Expects entries that a look found unlisted: those have a Trash path and an identity, which are
// read here without a check. Each entry gets its own task on the pool, and an entry that is being
// measured already is skipped.
void ReclaimJournalStore::measureLeftovers(const QList<ReclaimJournalEntry> &entries)
{
    for (const ReclaimJournalEntry &entry : entries) {
        if (m_measuring.contains(entry.id))
            continue;
        m_measuring.insert(entry.id);
        ++m_measuresRunning;
        const QString path = *entry.trashPath;
        const FreedesktopTrash::ItemIdentity identity = *entry.trashIdentity;
        thenOn(QtConcurrent::run(FileSystemPool::shared(), [path, identity]() -> std::optional<Left> {
                   // The task may have waited in the pool, so the item is checked again. No value
                   // tells applyLeftover that there was nothing to measure.
                   if (!FreedesktopTrash::isUnlistedItem(path, identity))
                       return std::nullopt;
                   struct stat st {};
                   // lstat describes a link itself and not its target. The path goes in as its
                   // native bytes, so that names which are not UTF-8 are found too.
                   if (::lstat(NativeName::bytes(path).constData(), &st) != 0)
                       return std::nullopt;
                   // A single item needs no walk: a regular file counts as one file, while a link
                   // or other special item counts as none.
                   if (!S_ISDIR(st.st_mode))
                       return Left{FileSizer::removalSize(path, st), S_ISREG(st.st_mode) ? 1 : 0};
                   try {
                       const FileSizer::Measurement measured = FileSizer::directorySize(path);
                       return Left{measured.bytes, measured.fileCount};
                   } catch (const CancelledError &) {
                       return std::nullopt;
                   }
               }),
               this, [this, id = entry.id](const std::optional<Left> &left) {
                   // The mark goes before applyLeftover runs, because that may refresh the
                   // statuses and start a new measurement of the same entry, which would otherwise
                   // be skipped.
                   m_measuring.remove(id);
                   --m_measuresRunning;
                   applyLeftover(id, left);
                   // The count spans all running measurements, including one that applyLeftover
                   // has just started, so the signals and the save wait for the last to finish.
                   if (m_measuresRunning != 0)
                       return;
                   // The figures of a whole round are told and written once.
                   if (m_leftoversUnsaved) {
                       m_leftoversUnsaved = false;
                       emit changed();
                       save();
                   }
                   emit leftoversMeasured();
               });
    }
}

// The entry is found by id, since the list may have changed during the measurement. One that has
// lost its trashInfoGone flag meanwhile is passed over and its figures are dropped.
void ReclaimJournalStore::applyLeftover(const QString &id, const std::optional<Left> &left)
{
    for (ReclaimJournalEntry &e : m_entries) {
        if (e.id != id || !e.trashInfoGone)
            continue;
        // The refresh may save and so replace m_entries, which is why the loop has to be left
        // right after it.
        if (!left) {
            // Emptied meanwhile: the next look says what it is now.
            refreshStatuses();
            return;
        }
        // Unchanged figures set no flag, so repeated refreshes of the same leftovers do not
        // rewrite the file.
        if (e.leftBytes == left->bytes && e.leftFiles == left->files)
            return;
        e.leftBytes = left->bytes;
        e.leftFiles = left->files;
        // Saving is left to the last measurement of the round; a save here would also replace the
        // list during this loop.
        m_leftoversUnsaved = true;
        return;
    }
}
