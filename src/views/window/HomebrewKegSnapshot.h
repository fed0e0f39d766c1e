#pragma once
#include <QSet>
#include <QString>

// The names in a Homebrew keg folder before a command runs, so the executor
// can tell which kegs the command removed.
namespace HomebrewKegSnapshot {
// The names of the folder's entries that do not begin with "."; empty when
// the folder cannot be listed. Reads the file system: call it off the GUI
// thread.
QSet<QString> visibleChildNames(const QString &folder);
} // namespace HomebrewKegSnapshot
