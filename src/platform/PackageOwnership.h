#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The packages of the system's package manager that installed a path.
struct PackageOwners {
    enum class Manager { dpkg, rpm };

    Manager manager = Manager::dpkg;
    QStringList packages; // valid package names, sorted, no duplicates

    bool operator==(const PackageOwners &) const = default;

    // How the user removes them, for showing and copying only (never run by
    // the application): "sudo apt remove a b" for dpkg, "sudo dnf remove a b"
    // for rpm, without "sudo " where the application runs as root. Empty when
    // no name is valid.
    QString removalCommand() const;
    // A name the package manager accepts: Debian's form (lower-case letters,
    // digits, "+", "-", "."; at least two characters, a letter or digit first)
    // with an optional ":architecture"; for rpm letters, digits and "+-._",
    // not starting with "-".
    static bool isValidName(const QString &name, Manager manager);
};

// Which installed packages own a path, from the package database: dpkg's file
// lists (SystemPaths::DpkgInfo, "*.list"), else `rpm -qf` where rpm is present
// and there is no dpkg database. The file lists are read once and kept until
// `invalidate` (the scan calls it as it starts, so answers are cached per
// scan); rpm answers are kept per path the same way.
//
// A path is owned when a package lists it, or lists something inside it (a
// folder such as /usr/lib/jvm/java-17-openjdk-amd64, whose files the JDK's
// packages list). A folder that merely holds a listed folder's parent is not
// owned through it: listing /var/lib does not make /var/lib/app owned.
//
// Where the root's top-level entries are links to folders (a merged /usr:
// /bin → usr/bin), a listed path and an asked one are compared with that
// link resolved, so "/usr/bin/ls" is owned by the package listing "/bin/ls"
// and the other way round. The links are read with the lists.
//
// Paths are absolute and standardised, in the file system SystemPaths sees:
// under a re-rooted VolumeRoot the listed paths are taken inside that root.
// The first question after `invalidate` reads the database (a large
// system's lists take a moment): ask on a worker thread, never on the GUI
// thread. Thread-safe.
namespace PackageOwnership {

std::optional<PackageOwners> owners(const QString &path);
inline bool isOwned(const QString &path) { return owners(path).has_value(); }

void invalidate();
// Starts reading the database in the background (dpkg's lists; rpm is asked
// per path, so nothing is read ahead for it): a scan calls it as it starts,
// and its first question waits only for what is still being read.
void prefetch();

} // namespace PackageOwnership
