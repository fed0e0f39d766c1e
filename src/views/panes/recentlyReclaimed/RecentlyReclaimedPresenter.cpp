/*
 * Turns journal entries into the texts, symbols, tones and actions that the list and the detail
 * display. Both take the status from statusLook() and the size from sizeText(), so a row and its
 * detail agree about the same entry. An item left in the Trash without its record is singled out
 * by isLeftUnlisted() ahead of the stored status, and leftText() then explains it. Results are
 * built anew from the entries at each call, so a caller has to ask again after the journal
 * changes.
 */
#include "views/panes/recentlyReclaimed/RecentlyReclaimedPresenter.h"

#include "platform/Format.h"
#include "platform/PlatformTerms.h"

#include <QDateTime>
#include <QLocale>

namespace RecentlyReclaimedPresenter {

using Kind = ReclaimJournalEntry::Kind;
using Status = ReclaimJournalEntry::Status;

namespace {
// A Trash item another client left in the Trash without its record, which
// Put Back can still bring back.
bool isLeftUnlisted(const ReclaimJournalEntry &entry) { return entry.trashInfoGone && entry.canPutBack(); }
} // namespace

StatusLook statusLook(const ReclaimJournalEntry &entry)
{
    // This test has to come before the switch, since the status alone does not tell the case
    // apart: an entry still marked Restorable would otherwise read "Restorable until Trash is
    // emptied".
    if (isLeftUnlisted(entry))
        return {leftStatus(), QStringLiteral("exclamationmark.triangle.fill"), Tone::review};
    switch (entry.status) {
    case Status::Restorable: {
        const QString symbol = QStringLiteral("arrow.uturn.backward.circle");
        switch (entry.kind) {
        case Kind::Trash:
            return {QStringLiteral("Restorable until Trash is emptied"), symbol, Tone::accent};
        case Kind::Photos:
            return {QStringLiteral("Restorable in Photos (~30 days)"), symbol, Tone::accent};
        case Kind::Permanent:
            return {QStringLiteral("Cannot restore"), symbol, Tone::accent};
        }
        break;
    }
    case Status::Restored:
        return {QStringLiteral("Restored"), QStringLiteral("checkmark.circle"), Tone::safe};
    case Status::Gone:
        return {QStringLiteral("Gone from Trash"), QStringLiteral("xmark.octagon"), Tone::danger};
    // Shares the final return, which also catches a kind or status that no case handles.
    case Status::Permanent:
        break;
    }
    return {QStringLiteral("Cannot restore"), QStringLiteral("xmark.octagon"), Tone::danger};
}

namespace {
// What the entry's item takes: what is left of it in the Trash where
// another client emptied part of it.
QString sizeText(const ReclaimJournalEntry &entry)
{
    // A Trash entry shows what remains there now, which can be less than the recorded bytes; the
    // other kinds show the recorded figure.
    const qint64 bytes = entry.kind == Kind::Trash ? entry.bytesInTrash() : entry.bytes;
    return bytes > 0 ? formatByteCount(bytes) : QString();
}
} // namespace

// Rows keep the order of the entries, so a caller that wants the newest first must pass them that
// way. One finished entry is enough to show the clear button.
List list(const QList<ReclaimJournalEntry> &entries)
{
    List result;
    result.empty = entries.isEmpty();
    for (const ReclaimJournalEntry &entry : entries) {
        // The values fill Row by position. The id and the title are both strings, so swapping them
        // would still compile.
        result.rows.append({entry.id, entry.displayName, statusLook(entry), sizeText(entry)});
        if (entry.isFinished())
            result.showsClearFinished = true;
    }
    return result;
}

QString leftStatus() { return QStringLiteral("Left in ") + PlatformTerms::trash + QStringLiteral(", unlisted"); }

// Chooses one of three wordings: no figures while either the file count or the byte count is
// unknown, empty folders at a count of 0, and otherwise the count with its size. Other entries
// give an empty string.
QString leftText(const ReclaimJournalEntry &entry)
{
    if (!isLeftUnlisted(entry))
        return QString();
    // The path is read without a test of its own, so an entry that passes the guard above must
    // have one.
    const QString where = QStringLiteral("“") + *entry.trashPath + QStringLiteral("”");
    QString left;
    if (!entry.leftFiles || !entry.leftBytes)
        left = QStringLiteral("what is left of it is still in ") + where + QStringLiteral(", where no ")
            + PlatformTerms::trash + QStringLiteral(" program lists it");
    else if (*entry.leftFiles == 0)
        left = QStringLiteral("its empty folders are still in ") + where + QStringLiteral(", where no ")
            + PlatformTerms::trash + QStringLiteral(" program lists them");
    else
        left = countedWord(*entry.leftFiles, QStringLiteral("file")) + QStringLiteral(" (")
            + formatByteCount(*entry.leftBytes) + QStringLiteral(") of it ")
            + (*entry.leftFiles == 1 ? QStringLiteral("is") : QStringLiteral("are")) + QStringLiteral(" still in ")
            + where + QStringLiteral(", where no ") + PlatformTerms::trash + QStringLiteral(" program lists ")
            + (*entry.leftFiles == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    return QStringLiteral("Its record in the ") + PlatformTerms::trash + QStringLiteral(" is gone, but ") + left
        + QStringLiteral(". Put Back brings back what is left.");
}

QString restoreLimitsText()
{
    return QStringLiteral("Recoverability:\n• ") + PlatformTerms::trash
         + QStringLiteral(" — Put Back until you empty Trash\n• Official uninstall commands run in a terminal — "
                          "permanent; Sweepstead cannot restore\n• In use — quit the holding app first; Sweepstead "
                          "will not force Trash");
}

QString dateText(qint64 reclaimedAtMs)
{
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(reclaimedAtMs).toLocalTime();
    // The quotes keep "at" literal, because a bare "a" in a Qt time format stands for the AM/PM
    // mark. The fixed locale keeps month names in English on any system.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(when, QStringLiteral("MMM d, yyyy 'at' h:mm AP"));
}

// Copies the found entry into a Detail and picks its action. The early returns hand back the
// default Detail, with hasEntry false and Action::none.
Detail detail(const QList<ReclaimJournalEntry> &entries, const std::optional<QString> &entryId)
{
    Detail result;
    if (!entryId)
        return result;
    // Points into the caller's list, which this function does not change, so the pointer holds
    // until the return.
    const ReclaimJournalEntry *found = nullptr;
    for (const ReclaimJournalEntry &entry : entries)
        if (entry.id == *entryId) {
            found = &entry;
            break;
        }
    if (!found)
        return result;
    const ReclaimJournalEntry &entry = *found;
    result.hasEntry = true;
    result.id = entry.id;
    result.title = entry.displayName;
    result.status = statusLook(entry);
    result.sizeText = sizeText(entry);
    result.leftText = leftText(entry);
    result.dateText = dateText(entry.reclaimedAtMs);
    result.originalPath = entry.originalPath;
    result.trashPath = entry.trashPath;
    result.note = entry.note.value_or(QString());
    // The first match wins, so an entry that can be put back offers that whatever its status says.
    // The put back and Photos branches leave actionText empty, and an entry that matches no branch
    // keeps Action::none.
    if (entry.canPutBack()) {
        result.action = Action::putBack;
        QStringList together;
        // The groupId test comes first because two empty optionals compare equal; without it, all
        // ungrouped entries would count as moved together. The entry itself is left out, as are
        // members that can no longer be put back.
        for (const ReclaimJournalEntry &other : entries)
            if (entry.groupId && other.id != entry.id && other.groupId == entry.groupId && other.canPutBack())
                together.append(other.displayName);
        // The list holds only the others: one other item makes two in all, hence "both", while two
        // or more give "them all".
        if (!together.isEmpty())
            result.movedWithText = QStringLiteral("Moved to the ") + PlatformTerms::trash + QStringLiteral(" with ")
                + together.join(QStringLiteral(", ")) + QStringLiteral(": Put Back brings ")
                + (together.size() == 1 ? QStringLiteral("both") : QStringLiteral("them all"))
                + QStringLiteral(" back.");
    } else if (entry.canOpenPhotos()) {
        result.action = Action::openPhotos;
    } else if (entry.kind == Kind::Permanent || entry.status == Status::Permanent) {
        result.action = Action::cannotRestore;
        result.actionText = QStringLiteral("Cannot restore — this reclaim used a permanent remover.");
        result.actionTone = Tone::danger;
    } else if (entry.status == Status::Restored) {
        result.action = Action::alreadyRestored;
        result.actionText = QStringLiteral("Already restored.");
        result.actionTone = Tone::secondary;
    } else if (entry.status == Status::Gone) {
        result.action = Action::gone;
        result.actionText = QStringLiteral(
            "No longer in Trash (emptied or moved elsewhere). Permanently unrecoverable from Sweepstead.");
        result.actionTone = Tone::danger;
    }
    return result;
}

QString restoredMessage(qsizetype count)
{
    // A count of 0 gets the singular message too.
    if (count <= 1)
        return kRestoredMessage;
    return QStringLiteral("Restored %1 items to their original locations.").arg(count);
}

} // namespace RecentlyReclaimedPresenter
