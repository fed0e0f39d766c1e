#pragma once
#include "views/shared/ListOrderings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The sidebar's project groups: projects grouped by the folder they sit in
// below their project search root, and the test for groups that look like
// the samples of a Flutter SDK.
namespace ProjectTree {

using ProjectGroup = ListOrderings::ProjectGroup;
// Whether a project lies in a Flutter SDK's own tree (asked once per project
// and rebuild; it reads the file system).
using InsideFlutterSDK = std::function<bool(const Project &)>;

// A project below 80 MiB, or of unknown size, is small.
constexpr qint64 smallProjectBound = 83'886'080;

// The group key: the first folder below the search root; the root's own
// name for a project directly in (or being) a root; the parent's display
// path for a project outside every root.
QString groupKey(const Project &project, const QStringList &searchRoots);
// Groups in first-seen order, projects in list order.
QList<ProjectGroup> groupProjectsByTopFolder(const QList<Project> &projects, const QStringList &searchRoots);
bool looksLikeFlutterSamples(const QList<Project> &projects, const InsideFlutterSDK &insideSDK);

// The group's top-level projects and the sum of their known sizes.
qint64 groupTotal(const QList<Project> &topLevel);
// "apps (3)", or "examples · 12 small · 4.1 MB" for a sample group.
QString groupHeader(const QString &key, const QList<Project> &topLevel, bool flutterSamples);
// "Show 12 projects".
QString disclosureTitle(int count);
extern const QString sampleWarning;

// Adds the key of every sample group to `collapsed`; removes none.
void collapseFlutterSampleGroups(QSet<QString> &collapsed, const QList<Project> &projects,
                                 const QStringList &searchRoots, const InsideFlutterSDK &insideSDK);

} // namespace ProjectTree
