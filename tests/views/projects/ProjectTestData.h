/*
 * Builds small values in memory and supplies the clock their ages are measured against. Keep a
 * FixedClock alive while the tested code runs, since daysAgo counts back from that same fixed
 * noon.
 */
#pragma once
// Projects and findings for the project pane tests, on a fixed clock.
#include "model/Finding.h"
#include "platform/Clock.h"
#include "platform/PathUtils.h"
#include "views/shared/ProjectPresentation.h"

#include <QTimeZone>
#include <QUuid>

namespace ProjectTestData {

inline QDateTime now() { return QDateTime(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc()); }
inline QDateTime daysAgo(int days) { return now().addDays(-days); }

inline Project project(const QString &root, QSet<ProjectKind> kinds, QStringList markers = {QStringLiteral("package.json")})
{
    Project p;
    p.id = p.rootPath = root;
    // Takes the text after the last slash: "/a/shop" gives "shop", while a root ending in a slash
    // would give an empty name.
    p.name = root.section(QLatin1Char('/'), -1);
    p.kinds = std::move(kinds);
    p.markers = std::move(markers);
    return p;
}

inline Project workspace(const QString &root)
{
    return project(root, {}, {QStringLiteral("workspace")});
}

inline ProjectFacts facts(const Project &p, bool sdkRoot = false, bool insideSDK = false,
                          std::optional<QString> inSearchRoot = std::nullopt)
{
    return ProjectFacts{p, sdkRoot, insideSDK, std::move(inSearchRoot)};
}

inline Finding finding(const QString &path, qint64 size, Safety safety = Safety::safeRegenerable)
{
    Finding f;
    // A fresh id per call keeps two findings for the same path distinct.
    f.id = QUuid::createUuid();
    f.path = path;
    f.size = size;
    f.ruleId = QStringLiteral("node.node_modules");
    f.category = QStringLiteral("node");
    f.safety = safety;
    f.reason = QStringLiteral("Packages npm installs again.");
    return f;
}

// Puts the fixed clock in force for the test's lifetime.
struct FixedClock {
    // The constructor registers this member's address, and the destructor body withdraws it before
    // the member is destroyed.
    FakeClock clock{now()};
    FixedClock() { Clock::setCurrentForTesting(&clock); }
    ~FixedClock() { Clock::setCurrentForTesting(nullptr); }
};

} // namespace ProjectTestData
