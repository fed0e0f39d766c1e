#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The user's own folders as the desktop names them: `user-dirs.dirs` in the
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), which xdg-user-dirs
// writes with the names of the user's language ("Bilder", "Téléchargements").
// Where the file is missing, or does not name a folder, the English default
// applies (~/Desktop, ~/Documents, ~/Downloads, ~/Music, ~/Pictures,
// ~/Public, ~/Templates, ~/Videos). A folder set to the home folder itself
// is turned off and has no path.
//
// The answers are read once per home and configuration folder and kept until
// `reload`; the scan reloads them on its worker as it starts. Thread-safe.
namespace XdgUserDirs {

enum class Folder { desktop, documents, download, music, pictures, publicShare, templates, videos };

// The entries a file names, standardised, the turned-off ones as empty
// texts. Lines other than `XDG_<NAME>_DIR="$HOME/…"` or `…="/…"` are passed over.
QHash<Folder, QString> parse(const QByteArray &content, const QString &home);

std::optional<QString> path(Folder folder);
// Every folder that has a path, in the order of `Folder`.
QStringList paths();
// The folders the personal-files scan searches, in its order: desktop,
// documents, download, pictures, videos, music; only those it may search
// (`isSearchable`).
QStringList personalFilesFolders();
// Those of the same folders that the file names but the scan leaves out, in
// the same order.
QStringList leftOutFolders();
// Whether the scans of the user's own files may search `folder`
// (standardised; a link is taken where it leads): a folder inside the home
// folder `home`, or one the user owns that is neither "/", a system folder
// nor a folder holding the home folder. A value climbing out of the home
// ("$HOME/../..") or naming another place is otherwise left out, so that the
// scan never walks the whole disk or offers the system's files.
bool isSearchable(const QString &folder, const QString &home);

void reload();

} // namespace XdgUserDirs
