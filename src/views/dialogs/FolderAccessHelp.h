#pragma once
#include <QString>
#include <QStringList>

// The texts of the folder access help: what Sweepstead cannot read, why, and
// how the user grants access. This system has no permission the user switches
// on for an application: Sweepstead reads with the user's own rights, so the
// help lists the folders a scan could not list and how ownership or group
// membership lets the user read them.
namespace FolderAccessHelp {

inline const QString kTitle = QStringLiteral("Folder access");
// The Help menu's item and the Settings button that open the help.
inline const QString kCommand = QStringLiteral("Folder Access Help\u2026");

struct Texts {
    QString title;
    QString explanation;
    QString deniedHeader;
    QStringList deniedFolders; // as shown: "~/…" inside the home folder
    QString howToGrant;
    QString leftOutHeader;      // empty when every personal folder is searched
    QStringList leftOutFolders; // as shown, like `deniedFolders`
};

// The help over the folders a scan could not list (`denied`) and the
// personal folders the desktop's settings name that it does not search
// (`leftOut`), `home` being the user's home folder.
Texts texts(const QStringList &denied, const QStringList &leftOut, const QString &home);

// The Settings card's caption.
QString settingsCaption();

} // namespace FolderAccessHelp
