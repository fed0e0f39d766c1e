#pragma once
// A space-map folder as the presenters' tests build it: named after its last
// path component, its id the path behind "id:".
#include "model/SpaceMap.h"

namespace SpaceMapTestData {

inline SpaceBucket folder(const QString &path, qint64 size, SpaceGuidance guidance = SpaceGuidance::lookIntoRemove)
{
    SpaceBucket b;
    b.id = QStringLiteral("id:") + path;
    b.path = path;
    b.title = path.section(QLatin1Char('/'), -1);
    b.size = size;
    b.guidance = guidance;
    return b;
}

} // namespace SpaceMapTestData
