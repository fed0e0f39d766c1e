#include "reclaim/TrashRefusals.h"

#include "platform/NativeName.h"
#include "platform/PackageOwnership.h"
#include "platform/PathUtils.h"
#include "platform/SystemFolders.h"
#include "reclaim/TrashGuard.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The account name of `uid`; "another account" when it has none.
QString accountName(uid_t uid)
{
    struct passwd entry {};
    struct passwd *found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("another account");
}

} // namespace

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
    // The home folder and what holds it, a mount or the Trash in it, the
    // system's own top-level folders: nothing should remove those.
    if (PathMatch::isSameOrInside(standard, homeFolderPath()) || PathMatch::isSameOrInside(homeFolderPath(), standard)
        || SystemFolders::isSystemFolder(standard))
        return out;
    if (const std::optional<PackageOwners> owners = PackageOwnership::owners(standard)) {
        out.command = owners->removalCommand();
        out.instead = out.command.isEmpty()
                          ? QStringLiteral("Installed by the system\u2019s package manager \u2014 remove it with the "
                                           "package manager.")
                          : QStringLiteral("Installed by the system\u2019s package manager \u2014 remove it with:");
        return out;
    }
    struct stat st {};
    if (::lstat(NativeName::bytes(standard).constData(), &st) == 0 && st.st_uid != ::geteuid())
        out.instead = QStringLiteral("Owned by ") + accountName(st.st_uid)
                    + QStringLiteral(": remove it as an administrator.");
    return out;
}

} // namespace TrashRefusals
