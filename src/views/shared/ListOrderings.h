#pragma once
#include "model/InstalledItem.h"
#include "model/Project.h"
#include "model/ProjectKind.h"

#include <QList>
#include <QString>
#include <utility>

// The fixed orderings of the window's lists. Each comparator answers whether
// `a` goes before `b`; the sorts are stable, so elements the comparator does
// not order keep their input order. Names shown to the user compare
// case-insensitively and the same under any locale.
namespace ListOrderings {

// A project group of the sidebar: its key and its projects.
using ProjectGroup = std::pair<QString, QList<Project>>;

// Keys ascending, case-insensitively; the projects are not looked at.
bool projectGroupOrder(const ProjectGroup &a, const ProjectGroup &b);
void sortProjectGroups(QList<ProjectGroup> &groups);

// Primary size plus leftovers and cleanup suggestions.
qint64 installedFootprint(const InstalledItem &item);
// Largest footprint first.
bool installedFootprintOrder(const InstalledItem &a, const InstalledItem &b);
// By short name, then by display name, case-insensitively.
bool installedNameOrder(const InstalledItem &a, const InstalledItem &b);
// Most safe cleanup bytes first, then largest footprint.
bool installedSafeReclaimOrder(const InstalledItem &a, const InstalledItem &b);
void sortInstalledItems(QList<InstalledItem> &items, InstalledListSort sort);

// The kinds of a project summary: by raw value in plain string order
// (dart, flutter, ml, node, python, ruby, rust, unknown, xcode).
bool kindOrder(ProjectKind a, ProjectKind b);
void sortKinds(QList<ProjectKind> &kinds);

} // namespace ListOrderings
