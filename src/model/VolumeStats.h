#pragma once
#include <QDateTime>
#include <QString>

// The volume that holds the home folder, read at one moment.
struct VolumeStats {
    QString volumeName;
    QString volumePath;
    qint64 totalCapacity = 0;
    qint64 availableCapacity = 0;
    qint64 availableImportant = 0;
    qint64 trashBytes = 0;
    QDateTime refreshedAt;

    bool operator==(const VolumeStats &) const = default;

    // The placeholder before the first reading: "—", "/", all sizes 0, the
    // distant past.
    static const VolumeStats &empty();

    // Reads the home folder's volume now; never fails. With `includeTrash` the
    // Trash is measured too, on the calling thread (it can take long). Both
    // are defined with the inventories, which measure folders.
    static VolumeStats current(bool includeTrash);
    // The allocated size of the Trash's files; 0 when there is none.
    static qint64 trashSize();
};

size_t qHash(const VolumeStats &stats, size_t seed = 0);
