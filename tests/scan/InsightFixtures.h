/*
 * Supplies ready-made input records for tests of the Biggest-wins insights, and a fixture with a
 * fixed date. The builders derive ids, titles and names from the path they are given, so a test
 * can predict them from that path alone. Fields that are not parameters either get constant values
 * or stay at their defaults for the test to fill in. project() reads the current clock, so its
 * dates are repeatable only while InsightTest has its fake clock installed.
 */
#pragma once
#include "model/Finding.h"
#include "model/Insight.h"
#include "model/InstalledItem.h"
#include "model/PersonalFiles.h"
#include "model/Project.h"
#include "model/SpaceMap.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/PathUtils.h"
#include "support/TestEnvironment.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

// GoogleTest finds this through the namespace of ReclaimInsight, so it has to stay outside
// InsightFixtures. Failed comparisons then show the insight as JSON instead of raw bytes.
inline void PrintTo(const ReclaimInsight &i, std::ostream *os) { *os << Json::compact(i.toJson()).toStdString(); }

// Small builders for the inputs of a Biggest-wins build. Every record is a
// plain value, so tests set the fields they care about and nothing else.
namespace InsightFixtures {

// Decimal, to match the formatted texts: 900 * MB is shown as "900 MB".
inline constexpr qint64 MB = 1'000'000;
inline constexpr qint64 kThreshold = 209'715'200;

// The size is taken as given and not summed from the children, so a test may let the two disagree.
inline SpaceBucket bucket(const QString &path, qint64 size, const QList<SpaceBucket> &children = {},
                          const QString &reason = QStringLiteral("Large folder without a specific reclaim rule."))
{
    SpaceBucket b;
    b.id = path;
    b.title = lastPathComponent(path);
    b.path = path;
    b.size = size;
    b.guidance = SpaceGuidance::lookIntoMove;
    b.reason = reason;
    b.systemImage = QStringLiteral("folder");
    b.children = children;
    return b;
}

// A fixed id, so golden files can name it: 00000000-0000-0000-0000-<n>.
inline QUuid fixedId(int n)
{
    // The number is padded to twelve decimal digits, so fixedId(1) ends in 000000000001. A
    // negative n would put a minus sign into the text, and QUuid turns text it cannot parse into a
    // null id.
    return QUuid(QStringLiteral("{00000000-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0')));
}

// Hint, shell action, project name and reclaimable bytes stay unset; tests of those texts set them
// afterwards.
inline Finding finding(int n, const QString &path, qint64 size, Safety safety = Safety::safeRegenerable,
                       const QString &ruleId = QStringLiteral("test.rule"),
                       const QString &reason = QStringLiteral("Regenerable cache"))
{
    Finding f;
    f.id = fixedId(n);
    f.path = path;
    f.size = size;
    f.ruleId = ruleId;
    f.category = QStringLiteral("developer");
    f.safety = safety;
    f.reason = reason;
    return f;
}

inline FindingChild child(const QString &path, qint64 size)
{
    FindingChild c;
    c.path = path;
    c.size = size;
    c.name = lastPathComponent(path);
    c.mtime = Json::fromReferenceSeconds(700'000'000);
    return c;
}

inline ReclaimShellAction shell(const QString &label, const QString &executable, const QStringList &arguments)
{
    return ReclaimShellAction{label, executable, arguments};
}

// A project last modified `daysAgo` days before the clock's now (none: no date).
inline Project project(const QString &rootPath, std::optional<qint64> size, std::optional<int> daysAgo,
                       const QSet<ProjectKind> &kinds = {})
{
    Project p;
    p.id = rootPath;
    p.name = lastPathComponent(rootPath);
    p.rootPath = rootPath;
    p.kinds = kinds;
    p.markers = {QStringLiteral("package.json")};
    p.size = size;
    // With the fake clock at 15 March 2026, 400 days ago is 8 February 2025.
    if (daysAgo)
        p.lastModified = Clock::current().now().addDays(-*daysAgo);
    return p;
}

inline SimilarPhoto photo(const QString &path, qint64 size, SimilarPhotoSource source = SimilarPhotoSource::file)
{
    SimilarPhoto p;
    p.id = path;
    p.path = path;
    p.source = source;
    p.displayName = lastPathComponent(path);
    p.size = size;
    p.lastUsed = Json::fromReferenceSeconds(700'000'000);
    p.pixelWidth = 4000;
    p.pixelHeight = 3000;
    return p;
}

// A group in the given order, the first photo kept.
inline SimilarPhotoGroup photoGroup(const QList<SimilarPhoto> &photos)
{
    SimilarPhotoGroup g;
    g.photos = photos;
    QStringList ids;
    for (const SimilarPhoto &p : photos)
        ids.append(p.id);
    // The id depends on the order: photos a and b give "a|b", the reverse gives "b|a".
    g.id = ids.join(u'|');
    // An empty group gets an empty keepId, since first() needs at least one photo.
    g.keepId = photos.isEmpty() ? QString() : photos.first().id;
    return g;
}

inline CleanupSuggestion suggestion(const QString &id, const QString &title, Safety safety, qint64 size,
                                    const QStringList &paths,
                                    const QString &detail = QStringLiteral("Data the app recreates."))
{
    CleanupSuggestion s;
    s.id = id;
    s.title = title;
    s.detail = detail;
    s.safety = safety;
    s.size = size;
    s.paths = paths;
    return s;
}

inline InstalledItem installed(const QString &displayName, const QString &primaryPath,
                               const QList<CleanupSuggestion> &suggestions)
{
    InstalledItem item;
    item.id = primaryPath;
    item.displayName = displayName;
    item.primaryPath = primaryPath;
    item.primarySize = 500 * MB;
    item.cleanupSuggestions = suggestions;
    return item;
}

inline QStringList ids(const QList<ReclaimInsight> &insights)
{
    QStringList out;
    // The order is kept, so a test can compare the ranking as well as the contents.
    for (const ReclaimInsight &i : insights)
        out.append(i.id);
    return out;
}

} // namespace InsightFixtures

// A test world whose clock stands still, with the home folder's paths at hand.
class InsightTest : public IsolatedTest {
protected:
    // The global clock now points at a member of this fixture, so TearDown has to clear it before
    // the fixture is destroyed. A subclass with its own SetUp or TearDown must call these too.
    void SetUp() override { Clock::setCurrentForTesting(&clock); }
    void TearDown() override { Clock::setCurrentForTesting(nullptr); }

    QString home(const QString &relative = QString()) const
    {
        // Without an argument the result is the home folder itself, with no trailing slash.
        return relative.isEmpty() ? env.home() : env.home() + u'/' + relative;
    }

    FakeClock clock{QDateTime(QDate(2026, 3, 15), QTime(12, 0))};
};
