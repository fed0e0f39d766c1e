/*
 * Gives each verdict its stored text and its display title, kept apart so a title can be reworded
 * without affecting parsing or hashing, which use the raw text.
 */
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

QString safetyTitle(Safety safety)
{
    switch (safety) {
    case Safety::safeRegenerable: return QStringLiteral("Safe (regenerable)");
    case Safety::review: return QStringLiteral("Review");
    case Safety::doNotTouch: return QStringLiteral("Do not touch");
    }
    return QString();
}

const QList<Safety> &safetyAllCases()
{
    static const QList<Safety> all = {Safety::safeRegenerable, Safety::review, Safety::doNotTouch};
    return all;
}

std::optional<Safety> safetyFromRaw(const QString &raw)
{
    // Searches the list of cases, so a verdict missing from it could be written but not read back.
    for (Safety safety : safetyAllCases())
        if (safetyRawValue(safety) == raw)
            return safety;
    return std::nullopt;
}
