#pragma once
#include <QString>
#include <QStringList>

// Helpers the installed-software sources share.
namespace InstalledListing {

// The names in a folder, sorted so that every scan handles them in the same
// order; hidden names left out unless asked for. Empty when the folder cannot
// be read. A link at the folder itself is followed only to a folder of the
// user's own (`DirectoryReader::openFollowingOwnLink`): what another user
// keeps in a shared folder the user linked to is never listed as the user's.
QStringList names(const QString &folder, bool includeHidden);

// A name read from disk that may become one component of a path: not empty,
// not "." or "..", no "/" and no control character.
bool isUsableName(const QString &name);

} // namespace InstalledListing
