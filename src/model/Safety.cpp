#include "model/Safety.h"

QString safetyRawValue(Safety safety)
{
    switch (safety) {
    case Safety::safeRegenerable: return QStringLiteral("safeRegenerable");
    case Safety::review: return QStringLiteral("review");
    case Safety::doNotTouch: return QStringLiteral("doNotTouch");
    }
    return QString();
}

std::optional<Safety> safetyFromRaw(const QString &raw)
{
    if (raw == QLatin1String("safeRegenerable"))
        return Safety::safeRegenerable;
    if (raw == QLatin1String("review"))
        return Safety::review;
    if (raw == QLatin1String("doNotTouch"))
        return Safety::doNotTouch;
    return std::nullopt;
}
