#include "DeveloperHomeTest.h"
#include "platform/NativeName.h"
#include "scan/GlobalSearch.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QStringList idsOf(const QList<GlobalSearchHit> &hits)
{
    QStringList out;
    for (const GlobalSearchHit &hit : hits)
        out.append(hit.id + QLatin1Char('=') + QString::number(hit.score));
    return out;
}

GlobalSearchHit hit(const QString &id, GlobalSearchHit::Kind kind, const QString &path, qint64 size, int score)
{
    GlobalSearchHit h;
    h.id = id;
    h.kind = kind;
    h.path = path;
    h.size = size;
    h.score = score;
    return h;
}

using GlobalSearchTest = DeveloperHomeTest;

TEST(GlobalSearchScore, EachFieldScoresItsBestTest)
{
    const QStringList caches{"/Users/dana/Library/Caches"};
    struct Case {
        const char *query;
        QStringList fields;
        int expected;
    };
    const QList<Case> cases{
        {"caches", caches, 100},    // the last component, letter case ignored
        {"CACHES", caches, 100},
        {"cache", caches, 90},      // a prefix of the last component
        {"ches", caches, 90},       // and a suffix
        {"ache", caches, 80},       // inside the last component
        {"libr", caches, 75},       // an earlier component starts with it
        {"rary/cach", caches, 50},  // anywhere in the text
        {"/users/dana/library/caches", caches, 100},
        {"movies", caches, 0},
        {"code", {"Xcode"}, 90},    // a text without "/" is its own last component
        {"caches", {"/Users/dana/Library/Caches/"}, 100}, // trailing slashes ignored
        {"xcode", {"", "Xcode builds", "Xcode"}, 100},    // the best field counts
        {"", {"", ""}, 0},
        // A name that is not UTF-8 is searched as it is shown; its twin
        // spelt with U+FFFD is another name.
        {"r\\xe9sum", {"/h/" + NativeName::text("r\xE9sum\xE9.pdf")}, 90},
        {"r\uFFFDsum", {"/h/" + NativeName::text("r\xE9sum\xE9.pdf")}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GlobalSearch::searchScore(c.query, c.fields), c.expected) << c.query;
}

TEST(GlobalSearchMerge, OneHitPerPath)
{
    using Kind = GlobalSearchHit::Kind;
    struct Case {
        const char *name;
        QList<GlobalSearchHit> offered;
        QStringList expected; // ids left in the table, in table order
    };
    const QList<Case> cases{
        {"equal scores: the finding beats the insight",
         {hit("insight:a", Kind::insight, "/x/DerivedData", 10, 90),
          hit("finding:a", Kind::finding, "/x/DerivedData", 1, 90)},
         {"finding:a"}},
        {"a higher score beats the kind",
         {hit("finding:a", Kind::finding, "/x/DerivedData", 10, 80),
          hit("insight:a", Kind::insight, "/x/DerivedData", 1, 90)},
         {"insight:a"}},
        {"unused files come last among kinds",
         {hit("unused:a", Kind::unused, "/x/a.iso", 10, 90), hit("project:a", Kind::project, "/x/a.iso", 1, 90)},
         {"project:a"}},
        {"same kind: the larger replaces",
         {hit("space:1", Kind::space, "/x/y", 10, 90), hit("space:2", Kind::space, "/x/y", 20, 90)},
         {"space:2"}},
        {"same kind and size: the earlier stays",
         {hit("space:1", Kind::space, "/x/y", 10, 90), hit("space:2", Kind::space, "/x/y", 10, 90)},
         {"space:1"}},
        {"letter case and '..' share a key",
         {hit("space:1", Kind::space, "/x/Photos", 10, 50), hit("space:2", Kind::space, "/x/z/../photos/", 10, 75)},
         {"space:2"}},
        {"no score, no hit", {hit("space:1", Kind::space, "/x/y", 10, 0)}, {}},
        {"different paths",
         {hit("space:1", Kind::space, "/x/y", 10, 50), hit("space:2", Kind::space, "/x/yy", 10, 50)},
         {"space:1", "space:2"}},
    };
    for (const Case &c : cases) {
        GlobalSearch::HitTable table;
        for (const GlobalSearchHit &h : c.offered)
            GlobalSearch::mergeSearchHit(h, table);
        QStringList ids;
        for (const GlobalSearchHit &h : table.hits)
            ids.append(h.id);
        EXPECT_EQ(ids, c.expected) << c.name;
    }
}

TEST_F(GlobalSearchTest, ShortQueriesFindNothing)
{
    EXPECT_TRUE(GlobalSearch::search(service.results(), "s", 60).isEmpty());
    EXPECT_TRUE(GlobalSearch::search(service.results(), "  s \n", 60).isEmpty());
    EXPECT_FALSE(GlobalSearch::search(service.results(), " sl ", 60).isEmpty());
    EXPECT_TRUE(GlobalSearch::search(service.results(), "slack", 0).isEmpty());
}

TEST_F(GlobalSearchTest, HitsAcrossSourcesBestFirst)
{
    const QString shop = home("Developer/shop-app");
    // The project and the space-map folder share a path: the folder wins
    // the tie. Equal scores come largest first, then in search order.
    EXPECT_EQ(idsOf(GlobalSearch::search(service.results(), "shop-app", 60)),
              QStringList({"space:" + shop + "=100", "finding:0B6F1C2E-7A51-4C1E-9E3B-2F7D5A1C0009=100",
                           "finding:0B6F1C2E-7A51-4C1E-9E3B-2F7D5A1C0010=100",
                           "project:" + shop + "/packages/payments=75"}));

    // The finding and its insight on one folder give one hit, the finding's.
    const QList<GlobalSearchHit> derived = GlobalSearch::search(service.results(), "deriveddata", 60);
    ASSERT_EQ(derived.size(), 1);
    EXPECT_EQ(derived[0].kind, GlobalSearchHit::Kind::finding);
    EXPECT_EQ(derived[0].findingId, QUuid("0B6F1C2E-7A51-4C1E-9E3B-2F7D5A1C0001"));
    EXPECT_EQ(derived[0].subtitle, home("Library/Developer/Xcode/DerivedData"));
    EXPECT_EQ(derived[0].title, service.findings()[0].displayTitle());
    EXPECT_EQ(derived[0].size, 8589934592);

    // A text without "/" is its own last component: the Xcode folder's
    // reason starts with the query, the insight's headline holds it.
    const QList<GlobalSearchHit> headline = GlobalSearch::search(service.results(), "build data xcode", 60);
    EXPECT_EQ(idsOf(headline), QStringList({"space:" + home("Library/Developer/Xcode") + "=90",
                                            "insight:finding:0B6F1C2E-7A51-4C1E-9E3B-2F7D5A1C0001=80"}));
    ASSERT_EQ(headline.size(), 2);
    EXPECT_EQ(headline[0].spaceBucketId, home("Library/Developer/Xcode"));
    EXPECT_EQ(headline[1].kind, GlobalSearchHit::Kind::insight);
    EXPECT_EQ(headline[1].insightId, "finding:0B6F1C2E-7A51-4C1E-9E3B-2F7D5A1C0001");
    EXPECT_EQ(headline[1].findingId, QUuid("0B6F1C2E-7A51-4C1E-9E3B-2F7D5A1C0001"));
    EXPECT_EQ(headline[1].subtitle, "Library/Developer/Xcode/DerivedData");
}

TEST_F(GlobalSearchTest, InstalledItemsByTheirRuntimeFamilyAndLeftovers)
{
    for (const QString &query : {QStringLiteral("node / js"), QStringLiteral("js")}) {
        const QList<GlobalSearchHit> hits = GlobalSearch::search(service.results(), query, 60);
        ASSERT_FALSE(hits.isEmpty()) << query.toStdString();
        EXPECT_EQ(hits[0].id, "installed:/opt/homebrew/Cellar/node") << query.toStdString();
        EXPECT_EQ(hits[0].installedItemId, "/opt/homebrew/Cellar/node");
    }
    // A leftover's folder finds its application; the item's hit is larger
    // than the insight on the same application.
    const QList<GlobalSearchHit> slack = GlobalSearch::search(service.results(), "com.tinyspeck.slackmacgap", 60);
    ASSERT_EQ(slack.size(), 1);
    EXPECT_EQ(slack[0].kind, GlobalSearchHit::Kind::installed);
    EXPECT_EQ(slack[0].title, "Slack");
    EXPECT_EQ(slack[0].size, 1080033280);
}

TEST_F(GlobalSearchTest, VersionManagersUseTheirBestPath)
{
    const QList<GlobalSearchHit> pyenv = GlobalSearch::search(service.results(), "pyenv", 60);
    ASSERT_EQ(pyenv.size(), 1);
    EXPECT_EQ(pyenv[0].id, "tool:pyenv");
    EXPECT_EQ(pyenv[0].path, "pyenv");
    EXPECT_EQ(pyenv[0].subtitle, "pyenv");
    EXPECT_EQ(pyenv[0].toolEntryId, "pyenv");

    // An empty data path gives way to the binary.
    const QList<GlobalSearchHit> rustup = GlobalSearch::search(service.results(), "rustup", 60);
    ASSERT_EQ(rustup.size(), 1);
    EXPECT_EQ(rustup[0].path, home(".cargo/bin/rustup"));

    const QList<GlobalSearchHit> nvm = GlobalSearch::search(service.results(), "nvm", 60);
    ASSERT_EQ(nvm.size(), 1);
    EXPECT_EQ(nvm[0].path, home(".nvm"));
    EXPECT_EQ(nvm[0].size, 1610612736);
}

// A version manager's runtimes are found by their tool's name and version
// ("python" finds every installed Python), each hit opening its manager.
TEST_F(GlobalSearchTest, RuntimesByToolNameAndVersion)
{
    ToolInventoryReport report = service.toolInventory();
    ToolInventoryEntry pyenv;
    pyenv.id = QStringLiteral("pyenv");
    pyenv.manager = ToolManager::pyenv;
    pyenv.isInstalled = true;
    pyenv.dataPath = home(".pyenv");
    for (const char *version : {"3.11.7", "3.12.1"}) {
        InstalledRuntime runtime;
        runtime.id = QStringLiteral("pyenv:python:") + version;
        runtime.manager = ToolManager::pyenv;
        runtime.toolName = QStringLiteral("python");
        runtime.version = QString::fromLatin1(version);
        runtime.path = home(".pyenv/versions/") + version;
        runtime.size = 100 * 1048576;
        pyenv.runtimes.append(runtime);
    }
    report.entries.erase(std::remove_if(report.entries.begin(), report.entries.end(),
                                        [](const ToolInventoryEntry &e) { return e.id == u"pyenv"; }),
                         report.entries.end());
    report.entries.append(pyenv);
    service.setToolInventory(report);

    // The fixture's conda environments run Python too: they are found as well.
    QStringList titles;
    for (const GlobalSearchHit &hit : GlobalSearch::search(service.results(), "python", 60)) {
        if (hit.kind != GlobalSearchHit::Kind::tool || hit.toolEntryId != QStringLiteral("pyenv"))
            continue;
        titles.append(hit.title);
        EXPECT_EQ(hit.toolEntryId, QStringLiteral("pyenv"));
        EXPECT_TRUE(hit.path.startsWith(home(".pyenv/versions/"))) << hit.path.toStdString();
        EXPECT_EQ(hit.size, 100 * 1048576);
    }
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"python 3.11.7 (pyenv)", "python 3.12.1 (pyenv)"}));

    const QList<GlobalSearchHit> one = GlobalSearch::search(service.results(), "python 3.12", 60);
    ASSERT_FALSE(one.isEmpty());
    EXPECT_EQ(one.first().title, QStringLiteral("python 3.12.1 (pyenv)"));
}

TEST_F(GlobalSearchTest, UnusedFilesAndProjects)
{
    const QList<GlobalSearchHit> iso = GlobalSearch::search(service.results(), "ubuntu", 60);
    ASSERT_EQ(iso.size(), 1);
    EXPECT_EQ(iso[0].kind, GlobalSearchHit::Kind::unused);
    EXPECT_EQ(iso[0].title, "ubuntu-22.04-desktop-amd64.iso");
    EXPECT_EQ(iso[0].unusedFileId, home("Downloads/ubuntu-22.04-desktop-amd64.iso"));
    // Too young for its kind's threshold: not searched.
    EXPECT_TRUE(GlobalSearch::search(service.results(), "notes.pages", 60).isEmpty());

    const QList<GlobalSearchHit> blog = GlobalSearch::search(service.results(), "eleventy", 60);
    ASSERT_EQ(blog.size(), 1);
    EXPECT_EQ(blog[0].kind, GlobalSearchHit::Kind::project);
    EXPECT_EQ(blog[0].title, "blog");
    EXPECT_EQ(blog[0].subtitle, "Developer/blog");
    EXPECT_EQ(blog[0].size, 0);

    // A project at the root of a Flutter SDK is titled as one.
    ASSERT_TRUE(QDir().mkpath(home("Developer/blog/bin")));
    QFile flutter(home("Developer/blog/bin/flutter"));
    ASSERT_TRUE(flutter.open(QIODevice::WriteOnly));
    flutter.close();
    EXPECT_EQ(GlobalSearch::search(service.results(), "eleventy", 60)[0].title, "Flutter SDK");
}

TEST_F(GlobalSearchTest, IgnoredPathsAreNotFound)
{
    ScanFixture::ignore(service, {home("Library/Developer/Xcode"), home("Developer")});
    EXPECT_TRUE(GlobalSearch::search(service.results(), "deriveddata", 60).isEmpty());
    // Projects are not filtered by the ignore list.
    const QList<GlobalSearchHit> shop = GlobalSearch::search(service.results(), "shop-app", 60);
    ASSERT_FALSE(shop.isEmpty());
    EXPECT_EQ(shop[0].id, "project:" + home("Developer/shop-app"));
}

TEST_F(GlobalSearchTest, TheLimitKeepsTheBestHits)
{
    QList<Finding> many;
    for (int i = 0; i < 200; ++i)
        many.append(Finding::make(QUuid::createUuid(), QStringLiteral("/cache/item-%1").arg(i), 1000 + i,
                                  QStringLiteral("rule"), QStringLiteral("misc"), Safety::review,
                                  QStringLiteral("why"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt, std::nullopt, {}, {}));
    // One path matches better than the rest.
    many[150].path = QStringLiteral("/cache/item");
    service.setFindings(many);
    const QList<GlobalSearchHit> hits = GlobalSearch::search(service.results(), "item", 60);
    ASSERT_EQ(hits.size(), 60);
    EXPECT_EQ(hits[0].path, "/cache/item");
    EXPECT_EQ(hits[0].score, 100);
    EXPECT_EQ(hits[1].size, 1199);
    EXPECT_EQ(hits[59].size, 1199 - 58 - 1);
}

} // namespace
