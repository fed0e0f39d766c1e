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
    std::optional<quint64> deviceOf(const QString &path) const;
    // The device the item at `path` lies on, given the device its own values
    // (read without following a final link) name: that one, unless a test
    // puts the item on a device of its own.
    virtual quint64 deviceFrom(const QString &path, quint64 device) const;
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
