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

// Beyond this many, the help lists the first ones and counts the rest.
inline constexpr int kListedFolders = 12;

struct Texts {
    QString title;
    QString explanation;
    QString deniedHeader;
    QStringList deniedFolders; // as shown: "~/…" inside the home folder
    QString howToGrant;
    QString leftOutHeader;      // empty when every personal folder is searched
    QStringList leftOutFolders; // as shown, like `deniedFolders`
};

// The help over the folders a scan could not list (`denied`, largest places
// first), `home` being the user's home folder; `more` counts the folders met
// beyond those listed in `denied`; `leftOut` are the personal folders the
// desktop's settings name that the scan does not search.
Texts texts(const QStringList &denied, const QString &home, int more = 0, const QStringList &leftOut = {});

// The Settings card's caption.
QString settingsCaption();

} // namespace FolderAccessHelp
