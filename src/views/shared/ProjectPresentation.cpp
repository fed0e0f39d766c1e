/*
 * Answers two disk questions about a project folder once per standardized path, and turns a
 * project with those answers into the texts, symbols and colours that views show. The asking
 * methods fill two hashes, `adopt` merges in a batch probed elsewhere, and the `known` methods
 * read the hashes without filling them. The presentation functions keep no state.
 */
#include "views/shared/ProjectPresentation.h"

#include "design/QBColor.h"
#include "platform/Format.h"
#include "platform/PathUtils.h"

#include <algorithm>

bool ProjectProbes::isFlutterSDKRoot(const QString &rootPath)
{
    // Different spellings of one folder share a key, so they cost a single probe.
    const QString key = standardizePath(rootPath);
    auto found = m_sdkRoots.constFind(key);
    // Testing the iterator and not the value lets a remembered false count as an answer too.
    if (found != m_sdkRoots.cend())
        return *found;
    const bool root = FlutterSDK::isSDKRoot(key);
    m_sdkRoots.insert(key, root);
    return root;
}

bool ProjectProbes::isInsideFlutterSDK(const Project &project)
{
    const QString key = standardizePath(project.rootPath);
    auto found = m_insideSDK.constFind(key);
    if (found != m_insideSDK.cend())
        return *found;
    const bool inside = project.isInsideFlutterSDK();
    m_insideSDK.insert(key, inside);
    return inside;
}

ProjectFacts ProjectProbes::facts(const Project &project, const QStringList &searchRoots)
{
    ProjectFacts facts;
    facts.project = project;
    facts.isFlutterSDKRoot = isFlutterSDKRoot(project.rootPath);
    facts.isInsideFlutterSDK = isInsideFlutterSDK(project);
    // Worked out on each call: it depends on `searchRoots`, which is no part of the cache keys.
    facts.pathInSearchRoot = project.pathInSearchRoot(searchRoots);
    return facts;
}

void ProjectProbes::clear()
{
    m_sdkRoots.clear();
    m_insideSDK.clear();
}

ProjectProbes::Answers ProjectProbes::probe(const QList<Project> &projects)
{
    // A local object collects the answers, so no shared hash is touched. The returned bools are
    // dropped because the filled hashes are the result.
    ProjectProbes probes;
    for (const Project &project : projects) {
        probes.isFlutterSDKRoot(project.rootPath);
        probes.isInsideFlutterSDK(project);
    }
    return {probes.m_sdkRoots, probes.m_insideSDK};
}

void ProjectProbes::adopt(const Answers &answers)
{
    // For a path in both hashes the adopted answer replaces the remembered one; other entries
    // stay.
    m_sdkRoots.insert(answers.sdkRoots);
    m_insideSDK.insert(answers.insideSDK);
}

bool ProjectProbes::knownFlutterSDKRoot(const QString &rootPath) const
{
    // A path never probed gives false, just like a probed folder that is no SDK root.
    return m_sdkRoots.value(standardizePath(rootPath), false);
}

bool ProjectProbes::knownInsideFlutterSDK(const Project &project) const
{
    // A remembered false must win over the guess from the path, so `value` with a default would
    // not do.
    const auto found = m_insideSDK.constFind(standardizePath(project.rootPath));
    return found != m_insideSDK.cend() ? *found : project.pathLooksInsideFlutterSDK();
}

namespace ProjectPresentation {

QString kindSymbol(ProjectKind kind)
{
    switch (kind) {
    case ProjectKind::flutter:
    case ProjectKind::dart:
        return QStringLiteral("bird");
    case ProjectKind::node:
        return QStringLiteral("shippingbox");
    case ProjectKind::python:
        return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case ProjectKind::ruby:
        return QStringLiteral("diamond.fill");
    case ProjectKind::ml:
        return QStringLiteral("brain");
    case ProjectKind::rust:
        return QStringLiteral("gearshape.2.fill");
    case ProjectKind::xcode:
        return QStringLiteral("hammer.fill");
    case ProjectKind::unknown:
        break;
    }
    return QStringLiteral("folder.fill");
}

QColor kindColor(ProjectKind kind) { return QBColor::forProjectKind(kind); }

QString displayName(const ProjectFacts &facts)
{
    return facts.isFlutterSDKRoot ? kFlutterSDK : facts.project.name;
}

QString sizeText(const Project &project)
{
    // No size and a size of 0 both give the dash; 1 is the first size formatted.
    return project.size && *project.size >= 1 ? formatByteCount(*project.size) : kNoSize;
}

QColor tint(const Project &project)
{
    return project.isIdle() ? QBColor::review() : kindColor(project.primaryKind());
}

QString symbol(const Project &project)
{
    // Tested before idleness, so an idle workspace keeps its folder here although `tint` gives it
    // the review colour.
    if (project.isWorkspace())
        return QStringLiteral("folder.fill");
    if (project.isIdle())
        return QStringLiteral("moon.zzz");
    return kindSymbol(project.primaryKind());
}

QString summarySymbol(const Project &project)
{
    return project.isIdle() ? QStringLiteral("moon.zzz") : kindSymbol(project.primaryKind());
}

QString subtitle(const ProjectFacts &facts)
{
    const Project &project = facts.project;
    if (project.readmeSummary && !project.readmeSummary->isEmpty())
        return *project.readmeSummary;
    const QString in = QStringLiteral("in ") + project.parentDisplayPath();
    // A workspace that is also an SDK root reads "Workspace", though `displayName` calls it
    // "Flutter SDK".
    if (project.isWorkspace())
        return QStringLiteral("Workspace \u00b7 ") + in;
    if (facts.isFlutterSDKRoot)
        return QStringLiteral("Flutter runtime \u00b7 ") + in;
    return in;
}

QStringList sortedKindNames(const Project &project)
{
    QStringList names = ProjectKinds::names(project.kinds);
    // Compares code units and not by locale, so the order is the same on every system.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace ProjectPresentation
