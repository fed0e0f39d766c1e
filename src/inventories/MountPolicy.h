#pragma once
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Which mounted file systems the volume map may enter. The map walks the whole
// root, so it must stay out of kernel and virtual file systems (/proc, /sys,
// /dev, /run …), squashfs images, container overlays, network shares and
// removable media: their bytes are not the start-up disk's, and some of them
// never end. Local disk file systems mounted below the root are entered; one
// mounted inside the home folder is a place of its own: its bytes are not the
// home disk's, so no walk of a folder that holds it counts it, and the map
// shows it apart with its own size.
//
// Read once per map from the mount table (`SystemPaths::MountInfoFile`).
class MountPolicy {
public:
    struct Mount {
        QString mountPoint;
        QString fileSystemType;
        QString source;
    };

    // The mount table in force, judged for a map of `root` by the user whose
    // home folder is `homeFolderPath()`. An unreadable table gives a policy
    // that excludes nothing.
    static MountPolicy load(const QString &root);
    // The same from a mountinfo text; without `home` no mount is a place of
    // its own.
    static MountPolicy fromMountInfo(const QByteArray &mountInfo, const QString &root,
                                     const QString &home = QString());

    // The entries of a mountinfo text, in table order, mount points decoded
    // ("\040" and the other octal escapes) and standardised. Malformed lines
    // are skipped.
    static QList<Mount> parseMountInfo(const QByteArray &mountInfo);
    // The entries of the mount table in force; empty when it cannot be read.
    static QList<Mount> readMounts();
    // The innermost of `mountPoints` that `path` (standardised) is at or
    // inside; "/" when none holds it.
    static QString innermostMountPoint(const QStringList &mountPoints, const QString &path);

    // A local disk file system type that the map enters.
    static bool isLocalDiskFileSystem(const QString &type);
    // Whether a mount at `mountPoint` with this type is kept out of the map.
    static bool isExcludedMount(const Mount &mount);

    // `path` (standardised) is an excluded mount point or lies inside one.
    bool excludes(const QString &path) const;
    // `path` (standardised) is itself an excluded mount point. Cheap: meant
    // for walks that cross onto another device.
    bool isExcludedMountPoint(const QString &path) const { return m_excluded.contains(path); }

    // The excluded mount points strictly inside the root, sorted.
    QStringList excludedMountPoints() const;
    bool isEmpty() const { return m_excluded.isEmpty() && m_separate.isEmpty(); }

    // `path` (standardised) is the mount point of a local disk mounted inside
    // the home folder (and not inside an excluded mount): measured only as a
    // place of its own, never as part of a folder that holds it.
    bool isSeparatePlace(const QString &path) const { return m_separate.contains(path); }
    // Those mount points, sorted.
    QStringList separatePlaces() const;

private:
    QSet<QString> m_excluded;
    QSet<QString> m_separate;
};
