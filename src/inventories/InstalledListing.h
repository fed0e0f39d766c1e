#pragma once
#include <QString>
#include <QStringList>

// Helpers the installed-software sources share.
namespace InstalledListing {

// The names in a folder (a link at the folder itself is followed), sorted so
// that every scan handles them in the same order; hidden names left out
// unless asked for. Empty when the folder cannot be read.
QStringList names(const QString &folder, bool includeHidden);

// A name read from disk that may become one component of a path: not empty,
// not "." or "..", no "/" and no control character.
bool isUsableName(const QString &name);

} // namespace InstalledListing
