/*
 * Gathers each removal's outcome as a text line, turning a ReclaimError into one rather than
 * passing it on, then folds the lines into one result.
 */
#include "reclaim/RemovalSummary.h"

#include "reclaim/ReclaimError.h"
#include "reclaim/Reclaimer.h"

void RemovalSummary::trash(const QString &path, const QString &name)
{
    // An empty path fails this test too.
    if (!path.startsWith(QLatin1Char('/'))) {
        errors.append(QStringLiteral("Could not trash ") + name + QStringLiteral(": the path is not absolute."));
        return;
    }
    try {
        // Given a single path, this throws if it was not moved, so the done line follows only a
        // real move.
        Reclaimer::moveToTrash({path});
        done.append(QStringLiteral("Moved ") + name + QStringLiteral(" to Trash"));
    } catch (const ReclaimError &error) {
        errors.append(QStringLiteral("Could not trash ") + name + QStringLiteral(": ") + error.description());
    }
}

UninstallerActionResult RemovalSummary::result(const QString &nothingText) const
{
    // One done line outweighs any errors: one moved and two failed still counts as completed.
    if (!done.isEmpty()) {
        QString text = done.join(QStringLiteral(" · "));
        if (!errors.isEmpty())
            text += QStringLiteral(" — ") + errors.join(QStringLiteral("; "));
        return UninstallerActionResult::completedInProcess(text);
    }
    if (!errors.isEmpty())
        return UninstallerActionResult::failed(errors.join(QStringLiteral("; ")));
    return UninstallerActionResult::failed(nothingText);
}
