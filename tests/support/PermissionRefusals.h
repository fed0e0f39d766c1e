#pragma once
#include "platform/NativeName.h"

#include <QList>
#include <QPair>
#include <QString>
#include <sys/stat.h>
#include <unistd.h>

// For the rest of a scope, folder permissions refuse what they refuse a
// normal user, also when the tests run as root: the effective user becomes
// another account ("nobody") and the folders from `reachable` up to "/" are
// made passable for the time. Without root nothing changes: permissions
// already apply. Effective-id changes apply to every thread of the process.
class PermissionRefusals {
public:
    static constexpr uid_t kOtherUser = 65534;

    explicit PermissionRefusals(const QString &reachable)
    {
        if (::geteuid() != 0)
            return;
        for (QString folder = reachable; !folder.isEmpty() && folder != QLatin1String("/");
             folder = folder.left(folder.lastIndexOf(QLatin1Char('/')))) {
            struct stat st {};
            const QByteArray bytes = NativeName::bytes(folder);
            // The group too: the effective group stays root's.
            constexpr mode_t passable = S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH;
            if (::stat(bytes.constData(), &st) != 0 || (st.st_mode & passable) == passable)
                continue;
            m_restore.append({bytes, st.st_mode & 07777});
            ::chmod(bytes.constData(), (st.st_mode & 07777) | passable);
        }
        m_switched = ::seteuid(kOtherUser) == 0;
    }
    ~PermissionRefusals()
    {
        if (m_switched)
            (void)::seteuid(0);
        for (const auto &[path, mode] : m_restore)
            ::chmod(path.constData(), mode);
    }
    PermissionRefusals(const PermissionRefusals &) = delete;
    PermissionRefusals &operator=(const PermissionRefusals &) = delete;

private:
    bool m_switched = false;
    QList<QPair<QByteArray, mode_t>> m_restore;
};
