/*
 * Maps project kinds to fixed texts and back. A single switch supplies the texts, and the reverse
 * lookup, the set listing and the hash in the header all go through it, so changing a text changes
 * all of them. A new kind must join the switch and both lists.
 */
#include "model/ProjectKind.h"

namespace ProjectKinds {

QString rawValue(ProjectKind kind)
{
    switch (kind) {
    case ProjectKind::flutter: return QStringLiteral("flutter");
    case ProjectKind::dart: return QStringLiteral("dart");
    case ProjectKind::node: return QStringLiteral("node");
    case ProjectKind::python: return QStringLiteral("python");
    case ProjectKind::ruby: return QStringLiteral("ruby");
    case ProjectKind::ml: return QStringLiteral("ml");
    case ProjectKind::rust: return QStringLiteral("rust");
    case ProjectKind::xcode: return QStringLiteral("xcode");
    case ProjectKind::unknown: return QStringLiteral("unknown");
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return QString();
}

const QList<ProjectKind> &allCases()
{
    static const QList<ProjectKind> all = {ProjectKind::flutter, ProjectKind::dart, ProjectKind::node,
                                           ProjectKind::python,  ProjectKind::ruby, ProjectKind::ml,
                                           ProjectKind::rust,    ProjectKind::xcode, ProjectKind::unknown};
    return all;
}

const QList<ProjectKind> &priorityOrder()
{
    // dart is second by declaration but eighth here, so of a set holding dart and node, node comes
    // first.
    static const QList<ProjectKind> order = {ProjectKind::flutter, ProjectKind::xcode, ProjectKind::node,
                                             ProjectKind::python,  ProjectKind::ruby,  ProjectKind::rust,
                                             ProjectKind::ml,      ProjectKind::dart,  ProjectKind::unknown};
    return order;
}

std::optional<ProjectKind> fromRaw(const QString &raw)
{
    for (ProjectKind kind : allCases())
        if (rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

QStringList names(const QSet<ProjectKind> &kinds)
{
    QStringList out;
    // QSet iteration order is unspecified and can differ between runs, so the result must not be
    // shown or compared unsorted.
    for (ProjectKind kind : kinds)
        out.append(rawValue(kind));
    return out;
}

} // namespace ProjectKinds
