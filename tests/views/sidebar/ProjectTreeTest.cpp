/*
 * Checks how projects are gathered into sidebar groups and when a group is taken for Flutter
 * samples. groupKey() turns a project path and the search roots into a group name, and
 * groupProjectsByTopFolder() gathers projects by such names. looksLikeFlutterSamples() then judges
 * a list of projects, and collapseFlutterSampleGroups() combines both steps to fold the sample
 * groups. The test of an SDK path is passed in as a function, so most cases need no real SDK.
 */
#include "views/sidebar/ProjectTree.h"

#include "model/ProjectSearchRoots.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

Project project(const QString &root, std::optional<qint64> size = std::nullopt)
{
    Project value;
    // The root path is also the id, and firstInside() below relies on ids being unique within a
    // list.
    value.id = value.rootPath = root;
    // Skipping empty sections means that a trailing or doubled slash does not produce an empty
    // name.
    value.name = root.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    value.size = size;
    return value;
}

// The names repeat from app0 in each call, so two batches joined into one list need different
// folders to keep their ids apart.
QList<Project> projects(int count, std::optional<qint64> size, const QString &folder = QStringLiteral("/p"))
{
    QList<Project> out;
    for (int i = 0; i < count; ++i)
        out.append(project(folder + QStringLiteral("/app") + QString::number(i), size));
    return out;
}

// The first `inside` projects lie inside a Flutter SDK.
ProjectTree::InsideFlutterSDK firstInside(int inside, const QList<Project> &list)
{
    // The list is captured by value, so the returned function stays valid after a temporary list
    // is gone.
    return [=](const Project &p) {
        // The second condition keeps the index in range when inside is larger than the list.
        for (int i = 0; i < inside && i < list.size(); ++i)
            if (list[i].id == p.id)
                return true;
        return false;
    };
}

class ProjectTreeTest : public IsolatedTest {};

} // namespace

TEST_F(ProjectTreeTest, GroupKeysUnderTheSearchRoots)
{
    const QString home = env.home();
    // The folders and the custom root are set up before effective() is called, because its result
    // is a fixed list that the cases below share.
    env.makeFolder(QStringLiteral("home/Developer"));
    env.makeFolder(QStringLiteral("home/Dropbox/Developer"));
    const QString custom = env.makeFolder(QStringLiteral("custom/work"));
    ProjectSearchRoots::saveCustom({custom});
    const QStringList roots = ProjectSearchRoots::effective();
    // The Dropbox case depends on this root; without it that path would no longer be a project
    // directly inside a root.
    ASSERT_TRUE(roots.contains(home + QStringLiteral("/Dropbox/Developer")));

    // The key is the first folder below the root when the project lies deeper, so a/b/deep gives
    // "a". A project directly in a root, or the root itself, takes the root's own name. Doubled
    // slashes are ignored. Two roots that share a name also share the key "Developer". Outside the
    // roots the key is the full path of the parent folder.
    const struct {
        QString root;
        QString key;
    } cases[] = {
        {home + "/Developer/a/b/deep", "a"},
        {home + "/Developer//clientA//app", "clientA"},
        {home + "/Developer/blog", "Developer"},
        {home + "/Developer", "Developer"},
        {home + "/Dropbox/Developer/site", "Developer"},
        {home + "/notes-app", "~"}, // the home folder itself is no root
        {custom + "/tool", "work"},
        {env.root() + "/outside/thing", env.root() + "/outside"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProjectTree::groupKey(project(c.root), roots), c.key) << c.root.toStdString();
}

TEST_F(ProjectTreeTest, GroupsInFirstSeenOrderAndNestedProjectsApart)
{
    const QString dev = env.makeFolder(QStringLiteral("home/Developer"));
    const QStringList roots = ProjectSearchRoots::effective();
    // The order is deliberate: Developer, shop and clients first appear at positions 0, 1 and 2,
    // and later projects return to groups already opened.
    const QList<Project> list{project(dev + "/shop"), project(dev + "/shop/packages/pay"),
                              project(dev + "/clients/acme"), project(dev + "/blog"),
                              project(dev + "/shop/apps/admin")};
    const QList<ProjectTree::ProjectGroup> groups = ProjectTree::groupProjectsByTopFolder(list, roots);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].first, QStringLiteral("Developer"));
    // shop and blog both lie directly in the root, so they share its group although three projects
    // stand between them.
    EXPECT_EQ(groups[0].second, (QList<Project>{list[0], list[3]}));
    // The subprojects one folder below land in the project's own group.
    EXPECT_EQ(groups[1].first, QStringLiteral("shop"));
    EXPECT_EQ(groups[1].second, (QList<Project>{list[1], list[4]}));
    EXPECT_EQ(groups[2].first, QStringLiteral("clients"));
    // No projects means no groups, even though the roots exist.
    EXPECT_TRUE(ProjectTree::groupProjectsByTopFolder({}, roots).isEmpty());
}

TEST(ProjectTree, FlutterSampleTest)
{
    const qint64 bound = ProjectTree::smallProjectBound;
    // Two routes lead to a sample group. With projects inside an SDK, two of three is enough, but
    // one alone or two of four is not. By size, eight projects are enough when seven or more are
    // small, while seven in total or six small of eight are not. Small means below the bound, so a
    // project of exactly that size counts as large.
    const struct {
        QList<Project> list;
        int inside;
        bool samples;
        const char *what;
    } cases[] = {
        {projects(2, bound * 4), 2, true, "two inside an SDK"},
        {projects(1, bound * 4), 1, false, "one inside an SDK alone"},
        {projects(3, bound * 4), 2, true, "two of three inside"},
        {projects(4, bound * 4), 2, false, "two of four inside"},
        {projects(6, bound * 4), 6, true, "six, all inside"},
        {projects(8, bound - 1), 0, true, "eight small"},
        {projects(7, std::nullopt), 0, false, "seven small, none inside"},
        {projects(6, bound) + projects(2, bound - 1, "/q"), 0, false, "six of exactly 80 MiB are not small"},
        {projects(7, bound - 1) + projects(1, bound, "/q"), 0, true, "seven small of eight"},
        {projects(6, bound - 1) + projects(2, bound, "/q"), 0, false, "two large of eight"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProjectTree::looksLikeFlutterSamples(c.list, firstInside(c.inside, c.list)), c.samples) << c.what;
}

TEST(ProjectTree, Headers)
{
    const QList<Project> top{project("/p/a", 1'500'000), project("/p/b"), project("/p/c", 500'000)};
    EXPECT_EQ(ProjectTree::groupHeader(QStringLiteral("apps"), top, false), QStringLiteral("apps (3)"));
    // The sizes add up to 2 MB, and the project without a measured size adds nothing.
    EXPECT_EQ(ProjectTree::groupHeader(QStringLiteral("examples"), top, true),
              QStringLiteral("examples \u00b7 3 small \u00b7 2 MB"));
    // With no size known at all the sum is zero, and the header still shows it instead of leaving
    // it out.
    EXPECT_EQ(ProjectTree::groupHeader(QStringLiteral("examples"), {project("/p/a")}, true),
              QStringLiteral("examples \u00b7 1 small \u00b7 Zero KB"));
    EXPECT_EQ(ProjectTree::disclosureTitle(1200), QStringLiteral("Show 1200 projects"));
}

TEST(ProjectTree, CollapsingAddsSampleGroupsAndRemovesNone)
{
    // This key belongs to no project in the list; it has to survive, because the call adds to the
    // set and clears nothing.
    QSet<QString> collapsed{QStringLiteral("gone")};
    // Below the root /sdk the first folder is "flutter", so the three examples share that key. The
    // project under /work gets the key "site" and is no sample.
    const QList<Project> list = projects(3, 1, "/sdk/flutter/examples") + QList<Project>{project("/work/site/app", 1)};
    ProjectTree::collapseFlutterSampleGroups(collapsed, list, {QStringLiteral("/sdk"), QStringLiteral("/work")},
                                             [](const Project &p) { return p.isInsideFlutterSDK(); });
    EXPECT_EQ(collapsed, (QSet<QString>{QStringLiteral("gone"), QStringLiteral("flutter")}));
}
