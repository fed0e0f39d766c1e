/*
 * Decides whether a space-map folder may go to the Trash, words the confirmation and moves the
 * view on once a folder is gone. Cheap checks on guidance and path run first; those that touch the
 * disk are gathered in one `Probe` on a worker, whose answer either becomes a status message or
 * fills the pending Trash. After the move, `followMovedAway` leads the detail to the parent of
 * what left. Window state is changed only through the functions that take it, which the caller
 * runs inside an update.
 */
#include "views/shared/SpaceBucketTrash.h"

#include "platform/Format.h"
#include "platform/FutureThen.h"
#include "platform/PathUtils.h"
#include "reclaim/TrashGuard.h"
#include "reclaim/TrashRefusals.h"
#include "rules/FileSystemPool.h"
#include "views/shared/EditorStorage.h"
#include "views/shared/TrashPinGuard.h"
#include "views/window/Confirmations.h"
#include "views/window/ContentRouting.h"
#include "views/window/WindowController.h"

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QPointer>
#include <QtConcurrent>
#include <algorithm>

namespace SpaceBucketTrash {

std::optional<QString> flutterSdkWarning(const QString &path)
{
    const QString standard = standardizePath(path);
    if (QFileInfo::exists(appendingPath(standard, QStringLiteral("bin/flutter"))))
        return QStringLiteral(
            "This looks like a Flutter SDK checkout. Deleting it breaks flutter/dart until you reinstall the SDK.");
    // The home folder as the platform reports it, not standardised.
    const QString homePrefix = QDir::homePath() + QLatin1Char('/');
    // Cutting the home prefix keeps the home folder's own name out of the match:
    // `~/dev/Flutter/packages/x` is tested as `dev/flutter/packages/x` and matches
    // "flutter/packages". A path outside the home folder is tested whole.
    QString relative = standard.startsWith(homePrefix) ? standard.mid(homePrefix.size()) : standard;
    relative = relative.toLower();
    for (const char *needle : {"flutter/examples", "flutter/packages", "flutter/dev", "flutter/engine"}) {
        if (relative.contains(QLatin1String(needle)))
            return QStringLiteral("This sits under a Flutter SDK tree (examples/packages). Prefer leaving it — "
                                  "reclaim project build/ folders instead of the SDK samples.");
    }
    return std::nullopt;
}

bool isEditorStateDatabase(const QString &path)
{
    if (lastPathComponent(path) != QLatin1String("state.vscdb"))
        return false;
    if (EditorStorage::isEditorStoragePath(path))
        return true;
    const QString standard = standardizePath(path);
    const QString config = configHomePath();
    // The literal `/.config/` tests still catch the usual Linux folders when the configuration
    // home points somewhere else.
    return PathMatch::isSameOrInside(standard, appendingPath(config, QStringLiteral("Code")))
        || PathMatch::isSameOrInside(standard, appendingPath(config, QStringLiteral("Cursor")))
        || standard.contains(QLatin1String("/.config/Code/")) || standard.contains(QLatin1String("/.config/Cursor/"));
}

bool isRefusedByTrashGuard(const QString &path)
{
    return TrashGuard::isProtected(standardizePath(path));
}

bool offersTrash(const SpaceBucket &bucket, bool refusedByGuard)
{
    return bucket.guidance != SpaceGuidance::leaveAlone && !refusedByGuard && !isEditorStateDatabase(bucket.path);
}

QString trashNote(const SpaceBucket &bucket, const std::optional<QString> &flutterWarning)
{
    const QString size = formatByteCount(bucket.reclaimable());
    // The Flutter warning replaces the guidance hints below, so the note carries one warning at
    // most.
    if (flutterWarning)
        return *flutterWarning + QStringLiteral("\n\nStill move to Trash?\n") + bucket.path + QStringLiteral("\n(") + size
             + QLatin1Char(')');
    QString note = QStringLiteral("Move to Trash:\n") + bucket.path + QStringLiteral("\n(") + size + QLatin1Char(')');
    if (bucket.guidance == SpaceGuidance::lookIntoMove)
        note += QStringLiteral("\n\nThis looks like personal/synced data, not regenerable cache.");
    else if (bucket.guidance == SpaceGuidance::lookIntoRemove)
        note += QStringLiteral("\n\nConfirm nothing you need lives only here.");
    return note;
}

Probe probe(const QString &path)
{
    // One judgement serves both as verdict and as reason, so the two cannot disagree. The braces
    // below are evaluated left to right, so `has_value()` is read before `refusal` is moved from.
    std::optional<TrashRefusal> refusal = TrashRefusals::judge(standardizePath(path));
    return Probe{refusal.has_value(), flutterSdkWarning(path), std::move(refusal)};
}

std::optional<QString> followMovedAway(WindowState &state, const QStringList &moved, const QList<SpaceBucket> &roots,
                                       const std::optional<QString> &browsePath)
{
    std::optional<QString> shown;
    // The order matters: a folder being browsed live wins over the map's selection, and that over
    // the browse path. A "protected:" selection is not taken as a path, so it falls through to the
    // browse path.
    if (state.liveBrowseBucket)
        shown = standardizePath(state.liveBrowseBucket->path);
    else if (state.spaceSelection && !state.spaceSelection->startsWith(QLatin1String("protected:")))
        shown = standardizePath(*state.spaceSelection);
    else if (browsePath)
        shown = standardizePath(*browsePath);
    if (!shown)
        return std::nullopt;
    // Finds the first moved item that is the shown folder or holds it: with `/a/b` moved, a detail
    // showing `/a/b/c` has lost its folder too.
    const auto item = std::find_if(moved.cbegin(), moved.cend(), [&](const QString &path) {
        return !path.isEmpty() && PathMatch::isSameOrInside(*shown, path);
    });
    if (item == moved.cend())
        return std::nullopt;
    const QString parent = deletingLastPathComponent(*item);
    const bool listing = browsePath && PathMatch::isSameOrInside(standardizePath(*browsePath), *item);
    // Continuing the example, the detail goes on to `/a`. If the map has `/a`, it is selected
    // there, and returned only when the browse path was inside `/a/b`, as that listing is now out
    // of date.
    if (SpaceBucket::find(roots, parent)) {
        state.liveBrowseBucket.reset();
        state.spaceSelection = parent;
        return listing ? std::optional<QString>(parent) : std::nullopt;
    }
    // The map lacks the parent, so a placeholder stands in for it; the path is returned in every
    // such case because the placeholder needs a listing to fill it.
    state.spaceSelection.reset();
    state.liveBrowseBucket = ContentRouting::listingPlaceholderBucket(parent);
    return parent;
}

bool prepareTrashSpaceBucket(WindowState &state, const SpaceBucket &bucket, const Probe &probe)
{
    // Repeats the offer test with the worker's verdict, before anything is reset, so a refusal
    // leaves the state untouched.
    if (!offersTrash(bucket, probe.refusedByGuard))
        return false;
    // The reset clears every pending id and flag: the move is a plain folder move.
    Confirmations::resetPendingTrash(state);
    state.trashNote = trashNote(bucket, probe.flutterWarning);
    state.pendingTrash = {bucket.path};
    state.confirmTrash = true;
    return true;
}

void requestTrashSpaceBucket(WindowController &controller, const SpaceBucket &bucket)
{
    // These checks need no worker answer, so they end the request before a probe is started.
    if (bucket.guidance == SpaceGuidance::leaveAlone)
        return;
    if (TrashPinGuard::blockTrashIfPinned(controller, {bucket.path}))
        return;
    if (isEditorStateDatabase(bucket.path))
        return;
    const QString path = bucket.path;
    // The window may close while the probe runs. The callback therefore holds a guarded pointer,
    // and its own copy of the bucket, since the caller's reference may be gone by then.
    QPointer<WindowController> guard(&controller);
    thenOn(QtConcurrent::run(FileSystemPool::shared(), [path] { return probe(path); }), &controller,
           [guard, bucket](const Probe &answer) {
               if (!guard)
                   return;
               // Comes before the preparation, which would also decline the bucket but without
               // telling the user why.
               if (answer.refusal) {
                   guard->showStatus(answer.refusal->note(), WindowController::kRefusalSeconds);
                   return;
               }
               guard->update([&](WindowState &state) { prepareTrashSpaceBucket(state, bucket, answer); });
           });
}

} // namespace SpaceBucketTrash
