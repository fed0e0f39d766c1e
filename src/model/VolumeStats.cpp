#include "model/VolumeStats.h"

#include "model/Hashing.h"
#include "platform/Json.h"

const VolumeStats &VolumeStats::empty()
{
    static const VolumeStats placeholder{QStringLiteral("—"), QStringLiteral("/"), 0, 0, 0, 0, Json::distantPast()};
    return placeholder;
}

size_t qHash(const VolumeStats &s, size_t seed)
{
    return hashFields(seed, s.volumeName, s.volumePath, s.totalCapacity, s.availableCapacity, s.availableImportant,
                      s.trashBytes, s.refreshedAt);
}
