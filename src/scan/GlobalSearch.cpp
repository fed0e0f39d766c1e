// The main window's search field: one query matched against every kind of
// result the service holds, at most one hit per path, best first. Reads the
// current results only; apart from the Flutter SDK test of each project it
// does not touch the disk.
#include "scan/ScanService.h"

#include "model/ProjectSearchRoots.h"
#include "platform/Json.h"
#include "platform/PathUtils.h"

#include <algorithm>

namespace {

// The text after the last "/", trailing slashes ignored; the whole text when
// it holds no "/".
QString lastComponent(const QString &text)
{
    qsizetype end = text.size();
    while (end > 1 && text.at(end - 1) == QLatin1Char('/'))
        --end;
    const QString trimmed = text.left(end);
    if (trimmed == QLatin1String("/"))
        return trimmed;
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

int fieldScore(const QString &query, const QString &field)
{
    const QString text = field.toLower();
    const QString last = lastComponent(text);
    if (text == query || last == query)
        return 100;
    if (last.startsWith(query) || last.endsWith(query))
        return 90;
    if (last.contains(query))
        return 80;
    if (text.contains(QLatin1Char('/') + query))
        return 75;
    if (text.contains(query))
        return 50;
    return 0;
}

// Breaks ties between equal scores on one path: the smaller wins.
int kindPriority(GlobalSearchHit::Kind kind)
{
    using Kind = GlobalSearchHit::Kind;
    switch (kind) {
    case Kind::finding:
        return 0;
    case Kind::insight:
        return 1;
    case Kind::space:
        return 2;
    case Kind::installed:
        return 3;
    case Kind::tool:
        return 4;
    case Kind::project:
        return 5;
    case Kind::unused:
        return 6;
    }
    return 7;
}

GlobalSearchHit makeHit(const QString &id, GlobalSearchHit::Kind kind, const QString &title, const QString &subtitle,
                        const QString &path, qint64 size, int score)
{
    GlobalSearchHit hit;
    hit.id = id;
    hit.kind = kind;
    hit.title = title;
    hit.subtitle = subtitle;
    hit.path = path;
    hit.size = size;
    hit.score = score;
    return hit;
}

QString toolPath(const ToolInventoryEntry &entry)
{
    if (entry.dataPath && !entry.dataPath->isEmpty())
        return *entry.dataPath;
    if (entry.binaryPath)
        return *entry.binaryPath;
    return entry.id;
}

} // namespace

int ScanService::searchScore(const QString &query, const QStringList &fields)
{
    const QString needle = query.toLower();
    int best = 0;
    for (const QString &field : fields)
        if (!field.isEmpty())
            best = std::max(best, fieldScore(needle, field));
    return best;
}

void ScanService::mergeSearchHit(const GlobalSearchHit &hit, SearchHitTable &table)
{
    if (hit.score < 1)
        return;
    const QString key = standardizePath(hit.path).toLower();
    const auto found = table.index.constFind(key);
    if (found == table.index.cend()) {
        table.index.insert(key, table.hits.size());
        table.hits.append(hit);
        return;
    }
    GlobalSearchHit &stored = table.hits[*found];
    bool replace = false;
    if (hit.score != stored.score)
        replace = hit.score > stored.score;
    else if (hit.kind != stored.kind)
        replace = kindPriority(hit.kind) < kindPriority(stored.kind);
    else
        replace = hit.size > stored.size;
    if (replace)
        stored = hit;
}

QList<GlobalSearchHit> ScanService::globalSearch(const QString &query, int limit) const
{
    const QString trimmed = query.trimmed();
    if (trimmed.size() < 2)
        return {};

    SearchHitTable table;
    auto offer = [&](const QStringList &fields, const std::function<GlobalSearchHit(int)> &build) {
        const int score = searchScore(trimmed, fields);
        if (score > 0)
            mergeSearchHit(build(score), table);
    };
    using Kind = GlobalSearchHit::Kind;

    for (const Finding &f : visibleFindings()) {
        const QString title = f.displayTitle();
        offer({f.path, lastPathComponent(f.path), title, f.ruleId, f.category, f.reason, f.reclaimHint.value_or(""),
               f.projectName.value_or("")},
              [&](int score) {
                  GlobalSearchHit hit = makeHit(QStringLiteral("finding:") + Json::uuidText(f.id), Kind::finding, title,
                                                f.path, f.path, f.size, score);
                  hit.findingId = f.id;
                  hit.projectId = f.projectId;
                  return hit;
              });
    }

    for (const ReclaimInsight &insight : m_insights) {
        if (m_ignoreStore.isIgnored(insight.path))
            continue;
        const QString shown = insight.displayPath();
        offer({insight.path, lastPathComponent(insight.path), insight.title, insight.headline, insight.whatItIs,
               insight.explanation, shown},
              [&](int score) {
                  GlobalSearchHit hit = makeHit(QStringLiteral("insight:") + insight.id, Kind::insight, insight.title,
                                                shown, insight.path, insight.size, score);
                  hit.insightId = insight.id;
                  hit.findingId = insight.findingId;
                  hit.installedItemId = insight.installedItemId;
                  hit.projectId = insight.projectId;
                  hit.spaceBucketId = insight.spaceBucketId;
                  return hit;
              });
    }

    for (const SpaceBucket &bucket : SpaceBucket::flattenUnique(m_spaceMap.roots)) {
        if (m_ignoreStore.isIgnored(bucket.path))
            continue;
        offer({bucket.path, lastPathComponent(bucket.path), bucket.title, bucket.reason, bucket.actionHint.value_or("")},
              [&](int score) {
                  GlobalSearchHit hit = makeHit(QStringLiteral("space:") + bucket.id, Kind::space, bucket.title,
                                                bucket.path, bucket.path, bucket.size, score);
                  hit.spaceBucketId = bucket.id;
                  return hit;
              });
    }

    for (const InstalledItem &item : visibleInstalledItems()) {
        const std::optional<InstalledRuntimeFamily> family = item.runtimeFamily();
        QStringList fields{item.displayName,
                           item.shortName(),
                           item.primaryPath,
                           lastPathComponent(item.primaryPath),
                           item.bundleId.value_or(""),
                           item.brewDescription.value_or(""),
                           item.brewReasonText().value_or(""),
                           family ? InstalledRuntimeFamilies::label(*family) : QString(),
                           item.manualRemovalHint};
        for (const AssociatedPath &file : item.associatedFiles)
            fields.append(file.path);
        fields.append(item.relatedPaths);
        offer(fields, [&](int score) {
            GlobalSearchHit hit = makeHit(QStringLiteral("installed:") + item.id, Kind::installed, item.displayName,
                                          item.primaryPath, item.primaryPath, ResultOrderings::installedFootprint(item),
                                          score);
            hit.installedItemId = item.id;
            return hit;
        });
    }

    for (const UnusedFile &file : visibleUnusedFiles()) {
        const QString name = lastPathComponent(file.path);
        offer({file.path, name, rawValue(file.kind)}, [&](int score) {
            GlobalSearchHit hit =
                makeHit(QStringLiteral("unused:") + file.id, Kind::unused, name, file.path, file.path, file.size, score);
            hit.unusedFileId = file.id;
            return hit;
        });
    }

    for (const ToolInventoryEntry &entry : m_toolInventory.entries) {
        const QString title = ToolManagers::displayName(entry.manager);
        const QString path = toolPath(entry);
        offer({title, entry.id, rawValue(entry.manager), entry.dataPath.value_or(""), entry.binaryPath.value_or(""),
               entry.statusText()},
              [&](int score) {
                  GlobalSearchHit hit =
                      makeHit(QStringLiteral("tool:") + entry.id, Kind::tool, title, path, path, entry.dataSize, score);
                  hit.toolEntryId = entry.id;
                  return hit;
              });
    }

    const QStringList searchRoots = ProjectSearchRoots::effective();
    for (const Project &project : m_projects) {
        const QString title = FlutterSDK::isSDKRoot(project.rootPath) ? QStringLiteral("Flutter SDK") : project.name;
        const QString shown = project.displayPath();
        offer({title, project.rootPath, shown, project.pathInSearchRoot(searchRoots).value_or(""),
               project.readmeSummary.value_or("")},
              [&](int score) {
                  GlobalSearchHit hit = makeHit(QStringLiteral("project:") + project.id, Kind::project, title, shown,
                                                project.rootPath, project.size.value_or(0), score);
                  hit.projectId = project.id;
                  return hit;
              });
    }

    QList<GlobalSearchHit> hits = std::move(table.hits);
    ResultOrderings::sortSearchHits(hits);
    if (hits.size() > std::max(limit, 0))
        hits.resize(std::max(limit, 0));
    return hits;
}
