/*
 * Builds Finding values from a few chosen fields and fills in the rest, so a test spells out just
 * what it checks. The short make overload fills a Shape and passes it to the Shape overload, which
 * gives each finding a fresh random id: two findings made from equal input still differ by id.
 */
#pragma once
// Small findings for the findings panes' tests.
#include "model/Finding.h"
#include "platform/PathUtils.h"

#include <QUuid>

namespace FindingTestData {

inline FindingChild child(const QString &path, qint64 size, const QString &name,
                          const std::optional<QString> &token = std::nullopt)
{
    return FindingChild::make(path, size, name, QDateTime(), std::nullopt, token, std::nullopt);
}

struct Shape {
    QString path = QStringLiteral("/home/test/.cache/thing");
    qint64 size = 4096;
    QString ruleId = QStringLiteral("generic.cache");
    QString category = QStringLiteral("node");
    Safety safety = Safety::safeRegenerable;
    std::optional<QString> hint;
    std::optional<ReclaimShellAction> shell;
    std::optional<QString> projectName;
    QStringList purgeCandidates;
    QList<FindingChild> children;
    std::optional<qint64> keepNewest;
};

inline Finding make(const Shape &s)
{
    return Finding::make(QUuid::createUuid(), s.path, s.size, s.ruleId, s.category, s.safety,
                         QStringLiteral("Because."), s.hint, s.shell, std::nullopt, std::nullopt, s.projectName,
                         s.keepNewest, s.purgeCandidates, s.children);
}

inline Finding make(const QString &ruleId, const QString &category, Safety safety, qint64 size)
{
    Shape s;
    s.ruleId = ruleId;
    s.category = category;
    s.safety = safety;
    s.size = size;
    // The path follows the rule id, so rule "a" sits at /home/test/a, and two findings of one rule
    // share a path.
    s.path = QStringLiteral("/home/test/") + ruleId;
    return make(s);
}

} // namespace FindingTestData
