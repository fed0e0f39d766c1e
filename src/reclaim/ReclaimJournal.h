#pragma once
#include "reclaim/FreedesktopTrash.h"
#include "reclaim/TrashFolderModes.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// One item that a move to the Trash moved.
struct TrashedItem {
    QString originalPath;             // as the caller gave it
    std::optional<QString> trashPath; // where it now lies in the Trash
    qint64 bytes = 0;                 // what it frees, measured just before the move
    std::optional<FreedesktopTrash::ItemIdentity> identity; // which item went there
    // Its share of the disk (the space map's measure), where hard links
    // make it differ from `bytes`.
    std::optional<qint64> share;
    // The folders of it that were opened up for emptying, with the modes
    // Put Back gives them again.
    QList<TrashFolderModes::FolderMode> folderModes;

    bool operator==(const TrashedItem &) const = default;
};

struct ReclaimJournalEntry {
    enum class Kind { Trash, Photos, Permanent };
    enum class Status { Restorable, Restored, Gone, Permanent };

    QString id; // lower-case UUID
    Kind kind = Kind::Trash;
    QString displayName;
    std::optional<QString> originalPath;
    std::optional<QString> trashPath;
    std::optional<QString> photosLocalIdentifier;
    qint64 bytes = 0;
    qint64 reclaimedAtMs = 0;
    Status status = Status::Restorable;
    std::optional<QString> note;
    // Trash entries recorded since the item's identity is kept: Put Back
    // restores only that item ("trashDeletionDate", "trashDevice" and
    // "trashInode" in the file; older entries have none).
    std::optional<FreedesktopTrash::ItemIdentity> trashIdentity;
    // Trash entries of items that one action moved as one (an application
    // with the desktop entries that start it): the same lower-case UUID in
    // each ("groupId" in the file), and Put Back brings them back together.
    std::optional<QString> groupId;
    // The folders of the item that the move opened up for emptying, with
    // their modes before ("folderModes" in the file, grouped by mode); Put
    // Back gives them these modes again.
    QList<TrashFolderModes::FolderMode> folderModes;
    // A Trash item whose ".trashinfo" is gone while the item, or part of it,
    // is still in the Trash: another Trash client emptied it only partly (or
    // removed its record alone). No client lists it; Put Back brings back
    // what is left ("trashInfoGone" in the file). What is left, once
    // measured ("leftBytes", "leftFiles"): the figures follow it.
    bool trashInfoGone = false;
    std::optional<qint64> leftBytes;
    std::optional<qint64> leftFiles;

    // What the Trash still holds of a Trash entry: what is left where its
    // record is gone, else all of it.
    qint64 bytesInTrash() const;
    bool canPutBack() const;
    bool canOpenPhotos() const;
    // Restored, or gone with nothing of it left: "Clear finished" drops it.
    bool isFinished() const;
    bool operator==(const ReclaimJournalEntry &) const = default;

    static QString kindText(Kind kind);
    static std::optional<Kind> kindFromText(const QString &text);
    static QString statusText(Status status);
    static std::optional<Status> statusFromText(const QString &text);
};

namespace ReclaimJournalCoding {
QByteArray encode(const QList<ReclaimJournalEntry> &entries);
// Throws JsonDecodeError for anything but a valid journal.
QList<ReclaimJournalEntry> decode(const QByteArray &bytes);
} // namespace ReclaimJournalCoding

// The reclaim journal: newest first, at most 200 entries, stored as
// "ReclaimJournal.json" in the application-data folder. Lives on the GUI
// thread and changes only there; workers hand their records over with
// queued calls (see `Reclaimer::moveToTrash`).
//
// Several writers: a second window or an older copy may keep the same file.
// Every save takes the lock file beside the journal ("ReclaimJournal.json.
// lock"), reads what is on disk and merges it in before it writes: entries
// are told apart by id, one this store never knew is kept, one it knew from
// the file and no longer finds there was cleared by the other writer, and
// of two statuses the further one wins (restored over gone over
// restorable), so a restore mark made by either survives.
//
// Crash safety of Trash moves: before it reserves a name in the Trash, a
// batch writes its planned items to an intent file beside the journal ("ReclaimJournal.intent-
// <uuid>.json"); `recordTrash` deletes it once the journal holding them is
// saved. At load, a planned item whose Trash copy still carries its matching
// .trashinfo and has no entry becomes a restorable entry; one that never
// arrived gets its reserved .trashinfo removed (FreedesktopTrash::
// releaseUnarrived). An intent file that cannot be read is kept aside
// (".corrupt-<ms>") with one line in the log.
class ReclaimJournalStore : public QObject {
    Q_OBJECT
public:
    static constexpr int maxEntries = 200;
    static inline const QString fileName = QStringLiteral("ReclaimJournal.json");
    static inline const QString permanentNote = QStringLiteral("Permanent — cannot be restored by Sweepstead.");

    // A store on `filePath`, loaded at once. The application uses `shared()`.
    explicit ReclaimJournalStore(const QString &filePath, QObject *parent = nullptr);

    // Created on first use, on the GUI thread.
    static ReclaimJournalStore &shared();
    static void setSharedForTesting(ReclaimJournalStore *store); // nullptr: back to the real one
    // "ReclaimJournal.json" in the application-data folder (created), else
    // in the private temporary folder. Safe on any thread.
    static QString fileLocation();
    // Where a batch writes its intent file (beside the journal).
    static QString newIntentFilePath();

    QString filePath() const { return m_filePath; }
    const QList<ReclaimJournalEntry> &entries() const { return m_entries; }

    // The entries of the moved `items`, newest (the last item) first. Safe
    // on any thread: a batch prepares them on its worker, so the GUI thread
    // only files them (`recordTrashEntries`).
    // Items moved as one share a group (`groupId`).
    static QList<ReclaimJournalEntry> trashEntries(const QList<TrashedItem> &items, const std::optional<QString> &note,
                                                   const std::optional<QString> &groupId = std::nullopt);
    // The other entries moved with `entry` as one that can still be put
    // back, in journal order.
    QList<ReclaimJournalEntry> movedWith(const ReclaimJournalEntry &entry) const;
    void recordTrash(const QList<TrashedItem> &items, const std::optional<QString> &note,
                     const QString &intentFile = QString());
    // Files prepared Trash entries; an entry whose move the journal already
    // records is left out. Time linear in the batch and the journal.
    void recordTrashEntries(const QList<ReclaimJournalEntry> &newestFirst, const QString &intentFile = QString());
    void recordPhotos(const QStringList &localIdentifiers, const QStringList &displayNames, qint64 totalBytes);
    void recordPermanent(const QString &title, const std::optional<QString> &originalPath, qint64 bytes,
                         const std::optional<QString> &note);
    // Puts a trash entry back; throws ReclaimError (60, or Put Back's error).
    ReclaimJournalEntry restore(const ReclaimJournalEntry &entry);
    ReclaimJournalEntry setStatus(const QString &id, ReclaimJournalEntry::Status status);
    void clearFinished();
    // Looks at the Trash copy of every Trash entry: gone, still there, or
    // left there without its record (its ".trashinfo" removed by another
    // client that could not empty it all). What is left of the latter is
    // measured on a worker; the entry takes the figures when they arrive
    // (`leftoversMeasured` once every measurement started is in).
    void refreshStatuses();
    // The same look, taken on the file-system pool: the GUI thread only
    // applies what it found. What it found for an entry that changed
    // meanwhile, or when a later look is on its way, is dropped.
    void refreshStatusesInBackground();

    // Whether the last save reached the disk (a failed one is retried at the
    // next change).
    bool lastSaveSucceeded() const { return m_lastSaveOk; }

signals:
    void changed();
    // A save did not reach the disk: what changed lives only in memory until
    // a later save succeeds. `reason` is a sentence fragment ("Permission
    // denied").
    void saveFailed(const QString &reason);
    void leftoversMeasured();

private:
    struct OnDisk;
    struct Left {
        qint64 bytes = 0;
        qint64 files = 0;
    };
    void measureLeftovers(const QList<ReclaimJournalEntry> &entries);
    void applyLeftover(const QString &id, const std::optional<Left> &left);

    void load();
    void adoptIntentFiles();
    void trimAndSave();
    void trim();
    void save();
    OnDisk readForMerge();
    bool mergeWith(const OnDisk &disk);
    void insertFront(const ReclaimJournalEntry &entry);
    void assertGuiThread() const;

    QString m_filePath;
    QList<ReclaimJournalEntry> m_entries;
    QStringList m_pendingIntentFiles; // deleted after the next successful save
    QSet<QString> m_idsOnDisk;        // the ids the file held when this store last read or wrote it
    QSet<QString> m_removedIds;       // cleared or trimmed here: not taken back from the file
    bool m_lastSaveOk = true;
    QSet<QString> m_measuring; // the entries whose leftovers a worker measures
    int m_measuresRunning = 0;
    quint64 m_lookRound = 0; // the latest look at the Trash copies started on the pool
    bool m_leftoversUnsaved = false; // figures taken since the last round ended, told when it does
};

// The intent file of one Trash batch (see ReclaimJournalStore).
namespace ReclaimJournalIntent {
// Writes the planned items and marks the file as belonging to a batch still
// running in this process, so that a store loading meanwhile leaves it alone.
// False, with the reason in `error`, when the file could not be written.
bool write(const QString &path, const QList<TrashedItem> &planned, const std::optional<QString> &note,
           QString *error = nullptr);
// The batch is over: the file is no longer in flight (it is not deleted).
void finish(const QString &path);
// Drops a batch that moved nothing: finishes and deletes the file.
void discard(const QString &path);
bool isInFlight(const QString &path);
struct Planned {
    QList<TrashedItem> items;
    std::optional<QString> note;
};
// Throws JsonDecodeError.
Planned read(const QByteArray &bytes);
} // namespace ReclaimJournalIntent
