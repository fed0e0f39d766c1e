/*
 * Turns one query into a ranked list of hits over the lists a scan's results hold. Each record
 * type has a pair of overloads: searchFields gives the texts it can be found by, searchHit the hit
 * it yields. The offerAll template runs a list through that pair, scoring with searchScore and
 * handing matches to mergeSearchHit, which keeps one hit per path in a HitTable. When the last
 * list has been offered, search sorts what was gathered and cuts it to the limit. The order of the
 * lists decides full ties, because the hit already held then stays.
 */
#include "scan/GlobalSearch.h"

#include "model/ProjectSearchRoots.h"
#include "platform/Json.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "scan/ResultOrderings.h"
#include "scan/ResultQueries.h"

#include <algorithm>

namespace {

// The text after the last "/", trailing slashes ignored; the whole text when
// it holds no "/".
QString lastComponent(const QString &text)
{
    // Stopping at one character keeps "/" and "//" as "/" instead of shrinking them to an empty
    // text.
    qsizetype end = text.size();
    while (end > 1 && text.at(end - 1) == QLatin1Char('/'))
        --end;
    const QString trimmed = text.left(end);
    if (trimmed == QLatin1String("/"))
        return trimmed;
    // Without a slash lastIndexOf gives -1, so the 1 added makes the start 0 and the whole text
    // comes back. "a/b/" was cut to "a/b" above and yields "b".
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

// Tries the closest match first and returns at the first that holds, so the order of the tests is
// the ranking. The query must already be lower-case, since only the field is lowered here.
int fieldScore(const QString &query, const QString &field)
{
    const QString text = field.toLower();
    const QString last = lastComponent(text);
    if (text == query || last == query)
        return 100;
    // For the query "cache", "/home/.cache" ends here with 90, while "/home/cache" has already
    // returned 100.
    if (last.startsWith(query) || last.endsWith(query))
        return 90;
    if (last.contains(query))
        return 80;
    // The query begins the name of a folder higher up: "cache" gets 75 from "/srv/cache/x" but
    // only 50 from "/srv/.cache/x", where a dot stands between the slash and the word.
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
    // Reached only by a value outside the cases above; it then loses a tie to each of them.
    return 7;
}

// Title and subtitle are made readable for display, but the path is stored as given, because
// mergeSearchHit builds its key from it.
GlobalSearchHit makeHit(const QString &id, GlobalSearchHit::Kind kind, const QString &title, const QString &subtitle,
                        const QString &path, qint64 size, int score)
{
    GlobalSearchHit hit;
    hit.id = id;
    hit.kind = kind;
    hit.title = NativeName::readable(title);
    hit.subtitle = NativeName::readable(subtitle);
    hit.path = path;
    hit.size = size;
    hit.score = score;
    return hit;
}

// The path a tool's hit stands for: its data folder, else its binary, else its id. With neither
// path the id serves as the key in the hit table, so the entry can still be found.
QString toolPath(const ToolInventoryEntry &entry)
{
    if (entry.dataPath && !entry.dataPath->isEmpty())
        return *entry.dataPath;
    if (entry.binaryPath)
        return *entry.binaryPath;
    return entry.id;
}

// MARK: what each kind of record offers the search
//
// For every kind: the fields a query is matched against, and the hit it
// makes with the score it got.

struct SearchContext {
    // Only the overload for projects reads this; the others take the context so that offerAll can
    // call them all alike.
    QStringList projectSearchRoots;
};

QStringList searchFields(const Finding &f, const SearchContext &)
{
    return {f.path, lastPathComponent(f.path), f.displayTitle(), f.ruleId, f.category, f.reason,
            f.reclaimHint.value_or(""), f.projectName.value_or("")};
}

// The prefix in the id keeps hits of different kinds apart even where their records' own ids are
// equal.
GlobalSearchHit searchHit(const Finding &f, int score, const SearchContext &)
{
    GlobalSearchHit hit = makeHit(QStringLiteral("finding:") + Json::uuidText(f.id), GlobalSearchHit::Kind::finding,
                                  f.displayTitle(), f.path, f.path, f.size, score);
    hit.findingId = f.id;
    hit.projectId = f.projectId;
    return hit;
}

QStringList searchFields(const ReclaimInsight &insight, const SearchContext &)
{
    return {insight.path,        lastPathComponent(insight.path), insight.title, insight.headline, insight.whatItIs,
            insight.explanation, insight.displayPath()};
}

// An insight can be about a record of another list, so its links to the finding, installed item,
// project and space bucket are handed on with the hit.
GlobalSearchHit searchHit(const ReclaimInsight &insight, int score, const SearchContext &)
{
    GlobalSearchHit hit = makeHit(QStringLiteral("insight:") + insight.id, GlobalSearchHit::Kind::insight,
                                  insight.title, insight.displayPath(), insight.path, insight.size, score);
    hit.insightId = insight.id;
    hit.findingId = insight.findingId;
    hit.installedItemId = insight.installedItemId;
    hit.projectId = insight.projectId;
    hit.spaceBucketId = insight.spaceBucketId;
    return hit;
}

QStringList searchFields(const SpaceBucket &bucket, const SearchContext &)
{
    return {bucket.path, lastPathComponent(bucket.path), bucket.title, bucket.reason, bucket.actionHint.value_or("")};
}

GlobalSearchHit searchHit(const SpaceBucket &bucket, int score, const SearchContext &)
{
    GlobalSearchHit hit = makeHit(QStringLiteral("space:") + bucket.id, GlobalSearchHit::Kind::space, bucket.title,
                                  bucket.path, bucket.path, bucket.size, score);
    hit.spaceBucketId = bucket.id;
    return hit;
}

// An item is also found through files that belong to it: a query that matches only an associated
// or related path still yields the item, with its primary path as the hit's path.
QStringList searchFields(const InstalledItem &item, const SearchContext &)
{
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
    return fields;
}

// The size is the footprint from ResultOrderings, and it counts when two installed items tie on
// one path.
GlobalSearchHit searchHit(const InstalledItem &item, int score, const SearchContext &)
{
    GlobalSearchHit hit = makeHit(QStringLiteral("installed:") + item.id, GlobalSearchHit::Kind::installed,
                                  item.displayName, item.primaryPath, item.primaryPath,
                                  ResultOrderings::installedFootprint(item), score);
    hit.installedItemId = item.id;
    return hit;
}

QStringList searchFields(const UnusedFile &file, const SearchContext &)
{
    return {file.path, lastPathComponent(file.path), rawValue(file.kind)};
}

// The file's name serves as the title, and the full path as the subtitle.
GlobalSearchHit searchHit(const UnusedFile &file, int score, const SearchContext &)
{
    const QString name = lastPathComponent(file.path);
    GlobalSearchHit hit = makeHit(QStringLiteral("unused:") + file.id, GlobalSearchHit::Kind::unused, name, file.path,
                                  file.path, file.size, score);
    hit.unusedFileId = file.id;
    return hit;
}

QStringList searchFields(const ToolInventoryEntry &entry, const SearchContext &)
{
    return {ToolManagers::displayName(entry.manager), entry.id, rawValue(entry.manager), entry.dataPath.value_or(""),
            entry.binaryPath.value_or(""), entry.statusText()};
}

// The title is the manager's display name, so the path from toolPath is what tells two entries of
// one manager apart.
GlobalSearchHit searchHit(const ToolInventoryEntry &entry, int score, const SearchContext &)
{
    const QString path = toolPath(entry);
    GlobalSearchHit hit = makeHit(QStringLiteral("tool:") + entry.id, GlobalSearchHit::Kind::tool,
                                  ToolManagers::displayName(entry.manager), path, path, entry.dataSize, score);
    hit.toolEntryId = entry.id;
    return hit;
}

// A version manager's runtime, found by its tool's name and version.
struct ToolRuntimeRecord {
    QString entryId;
    ToolManager manager;
    InstalledRuntime runtime;
};

// Flattens the entries to one record per runtime. Each takes along its entry's id and manager,
// which the title and the hit need later; an entry without runtimes adds nothing.
QList<ToolRuntimeRecord> toolRuntimes(const QList<ToolInventoryEntry> &entries)
{
    QList<ToolRuntimeRecord> records;
    for (const ToolInventoryEntry &entry : entries)
        for (const InstalledRuntime &runtime : entry.runtimes)
            records.append({entry.id, entry.manager, runtime});
    return records;
}

QString runtimeTitle(const ToolRuntimeRecord &record)
{
    return record.runtime.toolName + u' ' + record.runtime.version + QStringLiteral(" (")
         + ToolManagers::displayName(record.manager) + u')';
}

QStringList searchFields(const ToolRuntimeRecord &record, const SearchContext &)
{
    // Not its manager's name nor its folder: those find the manager's own hit.
    return {record.runtime.toolName + u' ' + record.runtime.version, record.runtime.toolName, record.runtime.version};
}

GlobalSearchHit searchHit(const ToolRuntimeRecord &record, int score, const SearchContext &)
{
    // The entry's id is part of the hit's id, so equal runtime ids under two entries stay
    // distinct.
    GlobalSearchHit hit = makeHit(QStringLiteral("tool-runtime:") + record.entryId + u':' + record.runtime.id,
                                  GlobalSearchHit::Kind::tool, runtimeTitle(record), record.runtime.path,
                                  record.runtime.path, record.runtime.size, score);
    hit.toolEntryId = record.entryId;
    return hit;
}

// Used for both the fields and the hit, so a project shown as "Flutter SDK" is also found by that
// name.
QString projectTitle(const Project &project)
{
    return FlutterSDK::isSDKRoot(project.rootPath) ? QStringLiteral("Flutter SDK") : project.name;
}

QStringList searchFields(const Project &project, const SearchContext &context)
{
    return {projectTitle(project), project.rootPath, project.displayPath(),
            project.pathInSearchRoot(context.projectSearchRoots).value_or(""), project.readmeSummary.value_or("")};
}

// A project without a measured size counts as 0 and so loses a size tie to any measured one above
// 0.
GlobalSearchHit searchHit(const Project &project, int score, const SearchContext &)
{
    GlobalSearchHit hit = makeHit(QStringLiteral("project:") + project.id, GlobalSearchHit::Kind::project,
                                  projectTitle(project), project.displayPath(), project.rootPath,
                                  project.size.value_or(0), score);
    hit.projectId = project.id;
    return hit;
}

} // namespace

namespace GlobalSearch {

// Takes the highest score of any field, not a sum, so a record with many fields gains nothing from
// their number. Fields are made readable first, which lets the query match the text as it is
// displayed.
int searchScore(const QString &query, const QStringList &fields)
{
    const QString needle = query.toLower();
    int best = 0;
    for (const QString &field : fields)
        if (!field.isEmpty())
            best = std::max(best, fieldScore(needle, NativeName::readable(field)));
    return best;
}

void mergeSearchHit(const GlobalSearchHit &hit, HitTable &table)
{
    if (hit.score < 1)
        return;
    // Paths that differ only in letter case share one key, and so one hit.
    const QString key = standardizePath(hit.path).toLower();
    const auto found = table.index.constFind(key);
    if (found == table.index.cend()) {
        table.index.insert(key, table.hits.size());
        table.hits.append(hit);
        return;
    }
    // The index holds positions, not copies, so a better hit must overwrite the stored one in
    // place; removing or reordering hits while the table is being filled would leave the index
    // wrong.
    GlobalSearchHit &stored = table.hits[*found];
    bool replace = false;
    // A finding and a space bucket that both score 90 on one path fall through to the kind, and
    // the finding wins whichever came first. On equal kind and size nothing is replaced.
    if (hit.score != stored.score)
        replace = hit.score > stored.score;
    else if (hit.kind != stored.kind)
        replace = kindPriority(hit.kind) < kindPriority(stored.kind);
    else
        replace = hit.size > stored.size;
    if (replace)
        stored = hit;
}

// Every record of the list that `skip` does not reject, offered to the table.
template <typename Record, typename Skip>
void offerAll(const QString &query, const QList<Record> &records, const SearchContext &context, HitTable &table,
              Skip skip)
{
    // The overloads are chosen by the record's type, and a hit is built only for a record that
    // scored.
    for (const Record &record : records) {
        if (skip(record))
            continue;
        const int score = searchScore(query, searchFields(record, context));
        if (score > 0)
            mergeSearchHit(searchHit(record, score, context), table);
    }
}

template <typename Record>
void offerAll(const QString &query, const QList<Record> &records, const SearchContext &context, HitTable &table)
{
    offerAll(query, records, context, table, [](const Record &) { return false; });
}

// Merging comes before sorting and cutting, so the limit counts distinct paths and does not depend
// on which list a hit came from.
QList<GlobalSearchHit> search(const ScanResults &results, const QString &query, int limit)
{
    const QString trimmed = query.trimmed();
    if (trimmed.size() < 2)
        return {};

    // Fetched once here and shared by all projects.
    const SearchContext context{ProjectSearchRoots::effective()};
    const IgnoreStore &ignores = results.ignoreStore;
    HitTable table;
    offerAll(trimmed, ResultQueries::visibleFindings(results), context, table);
    // This list and the space map's are taken as they are, so ignored paths are dropped here by
    // the skip test.
    offerAll(trimmed, results.insights, context, table,
             [&](const ReclaimInsight &insight) { return ignores.isIgnored(insight.path); });
    offerAll(trimmed, SpaceBucket::flattenUnique(results.spaceMap.roots), context, table,
             [&](const SpaceBucket &bucket) { return ignores.isIgnored(bucket.path); });
    offerAll(trimmed, ResultQueries::visibleInstalledItems(results), context, table);
    offerAll(trimmed, ResultQueries::visibleUnusedFiles(results), context, table);
    offerAll(trimmed, results.toolInventory.entries, context, table);
    // A runtime and its manager are both of kind tool: on one path with equal scores, the larger
    // size would win.
    offerAll(trimmed, toolRuntimes(results.toolInventory.entries), context, table);
    offerAll(trimmed, results.projects, context, table);

    QList<GlobalSearchHit> hits = std::move(table.hits);
    ResultOrderings::sortSearchHits(hits);
    // A negative limit counts as 0 and gives an empty list; with 50 hits and a limit of 20, the 20
    // that sorted first remain.
    if (hits.size() > std::max(limit, 0))
        hits.resize(std::max(limit, 0));
    return hits;
}

} // namespace GlobalSearch
