#pragma once
#include "model/SidebarFilter.h"
#include "reclaim/ReclaimJournal.h"
#include "scan/ScanResults.h"
#include "views/sidebar/ProjectSidebarRow.h"
#include "views/sidebar/ProjectTree.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// One row of the sidebar list, as plain data the delegate draws.
struct SidebarRow {
    enum class Kind {
        standard,   // symbol, title and size
        plain,      // symbol and title
        manager,    // a version manager's icon and name
        disclosure, // the fold of a group that looks like Flutter SDK samples
        project,    // a project of the tree (top-level or nested)
    };
    Kind kind = Kind::standard;
    QString id; // unique in the list: the section's id and the row's own
    QString title;
    QString symbol;
    QColor tint; // invalid for plain rows
    std::optional<qint64> bytes; // the size shown from 1 byte on
    std::optional<SidebarFilter> target;
    bool disabled = false;
    QString tooltip;
    bool highlighted = false;

    std::optional<QString> toolEntryId; // manager rows
    // The icon of a manager or project row, filled in by the view from the
    // icon cache; the symbol is the fallback.
    std::optional<QString> iconReference;
    // Disclosure rows: the group's key, whether it is open, the warning line.
    QString groupKey;
    bool expanded = false;
    QString detail;
    // Project rows; `indent` is 14 for a nested project.
    std::optional<ProjectSidebarRow> project;
    int indent = 0;

    bool operator==(const SidebarRow &) const = default;
};

struct SidebarSection {
    QString id;
    QString header;
    QList<SidebarRow> rows;

    bool operator==(const SidebarSection &) const = default;
};

// What the sidebar reads; the search roots and the Flutter probe are asked
// once per build.
struct SidebarSources {
    const ScanResults *results = nullptr;
    bool isScanning = false;
    qint64 journalBytes = 0; // every entry of the reclaim journal
    SidebarFilter filter;
    QSet<QString> collapsedSidebarGroups;
    QSet<QString> expandedNestedProjects;
    QStringList searchRoots;
    ProjectTree::InsideFlutterSDK insideFlutterSDK;
    // Whether a project folder holds bin/flutter; unset asks the disk.
    std::function<bool(const QString &rootPath)> flutterSDKRoot;
};

namespace SidebarRows {

inline const QString recentlyReclaimedTooltip = QStringLiteral("Available when the scan finishes");
inline const QString installedAppsTooltip =
    QStringLiteral("Safe reclaim: the installed apps' data that is safe to clear");
// The opacity of a disabled row; sizes are drawn from 1 byte on.
constexpr double disabledOpacity = 0.45;

// The sections in order: "Browse", "Unused by type" (when there are unused
// files), "Managers" (when there are any), "Categories", then one section
// per project group.
QList<SidebarSection> buildSidebarRows(const SidebarSources &sources);

QList<SidebarRow> browseRows(const SidebarSources &sources);
// The Recently Reclaimed row's figure: the bytes of the journal's entries,
// without those put back (they are on disk again).
qint64 reclaimedJournalBytes(const QList<ReclaimJournalEntry> &entries);
QString categorySymbol(const QString &key);
QString unusedKindTitle(UnusedFileKind kind);
QString unusedKindSymbol(UnusedFileKind kind);
QString managerFallbackSymbol(ToolManager manager);
// The project groups, ordered by key.
QList<SidebarSection> projectSections(const SidebarSources &sources);

} // namespace SidebarRows
