#include "model/VolumeStats.h"

#include "model/Hashing.h"
#include "platform/Json.h"

#include <algorithm>

const VolumeStats &VolumeStats::empty()
{
    static const VolumeStats placeholder{QStringLiteral("—"), QStringLiteral("/"), 0, 0, 0, 0, Json::distantPast()};
    return placeholder;
}

qint64 VolumeStats::usedBytes() const
{
    return std::max<qint64>(0, totalCapacity - availableImportant - std::max<qint64>(0, reservedCapacity));
}

std::optional<int> VolumeStats::usedPercent() const
{
    const qint64 used = usedBytes();
    const qint64 available = std::max<qint64>(0, availableImportant);
    if (used + available < 1)
        return std::nullopt;
    // In 128-bit steps: capacities times 100 can pass 2^63 only on absurd
    // readings, but a wrong percentage is worse than a slow one.
    const __int128 scaled = __int128(used) * 100;
    const __int128 whole = used + available;
    return int((scaled + whole - 1) / whole);
}

size_t qHash(const VolumeStats &s, size_t seed)
{
    return hashFields(seed, s.volumeName, s.volumePath, s.totalCapacity, s.availableCapacity, s.availableImportant,
                      s.trashBytes, s.refreshedAt, s.reservedCapacity);
}
