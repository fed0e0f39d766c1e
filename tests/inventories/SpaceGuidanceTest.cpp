/*
 * Checks the advice given for a folder in the space map: whether to leave it, move it or look for
 * things to remove, with an icon, a reason and a hint. Paths go through meta() together with a
 * Context built for a home folder, and the first rule that matches decides, so many rows exist to
 * pin the order of the rules. Most tests are tables of paths and expected texts. The later ones
 * add state beyond the path: package database, ownership, the desktop's folder names and the
 * programs of installed tools. That state has to be set up before the Context is built.
 */
#include "inventories/SpaceMapInventory.h"

#include "platform/PathUtils.h"
#include "platform/XdgUserDirs.h"
#include "support/PackageDatabaseFixture.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <unistd.h>

using namespace SpaceMapInventory;

namespace {

// The trailing underscore keeps the fixture's name apart from the SpaceGuidance type that the
// tables use.
class SpaceGuidance_ : public IsolatedTest {
protected:
    // Creates the few folders that some rows rely on being real. Other paths in the tables, such
    // as Work/site, do not exist in the temporary home, so their results follow from the path
    // text.
    void SetUp() override
    {
        home = env.home();
        env.makeFolder("home/Projects/shop");
        env.makeFolder("home/Dropbox/Stuff");
        env.writeText("home/tools/flutter/bin/flutter", "#!/bin/sh\n");
    }
    QString h(const QString &relative) const { return home + "/" + relative; }
    // Classifies a path under the test home, taking the last component as the name unless one is
    // given. A Context is built for each call, so nothing it holds carries over from one row to
    // the next.
    Meta classify(const QString &path, QString name = QString()) const
    {
        if (name.isEmpty())
            name = lastPathComponent(path);
        return meta(path, name, Context(home));
    }

    QString home;
};

// Reason for the well-known system places themselves, such as /opt, /srv, /var and /usr/local.
const char *const kSystemFolder = "System folder — the operating system, its services and software installed for "
                                  "every user keep their files here.";

// Reason for what lies inside a system place and does not belong to the user, such as a service's
// log folder.
const char *const kSystemContent = "Part of the system — kept by the operating system or its software, not by you.";

// One path with the result expected for it. The texts are UTF-8 literals with typographic dashes
// and quotes, so they have to be converted with fromUtf8() before comparing.
struct Row {
    QString path;
    SpaceGuidance guidance;
    const char *icon;
    const char *reason;
};

} // namespace

// Each rule of the ordered list, with the cases where an earlier rule must win.
TEST_F(SpaceGuidance_, FirstMatchingRuleDecides)
{
    using G = SpaceGuidance;
    // Neighbouring rows often differ in one detail that selects another rule. Projects/shop/VM is
    // a system volume although it lies in a project; .cache has three meanings, for the home
    // itself, a project and anywhere else; /srv/build is ordinary while build under home is
    // regenerable. Paths such as the home with "less" appended, /variable and /srv/usr make sure
    // that places are matched by whole components from the root, not by a text prefix or a bare
    // name. When a rule is added or moved, the rows that change show which cases it took over.
    const QList<Row> rows = {
        {h("tools/flutter"), G::lookIntoMove, "bird", "Flutter SDK — Dart/Flutter toolchain, engine, packages, and bundled examples."},
        {"/", G::leaveAlone, "lock.shield", "System volume / system files."},
        {"/System/Library", G::leaveAlone, "lock.shield", "System volume / system files."},
        {"/System/Volumes/Data/opt", G::lookIntoRemove, "shippingbox", "Optional local installs (Homebrew, Anaconda, X11, …)."},
        {h("Projects/shop/VM"), G::leaveAlone, "lock.shield", "System role volume."},
        {h("Pictures/Family.PhotosLibrary"), G::leaveAlone, "photo.on.rectangle", "Apple Photos library. Sweepstead does not open or prune it."},
        {h("Library/Preferences"), G::leaveAlone, "key", "Credentials and app settings."},
        {h("Library/Mobile Documents"), G::leaveAlone, "icloud", "iCloud Drive local copy."},
        {h(".Trash"), G::leaveAlone, "hand.raised", "Trash is emptied from Files."},
        {h(".ssh"), G::leaveAlone, "hand.raised", "Security-sensitive folder."},
        {"/opt/keys/.gnupg", G::leaveAlone, "hand.raised", "Security-sensitive folder."},
        {"/srv/backup/Dropbox", G::lookIntoMove, "cloud", "Cloud / sync root. Often the largest personal folder on disk."},
        {h("Projects"), G::lookIntoMove, "shippingbox", "Developer project folder — open it to see the largest projects and idle trees."},
        {h("Code"), G::lookIntoMove, "shippingbox", "Developer project folder — open it to see the largest projects and idle trees."},
        {h("Dropbox/Stuff/PROJECTS"), G::lookIntoMove, "shippingbox", "Developer project folder — open it to see the largest projects and idle trees."},
        {h("Library/Developer"), G::lookIntoRemove, "hammer", "Developer tool support files (Xcode, simulators, runtimes)."},
        {h("Projects/shop"), G::lookIntoMove, "folder.badge.gearshape", "Workspace or project under a project collection — open it for the largest repos and caches inside."},
        {h("Dropbox/PROJECTS/site"), G::lookIntoMove, "folder.badge.gearshape", "Workspace or project under a project collection — open it for the largest repos and caches inside."},
        {h("Projects/shop/.next"), G::lookIntoRemove, "hammer", "Next.js local build/dev cache. Almost never source code — recreates on next build / next dev."},
        {h("Projects/shop/node_modules"), G::lookIntoRemove, "shippingbox", "Installed JS packages (includes next). Prefer .next for active apps; only reclaim node_modules on idle projects."},
        {h("Projects/shop/Pods"), G::lookIntoRemove, "shippingbox", "Project build / dependency folder — usually regenerable."},
        {h("Projects/shop/app"), G::lookIntoMove, "folder", "Inside a project tree."},
        {h("Work/site/assets"), G::lookIntoMove, "folder", "Inside a project tree."},
        {h("build"), G::lookIntoRemove, "hammer", "Project build / dependency folder — usually regenerable."},
        {h(".cache"), G::lookIntoRemove, "internaldrive", "Every application’s cache folder on this computer, not one tool’s — open it to see whose caches are largest."},
        {h("Projects/shop/.cache"), G::lookIntoRemove, "hammer", "Bundler/dev cache — safe to delete; next run rebuilds it."},
        // A .cache outside any project is an application's (thumbnails of a
        // picture viewer, a snap's own cache folder), not a bundler's.
        {h("tools/.cache"), G::lookIntoRemove, "internaldrive", "An application’s cache folder (thumbnails, downloads, working files), not a build’s — open it to see what it holds."},
        {h("Pictures/.cache"), G::lookIntoRemove, "internaldrive", "An application’s cache folder (thumbnails, downloads, working files), not a build’s — open it to see what it holds."},
        {h("snap/shotwell/common/.cache"), G::lookIntoRemove, "internaldrive", "An application’s cache folder (thumbnails, downloads, working files), not a build’s — open it to see what it holds."},
        {h("Projects/shop/.turbo"), G::lookIntoRemove, "hammer", "Bundler/dev cache — safe to delete; next run rebuilds it."},
        {h("tools/.turbo"), G::lookIntoRemove, "hammer", "Bundler/dev cache — safe to delete; next run rebuilds it."},
        {h("Library/Developer/Xcode/DerivedData"), G::lookIntoRemove, "hammer", "Xcode / Simulator support data — often reclaimable with Sweepstead’s Xcode rules."},
        {"/srv/build", G::lookIntoMove, "folder", "Large folder without a specific reclaim rule."},
        {home + "less/build", G::lookIntoMove, "folder", "Large folder without a specific reclaim rule."},
        {"/srv/DerivedData", G::lookIntoRemove, "hammer", "Xcode / Simulator build and device support data."},
        {"/srv/.turbo", G::lookIntoRemove, "chevron.left.forwardslash.chevron.right", "Hidden developer / tool data under your home folder."},
        {h("Pictures"), G::lookIntoMove, "photo", "Personal pictures folder (Photos libraries listed separately when present)."},
        {h("Sites"), G::lookIntoMove, "folder", "Personal files under your home folder."},
        {"/srv/Music", G::lookIntoMove, "folder", "Large folder without a specific reclaim rule."},
        {"/Users", G::lookIntoMove, "person.crop.circle", "User data root — drill down for SDKs, sync folders, and media."},
        {"/home", G::lookIntoMove, "person.crop.circle", "User data root — drill down for SDKs, sync folders, and media."},
        {home, G::lookIntoMove, "person.crop.circle", "User data root — drill down for SDKs, sync folders, and media."},
        {"/srv/home", G::lookIntoMove, "folder", "Large folder without a specific reclaim rule."},
        {h("Library/Caches"), G::lookIntoRemove, "internaldrive", "Caches apps recreate as needed."},
        {"/Library/Caches/com.example", G::lookIntoRemove, "internaldrive", "Caches apps recreate as needed."},
        {h("Library/Logs"), G::lookIntoRemove, "doc.text", "Regenerable system-junk style data."},
        {"/Library/Developer/CoreSimulator", G::lookIntoRemove, "hammer", "Xcode / Simulator build and device support data."},
        {"/Library/Developer", G::lookIntoRemove, "hammer", "Developer tool support files (Xcode, simulators, runtimes)."},
        {h("Library/Android"), G::lookIntoRemove, "smartphone", "Mobile / HarmonyOS SDK or platform images — often tens of gigabytes."},
        {h("Library/Application Support"), G::lookIntoRemove, "app.badge", "App data (may include caches, chat DBs, and user content)."},
        {h("Library/Application Support/Cursor"), G::lookIntoRemove, "app.badge", "Large app support folder — often caches and local databases."},
        {h("Library/Application Support/Cursor/User/globalStorage/state.vscdb"), G::leaveAlone, "cylinder.split.1x2",
         "Cursor global chat/agent index database. Often grows to tens of GB; this is a known product issue, not personal “archive” data."},
        {h("Library/Application Support/Code/User/globalStorage/state.vscdb"), G::leaveAlone, "cylinder.split.1x2",
         "VS Code global chat/agent index database. Often grows to tens of GB; this is a known product issue, not personal “archive” data."},
        {h("Library/Application Support/Code/User/globalStorage"), G::lookIntoRemove, "internaldrive",
         "VS Code global extension & chat state. state.vscdb alone often accounts for almost all of this folder."},
        {h("Library/Application Support/Cursor/User/globalStorage/state.vscdb.backup"), G::lookIntoRemove, "doc.badge.clock",
         "Stale backup of Cursor’s state.vscdb. Cursor no longer refreshes this copy on quit."},
        {"/Applications/Xcode.app", G::lookIntoRemove, "app", "Installed application."},
        {"/Applications/Utilities/Tool", G::lookIntoRemove, "app", "Installed application."},
        {h("Applications/Imager.AppImage"), G::lookIntoRemove, "app", "Installed application."},
        {"/Applications", G::lookIntoRemove, "square.grid.2x2", "Installed apps. Large IDEs and suites dominate this folder."},
        {"/opt/homebrew", G::lookIntoRemove, "shippingbox", "Package / conda / Homebrew install tree."},
        {h("Library/Application Support/Postgres"), G::lookIntoRemove, "cylinder.split.1x2", "Local database data directory — real data, not a regenerable cache."},
        {"/opt/homebrew/var/postgresql@16", G::lookIntoRemove, "cylinder.split.1x2", "Local database data directory — real data, not a regenerable cache."},
        {"/srv/Redis", G::lookIntoRemove, "cylinder.split.1x2", "Local database data directory — real data, not a regenerable cache."},
        {"/opt/homebrew/var", G::lookIntoRemove, "cylinder.split.1x2", "Homebrew service data (MySQL, PostgreSQL, Redis, logs, …)."},
        {"/usr/local/var", G::lookIntoRemove, "cylinder.split.1x2", "Homebrew service data (MySQL, PostgreSQL, Redis, logs, …)."},
        {"/opt", G::leaveAlone, "lock.shield", kSystemFolder},
        {h("Library"), G::lookIntoRemove, "books.vertical", "User Library — caches, SDKs, Application Support, and developer data."},
        {"/Library", G::leaveAlone, "books.vertical", "System Library (shared frameworks, developer runtimes, support files)."},
        {"/private", G::leaveAlone, "gearshape", "Unix system state and temporary runtime data."},
        {"/var", G::leaveAlone, "lock.shield", kSystemFolder},
        {"/private/var/db", G::leaveAlone, "gearshape", "Unix system state and temporary runtime data."},
        {"/usr", G::leaveAlone, "gearshape", "Operating system files — programs and libraries the package manager installed."},
        {"/lib64", G::leaveAlone, "gearshape", "Operating system files — programs and libraries the package manager installed."},
        {"/srv/usr", G::lookIntoMove, "folder", "Large folder without a specific reclaim rule."},
        {"/srv/var", G::lookIntoMove, "folder", "Large folder without a specific reclaim rule."},
        {"/variable/db", G::lookIntoMove, "folder", "Large folder without a specific reclaim rule."},
    };
    // EXPECT rather than ASSERT lets the whole table run, and the streamed path tells which row
    // failed.
    for (const Row &row : rows) {
        const Meta m = classify(row.path);
        EXPECT_EQ(m.guidance, row.guidance) << row.path.toStdString();
        EXPECT_EQ(m.icon, QString::fromUtf8(row.icon)) << row.path.toStdString();
        EXPECT_EQ(m.reason, QString::fromUtf8(row.reason)) << row.path.toStdString();
        // Here it is enough that each row has a hint; the wording is compared in the next test.
        EXPECT_TRUE(m.hint.has_value()) << row.path.toStdString();
    }
}

// Paths that share a rule can still get different hints. Both app folders under Application
// Support come from the same kind of place, but Cursor is sent to its own reclaim buckets and
// Slack gets the general advice. In the same way node_modules and .venv are both dependency
// installs with their own instructions.
TEST_F(SpaceGuidance_, HintsFollowTheNameWithinARule)
{
    const struct {
        QString path;
        const char *hint;
    } rows[] = {
        {h("Projects/shop/.next"), "Stop next dev, delete .next (or .next/dev), restart. First boot will be slower."},
        {h("Projects/shop/dist"), "Confirm the tool isn’t running, then reclaim. Prefer Safe regenerable when a rule matched this path."},
        {h("build"), "Confirm the tool isn’t running, then reclaim. Prefer Safe regenerable when a rule matched this path."},
        {h(".cache"), "Reclaim the caches Sweepstead found inside it (Safe regenerable, Biggest wins) rather than the whole folder: running applications keep their working files here."},
        {h("Projects/shop/node_modules"), "Idle projects only. Then npm/pnpm/yarn install — active apps lose next until reinstall."},
        {h("Projects/shop/.venv"), "Dependency install — Review before Trash; recreate with the project’s package manager when you next work on it."},
        {h(".ssh"), "Do not delete."},
        {h(".Trash"), "Empty Trash in Files when ready."},
        {h("Library/Application Support/Cursor"), "Open Installed apps → Cursor for reclaim buckets. For a fat state.vscdb: in Cursor run Developer: GC Agent KV Blobs (do not Trash the live DB)."},
        {h("Library/Application Support/Slack"), "Prefer Sweepstead’s app reclaim buckets so chat history stays Review-gated."},
        {h("Library/Application Support/Code/User/globalStorage/state.vscdb"), "Do not Trash this file lightly — it stores editor global state. Prefer the editor’s own clear/storage commands, or Installed apps reclaim buckets when available."},
        {"/opt/homebrew", "Uninstall unused packages (`conda clean`, `brew autoremove`) rather than deleting the folder wholesale."},
        {"/private", "Leave to the system. Large `folders` caches are purged automatically under pressure."},
        {"/srv/data", "Show in Files and decide: archive elsewhere, or add a Sweepstead rule if it is regenerable junk."},
    };
    for (const auto &row : rows)
        EXPECT_EQ(classify(row.path).hint, QString::fromUtf8(row.hint)) << row.path.toStdString();
}

TEST_F(SpaceGuidance_, AHomeNamedLikeAProjectFolderPutsEverythingBelowItInsideACollection)
{
    // This folder plays the home, so meta() is called directly with a Context of its own;
    // classify() would use the regular test home.
    const QString devHome = env.makeFolder("dev");
    const Meta caches = meta(devHome + "/Library/Caches", "Caches", Context(devHome));
    // In an ordinary home Library/Caches gets "Caches apps recreate as needed." Here the component
    // "dev" already counts as a project collection, and the project rule comes before the one for
    // caches.
    EXPECT_EQ(caches.reason, "Inside a project tree.");
    EXPECT_TRUE(isInsideProjectCollection(devHome + "/Library", devHome));
    // The collection folder itself is not inside the collection; at least one more component is
    // needed.
    EXPECT_FALSE(isInsideProjectCollection(devHome, devHome));
}

// The place tests that the rules are built on, called directly. Each gets near misses too: a
// sibling whose name merely starts with the home path, the place itself, or the right name under
// the wrong parent.
TEST_F(SpaceGuidance_, PlacePredicatesTestWholePathComponents)
{
    const Context context(home);
    // The sync root itself counts, as does anything below it.
    EXPECT_TRUE(isInCloudSyncRoot(h("Dropbox"), home));
    EXPECT_TRUE(isInCloudSyncRoot(h("Dropbox/a/b"), home));
    // The sync folder has to sit directly in the home. Further down the name alone is not enough
    // for this test, although the table above labels /srv/backup/Dropbox as a sync root.
    EXPECT_FALSE(isInCloudSyncRoot(h("Docs/Dropbox"), home));
    EXPECT_FALSE(isInCloudSyncRoot(home, home));
    // The path begins with the same characters as the home, but its first component is a different
    // folder.
    EXPECT_FALSE(isInCloudSyncRoot(home + "x/Dropbox", home));

    EXPECT_TRUE(isProjectCollectionChild(h("Projects/shop"), context));
    EXPECT_TRUE(isProjectCollectionChild(h("Work/site"), context));     // default name in home, not a root
    EXPECT_FALSE(isProjectCollectionChild(h("Library/Developer/x"), context)); // parent inside a Library
    // A lower-case "projects" serves as a collection below the Dropbox folder but not below an
    // ordinary folder such as Notes.
    EXPECT_TRUE(isProjectCollectionChild(h("Dropbox/projects/site"), context));
    EXPECT_FALSE(isProjectCollectionChild(h("Notes/projects/site"), context));

    // Unlike the child test, this one accepts any depth below the collection.
    EXPECT_TRUE(isInsideProjectCollection(h("Projects/shop/src"), home));
    // Upper and lower case make no difference to the collection's name.
    EXPECT_TRUE(isInsideProjectCollection(h("Sync/PROJECTS/app"), home));
    EXPECT_FALSE(isInsideProjectCollection(h("Projects"), home));
    // Developer inside Library holds tool data, so it does not count as a project collection.
    EXPECT_FALSE(isInsideProjectCollection(h("Library/Developer/Xcode"), home));
    EXPECT_FALSE(isInsideProjectCollection(home + "less/Projects/x", home));

    EXPECT_TRUE(isUnixSystemState("/var", context));
    EXPECT_TRUE(isUnixSystemState("/var/folders", context));
    EXPECT_TRUE(isUnixSystemState("/private/var", context));
    // The /System/Volumes/Data prefix is dropped before comparing, so this is the same place as
    // /private/var.
    EXPECT_TRUE(isUnixSystemState("/System/Volumes/Data/private/var", context));
    // /private alone fails this test, yet its row in the big table has the same reason as
    // /private/var/db. The rule in meta() therefore covers more than this predicate.
    EXPECT_FALSE(isUnixSystemState("/private", context));
    EXPECT_FALSE(isUnixSystemState("/variable", context));
}

TEST(SpaceGuidanceTexts, BuildArtifactReasonsAndHeadlines)
{
    // Pins the length and both ends of the list, so adding or removing a name means changing this
    // test as well.
    EXPECT_EQ(buildArtifactNames().size(), 19);
    EXPECT_EQ(buildArtifactNames().first(), "build");
    EXPECT_EQ(buildArtifactNames().last(), "iOS DeviceSupport");

    EXPECT_EQ(buildArtifactMeta(".turbo"), "Bundler/dev cache — safe to delete; next run rebuilds it.");
    EXPECT_EQ(buildArtifactMeta(".parcel-cache"), "Bundler/dev cache — safe to delete; next run rebuilds it.");
    EXPECT_EQ(buildArtifactMeta("iOS DeviceSupport"),
              "Xcode / Simulator support data — often reclaimable with Sweepstead’s Xcode rules.");
    EXPECT_EQ(buildArtifactMeta("venv"), "Project build / dependency folder — usually regenerable.");
    // The names are matched with their case: .NEXT misses the Next.js entry and falls through to
    // the general text.
    EXPECT_EQ(buildArtifactMeta(".NEXT"), "Project build / dependency folder — usually regenerable.");

    // Sizes use decimal units with up to two decimals: 1234567890 bytes is 1.23 GB and 1500000
    // bytes is 1.5 MB. Names with a headline of their own get special wording, and others such as
    // "target" are quoted in a general sentence.
    EXPECT_EQ(buildArtifactHeadline(".next", 1'234'567'890, "shop"),
              "1.23 GB Next.js cache under shop — biggest easy win on this disk");
    EXPECT_EQ(buildArtifactHeadline("node_modules", 1'500'000, "shop"),
              "1.5 MB of node_modules in shop — Review (breaks next until reinstall)");
    // Zero bytes is spelled "Zero KB", not "0 KB".
    EXPECT_EQ(buildArtifactHeadline("target", 0, "crate"), "Zero KB regenerable “target” in crate");
}

// The Linux file system as it is: the system's folders and what its package
// manager installed stay with the system; the user's own folders are
// personal, under whatever names the desktop gave them.
TEST_F(SpaceGuidance_, LinuxSystemPlacesAndUserFolders)
{
    // Stands in for the root of a Linux system: at("/opt") is the fs/opt folder of the test
    // environment. It has to exist before the first path is classified, since the system places
    // below are those of this root.
    PackageDatabaseFixture fs(env);
    const QString jdk = fs.installJdk17();
    // The test process creates these, so they belong to the current user. That ownership is what
    // makes them the user's own folders inside system places.
    env.makeFile("fs/var/tmp/Caches/blob", 4096);
    env.makeFile("fs/opt/handmade/tool.bin", 4096);
    env.makeFile("fs/srv/lab/Thing.app/Contents/MacOS/Thing", 4096);
    env.makeFile("fs/var/lib/Logs/today.log", 4096);
    env.makeFolder("home/Bilder");
    env.makeFolder("home/.local/share/Steam");
    // Names the pictures folder Bilder, as a German desktop does. The rule has to follow this
    // setting and not the English name.
    env.writeText("home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    // Reads the settings file again; it was written after the environment was set up, and folder
    // names read earlier would miss it.
    XdgUserDirs::reload();

    using G = SpaceGuidance;
    // Places and their contents are judged apart: /opt and /srv are the system's, while handmade
    // and lab inside them are the user's. The JDK shows the package database at work, with its
    // owning packages listed in the reason. In the home, .local/share is protected as a whole, but
    // a folder below it, such as Steam, is ordinary. Videos and Templates count as personal
    // without being named in the settings file.
    QList<Row> rows = {
        {fs.at("/opt"), G::leaveAlone, "lock.shield", kSystemFolder},
        {fs.at("/srv"), G::leaveAlone, "lock.shield", kSystemFolder},
        {fs.at("/usr/local"), G::leaveAlone, "lock.shield", kSystemFolder},
        {fs.at("/usr"), G::leaveAlone, "gearshape", "Operating system files — programs and libraries the package manager installed."},
        {jdk, G::leaveAlone, "shippingbox", "Installed by the system’s package manager (openjdk-17-jdk, openjdk-17-jdk-headless, openjdk-17-jre, openjdk-17-jre-headless)."},
        // The user's own folder in a system folder: a rule that knows it decides.
        {fs.at("/var/tmp/Caches"), G::lookIntoRemove, "internaldrive", "Caches apps recreate as needed."},
        // … and one no rule knows is an ordinary folder, however it is named:
        // "*.app" is a bundle only where the other system keeps applications.
        {fs.at("/opt/handmade"), G::lookIntoMove, "folder", "Large folder without a specific reclaim rule."},
        {fs.at("/srv/lab"), G::lookIntoMove, "folder", "Large folder without a specific reclaim rule."},
        {fs.at("/srv/lab/Thing.app"), G::lookIntoMove, "folder", "Large folder without a specific reclaim rule."},
        {h("Tools/Thing.app"), G::lookIntoMove, "folder", "Large folder without a specific reclaim rule."},
        {h(".config"), G::leaveAlone, "hand.raised", "Your applications’ settings and data (the Trash may live here too)."},
        {h(".local"), G::leaveAlone, "hand.raised", "Your applications’ settings and data (the Trash may live here too)."},
        {h(".local/share"), G::leaveAlone, "hand.raised", "Your applications’ settings and data (the Trash may live here too)."},
        {h(".local/share/Steam"), G::lookIntoMove, "folder", "Large folder without a specific reclaim rule."},
        {h("Videos"), G::lookIntoMove, "folder", "Personal files under your home folder."},
        {h("Templates"), G::lookIntoMove, "folder", "Personal files under your home folder."},
        {h("Bilder"), G::lookIntoMove, "photo", "Personal pictures folder (Photos libraries listed separately when present)."},
    };
    // Compares guidance, icon and reason, but not the hint; it is a lambda because it runs again
    // below after ownership and the root setting change.
    const auto check = [&](const QList<Row> &table) {
        for (const Row &row : table) {
            const Meta m = classify(row.path);
            EXPECT_EQ(m.guidance, row.guidance) << row.path.toStdString();
            EXPECT_EQ(m.icon, QString::fromUtf8(row.icon)) << row.path.toStdString();
            EXPECT_EQ(m.reason, QString::fromUtf8(row.reason)) << row.path.toStdString();
        }
    };
    check(rows);
    // Giving a file to another account takes root rights, so an ordinary run skips these two rows.
    if (::geteuid() == 0) {
        // A service's logs and a folder owned by another account: not the
        // user's, whatever their names say.
        for (const char *folder : {"/var/lib/Logs", "/opt/handmade"})
            ASSERT_EQ(::chown(QFile::encodeName(fs.at(folder)).constData(), 65534, 65534), 0);
        // Only the owner has changed. /opt/handmade was an ordinary folder a moment ago, and Logs
        // would otherwise suggest regenerable data. The ownership of the folder itself decides,
        // since the files inside still belong to the test's user.
        check({{fs.at("/var/lib/Logs"), G::leaveAlone, "lock.shield", kSystemContent},
               {fs.at("/opt/handmade"), G::leaveAlone, "lock.shield", kSystemContent}});
    }
    // Run as root, which owns everything, nothing in a system folder is the user's.
    SystemFolders::setRunsAsRootForTesting(true);
    // The same path was an ordinary folder in the table above, so the setting alone makes the
    // difference.
    check({{fs.at("/srv/lab/Thing.app"), G::leaveAlone, "lock.shield", kSystemContent}});
    // The setting is static and outlives this test's objects, so it has to be switched back before
    // anything else is classified.
    SystemFolders::setRunsAsRootForTesting(false);
    // The hint repeats the packages from the reason, in the same order, as one command that
    // removes them together.
    EXPECT_EQ(classify(jdk).hint, "Remove it with the package manager, never by hand: sudo apt remove openjdk-17-jdk "
                                  "openjdk-17-jdk-headless openjdk-17-jre openjdk-17-jre-headless");
}

// A working tool's own folder is the tool's all the way down: no folder
// inside it is called personal or worth reclaiming, none is dated, and a
// version folder says that its removal lives in Version managers. Once the
// tool's program is gone, its folders are judged like any others again.
TEST_F(SpaceGuidance_, EverythingInsideAWorkingToolsHomeIsTheTools)
{
    // Only the fixture's programs count, whatever PATH this session has.
    qputenv("PATH", QFile::encodeName(env.binFolder()));
    // Both lookup tools are replaced too, so programs installed on the machine running the test
    // cannot be found through them.
    SystemPaths::setTool(SystemPaths::Which, FakeTool::create(env.path("fakes"), "which", {"", "", 1}));
    SystemPaths::setTool(SystemPaths::Env, FakeTool::create(env.path("fakes"), "env", {"", "", 1}));
    // Writes a small script under the home and makes it executable, as a tool's program has to be.
    // The path is relative to the home, for example ".pyenv/bin/pyenv".
    const auto program = [this](const QString &relative) {
        QFile::setPermissions(env.writeText("home/" + relative, "#!/bin/sh\n"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    program(".pyenv/bin/pyenv");
    // rustup lies in .cargo/bin while its toolchains lie in .rustup, so the .rustup rows below
    // depend on a program from another folder.
    program(".cargo/bin/rustup");
    program(".cargo/bin/cargo");
    // The flag marks a folder that is exactly one installed version. The folder holding the
    // versions and the contents of a version are not flagged, although they belong to the same
    // tool.
    const struct {
        const char *path;
        bool version;
    } inside[] = {
        {".pyenv/versions", false},
        {".pyenv/versions/3.10.13", true},
        {".pyenv/versions/3.10.13/lib", false},
        {".pyenv/plugins/python-build", false},
        {".pyenv/.git", false},
        {".pyenv/cache", false},
        {".rustup/toolchains", false},
        {".rustup/toolchains/nightly-x86_64-unknown-linux-gnu", true},
        {".rustup/toolchains/nightly-x86_64-unknown-linux-gnu/lib", false},
        {".rustup/downloads", false},
        {".cargo/bin", false},
        {".cargo/registry", false},
    };
    // Besides the programs, the folders themselves are created, so these rows describe real places
    // on disk.
    for (const auto &row : inside)
        env.makeFolder(QString("home/") + row.path);

    // Built once for all rows, and only after programs and folders are in place, because it
    // carries what is known about working tools.
    const Context context(home);
    for (const auto &row : inside) {
        SCOPED_TRACE(row.path);
        const Meta m = meta(h(row.path), lastPathComponent(row.path), context);
        EXPECT_EQ(m.guidance, SpaceGuidance::leaveAlone);
        // Marks a folder as part of a working tool; the message names the effect, that no idle
        // time is shown for it.
        EXPECT_TRUE(m.toolInUse) << "no idle months";
        // ASSERT, because the hint is dereferenced in the next lines.
        ASSERT_TRUE(m.hint);
        // Comparing two booleans checks both directions: pyenv and rustup hints have to mention
        // Version managers, and Cargo's hints must not.
        EXPECT_EQ(m.hint->contains("Version managers"), QString(row.path).startsWith(".pyenv") ||
                                                            QString(row.path).startsWith(".rustup"))
            << m.hint->toStdString();
        // For a version the hint has to open with the removal advice. The other pyenv and rustup
        // rows only need to mention Version managers somewhere.
        if (row.version) {
            EXPECT_TRUE(m.hint->startsWith("Remove it in Version managers")) << m.hint->toStdString();
        }
    }

    // pyenv gone: its leftover versions are ordinary hidden tool data again.
    QFile::remove(h(".pyenv/bin/pyenv"));
    // A new Context is needed because the first one was built while pyenv still worked.
    const Context leftover(home);
    const Meta version = meta(h(".pyenv/versions/3.10.13"), "3.10.13", leftover);
    // Checks only that the protection is gone; which rule takes over is tested on .pyenv/.git
    // below.
    EXPECT_NE(version.guidance, SpaceGuidance::leaveAlone);
    EXPECT_FALSE(version.toolInUse);
    EXPECT_EQ(meta(h(".pyenv/.git"), ".git", leftover).reason, "Hidden developer / tool data under your home folder.");
    // The loss of one tool must not end the protection of another.
    EXPECT_TRUE(meta(h(".cargo/bin"), "bin", leftover).toolInUse); // Cargo still works
}
