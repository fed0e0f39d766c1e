/*
 * Puts projects into groups keyed by a folder name and picks out the groups that look like Flutter
 * SDK samples. The key decides the group, the grouping keeps the list's order, and the collapse
 * step runs the sample test on each group and adds the matching keys to the caller's set. Nothing
 * is kept between calls, so keys agree from one call to the next only for the same search roots.
 */
#include "views/sidebar/ProjectTree.h"

#include "platform/Format.h"

#include <QHash>
#include <QSet>

namespace ProjectTree {

const QString sampleWarning =
    QStringLiteral("Often Flutter SDK samples \u2014 avoid deleting unless you installed them yourself");

QString groupKey(const Project &project, const QStringList &searchRoots)
{
    const std::optional<QString> relative = project.pathInSearchRoot(searchRoots);
    if (!relative)
        return project.parentDisplayPath();
    // "apps/web/site" gives "apps". A single piece such as "site" falls through to the root's last
    // piece, "dev" for "/home/me/dev".
    const QStringList pieces = relative->split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.size() >= 2)
        return pieces.first();
    const std::optional<QString> root = project.searchRoot(searchRoots);
    if (!root)
        return project.parentDisplayPath();
    const QStringList rootPieces = root->split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return rootPieces.isEmpty() ? QStringLiteral("/") : rootPieces.last();
}

QList<ProjectGroup> groupProjectsByTopFolder(const QList<Project> &projects, const QStringList &searchRoots)
{
    QList<ProjectGroup> groups;
    QHash<QString, qsizetype> indexOfKey;
    for (const Project &project : projects) {
        const QString key = groupKey(project, searchRoots);
        auto found = indexOfKey.constFind(key);
        if (found == indexOfKey.cend()) {
            // The size before the append is the position the new group gets. The hash holds
            // positions, not pointers, because a growing list may move its elements.
            indexOfKey.insert(key, groups.size());
            groups.append({key, {project}});
        } else {
            groups[*found].second.append(project);
        }
    }
    return groups;
}

bool looksLikeFlutterSamples(const QList<Project> &projects, const InsideFlutterSDK &insideSDK)
{
    const qsizetype count = projects.size();
    qsizetype inside = 0;
    qsizetype small = 0;
    for (const Project &project : projects) {
        if (insideSDK(project))
            ++inside;
        if (!project.size || *project.size < smallProjectBound)
            ++small;
    }
    if (count > 5 && inside == count)
        return true;
    // One larger project is tolerated: of 8 projects, 7 small ones are enough.
    if (count > 7 && small >= count - 1)
        return true;
    // One project outside the SDK is tolerated too: 2 of 3 inside pass, a lone project does not.
    return inside >= 2 && inside >= count - 1;
}

qint64 groupTotal(const QList<Project> &topLevel)
{
    qint64 total = 0;
    for (const Project &project : topLevel)
        total += project.size.value_or(0);
    return total;
}

QString groupHeader(const QString &key, const QList<Project> &topLevel, bool flutterSamples)
{
    const QString n = QString::number(topLevel.size());
    if (flutterSamples)
        return key + QStringLiteral(" \u00b7 ") + n + QStringLiteral(" small \u00b7 ") + formatByteCount(groupTotal(topLevel));
    return key + QStringLiteral(" (") + n + QLatin1Char(')');
}

QString disclosureTitle(int count) { return QStringLiteral("Show %1 projects").arg(count); }

void collapseFlutterSampleGroups(QSet<QString> &collapsed, const QList<Project> &projects,
                                 const QStringList &searchRoots, const InsideFlutterSDK &insideSDK)
{
    for (const ProjectGroup &group : groupProjectsByTopFolder(projects, searchRoots))
        if (looksLikeFlutterSamples(group.second, insideSDK))
            collapsed.insert(group.first);
}

} // namespace ProjectTree
