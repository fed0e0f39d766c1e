/*
 * Checks what a Project works out from its fields: labels for age and path, main kind, holding
 * search root, nesting and equality. Most projects here are bare values whose folders need not
 * exist. The subtitle, the Flutter SDK checks and the search root without a given list also look
 * at the disk, so their answers can change while the value stays the same. Ages are counted back
 * from the fixture's fixed clock.
 */
#include "ModelTestSupport.h"
#include "model/Project.h"
#include "model/ProjectSearchRoots.h"

#include <QDir>

namespace {
// Uses the root path as the id too and takes the name from the last path component. A root with a
// trailing slash therefore gets an empty name. Size, date and readme summary keep their defaults.
Project makeProject(const QString &root, QSet<ProjectKind> kinds = {}, QStringList markers = {})
{
    Project p;
    p.id = root;
    p.rootPath = root;
    p.name = root.section(QLatin1Char('/'), -1);
    p.kinds = kinds;
    p.markers = markers;
    return p;
}
} // namespace

using ProjectTest = FixedClockTest;

// Months are whole blocks of 30 days and years whole blocks of 365: 179 days give 5 months, 364
// give 12 and 729 still give 1 year. A project turns idle at 180 days, and a date in the future
// counts as recent.
TEST_F(ProjectTest, ActivityLabelAndIdlenessFollowCalendarDays)
{
    struct Case {
        qint64 days;
        const char *label;
        bool idle;
    };
    const Case cases[] = {
        {-3, "Active recently", false}, {0, "Active recently", false},   {7, "Active recently", false},
        {8, "Touched 8d ago", false},   {29, "Touched 29d ago", false},  {30, "Idle ~1 month", false},
        {59, "Idle ~1 month", false},   {60, "Idle ~2 months", false},   {179, "Idle ~5 months", false},
        {180, "Idle ~6 months", true},  {364, "Idle ~12 months", true},  {365, "Idle ~1 year", true},
        {729, "Idle ~1 year", true},    {730, "Idle ~2 years", true},    {1200, "Idle ~3 years", true},
    };
    Project p = makeProject("/w/app");
    for (const Case &c : cases) {
        p.lastModified = daysAgo(c.days);
        EXPECT_EQ(p.activityLabel(), QString::fromUtf8(c.label)) << c.days;
        EXPECT_EQ(p.isIdle(), c.idle) << c.days;
    }
    // Without a date the project must not count as idle, since nothing is known about its age.
    p.lastModified.reset();
    EXPECT_EQ(p.activityLabel(), "Activity unknown");
    EXPECT_FALSE(p.isIdle());
}

TEST_F(ProjectTest, PathsAreShownAgainstTheHomeFolder)
{
    const QString home = env.home();
    EXPECT_EQ(makeProject(home).displayPath(), "~");
    // Below the home folder the path is shown without a leading "~/"; the tilde stands only for
    // the home folder itself.
    EXPECT_EQ(makeProject(home + "/Developer/app").displayPath(), "Developer/app");
    EXPECT_EQ(makeProject(home + "/Developer/app").parentDisplayPath(), "Developer");
    EXPECT_EQ(makeProject(home + "/app").parentDisplayPath(), "~");
    EXPECT_EQ(makeProject("/opt/work/app").displayPath(), "/opt/work/app");
    EXPECT_EQ(makeProject("/opt/work/app/").parentDisplayPath(), "/opt/work");
    // A sibling of the home folder with a longer name is not inside it.
    EXPECT_EQ(makeProject(home + "x/app").displayPath(), home + "x/app");
}

TEST_F(ProjectTest, SubtitlePrefersTheReadmeThenNamesTheParent)
{
    const QString root = env.home() + "/Developer/app";
    Project plain = makeProject(root, {ProjectKind::node}, {"package.json"});
    EXPECT_EQ(plain.subtitle(), "in Developer");

    Project workspace = makeProject(root, {ProjectKind::node}, {"workspace"});
    EXPECT_EQ(workspace.subtitle(), QString::fromUtf8("Workspace · in Developer"));
    workspace.readmeSummary = "A monorepo.";
    EXPECT_EQ(workspace.subtitle(), "A monorepo.");
    // An empty summary is treated like an absent one, so the subtitle falls back to the workspace
    // text.
    workspace.readmeSummary = "";
    EXPECT_EQ(workspace.subtitle(), QString::fromUtf8("Workspace · in Developer"));

    // The value "plain" was built before this file existed, and its subtitle still changes: the
    // runtime check reads the disk on each call.
    env.makeFile("home/Developer/app/bin/flutter", 10);
    EXPECT_EQ(plain.subtitle(), QString::fromUtf8("Flutter runtime · in Developer"));
}

// The pairs fix parts of one ranking: flutter before dart, python before ml, xcode before node, ml
// before dart. An empty set gives unknown.
TEST_F(ProjectTest, PrimaryKindFollowsThePriorityOrder)
{
    using K = ProjectKind;
    const QList<QPair<QSet<K>, K>> cases = {
        {{K::dart, K::flutter}, K::flutter}, {{K::ml, K::python}, K::python}, {{K::node, K::xcode}, K::xcode},
        {{K::dart, K::ml}, K::ml},           {{}, K::unknown},
    };
    for (const auto &[kinds, expected] : cases)
        EXPECT_EQ(makeProject("/p", kinds).primaryKind(), expected)
            << ProjectKinds::names(kinds).join(",").toStdString();
    // The workspace marker overrides the kinds, so even a Flutter workspace has no primary kind.
    EXPECT_EQ(makeProject("/p", {K::flutter}, {"workspace"}).primaryKind(), K::unknown);
}

TEST_F(ProjectTest, SearchRootIsTheLongestHoldingRoot)
{
    const QString home = env.home();
    // The last entry is a trap: "Proj" is a longer text than "Dropbox" and a prefix of "Projects",
    // but no parent folder of the project.
    const QStringList roots = {"~/Dropbox", home + "/Dropbox/Projects", home + "/Dropbox/Proj"};
    const Project nested = makeProject(home + "/Dropbox/Projects/clientA/app");
    EXPECT_EQ(nested.searchRoot(roots), home + "/Dropbox/Projects");
    EXPECT_EQ(nested.pathInSearchRoot(roots), "clientA/app");

    // The root comes back as the list spells it.
    const Project loose = makeProject(home + "/Dropbox/notes");
    EXPECT_EQ(loose.searchRoot(roots), "~/Dropbox");
    EXPECT_EQ(loose.pathInSearchRoot(roots), "notes");

    const Project atRoot = makeProject(home + "/Dropbox/Projects");
    // A project that is itself a root would have an empty relative path, so the folder's own name
    // is returned.
    EXPECT_EQ(atRoot.pathInSearchRoot(roots), "Projects");

    EXPECT_EQ(makeProject("/elsewhere/app").searchRoot(roots), std::nullopt);
    EXPECT_EQ(makeProject("/elsewhere/app").pathInSearchRoot(roots), std::nullopt);
}

TEST_F(ProjectTest, SearchRootComesFromTheEffectiveRoots)
{
    const QString home = env.home();
    env.makeFolder("home/Developer/clients/app");
    env.makeFolder("home/Developer/clients");
    // This custom root lies inside the default root "Developer". The longer one holds the project,
    // so its relative path is "app" and not "clients/app".
    ProjectSearchRoots::saveCustom({home + "/Developer/clients", "/missing"});
    const Project p = makeProject(home + "/Developer/clients/app");
    EXPECT_EQ(p.searchRoot(), home + "/Developer/clients");
    EXPECT_EQ(p.pathInSearchRoot(), "app");
    EXPECT_EQ(makeProject(home + "/Developer/tool").pathInSearchRoot(), "tool");
    EXPECT_EQ(makeProject(home + "/Desktop/tool").searchRoot(), std::nullopt);
}

TEST_F(ProjectTest, KindNamesAreRawTexts)
{
    QStringList names = ProjectKinds::names({ProjectKind::xcode, ProjectKind::dart, ProjectKind::ml});
    // A QSet has no fixed order, so the names are sorted before they are compared.
    names.sort();
    EXPECT_EQ(names, QStringList({"dart", "ml", "xcode"}));
    EXPECT_TRUE(ProjectKinds::names({}).isEmpty());
}

TEST_F(ProjectTest, FlutterSdkTreesAreRecognised)
{
    const QString home = env.home();
    // By display path, with or without a leading slash.
    EXPECT_TRUE(makeProject(home + "/flutter/examples/hello").isInsideFlutterSDK());
    EXPECT_TRUE(makeProject("/opt/Flutter/Packages/flutter_test").isInsideFlutterSDK());
    EXPECT_TRUE(makeProject("/opt/Flutter/Packages/flutter_test").pathLooksInsideFlutterSDK());
    // By an SDK root one or two levels up, which the path alone does not say.
    env.makeFile("home/sdk/bin/flutter", 10);
    EXPECT_TRUE(makeProject(home + "/sdk/app").isInsideFlutterSDK());
    EXPECT_FALSE(makeProject(home + "/sdk/app").pathLooksInsideFlutterSDK());
    EXPECT_TRUE(makeProject(home + "/sdk/tools/app").isInsideFlutterSDK());
    // Here the SDK is three levels up, one more than this check looks. The climb of enclosingRoot
    // reaches further.
    EXPECT_FALSE(makeProject(home + "/sdk/a/b/app").isInsideFlutterSDK());
    EXPECT_FALSE(makeProject(home + "/Developer/app").isInsideFlutterSDK());
}

// The starting folder counts as level zero, followed by up to seven parents, so the eighth level
// below the SDK finds nothing. The numbered folders are never created; the climb works on the path
// alone. At "/" it has to end without a result.
TEST_F(ProjectTest, EnclosingFlutterRootLooksAtMostSevenLevelsUp)
{
    env.makeFile("sdk/bin/flutter", 10);
    const QString sdk = env.path("sdk");
    EXPECT_TRUE(FlutterSDK::isSDKRoot(sdk));
    EXPECT_TRUE(FlutterSDK::isSDKRoot(sdk + "/"));
    EXPECT_FALSE(FlutterSDK::isSDKRoot(env.root()));
    EXPECT_EQ(FlutterSDK::enclosingRoot(sdk), sdk);
    EXPECT_EQ(FlutterSDK::enclosingRoot(sdk + "/1/2/3/4/5/6/7"), sdk);
    EXPECT_EQ(FlutterSDK::enclosingRoot(sdk + "/1/2/3/4/5/6/7/8"), std::nullopt);
    EXPECT_EQ(FlutterSDK::enclosingRoot("/"), std::nullopt);
}

TEST_F(ProjectTest, NestingKeepsTopLevelAndDirectChildren)
{
    Project parent = makeProject("/w/mono");
    Project a = makeProject("/w/mono/a");
    Project ab = makeProject("/w/mono/a/b");
    Project sibling = makeProject("/w/monorepo"); // longer name, not inside
    Project big = makeProject("/w/mono/zeta");
    big.size = 500;
    Project alpha = makeProject("/w/mono/Alpha");
    alpha.size = 10;
    // The list holds copies, so the size given to "a" further down does not reach it. That is why
    // the next check spells out its own list.
    const QList<Project> all = {ab, parent, a, sibling, big, alpha};

    EXPECT_EQ(texts(Project::topLevel(all), &Project::name), QStringList({"mono", "monorepo"}));
    // Largest first; equal (absent = 0 and 0) sizes by name, case ignored.
    a.size = 10;
    // "zeta" leads with 500. "a" and "Alpha" tie at 10, and ignoring case "a" comes first; by code
    // point the capital A would. "b" is left out because "a" is its nearer parent.
    EXPECT_EQ(texts(Project::directSubprojects(parent, {ab, parent, a, sibling, big, alpha}), &Project::name),
              QStringList({"zeta", "a", "Alpha"}));
    EXPECT_EQ(texts(Project::directSubprojects(a, all), &Project::name), QStringList({"b"}));
    EXPECT_TRUE(Project::directSubprojects(ab, all).isEmpty());
}

TEST_F(ProjectTest, EqualityAndHashCoverEveryField)
{
    Project p = makeProject("/w/app", {ProjectKind::node, ProjectKind::python}, {"package.json"});
    p.lastModified = daysAgo(3);
    Project q = p;
    // The same kinds inserted in reverse order. Equality and hash must not depend on the order
    // inside the set, or equal projects would land in different hash buckets.
    q.kinds = {ProjectKind::python, ProjectKind::node};
    EXPECT_EQ(p, q);
    EXPECT_EQ(qHash(p), qHash(q));

    // Returns a changed copy and leaves "p" as it was, which the comparisons below rely on.
    const Project sized = p.withSize(42);
    EXPECT_NE(sized, p);
    EXPECT_EQ(sized.size, 42);
    EXPECT_EQ(sized.withSize(std::nullopt), p);
    q.markers = {"package.json", ".git"};
    EXPECT_NE(p, q);
}
