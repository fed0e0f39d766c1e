#pragma once
#include "model/Project.h"
#include "model/SpaceMap.h"
#include "platform/Cancel.h"
#include "rules/MeasuredFolders.h"

#include <QList>
#include <QString>
#include <functional>

// The sizes of the discovered projects.
namespace ProjectSizes {

// Measures one folder; throws CancelledError when stopped.
using FolderMeasure = std::function<qint64(const QString &path, const CancelToken &cancel)>;
inline constexpr int maxConcurrentProjectMeasurements = 4;

// A project's size is what removing it frees. Each project whose root is a
// space-map folder takes that folder's figure and date; the others are
// measured, at most four at a time, starting in list order (a stopped
// measurement counts 0); a folder the volume walk measured (`measured`) is
// not walked again. Projects that got a size are rebuilt from their standardised root;
// the list comes back largest first, equal sizes by name. Walks folders:
// call it on a worker thread. `measure` replaces the folder walk (tests).
QList<Project> fillProjectSizes(const QList<Project> &projects, const QList<SpaceBucket> &roots,
                                const CancelToken &cancel = CancelToken::never(), const FolderMeasure &measure = {},
                                const MeasuredFolders &measured = {});

} // namespace ProjectSizes
