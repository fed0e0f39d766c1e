#pragma once
#include "reclaim/ReclaimJournal.h"
#include "views/window/StatusTimes.h"

#include <QList>
#include <QString>
#include <optional>

// What the Recently Reclaimed list and detail show of the reclaim journal.
// Pure functions of the entries.
namespace RecentlyReclaimedPresenter {

// A colour token of the design, named by its role.
enum class Tone { accent, safe, review, danger, secondary };

struct StatusLook {
    QString text;
    QString symbol;
    Tone tone = Tone::accent;
    bool operator==(const StatusLook &) const = default;
};
StatusLook statusLook(const ReclaimJournalEntry &entry);

struct Row {
    QString id;
    QString title;
    StatusLook status;
    QString sizeText; // empty at 0 bytes
    bool operator==(const Row &) const = default;
};

struct List {
    bool empty = true; // the "No reclaim history" placeholder, no header
    bool showsClearFinished = false;
    QList<Row> rows;
    bool operator==(const List &) const = default;
};
List list(const QList<ReclaimJournalEntry> &entries);

inline const QString kEmptyTitle = QStringLiteral("No reclaim history");
inline const QString kEmptySymbol = QStringLiteral("arrow.uturn.backward.circle");
inline const QString kEmptyMessage
    = QStringLiteral("Items you Trash or permanently remove will show up here with restore limits.");
inline const QString kTitle = QStringLiteral("Recently Reclaimed");
inline const QString kLimitsTitle = QStringLiteral("Restore limits");
QString restoreLimitsText();

// The one action the detail offers, or why there is none.
enum class Action { putBack, openPhotos, cannotRestore, alreadyRestored, gone, none };

struct Detail {
    bool hasEntry = false; // false: the restore-limits text
    QString id;
    QString title;
    StatusLook status;
    QString sizeText;
    QString dateText;
    std::optional<QString> originalPath;
    std::optional<QString> trashPath;
    QString note;
    // The items moved with this one as one, which Put Back brings back
    // with it; empty when there are none left in the Trash.
    QString movedWithText;
    // What is left of an item whose record another Trash client removed,
    // and where; empty for every other entry.
    QString leftText;
    Action action = Action::none;
    QString actionText; // the explanation for cannotRestore, alreadyRestored and gone
    Tone actionTone = Tone::secondary;
    bool operator==(const Detail &) const = default;
};
// The first entry with `entryId`; none selected or none found gives the
// restore limits.
Detail detail(const QList<ReclaimJournalEntry> &entries, const std::optional<QString> &entryId);
// "Dec 16, 2026 at 9:05 PM" in local time, whatever the locale.
QString dateText(qint64 reclaimedAtMs);

// The status of an item left in the Trash without its record.
QString leftStatus();
// What `leftText` says, with the figures once they are measured.
QString leftText(const ReclaimJournalEntry &entry);

inline const QString kRestoredMessage = QStringLiteral("Restored to original location.");
// What Put Back says after it restored `count` items moved as one.
QString restoredMessage(qsizetype count);
inline const QString kOpenPhotosMessage = QStringLiteral("Restore from Photos → Recently Deleted (about 30 days).");
inline const QString kRestoreErrorTitle = QStringLiteral("Could not restore");
// The detail's own message stays as long as the window's notes.
inline constexpr double kMessageSeconds = StatusTimes::note;

} // namespace RecentlyReclaimedPresenter
