/*
 * Decides what the sheet says and how tall it is, and finds the running process behind a listed
 * target. `sheet` takes its case from the number of targets and looks at the report only when none
 * are left. `runningApplication` tries the surest kind of match first and skips terminated
 * applications at every step.
 */
#include "views/dialogs/TrashInUsePresenter.h"

#include <algorithm>

namespace TrashInUsePresenter {

Sheet sheet(const TrashOccupancy::Report &report, const QList<TrashOccupancy::QuitTarget> &targets)
{
    Sheet result;
    const auto count = targets.size();
    result.showsTargets = count > 0;
    result.showsQuitAll = count >= 2;
    // Each target adds 52 to a base of 200, up to 420: one gives 252, four give 408, and five
    // would give 460 but get 420.
    result.height = count == 0 ? 260 : int(std::min<qsizetype>(200 + 52 * count, 420));
    if (count > 0)
        result.header = QStringLiteral(
            "Quit the apps below, then Check again. Sweepstead will not move items while they are in use.");
    else if (report.involvesICloud)
        result.header = QStringLiteral(
            "The system / iCloud still has this open. Wait a few seconds after closing related apps, then Check again.");
    else
        result.header
            = QStringLiteral("A system background service still has this open. Wait a few seconds, then Check again.");
    if (count == 0) {
        if (!report.samplePaths.isEmpty()) {
            const QString first = report.samplePaths.first();
            // Skipping empty sections makes a trailing slash harmless: "/data/photos/" gives
            // "photos", not an empty name.
            result.busyItem = "Busy item: " + first.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
        }
        result.noAppText = QStringLiteral("There is no app you can quit from here — only system services. Waiting "
                                          "and checking again usually clears it.");
    }
    return result;
}

std::optional<RunningApplication> runningApplication(const TrashOccupancy::QuitTarget &target,
                                                     const QList<RunningApplication> &running)
{
    for (const RunningApplication &app : running)
        if (app.pid == target.pid && !app.terminated)
            return app;
    if (target.bundleIdentifier && !target.bundleIdentifier->isEmpty()) {
        for (const RunningApplication &app : running)
            if (!app.bundleIdentifier.isEmpty() && app.bundleIdentifier == *target.bundleIdentifier && !app.terminated)
                return app;
        // A target with an id is never matched by name, so another application that merely shares
        // its display name is not taken for it.
        return std::nullopt;
    }
    for (const RunningApplication &app : running)
        if (!app.terminated && app.localizedName.compare(target.displayName, Qt::CaseInsensitive) == 0
            && app.activationPolicy != RunningApplication::ActivationPolicy::Prohibited)
            return app;
    return std::nullopt;
}

} // namespace TrashInUsePresenter
