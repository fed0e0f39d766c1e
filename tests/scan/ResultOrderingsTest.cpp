/*
 * Feeds short hand-made lists to the sort functions of ResultOrderings and compares the resulting
 * names or paths. The sorts work in place and put the largest, latest or best-scored record first.
 * Ties stay in input order, apart from the one project order that breaks them by name, so the
 * inputs hold equal keys in a known order. namesOf reduces the sorted records to strings that can
 * be compared.
 */
#include "scan/ResultOrderings.h"

#include "platform/Json.h"
#include "platform/PathUtils.h"

#include <gtest/gtest.h>

namespace {

// The findings differ only in path, size, reclaimable amount and a random id. An order that leaned
// on the id would change from run to run.
Finding finding(const QString &path, qint64 size, std::optional<qint64> reclaimable = std::nullopt)
{
    return Finding::make(QUuid::createUuid(), path, size, QStringLiteral("rule"), QStringLiteral("xcode"),
                         Safety::safeRegenerable, QStringLiteral("why"), std::nullopt, std::nullopt, reclaimable,
                         std::nullopt, std::nullopt, std::nullopt, {}, {});
}

// F picks the string out of an element, so record types without a common name field can share one
// loop.
template <typename T, typename F>
QStringList namesOf(const QList<T> &list, F name)
{
    QStringList out;
    for (const T &element : list)
        out.append(name(element));
    return out;
}

QStringList pathsOf(const QList<Finding> &findings)
{
    return namesOf(findings, [](const Finding &f) { return f.path; });
}

// Root path and id follow from the name: "zeta" gives "/p/zeta", and "alpha" and "Alpha" get
// different ids. A missing size stays nullopt instead of turning into 0 here.
Project project(const QString &name, std::optional<qint64> size)
{
    Project p;
    p.name = name;
    p.rootPath = QStringLiteral("/p/") + name;
    p.id = p.rootPath;
    p.size = size;
    return p;
}

QStringList projectNames(const QList<Project> &projects)
{
    return namesOf(projects, [](const Project &p) { return p.name; });
}

// The type is local to this file, so the listing sorts can take it only as templates that read its
// fields. The records below are brace-initialised, so the order of the fields matters.
struct ListingRecord {
    QString name;
    QString path;
    qint64 size = 0;
    QDateTime modified;
};

} // namespace

TEST(ResultOrderings, FindingsBySizeKeepTheOrderOfEqualSizes)
{
    QList<Finding> findings{finding("/a", 10), finding("/b", 30), finding("/c", 10), finding("/d", 30)};
    ResultOrderings::sortFindingsBySize(findings);
    EXPECT_EQ(pathsOf(findings), QStringList({"/b", "/d", "/a", "/c"}));
}

TEST(ResultOrderings, ReclaimableOrderCountsAZeroReclaimableAsZero)
{
    // A known reclaimable amount of 0 sorts below a smaller finding that has
    // none; without a reclaimable amount the size counts.
    QList<Finding> findings{finding("/zero", 900, 0), finding("/small", 100), finding("/part", 5000, 400),
                            finding("/tie", 400)};
    // The amounts compared are 0, 100, 400 and 400 for /zero, /small, /part and /tie. /part is
    // ahead of /tie only because it came first, not because of its size of 5000.
    ResultOrderings::sortFindingsByReclaimable(findings);
    EXPECT_EQ(pathsOf(findings), QStringList({"/part", "/tie", "/small", "/zero"}));
}

TEST(ResultOrderings, ProjectOrderingsDifferOnlyInTheirTieBreak)
{
    const QList<Project> projects{project("zeta", std::nullopt), project("Beta", 50), project("alpha", std::nullopt),
                                  project("app10", 50),          project("app9", 50), project("Alpha", std::nullopt)};

    QList<Project> byName = projects;
    // Beta, app10 and app9 share size 50 and become app9, app10, Beta, since 9 is less than 10.
    // The three without a size follow as a group.
    ResultOrderings::sortProjectsBySizeThenName(byName);
    // Absent sizes count as 0; names compare case-insensitively with digit
    // runs by value, and names equal but for letter case keep their order.
    EXPECT_EQ(projectNames(byName), QStringList({"app9", "app10", "Beta", "alpha", "Alpha", "zeta"}));

    // Starts from the untouched input again, because byName has already lost the input order that
    // the ties must show.
    QList<Project> bySize = projects;
    ResultOrderings::sortProjectsBySize(bySize);
    EXPECT_EQ(projectNames(bySize), QStringList({"Beta", "app10", "app9", "zeta", "alpha", "Alpha"}));
}

TEST(ResultOrderings, SearchHitsByScoreThenSize)
{
    auto hit = [](const QString &id, int score, qint64 size) {
        GlobalSearchHit h;
        h.id = id;
        h.score = score;
        h.size = size;
        return h;
    };
    QList<GlobalSearchHit> hits{hit("a", 50, 10), hit("b", 90, 1), hit("c", 50, 70), hit("d", 50, 10),
                                hit("e", 100, 0)};
    // e leads with score 100 despite its size of 0. Among the three hits of score 50, c wins by
    // its size of 70, and a stays before d because both have 10.
    ResultOrderings::sortSearchHits(hits);
    EXPECT_EQ(namesOf(hits, [](const GlobalSearchHit &h) { return h.id; }), QStringList({"e", "b", "c", "a", "d"}));
}

TEST(ResultOrderings, ListingRecordsByDateAndBySize)
{
    const QDateTime older = Json::fromReferenceSeconds(600000000), newer = Json::fromReferenceSeconds(700000000);
    const QList<ListingRecord> records{{"one", "/x/one", 5, older},
                                       {"two", "/x/two", 9, newer},
                                       {"three", "/x/three", 5, older},
                                       {"four", "/x/four", 1, Json::distantPast()},
                                       {"five", "/x/five", 9, newer}};
    auto names = [](const QList<ListingRecord> &list) {
        return namesOf(list, [](const ListingRecord &r) { return r.name; });
    };

    QList<ListingRecord> byDate = records;
    // two and five share the newer date, one and three the older; distantPast puts four behind
    // them.
    ResultOrderings::sortEntriesByDate(byDate);
    EXPECT_EQ(names(byDate), QStringList({"two", "five", "one", "three", "four"}));

    QList<ListingRecord> bySize = records;
    ResultOrderings::sortEntriesBySize(bySize);
    EXPECT_EQ(names(bySize), QStringList({"two", "five", "one", "three", "four"}));
}

TEST(ResultOrderings, SizeOrderingsOfTheOtherLists)
{
    QList<UnusedFile> files{{"/u/a", "/u/a", 3, UnusedFileKind::other, {}, 0},
                            {"/u/b", "/u/b", 8, UnusedFileKind::other, {}, 0},
                            {"/u/c", "/u/c", 3, UnusedFileKind::other, {}, 0}};
    ResultOrderings::sortUnusedFilesBySize(files);
    EXPECT_EQ(namesOf(files, [](const UnusedFile &f) { return f.id; }), QStringList({"/u/b", "/u/a", "/u/c"}));

    // The flag is no part of the order: /h/a and /h/c differ in it, yet they keep their places
    // because their sizes are equal.
    QList<PathSize> items{{"/h/a", 1, false}, {"/h/b", 2, true}, {"/h/c", 1, true}};
    ResultOrderings::sortPathSizesBySize(items);
    EXPECT_EQ(namesOf(items, [](const PathSize &p) { return p.path; }), QStringList({"/h/b", "/h/a", "/h/c"}));

    QList<AndroidSdkComponent> components(3);
    components[0].path = "/sdk/a", components[0].size = 4;
    components[1].path = "/sdk/b", components[1].size = 4;
    components[2].path = "/sdk/c", components[2].size = 7;
    ResultOrderings::sortSdkComponentsBySize(components);
    EXPECT_EQ(namesOf(components, [](const AndroidSdkComponent &c) { return c.path; }),
              QStringList({"/sdk/c", "/sdk/a", "/sdk/b"}));

    // The footprint adds leftovers and cleanup buckets to the item's own size.
    InstalledItem big, heavy, plain;
    big.primaryPath = "/Applications/Big.app", big.primarySize = 100;
    heavy.primaryPath = "/Applications/Heavy.app", heavy.primarySize = 10;
    // The call returns the changed item, so it has to be assigned back. heavy then counts 10 + 200
    // = 210 and passes the two items of 100.
    heavy = heavy.withAssociatedFiles({{"c", "/h/Caches/heavy", 200, AssociatedKind::caches}});
    plain.primaryPath = "/Applications/Plain.app", plain.primarySize = 100;
    QList<InstalledItem> installed{big, heavy, plain};
    ResultOrderings::sortInstalledItemsByFootprint(installed);
    EXPECT_EQ(namesOf(installed, [](const InstalledItem &i) { return lastPathComponent(i.primaryPath); }),
              QStringList({"Heavy.app", "Big.app", "Plain.app"}));
}
