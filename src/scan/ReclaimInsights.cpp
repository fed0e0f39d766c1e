/*
 * Builds the ranked list of reclaim cards in six passes, each turning one kind of scan result into
 * insights through its maker. Five passes share one set of claimed paths: the first to claim a
 * folder wins, so the order of the passes decides which card describes it. Similar photos stand
 * outside that set. Candidates under the size threshold are dropped early, and the combined list
 * is sorted and cut at the end. The makers can also be called alone and then apply no size limit
 * to their subject.
 */
#include "scan/ReclaimInsights.h"

#include "inventories/SpaceMapInventory.h"
#include "model/BuildProducts.h"
#include "model/TextRules.h"
#include "platform/Json.h"
#include "platform/PathUtils.h"
#include "scan/InsightTexts.h"

#include <QSet>
#include <algorithm>

namespace ReclaimInsights {

namespace {

// The paths already taken by an insight of this build. A candidate overlapping
// one of them (the same path, inside it, or holding it) is left out, so one
// folder never backs two cards.
class ClaimedPaths {
public:
    // Stored in standardised form, so two spellings of one folder count as a single claim.
    void claim(const QString &path) { m_paths.insert(standardizePath(path)); }

    bool blocks(const QString &path) const
    {
        const QString candidate = standardizePath(path);
        return std::any_of(m_paths.cbegin(), m_paths.cend(), [&](const QString &claimed) {
            const QString c = standardizePath(claimed);
            // Tested in both directions: a claim on /a/b blocks /a and /a/b/c, but leaves the
            // sibling /a/d free.
            return TextRules::entryCovers(c, candidate) || TextRules::entryCovers(candidate, c);
        });
    }

private:
    QSet<QString> m_paths;
};

// A known reclaimable figure wins even when it is 0; the full size stands in only when there is
// none. The finding pass filters, sorts and labels by this same figure.
qint64 reclaimableSize(const Finding &finding) { return finding.reclaimableBytes.value_or(finding.size); }

// Every bucket of the map once, largest first; equal sizes keep the
// depth-first order.
QList<SpaceBucket> bucketList(const QList<SpaceBucket> &roots)
{
    QList<SpaceBucket> buckets = SpaceBucket::flattenUnique(roots);
    std::stable_sort(buckets.begin(), buckets.end(),
                     [](const SpaceBucket &a, const SpaceBucket &b) { return a.reclaimable() > b.reclaimable(); });
    return buckets;
}

// The finding's path and the bucket's path are the same, or one holds the other.
bool touchesBucket(const Finding &finding, const QString &standardizedBucketPath)
{
    // Only the finding's side is standardised here, so the caller must pass a bucket path that
    // already is.
    return PathMatch::overlaps(standardizePath(finding.path), standardizedBucketPath);
}

// ---- the passes ----

void addEditorStateInsights(const QList<SpaceBucket> &buckets, const IgnoreStore &ignoreStore,
                            ClaimedPaths &claimed, QList<ReclaimInsight> &out)
{
    // Buckets come largest first, so a folder is normally met before the database inside it. The
    // maker therefore has to turn the folder down itself when the database deserves the card.
    for (const SpaceBucket &bucket : buckets) {
        if (ignoreStore.isIgnored(bucket.path) || bucket.reclaimable() < threshold)
            continue;
        const QString path = standardizePath(bucket.path);
        if (claimed.blocks(path))
            continue;
        std::optional<ReclaimInsight> insight = editorStateInsight(bucket);
        if (!insight)
            continue;
        // The parent too: the database's backup beside it and every folder
        // above it must not come back as a card of their own.
        const QString insightPath = standardizePath(insight->path);
        // For a database card this claims the file and its folder. For a folder card it claims the
        // folder and the one above, which also blocks everything else under that parent.
        claimed.claim(insightPath);
        claimed.claim(path);
        claimed.claim(deletingLastPathComponent(insightPath));
        out.append(std::move(*insight));
    }
}

void addRegenerableBuildInsights(const QList<SpaceBucket> &buckets, const QList<Finding> &findings,
                                 const QList<Project> &projects, const IgnoreStore &ignoreStore, ClaimedPaths &claimed,
                                 QList<ReclaimInsight> &out)
{
    const QString home = homeFolderPath();
    // True under a usual project location or under any discovered project's root. The build-folder
    // test takes this as evidence beside the folder's name.
    const auto insideProject = [&](const QString &path) {
        return SpaceMapInventory::isInsideProjectCollection(path, home)
            || std::any_of(projects.cbegin(), projects.cend(), [&](const Project &project) {
                   return PathMatch::isSameOrInside(path, project.rootPath);
               });
    };
    for (const SpaceBucket &bucket : buckets) {
        if (ignoreStore.isIgnored(bucket.path))
            continue;
        const QString path = standardizePath(bucket.path);
        // Claims are checked as the list shrinks in size, so an outer build folder already carded
        // keeps the smaller build folders inside it from getting cards too.
        if (claimed.blocks(path) || !isBuildProductFolderName(lastPathComponent(path)) || bucket.reclaimable() < threshold
            || !isBuildProductFolder(path, home, insideProject(path)))
            continue;
        // A finding with listed children shows this folder better, in the
        // finding pass.
        const bool shownByFinding = std::any_of(findings.cbegin(), findings.cend(), [&](const Finding &finding) {
            return touchesBucket(finding, path) && !finding.children.isEmpty();
        });
        // The path is left unclaimed on purpose: a claim here would make the finding pass block
        // the very finding this folder was left to.
        if (shownByFinding)
            continue;
        out.append(regenerableBucketInsight(bucket, findings));
        claimed.claim(path);
    }
}

void addFindingInsights(const QList<Finding> &findings, const QList<Project> &projects,
                        const IgnoreStore &ignoreStore, ClaimedPaths &claimed, QList<ReclaimInsight> &out)
{
    // A sorted copy, since the caller's list is const. Largest first means that of two overlapping
    // findings the bigger one claims the path.
    QList<Finding> ordered = findings;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Finding &a, const Finding &b) { return reclaimableSize(a) > reclaimableSize(b); });
    for (const Finding &finding : std::as_const(ordered)) {
        if (ignoreStore.isIgnored(finding.path) || reclaimableSize(finding) < threshold
            || isCondaPackageCache(finding) || claimed.blocks(finding.path))
            continue;
        // Inside the switch, "continue" moves on to the next finding while "break" falls out to
        // the claim below. A finding that is turned down thus claims nothing, and a later pass may
        // still offer its folder.
        switch (finding.safety) {
        case Safety::safeRegenerable:
            out.append(findingInsight(finding, ReclaimInsightKind::safeFinding));
            break;
        case Safety::review:
            // Removing installed packages breaks a project in use: only an idle
            // project's node_modules is offered.
            if (lastPathComponent(standardizePath(finding.path)) == u"node_modules"
                && !isIdleProjectFinding(finding, projects))
                continue;
            out.append(findingInsight(finding, ReclaimInsightKind::reviewFinding));
            break;
        case Safety::doNotTouch:
            continue;
        }
        claimed.claim(finding.path);
    }
}

void addIdleProjectInsights(const QList<Project> &projects, const IgnoreStore &ignoreStore, ClaimedPaths &claimed,
                            QList<ReclaimInsight> &out)
{
    for (const Project &project : projects) {
        // A project without a size is skipped, not treated as 0. A project also loses its card
        // when anything inside it was claimed earlier, since claims block the folders above them.
        if (!project.isIdle() || !project.size || *project.size < threshold || ignoreStore.isIgnored(project.rootPath)
            || claimed.blocks(project.rootPath))
            continue;
        out.append(idleProjectInsight(project));
        claimed.claim(project.rootPath);
    }
}

void addSimilarPhotoInsights(const QList<SimilarPhotoGroup> &groups, QList<ReclaimInsight> &out)
{
    for (const SimilarPhotoGroup &group : groups) {
        // Only the photos that would go are counted. Three photos of 150 MiB with one kept give
        // 300 MiB and pass the 200 MiB threshold; two such photos give 150 MiB and don't.
        if (SimilarPhoto::excluding(group.photos, group.keepId).isEmpty()
            || SimilarPhoto::totalSizeExcluding(group.photos, group.keepId) < threshold)
            continue;
        out.append(similarPhotosInsight(group));
    }
}

// The path a cleanup suggestion is about: its first path, else its item.
QString cleanupCandidatePath(const InstalledItem &item, const CleanupSuggestion &suggestion)
{
    return suggestion.paths.isEmpty() ? item.primaryPath : standardizePath(suggestion.paths.first());
}

void addInstalledCleanupInsights(const QList<InstalledItem> &items, ClaimedPaths &claimed,
                                 QList<ReclaimInsight> &out)
{
    for (const InstalledItem &item : items) {
        for (const CleanupSuggestion &suggestion : item.cleanupSuggestions) {
            // Suggestions that need review never become cards in this pass, whatever their size.
            if (suggestion.size < threshold || suggestion.safety == Safety::review)
                continue;
            // Of the buckets an app must compact itself, only the editor chat
            // database is big news.
            if (suggestion.safety == Safety::doNotTouch && !suggestion.id.contains(u"state-vscdb"))
                continue;
            // Suggestions without paths all fall back to their item's primary path, so once one of
            // them is carded the item's others are blocked.
            const QString candidate = cleanupCandidatePath(item, suggestion);
            if (claimed.blocks(candidate))
                continue;
            out.append(installedCleanupInsight(item, suggestion));
            claimed.claim(candidate);
        }
    }
}

// The editor whose application-support folder holds `path`, if any. The
// trailing "/" keeps the application folder itself out.
std::optional<QString> editorOwning(const QString &standardizedPath)
{
    // The match is case-sensitive and may sit anywhere in the path, so it doesn't depend on the
    // home folder.
    if (standardizedPath.contains(u"/Application Support/Cursor/"))
        return QStringLiteral("Cursor");
    if (standardizedPath.contains(u"/Application Support/Code/"))
        return QStringLiteral("VS Code");
    return std::nullopt;
}

} // namespace

QList<ReclaimInsight> build(const QList<SpaceBucket> &spaceMapRoots, const QList<Finding> &findings,
                            const QList<Project> &projects, const QList<SimilarPhotoGroup> &similarPhotoGroups,
                            const QList<InstalledItem> &installedItems, const IgnoreStore &ignoreStore)
{
    ClaimedPaths claimed;
    QList<ReclaimInsight> out;
    // The most specific passes go first. Moving one changes which card a shared folder gets,
    // because later passes see the claims of earlier ones.
    addEditorStateInsights(bucketList(spaceMapRoots), ignoreStore, claimed, out);
    addRegenerableBuildInsights(bucketList(spaceMapRoots), findings, projects, ignoreStore, claimed, out);
    addFindingInsights(findings, projects, ignoreStore, claimed, out);
    addIdleProjectInsights(projects, ignoreStore, claimed, out);
    addSimilarPhotoInsights(similarPhotoGroups, out);
    addInstalledCleanupInsights(installedItems, claimed, out);

    // Stable, so cards of equal size keep the order of the passes. The cut must come after the
    // sort: with 55 cards, the 15 at the end of the ranking are dropped.
    std::stable_sort(out.begin(), out.end(),
                     [](const ReclaimInsight &a, const ReclaimInsight &b) { return a.size > b.size; });
    if (out.size() > maximumCount)
        out.resize(maximumCount);
    return out;
}

// ---- tests ----

bool isCondaPackageCache(const Finding &finding)
{
    // A finding that carries a shell command is not held back, since it is reclaimed by that
    // command and not as a plain folder.
    return !finding.reclaimShell && finding.ruleId.startsWith(u"conda.")
        && (lastPathComponent(finding.path) == u"pkgs" || finding.path.contains(u"/Caches/conda"));
}

bool isIdleProjectFinding(const Finding &finding, const QList<Project> &projects)
{
    if (!finding.projectId)
        return false;
    // An id that matches no project counts as not idle, so a node_modules finding under review is
    // then not offered.
    const auto project = std::find_if(projects.cbegin(), projects.cend(),
                                      [&](const Project &p) { return p.id == *finding.projectId; });
    return project != projects.cend() && project->isIdle();
}

// ---- makers: the fields that link a card to what it is about ----

std::optional<ReclaimInsight> editorStateInsight(const SpaceBucket &bucket)
{
    const QString path = standardizePath(bucket.path);
    const std::optional<QString> editor = editorOwning(path);
    if (!editor)
        return std::nullopt;
    const QString name = lastPathComponent(path);
    const bool isDatabase = name == u"state.vscdb";
    if (!isDatabase && name != u"globalStorage")
        return std::nullopt;
    // With a 300 MiB database in a 350 MiB folder, the folder yields nothing and the database gets
    // the card. With a 150 MiB database in a 250 MiB folder, the folder gets it. Only direct
    // children are looked at.
    if (!isDatabase) {
        // A database large enough for its own card gets it (later in the same
        // pass); the folder then stays quiet.
        const bool databaseShownAlone =
            std::any_of(bucket.children.cbegin(), bucket.children.cend(), [](const SpaceBucket &child) {
                return lastPathComponent(child.path) == u"state.vscdb" && child.reclaimable() >= threshold;
            });
        if (databaseShownAlone)
            return std::nullopt;
    }

    ReclaimInsight insight;
    insight.id = QStringLiteral("editor-state:") + path;
    insight.kind = ReclaimInsightKind::installedCleanup;
    insight.path = path;
    insight.size = bucket.reclaimable();
    insight.safety = Safety::doNotTouch;
    insight.spaceBucketId = bucket.id;
    InsightTexts::fillEditorState(insight, bucket, *editor, isDatabase);
    return insight;
}

ReclaimInsight regenerableBucketInsight(const SpaceBucket &bucket, const QList<Finding> &findings)
{
    const QString path = standardizePath(bucket.path);
    // The first safely regenerable finding that overlaps the bucket lends its ids and shell
    // command. Findings of other safety levels are passed over, so their commands never end up on
    // a card marked safe.
    const auto matched = std::find_if(findings.cbegin(), findings.cend(), [&](const Finding &finding) {
        return touchesBucket(finding, path) && finding.safety == Safety::safeRegenerable;
    });
    // Points into the caller's list and is used only during this call; null leaves the finding,
    // project and shell fields unset.
    const Finding *finding = matched == findings.cend() ? nullptr : &*matched;

    ReclaimInsight insight;
    insight.id = QStringLiteral("regen:") + bucket.path;
    insight.kind = ReclaimInsightKind::regenerableBuild;
    insight.path = bucket.path;
    insight.size = bucket.reclaimable();
    insight.safety = Safety::safeRegenerable;
    insight.spaceBucketId = bucket.id;
    if (finding) {
        insight.findingId = finding->id;
        insight.projectId = finding->projectId;
        insight.reclaimShell = finding->reclaimShell;
    }
    InsightTexts::fillRegenerableBuild(insight, bucket, finding);
    return insight;
}

ReclaimInsight findingInsight(const Finding &finding, ReclaimInsightKind kind)
{
    ReclaimInsight insight;
    insight.id = QStringLiteral("finding:") + Json::uuidText(finding.id);
    insight.kind = kind;
    insight.path = finding.path;
    insight.size = reclaimableSize(finding);
    insight.safety = finding.safety;
    insight.findingId = finding.id;
    insight.projectId = finding.projectId;
    // The path doubles as the bucket id here, as no bucket is at hand.
    insight.spaceBucketId = finding.path;
    insight.reclaimShell = finding.reclaimShell;
    InsightTexts::fillFinding(insight, finding);
    return insight;
}

ReclaimInsight idleProjectInsight(const Project &project)
{
    ReclaimInsight insight;
    insight.id = QStringLiteral("idle:") + project.id;
    insight.kind = ReclaimInsightKind::idleProject;
    insight.path = project.rootPath;
    // The pass lets only sized projects through; the 0 covers a direct call with an unsized one.
    insight.size = project.size.value_or(0);
    insight.safety = Safety::review;
    insight.projectId = project.id;
    insight.spaceBucketId = project.rootPath;
    InsightTexts::fillIdleProject(insight, project);
    return insight;
}

ReclaimInsight similarPhotosInsight(const SimilarPhotoGroup &group)
{
    ReclaimInsight insight;
    insight.id = QStringLiteral("similar:") + group.id;
    insight.kind = ReclaimInsightKind::similarPhotos;
    // The kept photo's id serves as the card's path, so the card points at the photo that stays.
    insight.path = group.keepId;
    insight.size = SimilarPhoto::totalSizeExcluding(group.photos, group.keepId);
    insight.safety = Safety::review;
    insight.similarGroupId = group.id;
    InsightTexts::fillSimilarPhotos(insight, group);
    return insight;
}

ReclaimInsight installedCleanupInsight(const InstalledItem &item, const CleanupSuggestion &suggestion)
{
    ReclaimInsight insight;
    // Joining both ids keeps the same suggestion under two items apart.
    insight.id = QStringLiteral("cleanup:") + item.id + u':' + suggestion.id;
    insight.kind = ReclaimInsightKind::installedCleanup;
    // The path stays as the suggestion spells it; only the claim check uses the standardised form.
    insight.path = suggestion.paths.isEmpty() ? item.primaryPath : suggestion.paths.first();
    insight.size = suggestion.size;
    insight.safety = suggestion.safety;
    insight.installedItemId = item.id;
    InsightTexts::fillInstalledCleanup(insight, item, suggestion);
    return insight;
}

} // namespace ReclaimInsights
