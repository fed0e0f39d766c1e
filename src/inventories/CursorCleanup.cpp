#include "inventories/CursorCleanup.h"

namespace CursorCleanup {

const QSet<QString> &bundleIDs()
{
    static const QSet<QString> ids{QStringLiteral("com.todesktop.230313mzl4w4u92")};
    return ids;
}

} // namespace CursorCleanup
