#pragma once
#include <QString>
#include <QStringList>

// The texts of the folder access help: what Sweepstead cannot read, why, and
// how the user grants access. This system has no permission the user switches
// on for an application: Sweepstead reads with the user's own rights, so the
// help lists the folders a scan could not list. Only for the user's own
// folders (those the user owns, or owns a folder that holds them on the same
// disk) does it say how ownership or group membership lets the user read
// them: the folders of the system and of other users are closed on purpose
// (root's home, the machine's keys, polkit's rules), taking them over would
// open a way to the administrator's rights, and a disk's "lost+found"
// belongs to its checks.
namespace FolderAccessHelp {

inline const QString kTitle = QStringLiteral("Folder access");
// The Help menu's item and the Settings button that open the help.
inline const QString kCommand = QStringLiteral("Folder Access Help\u2026");

// Beyond this many, the help lists the first ones and counts the rest.
inline constexpr int kListedFolders = 12;

struct Texts {
    QString title;
    QString explanation;
    QString deniedHeader;       // the user's own folders it could not read; empty when there are only others'
    QStringList deniedFolders;  // as shown: "~/…" inside the home folder
    QString howToGrant;         // empty when none of the user's own folders was refused
    QString othersHeader;       // empty when no folder of the system or of another user was refused
    QStringList othersFolders;  // as shown, like `deniedFolders`
    QString othersNote;         // that they need nothing; empty with `othersHeader`
    QString leftOutHeader;      // empty when every personal folder is searched
    QStringList leftOutFolders; // as shown, like `deniedFolders`
};

// The help over the folders a scan could not list (`denied`, those in the
// largest folders first), `home` being the user's home folder; `more` counts
// the folders met beyond those listed in `denied`; `leftOut` are the personal
// folders the desktop's settings name that the scan does not search;
// `ownFolders` those of `denied` that the scan found to be the user's own
// (FolderAccess::scanDenialOwnFolders). Any other belongs to the system or
// to another user, wherever its path lies.
Texts texts(const QStringList &denied, const QString &home, int more = 0, const QStringList &leftOut = {},
            const QStringList &ownFolders = {});

// The Settings card's caption.
QString settingsCaption();

} // namespace FolderAccessHelp
