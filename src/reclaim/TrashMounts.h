#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// Which device and which mount an item lies on: the Trash picks the Trash of
// the item's own device from it, and the safety guard refuses mount points.
// Tests replace it to put a fixture folder on "another device".
class TrashMounts {
public:
    virtual ~TrashMounts() = default;

    // The device number of the item itself (a final link not followed);
    // none when it cannot be read.
    virtual std::optional<quint64> deviceOf(const QString &path) const;
    // The mount points of the mount table (`SystemPaths::MountInfoFile`),
    // standardised, in table order; empty when it cannot be read.
    virtual QStringList mountPoints() const;

    // The innermost mount point that `path` (standardised) is at or inside.
    QString mountPointOf(const QString &path) const;
    bool isMountPoint(const QString &path) const;

    // The lookup in force; tests may replace it (nullptr restores the real one).
    static const TrashMounts &shared();
    static void setSharedForTesting(const TrashMounts *mounts);
};
