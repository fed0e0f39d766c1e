#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The kinds of technology a project uses, in declaration order.
enum class ProjectKind { flutter, dart, node, python, ruby, ml, rust, xcode, unknown };

namespace ProjectKinds {
QString rawValue(ProjectKind kind);
// Exact, case-sensitive; none for any other text.
std::optional<ProjectKind> fromRaw(const QString &raw);
// Every case in declaration order.
const QList<ProjectKind> &allCases();
// flutter, xcode, node, python, ruby, rust, ml, dart, unknown: decides the main kind.
const QList<ProjectKind> &priorityOrder();
// The raw texts of a set of kinds (unsorted; callers sort).
QStringList names(const QSet<ProjectKind> &kinds);
} // namespace ProjectKinds

inline size_t qHash(ProjectKind k, size_t seed = 0) { return ::qHash(ProjectKinds::rawValue(k), seed); }
