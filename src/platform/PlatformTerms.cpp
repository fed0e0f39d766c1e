/*
 * Builds the label for opening an item, with a general wording for blank application names.
 */
#include "platform/PlatformTerms.h"

namespace PlatformTerms {
QString openWith(const QString &applicationName)
{
    if (applicationName.trimmed().isEmpty())
        return QStringLiteral("Open in default app");
    return QStringLiteral("Open with ") + applicationName.trimmed();
}
} // namespace PlatformTerms
