/*
 * Translates the Trash guard's verdict on a path into a refusal the user can read, with advice on
 * what to do instead and, for packaged items, a removal command. The guard alone decides whether a
 * path is refused; this code never turns a permitted path into a refusal. Both forms of judge() go
 * through the same translation, one with a single verdict and one with a batch shared by all its
 * paths.
 */
#include "reclaim/TrashRefusals.h"

#include "platform/Accounts.h"
#include "platform/PackageOwnership.h"
#include "platform/PathUtils.h"
#include "reclaim/TrashGuard.h"

#include <unistd.h>

namespace TrashRefusals {

namespace {

// The guard's verdict on `path` with what to do instead.
std::optional<TrashRefusal> refusalOf(const QString &path, const std::optional<TrashGuard::Verdict> &verdict)
{
    // No verdict means the guard has no objection, so there is nothing to explain.
    if (!verdict)
        return std::nullopt;
    TrashRefusal out;
    out.reason = verdict->description;
    // What the user can do instead: the guard decided, this only explains.
    const QString standard = standardizePath(path);
    // The reason is already set for every kind; the cases add only advice. A new kind needs its
    // own case here, or its refusal carries the reason alone.
    switch (verdict->kind) {
    case TrashGuard::Kind::place:
        // The home folder and what holds it, a Trash, the system's own
        // folders: nothing should remove those.
        break;
    case TrashGuard::Kind::mountPoint:
        out.instead = QStringLiteral("Another disk is mounted here: open it to remove what you no longer need "
                                     "inside it, or unmount the disk.");
        break;
    case TrashGuard::Kind::holdsMountPoint:
        out.instead = QStringLiteral("Another disk is mounted inside it: unmount that disk first, or remove what you "
                                     "no longer need from this folder item by item.");
        break;
    case TrashGuard::Kind::packaged:
        // The command stays empty when no owner is found or no removal command is known. The text
        // follows from that: it ends in a colon only when a command is there to be shown after it.
        if (const std::optional<PackageOwners> owners = PackageOwnership::owners(standard))
            out.command = owners->removalCommand();
        out.instead = out.command.isEmpty()
                          ? QStringLiteral("Installed by the system\u2019s package manager \u2014 remove it with the "
                                           "package manager.")
                          : QStringLiteral("Installed by the system\u2019s package manager \u2014 remove it with:");
        break;
    case TrashGuard::Kind::notYours:
        // Another account's item: its owner or an administrator removes it.
        out.instead = QStringLiteral("Owned by ") + Accounts::name(uid_t(verdict->owner.value_or(0)))
                    + QStringLiteral(": remove it as an administrator.");
        break;
    case TrashGuard::Kind::readOnlyDisk:
        out.instead = QStringLiteral("Its disk is mounted read-only: nothing on it can be moved until it is mounted "
                                     "for writing.");
        break;
    case TrashGuard::Kind::lockedFolder:
        // The effective user is compared because its rights decide what this process may write.
        // The owner can reopen the folder with chmod; anyone else is referred to an administrator.
        // An absent owner is treated as user 0.
        if (verdict->owner && uid_t(*verdict->owner) == ::geteuid())
            out.instead = QStringLiteral("That folder is yours but closed for writing: allow it first (chmod u+w "
                                         "\u201c%1\u201d), then move the item.")
                              .arg(tildePath(verdict->folder));
        else
            out.instead = QStringLiteral("That folder is owned by %1: remove the item as an administrator.")
                              .arg(Accounts::name(uid_t(verdict->owner.value_or(0))));
        break;
    case TrashGuard::Kind::lockedItem:
        // The mode to change here is the item's own, while the case above names the folder that
        // holds it.
        out.instead = QStringLiteral("Allow writing to it first (chmod u+w \u201c%1\u201d), then move it.")
                          .arg(tildePath(standard));
        break;
    }
    return out;
}

} // namespace

std::optional<TrashRefusal> judge(const QString &path) { return refusalOf(path, TrashGuard::verdict(path)); }

// Answer i belongs to path i, with none for a path that may go, so callers can pair the two lists
// by index. The batch lives for this call only, so a later call looks at the folders afresh.
QList<std::optional<TrashRefusal>> judge(const QStringList &paths)
{
    TrashGuard::Batch batch;
    QList<std::optional<TrashRefusal>> answers;
    answers.reserve(paths.size());
    for (const QString &path : paths)
        answers.append(refusalOf(path, batch.verdict(path)));
    return answers;
}

} // namespace TrashRefusals
