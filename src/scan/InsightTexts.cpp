/*
 * Writes the words of an insight: title, headline, what it is, explanation, safety verdict, action
 * hint and, for most kinds, a breakdown of its largest parts. There is one fill function per
 * source, and each sets only these texts and rows on an insight its caller owns; id, path and size
 * are left alone. Build folders take a longer path: bucketBreakdown gathers the rows,
 * breakdownNote words each of them, and buildFolderTexts then reads the finished rows for its
 * explanation. Most fill functions append their rows, so they expect an insight whose breakdown is
 * still empty.
 */
#include "scan/InsightTexts.h"

#include "inventories/SpaceMapInventory.h"
#include "model/BuildProducts.h"
#include "platform/Format.h"
#include "platform/PathUtils.h"
#include "platform/PlatformTerms.h"
#include "rules/FileSizer.h"
#include "scan/ReclaimInsights.h"

#include <algorithm>
#include <cmath>

namespace {

// Upper limits on the rows shown for each kind of insight. Rows beyond them are dropped without a
// remainder line, so the rows can add up to less than the size in the headline.
constexpr qsizetype kBuildBreakdownLines = 8;
constexpr qsizetype kFindingBreakdownLines = 8;
constexpr qsizetype kEditorBreakdownLines = 6;
constexpr qsizetype kPhotoBreakdownLines = 6;
constexpr qsizetype kCleanupBreakdownLines = 6;
constexpr qsizetype kLargestPiecesShown = 3;

bool isNextFolder(const QString &name) { return name == u".next"; }

// The sort is stable, so rows of equal size keep the order in which they were gathered.
void sortLargestFirst(QList<ReclaimInsightBreakdownLine> &lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const ReclaimInsightBreakdownLine &a,
                                                    const ReclaimInsightBreakdownLine &b) { return a.size > b.size; });
}

// The extra sentence of a ".next" folder's explanation: how much of it is
// the dev server's cache, else its largest pieces, else nothing.
QString nextFolderDetail(qint64 size, const QList<ReclaimInsightBreakdownLine> &breakdown)
{
    // Looks for a row named exactly "dev". The rows have already been cut to the largest ones, so
    // a small dev folder may be absent and the largest pieces are named instead.
    const auto dev = std::find_if(breakdown.cbegin(), breakdown.cend(),
                                  [](const ReclaimInsightBreakdownLine &line) { return line.name == u"dev"; });
    if (dev != breakdown.cend()) {
        // Nearest whole percent, halves away from zero.
        const qint64 percent = size > 0 ? std::llround(double(dev->size) * 100.0 / double(size)) : 0;
        // With 1 GB of dev in a folder of 8 GB the share is 12.5, shown as 13%. A folder of size 0
        // shows 0%, which avoids a division by zero.
        return QStringLiteral(" Inside it, ") + formatByteCount(dev->size) + QStringLiteral(" (")
            + QString::number(percent)
            + QStringLiteral("%) is `.next/dev` — the local next dev / Turbopack cache that grows while you develop.");
    }
    if (breakdown.isEmpty())
        return QString();
    // Relies on the rows being sorted largest first. The std::min matters because QList::first
    // must not be asked for more elements than the list has: two rows give two pieces.
    QStringList pieces;
    for (const ReclaimInsightBreakdownLine &line : breakdown.first(std::min(kLargestPiecesShown, breakdown.size())))
        pieces.append(line.name + u' ' + formatByteCount(line.size));
    return QStringLiteral(" Largest pieces: ") + pieces.join(QStringLiteral(", ")) + u'.';
}

} // namespace

// ---- regenerable build folders ----

namespace ReclaimInsights {

// The rows of a build folder, largest first, at most kBuildBreakdownLines of them. A bucket with
// children is answered from the map alone; one without them costs a listing of the folder on disk.
QList<ReclaimInsightBreakdownLine> bucketBreakdown(const SpaceBucket &bucket)
{
    const QString name = lastPathComponent(standardizePath(bucket.path));
    QList<ReclaimInsightBreakdownLine> lines;
    // Children from the map enter with their reclaimable size and no lower limit. Entries listed
    // from disk must reach breakdownEntryMinimumSize, so such a folder can end up with no rows at
    // all.
    if (!bucket.children.isEmpty()) {
        for (const SpaceBucket &child : bucket.children)
            lines.append({child.title, child.reclaimable(), breakdownNote(name, child.title)});
    } else {
        // The map did not descend into this folder: list it now, measuring
        // afresh.
        for (const FileSizer::ChildRecord &entry : FileSizer::listFolder(bucket.path))
            if (entry.size >= breakdownEntryMinimumSize)
                lines.append({entry.name, entry.size, breakdownNote(name, entry.name)});
    }
    // Sorting has to come before the cut, or a large entry gathered late would be lost in favour
    // of small early ones.
    sortLargestFirst(lines);
    if (lines.size() > kBuildBreakdownLines)
        lines.resize(kBuildBreakdownLines);
    return lines;
}

// The note depends on the parent folder as well as the child, so the same child name can read
// differently under ".next" and elsewhere.
QString breakdownNote(const QString &folderName, const QString &childName)
{
    // Tested before the general build folder names, so a child such as "build" inside .next gets
    // the note meant for that place. Names are compared exactly, letter case included.
    if (isNextFolder(folderName)) {
        if (childName == u"dev")
            return QStringLiteral("Turbopack / next dev cache — usually the bulk of a huge .next; safe to delete when "
                                  "the server is stopped");
        if (childName == u"server")
            return QStringLiteral("Compiled server output from a production-style build");
        if (childName == u"static")
            return QStringLiteral("Static JS/CSS chunks from build");
        if (childName == u"cache")
            return QStringLiteral("Smaller webpack/image caches");
        if (childName == u"build")
            return QStringLiteral("Build traces / intermediate build data");
        return QStringLiteral("Part of the Next.js local output folder");
    }
    if (isBuildProductFolderName(childName))
        return SpaceMapInventory::buildArtifactMeta(childName);
    return QStringLiteral("Largest child of this folder");
}

// The fixed wording for a build folder. The breakdown is used only for ".next", where it supplies
// the sentence about dev or the largest pieces; other folders get general texts built from their
// name, parent and size.
BuildFolderTexts buildFolderTexts(const QString &folderName, const QString &parentName, qint64 size,
                                  const QList<ReclaimInsightBreakdownLine> &breakdown)
{
    const QString bytes = formatByteCount(size);
    // Both returns fill the struct by position, so the strings must stay in the order in which its
    // fields are declared.
    if (isNextFolder(folderName))
        return BuildFolderTexts{
            QStringLiteral("Next.js local build + dev output for the ") + parentName
                + QStringLiteral(" app — not your source code or git history."),
            bytes + QStringLiteral(" under ") + parentName + QStringLiteral("/.next.")
                + nextFolderDetail(size, breakdown)
                + QStringLiteral(" This is why project folders can look enormous even when source is small."),
            QStringLiteral("Safe to remove while next dev / next build is not running. The folder is recreated "
                           "automatically on the next build or dev start (first run will be slower)."),
            QStringLiteral("Stop next dev, delete .next (or .next/dev), restart. First boot will be slower."),
        };
    return BuildFolderTexts{
        SpaceMapInventory::buildArtifactMeta(folderName),
        bytes + QStringLiteral(" at ") + parentName + u'/' + folderName + u'.',
        QStringLiteral("Treated as Safe regenerable — confirm the related tool isn’t running, then reclaim."),
        QStringLiteral("Confirm the tool isn’t running, then reclaim. Prefer Safe regenerable when a rule matched "
                       "this path."),
    };
}

} // namespace ReclaimInsights

namespace InsightTexts {

// Has two forms. With databaseForm the bucket is described as the database file itself and no rows
// are added; otherwise it is described as the globalStorage folder, with its children as rows.
// Both tell the reader to compact the database in the editor instead of trashing it.
void fillEditorState(ReclaimInsight &insight, const SpaceBucket &bucket, const QString &editor, bool databaseForm)
{
    const QString bytes = formatByteCount(bucket.reclaimable());
    // Only the exact name "Cursor" gets the hints that name its own commands; any other editor
    // gets the general ones.
    const bool cursor = editor == u"Cursor";
    if (databaseForm) {
        insight.title = editor + QStringLiteral(" chat database");
        insight.headline = bytes + u' ' + editor + QStringLiteral(" state.vscdb — compact in-app, don’t Trash");
        insight.whatItIs = editor
            + QStringLiteral("’s global chat/agent index SQLite DB under User/globalStorage. It often grows to tens "
                             "of GB (known product issue).");
        insight.explanation =
            QStringLiteral("Biggest wins used to ignore this because it isn’t Safe regenerable — Trash breaks chat "
                           "loading (“Loading Chat…”). Reclaim by compacting inside ")
            + editor + u'.';
        // The key names come from PlatformTerms, so the steps read correctly on each platform; do
        // not write them into the text by hand.
        insight.safetyVerdict =
            QStringLiteral("Do not Trash. In ") + editor
            + QStringLiteral(": ") + PlatformTerms::commandPaletteKeys
            + QStringLiteral(" → Developer: GC Agent KV Blobs (needs free space ≈ this file’s size; then ")
            + PlatformTerms::quitKeys
            + QStringLiteral("). Still large? Developer: Delete Old Chats… (export keepers first), then GC again.");
        insight.actionHint =
            cursor ? QStringLiteral("Open Cursor and run GC Agent KV Blobs. Or Installed apps → Cursor for the same "
                                    "steps and any Safe buckets (e.g. state.vscdb.backup).")
                   : QStringLiteral("Use ") + QStringLiteral("VS Code")
                    + QStringLiteral("’s storage / clear commands rather than deleting this file from Sweepstead.");
        // Leaves before the folder's texts below, which would otherwise overwrite the ones just
        // set.
        return;
    }
    insight.title = editor + QStringLiteral(" globalStorage");
    insight.headline = bytes + u' ' + editor + QStringLiteral(" globalStorage — mostly state.vscdb");
    insight.whatItIs = editor + QStringLiteral(" global extension & chat state. Almost all of this is usually "
                                               "state.vscdb.");
    insight.explanation = QStringLiteral("Surfaced from the volume map so a fat chat DB isn’t hidden behind smaller "
                                         "Safe caches in Biggest wins.");
    insight.safetyVerdict = QStringLiteral("Do not Trash state.vscdb. Compact via Developer: GC Agent KV Blobs in ")
        + editor
        + QStringLiteral("; optionally Delete Old Chats… then GC again. state.vscdb.backup is Safe after quit.");
    insight.actionHint = cursor ? QStringLiteral("Open Cursor → ") + PlatformTerms::commandPaletteKeys
                                      + QStringLiteral(" → Developer: GC Agent KV Blobs. Drill Space → globalStorage "
                                                       "for the file itself.")
                                : QStringLiteral("Inspect state.vscdb before deleting anything under globalStorage.");
    // Takes the first children in the order the bucket holds them; nothing is sorted here, unlike
    // the rows of a build folder.
    for (const SpaceBucket &child : bucket.children.first(std::min(kEditorBreakdownLines, bucket.children.size()))) {
        // Compares the whole file name, so "state.vscdb" gets the warning while
        // "state.vscdb.backup" keeps the reason its own bucket gives.
        const QString note = lastPathComponent(child.path) == u"state.vscdb"
            ? QStringLiteral("Compact in ") + editor + QStringLiteral(" — do not Trash")
            : child.reason;
        insight.breakdown.append({child.title, child.reclaimable(), note});
    }
}

// `matched` may be null, when no finding goes with the folder. It affects the action hint alone;
// the other texts come from the bucket.
void fillRegenerableBuild(ReclaimInsight &insight, const SpaceBucket &bucket, const Finding *matched)
{
    // Name and parent are both cut from the standardised path: "/home/me/app/.next" gives ".next"
    // and "app".
    const QString path = standardizePath(bucket.path);
    const QString name = lastPathComponent(path);
    const QString parent = lastPathComponent(deletingLastPathComponent(path));
    insight.title = name;
    insight.headline = SpaceMapInventory::buildArtifactHeadline(name, bucket.reclaimable(), parent);
    // Must be filled before buildFolderTexts is called, which reads these rows for the sentence
    // about a .next folder's contents.
    insight.breakdown = ReclaimInsights::bucketBreakdown(bucket);
    const ReclaimInsights::BuildFolderTexts texts =
        ReclaimInsights::buildFolderTexts(name, parent, bucket.reclaimable(), insight.breakdown);
    insight.whatItIs = texts.whatItIs;
    insight.explanation = texts.explanation;
    insight.safetyVerdict = texts.safetyVerdict;
    // A matched finding's own hint is more specific than the general one and goes first; without a
    // finding, or with one that has no hint, the general text stays.
    insight.actionHint = matched && matched->reclaimHint ? *matched->reclaimHint : texts.actionHint;
}

// Words a finding from its reason, safety, hint and reclaim command. Verdict and hint are chosen
// separately, so a finding can carry its own hint beside a general verdict.
void fillFinding(ReclaimInsight &insight, const Finding &finding)
{
    // Without a separate reclaimable figure the whole size is taken as the amount to gain.
    const QString bytes = formatByteCount(finding.reclaimableBytes.value_or(finding.size));
    // The label of the command that reclaims this finding, if it has one; both the verdict and the
    // action hint below turn on it.
    const std::optional<QString> label =
        finding.reclaimShell ? std::optional<QString>(finding.reclaimShell->label) : std::nullopt;
    insight.title = lastPathComponent(finding.path);
    // The two sizes appear only when they differ in the expected direction: 4 GB reclaimable of 10
    // GB shows both, while 10 GB of 10 GB shows a single figure.
    insight.headline = finding.reclaimableBytes && *finding.reclaimableBytes < finding.size
        ? bytes + QStringLiteral(" reclaimable of ") + formatByteCount(finding.size) + QStringLiteral(" on disk — ")
            + finding.reason
        : bytes + QStringLiteral(" — ") + finding.reason;
    insight.whatItIs = finding.reason;
    // Why it is listed, in words: a rule's id means nothing to the reader.
    if (!finding.matchedByRule())
        insight.explanation = QStringLiteral("No rule knows it: it is one of the largest items at the top of your "
                                             "home folder.");
    else if (finding.projectName)
        insight.explanation = QStringLiteral("A place Sweepstead knows, in the project ") + *finding.projectName + u'.';
    else
        insight.explanation = QStringLiteral("A place Sweepstead knows on ") + PlatformTerms::thisComputer + u'.';
    // The safety level is asked first, so the node_modules wording is reached only by a folder not
    // classed as regenerable. Within the regenerable class, a finding with a command points to it
    // before the Trash.
    if (finding.safety == Safety::safeRegenerable)
        insight.safetyVerdict = label
            ? QStringLiteral("Safe regenerable — prefer ") + *label
                + QStringLiteral(" in ") + PlatformTerms::terminal
                + QStringLiteral(". Trash works but skips the package manager’s own cleanup.")
            : QStringLiteral("Safe regenerable — Sweepstead will send it to Trash after you confirm. Apps can "
                             "recreate it.");
    else if (lastPathComponent(finding.path) == u"node_modules")
        insight.safetyVerdict = QStringLiteral("Review — this removes installed packages (including next). Prefer "
                                               ".next for active apps; confirm the project is idle before Trash.");
    else
        insight.safetyVerdict = QStringLiteral("Needs review — may include unique data. Confirm before Trash.");
    // From most to least specific: the finding's own hint, then its command, then the general
    // advice. A hint that is present wins even when a command exists too.
    if (finding.reclaimHint)
        insight.actionHint = *finding.reclaimHint;
    else if (label)
        insight.actionHint = QStringLiteral("Run ") + *label + QStringLiteral(" — safer than trashing this folder.");
    else
        insight.actionHint = QStringLiteral("Review in the findings list, then Move to Trash.");
    // Uses the children already recorded in the finding, in their order, and reads nothing from
    // disk.
    for (const FindingChild &child : finding.children.first(std::min(kFindingBreakdownLines, finding.children.size())))
        insight.breakdown.append({child.name, child.size, QStringLiteral("Listed child of this finding")});
}

// Adds no breakdown rows; the action hint sends the reader to the project detail or the space map
// for the contents.
void fillIdleProject(ReclaimInsight &insight, const Project &project)
{
    // Sorted so that the text does not depend on the order the names arrive in: "b" and "a" read
    // "a/b".
    QStringList kinds = ProjectKinds::names(project.kinds);
    kinds.sort();
    // The same naming rule as the global search uses, so a project has one title in both places.
    insight.title = FlutterSDK::isSDKRoot(project.rootPath) ? QStringLiteral("Flutter SDK") : project.name;
    // A project whose size is not known is shown with zero bytes.
    insight.headline = formatByteCount(project.size.value_or(0)) + QStringLiteral(" idle project — ")
        + QStringLiteral("in ") + project.parentDisplayPath();
    insight.whatItIs = QStringLiteral("A discovered ") + kinds.join(u'/')
        + QStringLiteral(" project that hasn’t been modified in ~6+ months.");
    insight.explanation = QStringLiteral("Lives at ") + project.displayPath()
        + QStringLiteral(". Folder date is content-modification only — confirm in ") + PlatformTerms::fileManager
        + QStringLiteral(" before archiving the whole tree.");
    insight.safetyVerdict = QStringLiteral("Not auto-deleted. Best reclaim is usually archiving/moving the project, "
                                           "or deleting regenerable caches inside it first.");
    insight.actionHint = QStringLiteral("Open the project detail, ") + PlatformTerms::showInFileManager
        + QStringLiteral(", or drill the space map for .next / node_modules inside.");
}

// Describes what would be gained by keeping one photo of the group and removing the others.
void fillSimilarPhotos(ReclaimInsight &insight, const SimilarPhotoGroup &group)
{
    const std::optional<SimilarPhoto> kept = group.keptPhoto();
    // With no kept photo to be found in the group the title stays empty.
    insight.title = kept ? kept->displayName : QString();
    // The size leaves out the kept photo while the count includes it: for five photos the text
    // says "keep 1 of 5" beside the total of the other four.
    insight.headline = formatByteCount(SimilarPhoto::totalSizeExcluding(group.photos, group.keepId))
        + QStringLiteral(" in similar photos (keep 1 of ") + QString::number(group.photos.size()) + u')';
    insight.whatItIs = QStringLiteral("Visually similar shots, compared on ") + PlatformTerms::thisComputer + u'.';
    insight.explanation =
        QStringLiteral("Suggested reclaim removes near-duplicates while keeping the largest/sharpest copy.");
    // One photo from the library is enough for the longer wording, even if the rest of the group
    // lies in ordinary folders.
    insight.safetyVerdict =
        SimilarPhoto::containsLibraryPhoto(group.photos)
        ? QStringLiteral("Needs review — personal photos. Photo library items go to the library’s Recently "
                         "Deleted album.")
        : QStringLiteral("Needs review — personal photos.");
    insight.actionHint = QStringLiteral("Open Similar photos, confirm the keep, then remove the rest.");
    // The kept photo is taken out before the cut, so no row suggests removing it. A group of nine
    // leaves eight others, of which six are listed.
    const QList<SimilarPhoto> others = SimilarPhoto::excluding(group.photos, group.keepId);
    for (const SimilarPhoto &photo : others.first(std::min(kPhotoBreakdownLines, others.size()))) {
        const QString source = photo.source == SimilarPhotoSource::photosLibrary ? QStringLiteral("Photo library")
                                                                                 : QStringLiteral("Folder");
        insight.breakdown.append({photo.displayName, photo.size, source + QStringLiteral(" · suggested for removal")});
    }
}

// Words one cleanup suggestion of an installed app. Title, headline and description are common to
// all; the safety level then decides whether the reader is sent into the app or to Installed apps.
void fillInstalledCleanup(ReclaimInsight &insight, const InstalledItem &item, const CleanupSuggestion &suggestion)
{
    const QString &app = item.displayName;
    insight.title = suggestion.title;
    insight.headline =
        formatByteCount(suggestion.size) + u' ' + suggestion.title + QStringLiteral(" for ") + app;
    insight.whatItIs = suggestion.detail;
    // Only doNotTouch takes this branch; every other safety value gets the regenerable wording
    // below. A new level that needs its own words needs a branch here.
    if (suggestion.safety == Safety::doNotTouch) {
        insight.explanation = QStringLiteral("Part of ") + app
            + QStringLiteral(" app data. Sweepstead will not Trash this path — compact or prune chats inside the app.");
        insight.safetyVerdict = QStringLiteral("Do not Trash — use ") + app
            + QStringLiteral("’s Developer: GC Agent KV Blobs (and Delete Old Chats… if needed).");
        insight.actionHint = QStringLiteral("Open ") + app
            + QStringLiteral(" → ") + PlatformTerms::commandPaletteKeys
            + QStringLiteral(" → Developer: GC Agent KV Blobs. Or open Installed apps → ") + app
            + QStringLiteral(" to read the full steps.");
    } else {
        insight.explanation =
            QStringLiteral("Part of ") + app + QStringLiteral(" app data Sweepstead classified as regenerable.");
        insight.safetyVerdict = QStringLiteral("Safe regenerable for this app — quit ") + app
            + QStringLiteral(" first, then reclaim from Installed apps.");
        insight.actionHint =
            QStringLiteral("Open Installed apps → ") + app + QStringLiteral(" and trash this cleanup bucket.");
    }
    // These rows carry size 0 and the full path as their note, since the amount is stated once for
    // the whole suggestion in the headline. The name column shows only the last part of the path.
    for (const QString &path : suggestion.paths.first(std::min(kCleanupBreakdownLines, suggestion.paths.size())))
        insight.breakdown.append({lastPathComponent(path), 0, path});
}

} // namespace InsightTexts
