#pragma once
#include <QString>
#include <algorithm>

// What was reclaimed since the application started, by where it went: a
// Trash move frees nothing until the Trash is emptied, so the name says
// where the bytes are. `reclaimedBytes` is everything reclaimed,
// `trashedBytes` the part of it that went to the Trash.
inline QString sessionReclaimedLabel(qint64 reclaimedBytes, qint64 trashedBytes)
{
    const qint64 trashed = std::clamp<qint64>(trashedBytes, 0, std::max<qint64>(reclaimedBytes, 0));
    if (trashed < 1)
        return QStringLiteral("Deleted");
    return trashed == reclaimedBytes ? QStringLiteral("Moved to Trash") : QStringLiteral("Moved to Trash or deleted");
}
