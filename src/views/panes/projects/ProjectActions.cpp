/*
 * Turns a project's facts into a bucket and points the window state at that project in the space
 * map. showInSpaceMap tries an exact bucket, then the deepest enclosing one, then the project
 * folder alone. Each branch sets or clears both spaceSelection and liveBrowseBucket, so neither
 * keeps a value from an earlier jump.
 */
#include "views/panes/projects/ProjectActions.h"

#include "platform/PathUtils.h"

namespace ProjectActions {

SpaceBucket projectFolderBucket(const ProjectFacts &facts, FolderUse use)
{
    const Project &project = facts.project;
    const bool sdk = facts.isFlutterSDKRoot;
    SpaceBucket bucket;
    // The id is the standardised path, the same form exactBucket looks up, so both must go on
    // using standardizePath.
    bucket.id = standardizePath(project.rootPath);
    bucket.title = ProjectPresentation::displayName(facts);
    bucket.path = bucket.id;
    // A project that has not been measured gets size 0 here, which looks the same as an empty
    // folder.
    bucket.size = project.size.value_or(0);
    bucket.guidance = SpaceGuidance::lookIntoMove;
    bucket.systemImage = sdk ? QStringLiteral("bird") : QStringLiteral("folder");
    const QString sdkReason =
        QStringLiteral("Flutter SDK \u2014 Dart/Flutter toolchain, engine, packages, and bundled examples.");
    switch (use) {
    case FolderUse::trash:
        bucket.reason = sdk ? ProjectPresentation::kFlutterSDK : QStringLiteral("Project folder");
        break;
    case FolderUse::spaceMapEnclosed:
        bucket.reason =
            sdk ? sdkReason : QStringLiteral("Discovered project \u2014 open Browse all contents to inspect children.");
        break;
    case FolderUse::spaceMapAlone:
        bucket.reason = sdk ? sdkReason : QStringLiteral("Discovered project.");
        break;
    }
    return bucket;
}

std::optional<SpaceBucket> exactBucket(const QList<SpaceBucket> &roots, const QString &rootPath)
{
    return SpaceBucket::find(roots, standardizePath(rootPath));
}

std::optional<SpaceBucket> enclosingBucket(const QList<SpaceBucket> &roots, const QString &rootPath)
{
    const QString root = standardizePath(rootPath);
    std::optional<SpaceBucket> best;
    for (const SpaceBucket &bucket : SpaceBucket::flattenUnique(roots)) {
        if (!PathMatch::isSameOrInside(root, standardizePath(bucket.path)))
            continue;
        // Each candidate holds the same folder, so a longer path means a deeper one: for /a/b/c, a
        // bucket at /a/b beats one at /a. The strict comparison keeps the first met on a tie.
        if (!best || bucket.path.size() > best->path.size())
            best = bucket;
    }
    return best;
}

void showInSpaceMap(WindowState &state, const ProjectFacts &facts, const SpaceMapReport &spaceMap)
{
    state.filter = SidebarFilter::spaceMap();
    const QString rootPath = facts.project.rootPath;
    if (const auto exact = exactBucket(spaceMap.roots, rootPath)) {
        state.liveBrowseBucket.reset();
        state.spaceSelection = exact->id;
    } else if (const auto enclosing = enclosingBucket(spaceMap.roots, rootPath)) {
        state.spaceSelection = enclosing->id;
        state.liveBrowseBucket = projectFolderBucket(facts, FolderUse::spaceMapEnclosed);
    } else {
        state.liveBrowseBucket = projectFolderBucket(facts, FolderUse::spaceMapAlone);
        state.spaceSelection.reset();
    }
}

} // namespace ProjectActions
