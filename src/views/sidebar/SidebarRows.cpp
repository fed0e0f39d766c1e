/*
 * Turns scan results and the sidebar's view state into an ordered list of sections filled with
 * plain rows. `buildSidebarRows` runs one builder per section, and each builder makes its rows
 * through small helpers that compare a row's target with the current filter, so highlighting is
 * worked out anew on each build. Row ids are put together from stable keys rather than positions.
 * The sources are only read, and `sources.results` must point to live results before a section
 * builder is called.
 */
#include "views/sidebar/SidebarRows.h"

#include "design/QBColor.h"
#include "scan/ResultQueries.h"
#include "views/shared/ToolManagerSymbol.h"

#include <QHash>

namespace SidebarRows {

namespace {

// Leaves `id` empty, so the caller has to set it: `browseRows` does so in its `add` lambda, the
// other sections through `withIds`. `bytes` is set even when it is 0, which tells this row apart
// from one that has no size at all.
SidebarRow standardRow(const SidebarSources &sources, const QString &title, const QString &symbol, qint64 bytes,
                       const QColor &tint, const SidebarFilter &target)
{
    SidebarRow row;
    row.kind = SidebarRow::Kind::standard;
    row.title = title;
    row.symbol = symbol;
    row.tint = tint;
    row.bytes = bytes;
    row.target = target;
    row.highlighted = sources.filter == target;
    return row;
}

// `bytes` stays unset and `tint` stays an invalid colour here, the state the row type describes
// for plain rows.
SidebarRow plainRow(const SidebarSources &sources, const QString &title, const QString &symbol,
                    const SidebarFilter &target)
{
    SidebarRow row;
    row.kind = SidebarRow::Kind::plain;
    row.title = title;
    row.symbol = symbol;
    row.target = target;
    row.highlighted = sources.filter == target;
    return row;
}

// Pairs rows and ids by position, so both lists must be filled in the same order. In section
// "unused" the id "downloads" becomes "unused:downloads". `value(i)` gives an empty string past
// the end of the list, so a missing id would leave the bare prefix "unused:", and two such rows
// would no longer be unique.
void withIds(SidebarSection &section, const QStringList &rowIds)
{
    for (qsizetype i = 0; i < section.rows.size(); ++i)
        section.rows[i].id = section.id + QLatin1Char(':') + rowIds.value(i);
}

// Appends one entry to `ids` for each row it appends; the caller hands both to `withIds`, which
// adds the section prefix.
QList<SidebarRow> unusedByTypeRows(const SidebarSources &sources, QStringList &ids)
{
    const ScanResults &results = *sources.results;
    QList<SidebarRow> rows;
    const qint64 downloads = ResultQueries::unusedDownloadsBytes(results);
    // The same 1-byte limit is part of the condition in `buildSidebarRows` that decides whether
    // this section is shown, so the two have to change together.
    if (downloads >= 1) {
        rows.append(standardRow(sources, QStringLiteral("Downloads"), QStringLiteral("arrow.down.circle"), downloads,
                                QBColor::review(), SidebarFilter::unusedDownloads()));
        ids.append(QStringLiteral("downloads"));
    }
    const QList<UnusedFile> visible = ResultQueries::visibleUnusedFiles(results);
    // Sums the visible files once per kind. With visible photos of 300 and 200 bytes the photo row
    // shows 500. A kind reported as present keeps its row even if its sum is 0.
    for (UnusedFileKind kind : ResultQueries::unusedKindsPresent(results)) {
        qint64 bytes = 0;
        for (const UnusedFile &file : visible)
            if (file.kind == kind)
                bytes += file.size;
        rows.append(standardRow(sources, unusedKindTitle(kind), unusedKindSymbol(kind), bytes, QBColor::review(),
                                SidebarFilter::unusedKind(rawValue(kind))));
        ids.append(rawValue(kind));
    }
    return rows;
}

// Sets no `bytes`, and leaves `iconReference` empty for the view to fill in; the symbol is there
// for when no icon is found.
SidebarRow managerRow(const SidebarSources &sources, const ToolInventoryEntry &entry)
{
    SidebarRow row;
    row.kind = SidebarRow::Kind::manager;
    row.title = ToolManagers::displayName(entry.manager);
    row.symbol = managerFallbackSymbol(entry.manager);
    row.tint = QBColor::accent();
    row.target = SidebarFilter::tool(entry.id);
    row.toolEntryId = entry.id;
    row.highlighted = sources.filter == *row.target;
    return row;
}

// Builds the id itself from the project's id, without the section's, so project sections do not go
// through `withIds`. `nestedCount`, `expanded` and `toggle` are passed on unchecked; the caller
// keeps them consistent.
void appendProjectRow(QList<SidebarRow> &rows, const SidebarSources &sources, const Project &project,
                      int nestedCount, bool expanded, bool toggle, int indent)
{
    SidebarRow row;
    row.kind = SidebarRow::Kind::project;
    row.id = QStringLiteral("project:") + project.id;
    row.title = project.name;
    row.target = SidebarFilter::project(project.id);
    row.highlighted = sources.filter == *row.target;
    ProjectFacts facts;
    facts.project = project;
    // The callback is tested first because calling an empty `std::function` throws. This runs for
    // every project row that is appended, nested ones included, and is not cached here.
    facts.isFlutterSDKRoot = sources.flutterSDKRoot ? sources.flutterSDKRoot(project.rootPath)
                                                    : FlutterSDK::isSDKRoot(project.rootPath);
    row.project = ProjectSidebarRow::make(facts, nestedCount, expanded, toggle);
    row.indent = indent;
    rows.append(row);
}

} // namespace

// Every status except `Restored` counts. Entries of 100, 50 (restored) and 30 bytes give 130; an
// empty journal gives 0.
qint64 reclaimedJournalBytes(const QList<ReclaimJournalEntry> &entries)
{
    qint64 total = 0;
    for (const ReclaimJournalEntry &entry : entries)
        if (entry.status != ReclaimJournalEntry::Status::Restored)
            total += entry.bytes;
    return total;
}

// The table is built on the first call and reused. A key that is not in it gets "folder", which
// differs from the listed key "unknown" with its own symbol.
QString categorySymbol(const QString &key)
{
    static const QHash<QString, QString> symbols{
        {QStringLiteral("xcode"), QStringLiteral("hammer")},
        {QStringLiteral("flutter"), QStringLiteral("bird")},
        {QStringLiteral("android"), QStringLiteral("smartphone")},
        {QStringLiteral("ml"), QStringLiteral("brain")},
        {QStringLiteral("node"), QStringLiteral("shippingbox")},
        {QStringLiteral("database"), QStringLiteral("cylinder.split.1x2")},
        {QStringLiteral("system"), QStringLiteral("trash.circle")},
        {QStringLiteral("browser"), QStringLiteral("globe")},
        {QStringLiteral("unknown"), QStringLiteral("questionmark.folder")},
    };
    return symbols.value(key, QStringLiteral("folder"));
}

QString unusedKindTitle(UnusedFileKind kind)
{
    // There is no `default` label, so a compiler with switch warnings on can point out a newly
    // added kind. `other` leaves the switch and takes the final return.
    switch (kind) {
    case UnusedFileKind::document:
        return QStringLiteral("Documents");
    case UnusedFileKind::photo:
        return QStringLiteral("Photos");
    case UnusedFileKind::video:
        return QStringLiteral("Video");
    case UnusedFileKind::audio:
        return QStringLiteral("Audio");
    case UnusedFileKind::archive:
        return QStringLiteral("Archives");
    case UnusedFileKind::other:
        break;
    }
    return QStringLiteral("Other");
}

QString unusedKindSymbol(UnusedFileKind kind)
{
    // Built like the switch in `unusedKindTitle`; a new kind needs a case in both.
    switch (kind) {
    case UnusedFileKind::document:
        return QStringLiteral("doc");
    case UnusedFileKind::photo:
        return QStringLiteral("photo");
    case UnusedFileKind::video:
        return QStringLiteral("film");
    case UnusedFileKind::audio:
        return QStringLiteral("waveform");
    case UnusedFileKind::archive:
        return QStringLiteral("archivebox");
    case UnusedFileKind::other:
        break;
    }
    return QStringLiteral("doc.questionmark");
}

QString managerFallbackSymbol(ToolManager manager) { return toolManagerSymbol(manager); }

// The order of the `add` calls is the order on screen. Every row but "Safe junk" is present on
// each build, even at 0 bytes.
QList<SidebarRow> browseRows(const SidebarSources &sources)
{
    const ScanResults &results = *sources.results;
    QList<SidebarRow> rows;
    // The id is set on the copy inside the list, since `row` is a const reference and often a
    // temporary.
    auto add = [&](const QString &id, const SidebarRow &row) {
        rows.append(row);
        rows.last().id = QStringLiteral("browse:") + id;
    };
    add(QStringLiteral("biggestWins"),
        standardRow(sources, QStringLiteral("Biggest wins"), QStringLiteral("bolt.circle"),
                    ResultQueries::safeInsightsBytes(results), QBColor::safe(), SidebarFilter::biggestWins()));
    add(QStringLiteral("orphans"),
        standardRow(sources, QStringLiteral("Orphans"), QStringLiteral("shippingbox.and.arrow.backward"),
                    ResultQueries::orphanBytes(results), QBColor::review(), SidebarFilter::orphans()));
    SidebarRow reclaimed =
        standardRow(sources, QStringLiteral("Recently Reclaimed"), QStringLiteral("arrow.uturn.backward.circle"),
                    sources.journalBytes, QBColor::accent(), SidebarFilter::recentlyReclaimed());
    // Only the disabled flag and the tooltip change during a scan; the row keeps its place, size,
    // target and highlight.
    if (sources.isScanning) {
        reclaimed.disabled = true;
        reclaimed.tooltip = recentlyReclaimedTooltip;
    }
    add(QStringLiteral("recentlyReclaimed"), reclaimed);
    add(QStringLiteral("spaceMap"),
        plainRow(sources, QStringLiteral("Space"), QStringLiteral("globe.americas"), SidebarFilter::spaceMap()));
    add(QStringLiteral("allLarge"),
        standardRow(sources, QStringLiteral("All matched"), QStringLiteral("externaldrive"),
                    ResultQueries::visibleFindingsBytes(results), QBColor::accent(), SidebarFilter::allLarge()));
    add(QStringLiteral("systemJunk"),
        standardRow(sources, QStringLiteral("System Junk"), QStringLiteral("trash.circle"),
                    ResultQueries::systemJunkBytes(results), QBColor::review(), SidebarFilter::systemJunk()));
    const qint64 safeJunk = ResultQueries::safeJunkBytes(results);
    // The second test keeps the row while it is the selected filter. If its bytes drop to 0 while
    // selected, it stays and shows as highlighted; once another filter is chosen, the next build
    // leaves it out.
    if (safeJunk >= 1 || sources.filter == SidebarFilter::safeJunk())
        add(QStringLiteral("safeJunk"), standardRow(sources, QStringLiteral("Safe junk"),
                                                    QStringLiteral("checkmark.shield"), safeJunk, QBColor::safe(),
                                                    SidebarFilter::safeJunk()));
    add(QStringLiteral("safeRegenerable"),
        standardRow(sources, QStringLiteral("Safe regenerable"), QStringLiteral("checkmark.shield"),
                    ResultQueries::safeBytes(results), QBColor::safe(),
                    SidebarFilter::safety(Safety::safeRegenerable)));
    add(QStringLiteral("review"),
        standardRow(sources, QStringLiteral("Needs review"), QStringLiteral("exclamationmark.triangle"),
                    ResultQueries::reviewBytes(results), QBColor::review(), SidebarFilter::safety(Safety::review)));
    add(QStringLiteral("unusedFiles"),
        standardRow(sources, QStringLiteral("Unused files"), QStringLiteral("clock.badge.xmark"),
                    ResultQueries::visibleUnusedBytes(results), QBColor::review(), SidebarFilter::unusedFiles()));
    add(QStringLiteral("similarPhotos"),
        standardRow(sources, QStringLiteral("Similar photos"), QStringLiteral("photo.on.rectangle.angled"),
                    ResultQueries::similarReclaimableBytes(results), QBColor::info(), SidebarFilter::similarPhotos()));
    SidebarRow installed =
        standardRow(sources, QStringLiteral("Installed apps"), QStringLiteral("app.badge.checkmark"),
                    ResultQueries::installedSafeCleanupBytes(results), QBColor::safe(), SidebarFilter::installedApps());
    // The figure is not the apps' size: it says which measure it is.
    installed.tooltip = installedAppsTooltip;
    add(QStringLiteral("installedApps"), installed);
    add(QStringLiteral("tools"),
        plainRow(sources, QStringLiteral("Version managers"), QStringLiteral("shippingbox"), SidebarFilter::tools()));
    return rows;
}

// Gives one section per group, in the order the groups have after sorting. Groups that look like
// samples get a fold row ahead of their projects.
QList<SidebarSection> projectSections(const SidebarSources &sources)
{
    QList<ProjectTree::ProjectGroup> groups =
        ProjectTree::groupProjectsByTopFolder(sources.results->projects, sources.searchRoots);
    ListOrderings::sortProjectGroups(groups);
    // The probe reads the disk: once per project and build.
    QHash<QString, bool> insideSDK;
    // The lambda holds references to `insideSDK` and `sources`, so it must not outlive this call.
    // Without a callback each project counts as outside the SDK.
    const ProjectTree::InsideFlutterSDK probe = [&](const Project &project) {
        auto found = insideSDK.constFind(project.id);
        // Looking for the entry, rather than reading a default value, lets a remembered `false`
        // count as an answer too and spares a second probe.
        if (found != insideSDK.cend())
            return *found;
        const bool inside = sources.insideFlutterSDK ? sources.insideFlutterSDK(project) : false;
        insideSDK.insert(project.id, inside);
        return inside;
    };

    QList<SidebarSection> sections;
    for (const ProjectTree::ProjectGroup &group : groups) {
        const QList<Project> topLevel = Project::topLevel(group.second);
        const bool samples = ProjectTree::looksLikeFlutterSamples(group.second, probe);
        SidebarSection section;
        section.id = QStringLiteral("group:") + group.first;
        section.header = ProjectTree::groupHeader(group.first, topLevel, samples);
        if (samples) {
            SidebarRow fold;
            fold.kind = SidebarRow::Kind::disclosure;
            fold.id = section.id + QStringLiteral(":fold");
            // The title is given the number of top-level projects only; nested ones are not
            // counted.
            fold.title = ProjectTree::disclosureTitle(int(topLevel.size()));
            fold.symbol = QStringLiteral("rectangle.compress.vertical");
            fold.groupKey = group.first;
            // Sample groups are open unless their key is in the set, while nested projects below
            // are closed unless their id is in theirs. For a group without a fold the set has no
            // effect.
            fold.expanded = !sources.collapsedSidebarGroups.contains(group.first);
            fold.detail = ProjectTree::sampleWarning;
            section.rows.append(fold);
            // A closed group still adds its section with the header and the fold row, so there is
            // something left to open it with. Its project rows are not built at all.
            if (!fold.expanded) {
                sections.append(section);
                continue;
            }
        }
        for (const Project &project : topLevel) {
            const QList<Project> nested = Project::directSubprojects(project, group.second);
            // An id left in the set for a project that no longer has subprojects does nothing: the
            // row is neither expanded nor given a toggle.
            const bool expanded = !nested.isEmpty() && sources.expandedNestedProjects.contains(project.id);
            appendProjectRow(section.rows, sources, project, int(nested.size()), expanded, !nested.isEmpty(), 0);
            // An expanded project with 3 subprojects yields 4 rows: itself at indent 0 with count
            // 3, then the three at indent 14. Those get count 0 and no toggle, so the list goes
            // one level deep.
            if (expanded)
                for (const Project &child : nested)
                    appendProjectRow(section.rows, sources, child, 0, false, false, 14);
        }
        sections.append(section);
    }
    return sections;
}

QList<SidebarSection> buildSidebarRows(const SidebarSources &sources)
{
    const ScanResults &results = *sources.results;
    QList<SidebarSection> sections;
    sections.append({QStringLiteral("browse"), QStringLiteral("Browse"), browseRows(sources)});

    // Either part is enough: downloads alone bring up the section even when no kind is present.
    // Together they match what `unusedByTypeRows` can return, so the header does not appear
    // without rows.
    if (!ResultQueries::unusedKindsPresent(results).isEmpty() || ResultQueries::unusedDownloadsBytes(results) >= 1) {
        SidebarSection unused{QStringLiteral("unused"), QStringLiteral("Unused by type"), {}};
        QStringList ids;
        unused.rows = unusedByTypeRows(sources, ids);
        withIds(unused, ids);
        sections.append(unused);
    }

    const QList<ToolInventoryEntry> &entries = results.toolInventory.entries;
    if (!entries.isEmpty()) {
        SidebarSection managers{QStringLiteral("managers"), QStringLiteral("Managers"), {}};
        QStringList ids;
        for (const ToolInventoryEntry &entry : entries) {
            managers.rows.append(managerRow(sources, entry));
            ids.append(entry.id);
        }
        withIds(managers, ids);
        sections.append(managers);
    }

    // Unlike the two sections before it, this one is added even when there are no categories,
    // leaving a header without rows.
    SidebarSection categories{QStringLiteral("categories"), QStringLiteral("Categories"), {}};
    const QStringList keys = ResultQueries::categories(results);
    for (const QString &key : keys)
        categories.rows.append(standardRow(sources, Finding::categoryTitle(key), categorySymbol(key),
                                           ResultQueries::categoryBytes(results, key), QBColor::forCategory(key),
                                           SidebarFilter::category(key)));
    // `keys` also drove the loop above, so rows and ids line up by construction.
    withIds(categories, keys);
    sections.append(categories);

    // Appending a list to a list adds its elements one by one, so each project group becomes a
    // section of its own; with no groups nothing is added.
    sections.append(projectSections(sources));
    return sections;
}

} // namespace SidebarRows
