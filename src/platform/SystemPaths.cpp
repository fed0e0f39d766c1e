/*
 * Answers every path lookup from one process-wide table: an override if there is one, else the
 * built-in default, which for locations also gets the root prefix. Lookups share a read lock and
 * the setters take it for writing, so a change is seen whole by the next lookup. Nothing is
 * cached, so callers that keep a returned path do not notice later changes.
 */
#include "platform/SystemPaths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QReadWriteLock>

namespace {
// The lock guards the other three members. The hashes are keyed by enumerator value, in separate
// tables because locations and tools both count from 0.
struct Table {
    QReadWriteLock lock;
    QString root;
    QHash<int, QString> locationOverrides;
    QHash<int, QString> toolOverrides;
};

// Built on first use, which C++ makes thread-safe, so even a lookup during static initialisation
// finds a finished table.
Table &table()
{
    static Table t;
    return t;
}

// The switch has no default label, so a compiler that checks enum switches can point out a new
// enumerator without a path. The count, which is no location, gives an empty string.
QString defaultLocation(SystemPaths::Location which)
{
    switch (which) {
    case SystemPaths::VolumeRoot: return QStringLiteral("/");
    case SystemPaths::Applications: return QStringLiteral("/Applications");
    case SystemPaths::SystemApplications: return QStringLiteral("/System/Applications");
    case SystemPaths::Library: return QStringLiteral("/Library");
    case SystemPaths::SystemLibrary: return QStringLiteral("/System/Library");
    case SystemPaths::SystemVolumes: return QStringLiteral("/System/Volumes");
    case SystemPaths::HomebrewArm: return QStringLiteral("/opt/homebrew");
    case SystemPaths::UsrLocal: return QStringLiteral("/usr/local");
    case SystemPaths::Opt: return QStringLiteral("/opt");
    case SystemPaths::Usr: return QStringLiteral("/usr");
    case SystemPaths::Etc: return QStringLiteral("/etc");
    case SystemPaths::Private: return QStringLiteral("/private");
    case SystemPaths::MachineIdFile: return QStringLiteral("/etc/machine-id");
    case SystemPaths::ProductNameFile: return QStringLiteral("/sys/devices/virtual/dmi/id/product_name");
    case SystemPaths::MountInfoFile: return QStringLiteral("/proc/self/mountinfo");
    case SystemPaths::ProcFolder: return QStringLiteral("/proc");
    case SystemPaths::System: return QStringLiteral("/System");
    case SystemPaths::Var: return QStringLiteral("/var");
    case SystemPaths::Media: return QStringLiteral("/media");
    case SystemPaths::Mnt: return QStringLiteral("/mnt");
    case SystemPaths::RunMedia: return QStringLiteral("/run/media");
    case SystemPaths::Linuxbrew: return QStringLiteral("/home/linuxbrew/.linuxbrew");
    case SystemPaths::DpkgInfo: return QStringLiteral("/var/lib/dpkg/info");
    case SystemPaths::FlatpakSystem: return QStringLiteral("/var/lib/flatpak");
    case SystemPaths::LocationCount: break;
    }
    return QString();
}

QString defaultTool(SystemPaths::Tool which)
{
    switch (which) {
    case SystemPaths::Xcrun: return QStringLiteral("/usr/bin/xcrun");
    case SystemPaths::Osascript: return QStringLiteral("/usr/bin/osascript");
    case SystemPaths::Launchctl: return QStringLiteral("/bin/launchctl");
    // Looked up on each call. The second path is the fallback and is returned without a check that
    // it exists.
    case SystemPaths::Lsof:
        return QFileInfo(QStringLiteral("/usr/bin/lsof")).isExecutable() ? QStringLiteral("/usr/bin/lsof")
                                                                          : QStringLiteral("/usr/sbin/lsof");
    case SystemPaths::Ps: return QStringLiteral("/bin/ps");
    case SystemPaths::Which: return QStringLiteral("/usr/bin/which");
    case SystemPaths::Systemctl: return QStringLiteral("/usr/bin/systemctl");
    case SystemPaths::XdgEmail: return QStringLiteral("/usr/bin/xdg-email");
    case SystemPaths::XdgOpen: return QStringLiteral("/usr/bin/xdg-open");
    case SystemPaths::Rpm: return QStringLiteral("/usr/bin/rpm");
    case SystemPaths::MediaFrame:
        // Needs a living QCoreApplication: Qt cannot tell the application's folder before one is
        // created.
        return QCoreApplication::applicationDirPath() + QStringLiteral("/sweepstead-media-frame");
    case SystemPaths::Env: return QStringLiteral("/usr/bin/env");
    case SystemPaths::Bash: return QStringLiteral("/bin/bash");
    case SystemPaths::Flatpak: return QStringLiteral("/usr/bin/flatpak");
    case SystemPaths::ToolCount: break;
    }
    return QString();
}
} // namespace

QString SystemPaths::location(Location which)
{
    Table &t = table();
    QReadLocker locker(&t.lock);
    // An override is returned as it stands, without the root: after setRoot("/tmp/fix"), a
    // location set to "/x" is still "/x".
    const auto it = t.locationOverrides.constFind(which);
    if (it != t.locationOverrides.constEnd())
        return *it;
    const QString path = defaultLocation(which);
    if (t.root.isEmpty())
        return path;
    // With the root "/tmp/fix", "/etc" becomes "/tmp/fix/etc". The volume root gives "/tmp/fix"
    // itself, since plain joining would leave a trailing slash.
    return path == QLatin1String("/") ? t.root : t.root + path;
}

QString SystemPaths::tool(Tool which)
{
    Table &t = table();
    QReadLocker locker(&t.lock);
    const auto it = t.toolOverrides.constFind(which);
    if (it != t.toolOverrides.constEnd())
        return *it;
    // The root is left out on purpose of the lookup: a test that re-roots the locations still gets
    // the real tools unless it overrides them.
    return defaultTool(which);
}

void SystemPaths::setRoot(const QString &prefix)
{
    Table &t = table();
    QWriteLocker locker(&t.lock);
    t.root = prefix;
    // Defaults begin with a slash, so "/tmp/fix//" is cut to "/tmp/fix" to avoid doubled ones. The
    // cut stops at one character, and a lone "/" is then cleared, which means no prefix.
    while (t.root.size() > 1 && t.root.endsWith(QLatin1Char('/')))
        t.root.chop(1);
    if (t.root == QLatin1String("/"))
        t.root.clear();
}

void SystemPaths::setLocation(Location which, const QString &path)
{
    Table &t = table();
    QWriteLocker locker(&t.lock);
    // Replaces an earlier override. Lookups test for presence, so an empty path also counts as an
    // override; only `reset` removes one.
    t.locationOverrides.insert(which, path);
}

void SystemPaths::setTool(Tool which, const QString &path)
{
    Table &t = table();
    QWriteLocker locker(&t.lock);
    t.toolOverrides.insert(which, path);
}

void SystemPaths::reset()
{
    Table &t = table();
    // One lock for all three, so no lookup sees the root cleared while old overrides remain.
    QWriteLocker locker(&t.lock);
    t.root.clear();
    t.locationOverrides.clear();
    t.toolOverrides.clear();
}
