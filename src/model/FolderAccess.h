#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Protected home folders (Desktop, Documents, Downloads…) are probed once by
// listing them. The answer is kept for the rest of the process; folders whose
// listing failed are also stored under "FolderAccess.decisions" so that the
// next run does not ask again. Process-wide state, used on the GUI thread
// only.
namespace FolderAccess {

// Reads the stored failures into the table, once per process.
void loadDecisions();
// Sets the table entry; with `store` and not readable, also adds the path to
// the stored failures (sorted, no duplicates).
void record(const QString &path, bool readable, bool store);
// The remembered answer, or a fresh probe: a folder is readable when it can
// be listed. A missing path or a file is not readable and not stored.
bool canRead(const QString &path);
// The readable ones of the desktop, documents, download, pictures, videos and
// music folders the desktop names (XdgUserDirs), in that order.
QStringList readableHomeFolders();
// The number of stored failures (failures known only in memory don't count).
int deniedFolderCount();
// The stored failures: folders a scan could not list, sorted.
QStringList deniedFolders();
// The folders the last scan could not open for lack of permission, in the
// order given (the scan puts those in the largest folders first), how many
// more it met than it kept, and which of the folders the help lists (these
// and the stored failures) are the user's own to open; stored so that the
// help still lists them after a restart. A scan replaces them when it
// completes.
void setScanDenials(const QStringList &folders, int more, const QStringList &ownFolders = {});
QStringList scanDenials();
int scanDenialsBeyondList();
QStringList scanDenialOwnFolders();
// What the help lists: the last scan's denials, then the stored failures of
// the desktop-folder probe not among them.
QStringList helpFolders();
// Forgets every decision, in memory and in the preferences; the next probe of
// each folder lists it again.
void reset();

// Test seams: replace the listing probe (nullptr restores the real one), and
// forget the in-memory state as a new process would.
using Lister = std::function<bool(const QString &folder)>;
void setListerForTesting(Lister lister);
void forgetForTesting();

} // namespace FolderAccess
