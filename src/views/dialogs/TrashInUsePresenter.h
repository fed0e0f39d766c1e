#pragma once
#include "platform/RunningApps.h"
#include "reclaim/TrashOccupancy.h"

#include <QList>
#include <QString>
#include <optional>

// What the "Still in use" sheet shows for the applications still listed.
// Pure functions.
namespace TrashInUsePresenter {

inline const QString kTitle = QStringLiteral("Still in use");
inline constexpr int kWidth = 440;

struct Sheet {
    int height = 260;
    QString header;
    bool showsTargets = false;
    bool showsQuitAll = false;
    QString busyItem; // "Busy item: <name>", empty when none
    QString noAppText; // shown without targets
    bool operator==(const Sheet &) const = default;
};
// `targets` are the applications still listed; the texts follow them, not
// the report's own list.
Sheet sheet(const TrashOccupancy::Report &report, const QList<TrashOccupancy::QuitTarget> &targets);

// The running application behind a target: by pid while it runs, else by
// desktop id, else (without one) by name in any letter case among regular
// and accessory applications.
std::optional<RunningApplication> runningApplication(const TrashOccupancy::QuitTarget &target,
                                                     const QList<RunningApplication> &running);

} // namespace TrashInUsePresenter
