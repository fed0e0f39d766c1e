#pragma once
#include <QSet>
#include <QString>
#include <QStringList>

// Where developer projects are looked for: usual project folder names in the
// home folder, the same names inside cloud-sync folders, and the user's own
// roots. No state of its own; every call reads the preferences and the file
// system afresh.
namespace ProjectSearchRoots {

// "Developer", "Projects", "Code", "dev", "src", "workspace", "Work".
const QStringList &defaultFolderNames();
// One of the default names in any letter case ("code", "PROJECTS").
bool isDefaultFolderName(const QString &name);
// The folders cloud-sync services create in the home folder (no order).
const QSet<QString> &cloudSyncFolderNames();

// The user's roots under "sweepstead.projectSearchRoots", each standardised,
// stored order kept; none when the value is missing or not a string list.
QStringList loadCustom();
// Standardised, empty ones dropped, de-duplicated, sorted by code point.
void saveCustom(const QStringList &roots);
void removeCustom(const QString &path);

// The default folders that exist in `folder`: the names as written, in
// their order, then the folder's other spellings of them ("code"), by code
// point.
QStringList defaultFolders(const QString &folder);
// The existing roots, standardised and de-duplicated: the home's default
// folders, then those inside each existing cloud-sync folder (plus its
// "projects"), then the custom roots.
QStringList effective();
// The path's parent folder is an effective root (one of `roots`).
bool isRootChild(const QString &path);
bool isRootChild(const QString &path, const QStringList &roots);
// The path is an effective root or lies inside one.
bool isUnderRoot(const QString &path);

} // namespace ProjectSearchRoots
