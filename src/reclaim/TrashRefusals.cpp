#include "reclaim/TrashRefusals.h"

#include "platform/Accounts.h"
#include "platform/NativeName.h"
#include "platform/PackageOwnership.h"
#include "platform/PathUtils.h"
#include "platform/SystemFolders.h"
#include "reclaim/TrashGuard.h"

#include <sys/stat.h>
#include <unistd.h>

namespace TrashRefusals {

std::optional<TrashRefusal> judge(const QString &path)
{
    const std::optional<ReclaimError> refusal = TrashGuard::refusal(path);
    if (!refusal)
        return std::nullopt;
    TrashRefusal out;
    out.reason = refusal->description();
    // What the user can do instead: the guard decided, this only explains.
    const QString standard = standardizePath(path);
    // The home folder and what holds it, the system's own top-level folders:
    // nothing should remove those.
    if (PathMatch::isSameOrInside(homeFolderPath(), standard) || SystemFolders::isSystemFolder(standard))
        return out;
    const bool inHome = PathMatch::isSameOrInside(standard, homeFolderPath());
    if (const std::optional<PackageOwners> owners = inHome ? std::nullopt : PackageOwnership::owners(standard)) {
        out.command = owners->removalCommand();
        out.instead = out.command.isEmpty()
                          ? QStringLiteral("Installed by the system\u2019s package manager \u2014 remove it with the "
                                           "package manager.")
                          : QStringLiteral("Installed by the system\u2019s package manager \u2014 remove it with:");
        return out;
    }
    // Another account's item: its owner or an administrator removes it. In
    // the home folder only where that is what the guard refused (a mount or
    // the Trash there is no one's to remove).
    struct stat st {};
    if (::lstat(NativeName::bytes(standard).constData(), &st) != 0 || st.st_uid == ::geteuid())
        return out;
    const QString owner = Accounts::name(st.st_uid);
    if (!inHome || out.reason.endsWith(QStringLiteral(": it is ") + TrashGuard::notYoursReason(owner) + QLatin1Char('.')))
        out.instead = QStringLiteral("Owned by ") + owner + QStringLiteral(": remove it as an administrator.");
    return out;
}

} // namespace TrashRefusals
