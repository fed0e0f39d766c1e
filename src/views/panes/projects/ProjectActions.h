#pragma once
#include "model/SpaceMap.h"
#include "views/shared/ProjectPresentation.h"
#include "views/window/WindowState.h"

#include <QList>
#include <optional>

// The project detail's jump into the space map and the folder it hands to
// the space map or to the Trash confirmation, as functions of the window
// state.
namespace ProjectActions {

// What the folder bucket is built for: its reason differs.
enum class FolderUse { trash, spaceMapEnclosed, spaceMapAlone };
SpaceBucket projectFolderBucket(const ProjectFacts &facts, FolderUse use);

// The bucket whose id is the project's standardised folder, anywhere in the trees.
std::optional<SpaceBucket> exactBucket(const QList<SpaceBucket> &roots, const QString &rootPath);
// The deepest bucket that is or holds the project's folder: the longest
// stored path, the first met (depth first, each path once) on a tie.
std::optional<SpaceBucket> enclosingBucket(const QList<SpaceBucket> &roots, const QString &rootPath);

// Turns the content to the space map and selects the project's own bucket,
// else the deepest enclosing one with the project as the live folder, else
// only the live folder.
void showInSpaceMap(WindowState &state, const ProjectFacts &facts, const SpaceMapReport &spaceMap);

} // namespace ProjectActions
