/*
 * Checks the walk that finds projects below a set of search roots: which folders count as projects
 * or workspaces, where the walk goes and how deep, and how results are sorted, reported and
 * cancelled. Several tests build the same folder tree in an isolated home, run the walk over it
 * and compare the result with exact lists or counts. Others hand single folders to detectProject,
 * which judges a folder by the names of its entries. A folder added to the shared tree can
 * therefore change the full expected list, the number of progress reports and the count at depth
 * 1, and these have to be adjusted together.
 */
#include "model/ProjectSearchRoots.h"
#include "rules/ProjectDiscovery.h"
#include "model/ProjectIconLocator.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// What a test compares of a project: everything discovery decides.
struct Seen {
    QString path; // relative to the home folder
    // Empty for a workspace, which has no kinds of its own.
    QString kinds; // raw texts, sorted, comma-separated
    // Compared in order, so a change in the order in which markers are collected fails the tests.
    QStringList markers;
    std::optional<QString> summary;

    bool operator==(const Seen &) const = default;
};

// GoogleTest finds this through the namespace of Seen and uses it to print a mismatch. A missing
// summary is shown as "-".
void PrintTo(const Seen &s, std::ostream *os)
{
    *os << s.path.toStdString() << " [" << s.kinds.toStdString() << "] {" << s.markers.join(",").toStdString() << "} "
        << (s.summary ? s.summary->toStdString() : "-");
}

// A set has no fixed order, so the names are sorted to make the text comparable: dart and flutter
// always give "dart,flutter".
QString kindText(const QSet<ProjectKind> &kinds)
{
    QStringList names = ProjectKinds::names(kinds);
    names.sort();
    return names.join(",");
}

class ProjectDiscoveryTest : public IsolatedTest {
protected:
    QString home() const { return env.home(); }
    QString h(const QString &relative) const { return env.home() + "/" + relative; }
    // The default text "x" is neither valid JSON nor valid TOML, yet a package.json or Cargo.toml
    // holding it makes a project: the name of a marker file counts, not its content.
    void file(const QString &relative, const QByteArray &text = "x") { env.writeText("home/" + relative, text); }
    void folder(const QString &relative) { env.makeFolder("home/" + relative); }

    // Reduces projects to what the tests compare and, on the way, checks what holds for each of
    // them: the id is the root path, the name is its last component, and no size has been measured
    // yet. The checks are EXPECT and not ASSERT because a fatal assertion cannot be used in a
    // function that returns a value.
    QList<Seen> seen(const QList<Project> &projects) const
    {
        QList<Seen> out;
        for (const Project &p : projects) {
            EXPECT_EQ(p.id, p.rootPath);
            EXPECT_EQ(p.name, p.rootPath.section('/', -1));
            EXPECT_FALSE(p.size.has_value());
            out.append({p.rootPath.mid(home().size() + 1), kindText(p.kinds), p.markers, p.readmeSummary});
        }
        return out;
    }

    // The order matters: the project named Alpha below the first root has to come before the alpha
    // below the second, as names that differ only in case keep the order in which they were found.
    QStringList searchRoots() const { return {h("Developer"), h("Dropbox/Projects")}; }

    // Projects of every kind, nested workspaces, a Flutter SDK, a cloud-sync
    // folder and the folders the walk must skip.
    void buildTree()
    {
        // Flutter app: its platform folders are not entered, its packages are.
        file("Developer/flutter_app/pubspec.yaml");
        folder("Developer/flutter_app/.git");
        file("Developer/flutter_app/README.md", "# Flutter Demo App\n\nA longer description below the heading.\n");
        // A package.json would make a Node project of android and of web, so either would show up
        // in the results if the walk entered it.
        file("Developer/flutter_app/android/package.json");
        file("Developer/flutter_app/android/app/src/main/res/mipmap-xxhdpi/ic_launcher.png");
        file("Developer/flutter_app/ios/Podfile");
        file("Developer/flutter_app/web/package.json");
        // At depth 3, the last level the walk tests. This one package is enough to make the folder
        // packages a workspace.
        file("Developer/flutter_app/packages/pkg_a/pubspec.yaml");

        // Node with serverless; its node_modules is never entered.
        file("Developer/webapp/package.json");
        file("Developer/webapp/serverless.yml");
        folder("Developer/webapp/.git");
        file("Developer/webapp/README.md",
             "[![CI](https://ci.example/badge.svg)](https://ci.example)\n\nA **web** shop, see [the docs](docs/a.md).\n");
        // At depth 3 and so within the limit; only the rule for the folder's name keeps it out.
        // The same goes for vendor/bin, Pods, .build and venv below.
        file("Developer/webapp/node_modules/dep/package.json");
        file("Developer/webapp/public/favicon.ico");
        // Has to win over the favicon.ico beside it when the icon is chosen.
        file("Developer/webapp/public/logo512.png");

        file("Developer/rubyapp/Gemfile");
        file("Developer/rubyapp/.ruby-version");
        file("Developer/rubyapp/mise.toml");
        file("Developer/rubyapp/vendor/bin/package.json"); // "bin" is never entered

        // Xcode: the project bundle is evidence but never walked into.
        file("Developer/iosapp/Podfile");
        file("Developer/iosapp/MyApp.xcodeproj/project.pbxproj");
        // sub is at depth 3 and would be a Node project if the bundle were entered.
        file("Developer/iosapp/MyApp.xcodeproj/sub/package.json");
        file("Developer/iosapp/MyApp/Assets.xcassets/AppIcon.appiconset/icon_512x512.png");
        file("Developer/iosapp/Pods/Lib/package.json");
        file("Developer/swiftpkg/Package.swift");
        file("Developer/swiftpkg/.build/x/Package.swift");
        file("Developer/swiftpkg/build/Package.swift");
        file("Developer/swiftpkg/DerivedData/Package.swift");

        file("Developer/rusty/Cargo.toml");
        file("Developer/pyproj/pyproject.toml");
        file("Developer/pyproj/venv/lib/setup.py");
        file("Developer/pyproj/.venv/lib/setup.py");
        file("Developer/pyproj/__pycache__/main.py");
        // A configs folder alone makes no project, and it takes the training script beside it to
        // count as machine learning. The wandb folder below is enough by itself.
        folder("Developer/mlproj/configs");
        file("Developer/mlproj/train.py");
        folder("Developer/wandbproj/wandb");
        // A .git folder is listed as a marker of a project but does not make one.
        folder("Developer/gitonly/.git");
        file("Developer/.hidden/package.json");
        file("Developer/Alpha/package.json");

        // Workspaces: two projects under clientA/appX make one workspace;
        // clientB/appY is a project itself, so it is none.
        file("Developer/clientA/appX/mobile/package.json");
        file("Developer/clientA/appX/web/package.json");
        file("Developer/clientA/appX/README.md", "Everything for client A's app X.\n");
        file("Developer/clientB/appY/Cargo.toml");
        // A project is searched further: server, inside the Rust project appY, is reported as a
        // project as well.
        file("Developer/clientB/appY/server/package.json");
        // The folder c is at depth 4, counted from Developer, and the tests walk to depth 3 at
        // most.
        file("Developer/deep/a/b/c/package.json"); // below the depth limit

        // A Flutter SDK at depth 2: never searched further.
        file("Developer/sdks/flutter/bin/flutter");
        file("Developer/sdks/flutter/packages/flutter/pubspec.yaml");
        file("Developer/sdks/flutter/examples/hello/pubspec.yaml");
        file("Developer/sdks/flutter/engine/src/flutter/docs/flutter_logo.png");

        // Symbolic links lead out of the root and are not followed.
        file("outside/linked/package.json");
        file("outside/linked/inner/Cargo.toml");
        // Both links lead to folders with project files at a depth the walk would reach, so
        // following either one would add projects to the results.
        QFile::link(h("outside/linked"), h("Developer/linked"));
        QFile::link(h("outside"), h("Developer/clientA/outside"));

        // A cloud-sync folder: only the project folders inside it are roots.
        file("Dropbox/Projects/alpha/package.json");
        file("Dropbox/Projects/beta/requirements.txt");
        // Lies beside Projects and not inside it, so no search root covers it.
        file("Dropbox/notes/package.json");

        // The editor's Flutter logo, for Dart projects without a picture.
        file(".vscode/extensions/dart-code.flutter-3.1.0/media/flutter.png");

        // The roots worked out from the tree must be the ones the tests pass in, because
        // workspaces are judged by the search roots and not by the folders handed to discover.
        ASSERT_EQ(ProjectSearchRoots::effective(), searchRoots());
    }
};

} // namespace

TEST_F(ProjectDiscoveryTest, FixtureTreeYieldsExactlyTheExpectedProjects)
{
    buildTree();
    QList<ScanProgress> reports;
    const QList<Project> projects
        = ProjectDiscovery::discover(searchRoots(), 3, [&](const ScanProgress &p) { reports.append(p); });

    // Sorted by the last path component without regard to case, with workspaces among the
    // projects: appX stands between alpha and appY. Markers follow a fixed order too, with .git at
    // the end.
    const QList<Seen> expected = {
        {"Developer/Alpha", "node", {"package.json"}, std::nullopt},
        {"Dropbox/Projects/alpha", "node", {"package.json"}, std::nullopt},
        {"Developer/clientA/appX", "", {"workspace"}, "Everything for client A's app X."},
        {"Developer/clientB/appY", "rust", {"Cargo.toml"}, std::nullopt},
        {"Dropbox/Projects/beta", "python", {"python"}, std::nullopt},
        {"Developer/sdks/flutter", "dart,flutter", {"bin/flutter"}, std::nullopt},
        {"Developer/flutter_app", "dart,flutter", {"pubspec.yaml", ".git"}, "Flutter Demo App"},
        {"Developer/iosapp", "ruby,xcode", {"Podfile", "xcode"}, std::nullopt},
        {"Developer/mlproj", "ml,python", {"ml", "training"}, std::nullopt},
        {"Developer/clientA/appX/mobile", "node", {"package.json"}, std::nullopt},
        {"Developer/flutter_app/packages", "", {"workspace"}, std::nullopt},
        {"Developer/flutter_app/packages/pkg_a", "dart,flutter", {"pubspec.yaml"}, std::nullopt},
        {"Developer/pyproj", "python", {"python"}, std::nullopt},
        {"Developer/rubyapp", "ruby", {"Gemfile", ".ruby-version", "mise.toml"}, std::nullopt},
        {"Developer/rusty", "rust", {"Cargo.toml"}, std::nullopt},
        {"Developer/clientB/appY/server", "node", {"package.json"}, std::nullopt},
        {"Developer/swiftpkg", "xcode", {"xcode"}, std::nullopt},
        {"Developer/wandbproj", "ml,python", {"ml"}, std::nullopt},
        {"Developer/clientA/appX/web", "node", {"package.json"}, std::nullopt},
        {"Developer/webapp", "node", {"package.json", "serverless", ".git"}, "A web shop, see the docs."},
    };
    EXPECT_EQ(seen(projects), expected);

    // One report per project and workspace, counting up; the SDK by its role.
    ASSERT_EQ(reports.size(), expected.size());
    QStringList phases;
    // The fields of a scan report are used for a plain count here: filesVisited runs from 1 to 20,
    // for 18 projects and 2 workspaces, and bytesSeen stays 0.
    for (qsizetype i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].filesVisited, i + 1);
        EXPECT_EQ(reports[i].bytesSeen, 0);
        phases.append(reports[i].phase);
    }
    EXPECT_TRUE(phases.contains("Found project Flutter SDK"));
    EXPECT_FALSE(phases.contains("Found project flutter"));
    // Workspaces are reported after all projects, so they take the last two places whatever their
    // names are.
    EXPECT_EQ(phases.mid(phases.size() - 2), QStringList({"Found workspace appX", "Found workspace packages"}));
    EXPECT_EQ(reports.last().currentPath, h("Developer/flutter_app/packages"));

    // The icons the project rows show.
    QHash<QString, std::optional<QString>> icons;
    // An SDK has a lookup of its own; any other folder is looked up by its kinds, and a workspace
    // passes an empty set.
    for (const Project &p : projects)
        icons.insert(p.rootPath.mid(home().size() + 1),
                     FlutterSDK::isSDKRoot(p.rootPath) ? ProjectIconLocator::flutterSDKIcon(p.rootPath)
                                                        : ProjectIconLocator::icon(p.rootPath, p.kinds));
    const QString editorLogo = h(".vscode/extensions/dart-code.flutter-3.1.0/media/flutter.png");
    EXPECT_EQ(icons.value("Developer/flutter_app"),
              h("Developer/flutter_app/android/app/src/main/res/mipmap-xxhdpi/ic_launcher.png"));
    EXPECT_EQ(icons.value("Developer/webapp"), h("Developer/webapp/public/logo512.png"));
    EXPECT_EQ(icons.value("Developer/iosapp"), h("Developer/iosapp/MyApp/Assets.xcassets/AppIcon.appiconset/icon_512x512.png"));
    // The package has no picture of its own and gets the editor's logo, while the app above it
    // keeps its launcher icon.
    EXPECT_EQ(icons.value("Developer/flutter_app/packages/pkg_a"), editorLogo);
    EXPECT_EQ(icons.value("Developer/sdks/flutter"), editorLogo);
    for (const char *plain : {"Developer/rusty", "Developer/Alpha", "Developer/clientA/appX", "Dropbox/Projects/beta"})
        EXPECT_EQ(icons.value(plain), std::nullopt) << plain;

    // Without the editor's logo the SDK shows its own.
    QDir(h(".vscode")).removeRecursively();
    EXPECT_EQ(ProjectIconLocator::flutterSDKIcon(h("Developer/sdks/flutter")),
              h("Developer/sdks/flutter/engine/src/flutter/docs/flutter_logo.png"));
    // The fallback to the logo inside the SDK is for the SDK alone; a Dart project goes without an
    // icon.
    EXPECT_EQ(ProjectIconLocator::icon(h("Developer/flutter_app/packages/pkg_a"), {ProjectKind::dart}), std::nullopt);
}

TEST_F(ProjectDiscoveryTest, DepthLimitsWhatIsTested)
{
    buildTree();
    // maxDepth 0: only the roots themselves.
    const auto roots = ProjectDiscovery::discover({h("Developer"), h("Developer/webapp")}, 0);
    ASSERT_EQ(roots.size(), 1);
    EXPECT_EQ(roots[0].rootPath, h("Developer/webapp"));

    // maxDepth 1: the roots' direct subfolders, nothing nested.
    const auto shallow = ProjectDiscovery::discover({h("Developer")}, 1);
    for (const Project &p : shallow)
        EXPECT_EQ(p.rootPath.count('/'), h("Developer").count('/') + 1) << p.rootPath.toStdString();
    // These are flutter_app, webapp, rubyapp, iosapp, swiftpkg, rusty, pyproj, mlproj, wandbproj
    // and Alpha. The folders gitonly, sdks, clientA, clientB and deep have no marker that makes a
    // project.
    EXPECT_EQ(shallow.size(), 10);
}

TEST_F(ProjectDiscoveryTest, OverlappingRootsReportEachProjectOnce)
{
    buildTree();
    // mobile lies within reach of all three roots, at depth 2, 3 and 1. The nested root comes
    // before the one that contains it, and the last has a trailing slash, so neither order nor
    // spelling may lead to a second report.
    const auto once = ProjectDiscovery::discover({h("Developer/clientA"), h("Developer"), h("Developer/clientA/appX/")}, 3);
    QStringList paths;
    for (const Project &p : once)
        paths.append(p.rootPath);
    // removeDuplicates returns how many entries it took out, so 0 means that each path was there
    // once.
    EXPECT_EQ(paths.removeDuplicates(), 0);
    EXPECT_EQ(paths.count(h("Developer/clientA/appX/mobile")), 1);
    // Workspaces go by the search roots, not by the roots walked.
    EXPECT_EQ(paths.count(h("Developer/clientA/appX")), 1);
}

TEST_F(ProjectDiscoveryTest, MissingAndUnreadableRootsYieldNothing)
{
    // A root that does not exist, one that is a file and an empty list of roots all give an empty
    // result and no error.
    EXPECT_TRUE(ProjectDiscovery::discover({h("nowhere")}, 3).isEmpty());
    file("plainfile");
    EXPECT_TRUE(ProjectDiscovery::discover({h("plainfile")}, 3).isEmpty());
    EXPECT_TRUE(ProjectDiscovery::discover({}, 3).isEmpty());
}

TEST_F(ProjectDiscoveryTest, MarkerRules)
{
    const struct {
        QStringList entries; // a trailing "/" makes a folder
        // Null where the entries must not make a project.
        const char *kinds;
        // In the order of the rules, not of the entries: .mise.toml is written first in its case
        // but listed after Gemfile and .ruby-version. Several Python files still give a single
        // "python".
        QStringList markers;
    } cases[] = {
        {{".git/"}, nullptr, {}},
        {{"Podfile"}, "ruby,xcode", {"Podfile", "xcode"}},
        {{"pubspec.yaml", "bin/flutter"}, "dart,flutter", {"pubspec.yaml", "bin/flutter"}},
        {{"serverless.yaml"}, "node", {"serverless"}},
        {{".mise.toml", "Gemfile", ".ruby-version"}, "ruby", {"Gemfile", ".ruby-version", ".mise.toml"}},
        {{"Pipfile", "main.py", "app.py"}, "python", {"python"}},
        {{"environment.yml"}, "python", {"python"}},
        {{".hidden.xcworkspace/"}, "xcode", {"xcode"}},
        {{"Thing.xcodeproj"}, "xcode", {"xcode"}},
        {{"configs/", "train.ipynb"}, "ml,python", {"ml"}},
        {{"configs/"}, nullptr, {}},
        {{"train.ipynb"}, nullptr, {}},
        {{"checkpoints/", "finetune.py"}, "ml,python", {"ml", "training"}},
        {{"lightning_logs/", ".git/"}, "ml,python", {"training", ".git"}},
        {{"Cargo.toml", "package.json", "requirements.txt", ".git"}, "node,python,rust",
         {"package.json", "Cargo.toml", "python", ".git"}},
    };
    int n = 0;
    for (const auto &c : cases) {
        // A new numbered folder for each case, so that no entry of one case can add a marker to
        // the next. The counter is raised here and the entries below use the same number.
        const QString dir = env.makeFolder(QString("cases/%1").arg(++n));
        for (const QString &entry : c.entries) {
            if (entry.endsWith('/'))
                env.makeFolder(QString("cases/%1/%2").arg(n).arg(entry));
            else
                env.writeText(QString("cases/%1/%2").arg(n).arg(entry), "x");
        }
        const auto project = ProjectDiscovery::detectProject(dir);
        if (!c.kinds) {
            EXPECT_FALSE(project.has_value()) << c.entries.join(" ").toStdString();
            continue;
        }
        // Fatal, because the lines below read the project and must not run without one.
        ASSERT_TRUE(project.has_value()) << c.entries.join(" ").toStdString();
        EXPECT_EQ(kindText(project->kinds), c.kinds) << c.entries.join(" ").toStdString();
        EXPECT_EQ(project->markers, c.markers) << c.entries.join(" ").toStdString();
    }

    // A bundle folder is no project whatever it holds.
    env.writeText("cases/App.xcodeproj/package.json", "x");
    // The same package.json makes a Node project in an ordinary folder.
    EXPECT_FALSE(ProjectDiscovery::detectProject(env.path("cases/App.xcodeproj")).has_value());
    EXPECT_FALSE(ProjectDiscovery::hasEntryWithSuffix(env.path("cases/missing"), ".xcodeproj"));
}

// Every version file pins wherever the walk goes: a folder that no marker
// makes a project is handed on by its path, and the projects stay as the
// markers make them.
TEST_F(ProjectDiscoveryTest, FoldersWithAVersionFileButNoMarkerAreFoundBesideTheProjects)
{
    buildTree();
    // Not a fixed list: each version file gets a folder of its own, and those that detectProject
    // does not take for a project are the ones to expect. A new version file is covered without a
    // change here, unless it is a marker too, which alters the count of five.
    QStringList pinning;
    int n = 0;
    for (const QString &name : ProjectDiscovery::versionFileNames()) {
        // Beside what makes no project (a Java project's files).
        const QString at = QString("Developer/pins/%1").arg(++n);
        file(at + "/" + name, "1\n");
        file(at + "/pom.xml");
        folder(at + "/.git");
        if (!ProjectDiscovery::detectProject(h(at)))
            pinning.append(h(at));
    }
    // The version files that are markers as well make projects of their own.
    EXPECT_EQ(ProjectDiscovery::versionFileNames().size() - pinning.size(), 5);
    // A search root itself pins; a folder deeper than the walk, a hidden
    // one, one it skips and a folder with no version file do not.
    file("Developer/.nvmrc", "20\n");
    pinning.prepend(h("Developer"));
    // Here pins is at depth 1 and b at depth 4, one level below the limit.
    file("Developer/pins/deep/a/b/.nvmrc", "20\n");
    file("Developer/.hidden/.nvmrc", "20\n");
    file("Developer/webapp/node_modules/dep/.nvmrc", "20\n");
    file("Developer/pins/plain/pom.xml");

    const ProjectDiscovery::Result found = ProjectDiscovery::discoverWithVersionFiles(searchRoots(), 3);
    QStringList folders;
    // These folders come as Project records without kinds, named by their path from the home
    // folder, such as ~/Developer/pins/1.
    for (const Project &folder : found.versionFileFolders) {
        folders.append(folder.rootPath);
        EXPECT_EQ(folder.id, folder.rootPath);
        EXPECT_EQ(folder.name, "~/" + folder.rootPath.mid(home().size() + 1)); // named by its path
        EXPECT_TRUE(folder.kinds.isEmpty());
    }
    // Both lists are sorted because they are built in different orders: as text, pins/10 comes
    // before pins/2, though its folder is made later.
    folders.sort();
    pinning.sort();
    EXPECT_EQ(folders, pinning);
    // The walk that also collects version files must find the same projects as the plain one over
    // the same tree.
    EXPECT_EQ(seen(found.projects), seen(ProjectDiscovery::discover(searchRoots(), 3)));
}

TEST_F(ProjectDiscoveryTest, ProjectCarriesItsModificationDate)
{
    file("Developer/dated/package.json");
    // The first time is that of access, the second that of modification; they differ so that a
    // mix-up shows. They are set after the file is written, as creating it changes the folder's
    // own time. The result is 1650000000 s and 250 ms.
    const timespec times[2] = {{1'600'000'000, 0}, {1'650'000'000, 250'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(h("Developer/dated")).constData(), times, 0), 0);
    const auto project = ProjectDiscovery::detectProject(h("Developer/dated"));
    // Tests the project first and then its date, since both are optional and both are read below.
    ASSERT_TRUE(project && project->lastModified);
    EXPECT_EQ(project->lastModified->toMSecsSinceEpoch(), 1'650'000'000'250LL);
}

TEST_F(ProjectDiscoveryTest, SortByNameIsCaseInsensitiveAndStable)
{
    QList<Project> list;
    // Alpha, alpha and ALPHA are equal without regard to case, so they have to keep this order,
    // while beta moves from first to last.
    for (const char *name : {"beta", "Alpha", "alpha", "ALPHA", "app"}) {
        Project p;
        p.name = name;
        p.rootPath = QString("/x/%1/%2").arg(list.size()).arg(name);
        list.append(p);
    }
    ProjectDiscovery::sortByName(list);
    QStringList names;
    for (const Project &p : list)
        names.append(p.name);
    EXPECT_EQ(names, QStringList({"Alpha", "alpha", "ALPHA", "app", "beta"}));
}

TEST_F(ProjectDiscoveryTest, CancellationStopsTheWalk)
{
    buildTree();
    CancelToken cancel;
    int calls = 0;
    EXPECT_THROW(ProjectDiscovery::discover(searchRoots(), 3,
                                            [&](const ScanProgress &) {
                                                // Cancels from inside the second report. The walk
                                                // must then end with an exception and send no
                                                // further report, so the count stays at 2, where the
                                                // full tree gives 20.
                                                if (++calls == 2)
                                                    cancel.cancel();
                                            },
                                            cancel),
                 CancelledError);
    EXPECT_EQ(calls, 2);
}
