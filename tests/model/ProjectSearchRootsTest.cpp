/*
 * Checks how the list of folders searched for projects is built from default names in the home
 * folder, project folders inside cloud-sync folders, and a custom list kept in the preferences.
 * Tests store the custom list through saveCustom, or put raw values under its key, and then ask
 * for the roots or for the place of a path among them. Saving normalises, sorts and removes
 * duplicates, while loading keeps the stored order and repeats. The effective list drops entries
 * that do not exist on disk, so most tests create folders before asking.
 */
#include "model/ProjectSearchRoots.h"
#include "platform/Preferences.h"
#include "support/TestEnvironment.h"

namespace {
// Must equal the key that loadCustom and saveCustom use, since tests read and write the stored
// value directly through it.
const QString kKey = QStringLiteral("sweepstead.projectSearchRoots");
} // namespace

class ProjectSearchRootsTest : public IsolatedTest {
protected:
    // Only builds a path and creates nothing; without an argument it is the home folder itself.
    // Use makeHomeFolder when the folder has to exist.
    QString home(const QString &relative = QString()) const
    {
        return relative.isEmpty() ? env.home() : env.home() + "/" + relative;
    }
    QString makeHomeFolder(const QString &relative) { return env.makeFolder("home/" + relative); }
};

TEST_F(ProjectSearchRootsTest, FixedNameLists)
{
    // The order is checked too, because effective() lists the default folders in this order.
    EXPECT_EQ(ProjectSearchRoots::defaultFolderNames(),
              (QStringList{"Developer", "Projects", "Code", "dev", "src", "workspace", "Work"}));
    const QSet<QString> &cloud = ProjectSearchRoots::cloudSyncFolderNames();
    // Seven names are checked one by one below; the count catches additions or losses among the
    // others.
    EXPECT_EQ(cloud.size(), 19);
    for (const char *name : {"Dropbox", "Google Drive", "pCloud Drive", "SpiderOak Hive", "baidu-sync"})
        EXPECT_TRUE(cloud.contains(QString::fromUtf8(name))) << name;
    EXPECT_TRUE(cloud.contains(QString::fromUtf8("\xe7\x99\xbe\xe5\xba\xa6\xe4\xba\x91\xe5\x90\x8c\xe6\xad\xa5\xe7\x9b\x98")));
    EXPECT_TRUE(cloud.contains(QString::fromUtf8("\xe5\x9d\x9a\xe6\x9e\x9c\xe4\xba\x91")));
}

TEST_F(ProjectSearchRootsTest, NothingExistingMeansNoRoots)
{
    ProjectSearchRoots::saveCustom({"/does/not/exist"});
    EXPECT_TRUE(ProjectSearchRoots::effective().isEmpty());
}

// Of the four saved entries one survives: "~/Developer" and "Work/" repeat default folders once
// expanded and stripped of the slash, and "~/Code" does not exist. The defaults come first in
// their fixed order, whatever order they were created in, and the custom folder follows.
TEST_F(ProjectSearchRootsTest, EffectiveOrderAndDeduplication)
{
    makeHomeFolder("Work");
    makeHomeFolder("Developer");
    env.writeText("home/src", "a file counts too");
    const QString custom = env.makeFolder("elsewhere/repos");
    ProjectSearchRoots::saveCustom({custom, "~/Developer", "~/Code", home("Work/")});

    EXPECT_EQ(ProjectSearchRoots::effective(), (QStringList{home("Developer"), home("src"), home("Work"), custom}));
}

TEST_F(ProjectSearchRootsTest, DefaultNamesAreFoundInAnyLetterCase)
{
    // Names as written first, then the home's other spellings by code point.
    makeHomeFolder("code/api");
    makeHomeFolder("Work");
    // Needs a file system that tells letter case apart, because "Work" and "work" must be two
    // folders. The first matches a default name exactly and leads; the others follow as P, c, w.
    makeHomeFolder("work");
    makeHomeFolder("PROJECTS");
    makeHomeFolder("codes"); // not a default name
    EXPECT_EQ(ProjectSearchRoots::effective(),
              (QStringList{home("Work"), home("PROJECTS"), home("code"), home("work")}));
    EXPECT_TRUE(ProjectSearchRoots::isRootChild(home("code/api")));
    EXPECT_TRUE(ProjectSearchRoots::isDefaultFolderName("developer"));
    EXPECT_FALSE(ProjectSearchRoots::isDefaultFolderName("codes"));
}

TEST_F(ProjectSearchRootsTest, CloudSyncFoldersContributeTheirProjectFolders)
{
    makeHomeFolder("Dropbox/Projects");
    makeHomeFolder("Dropbox/projects");
    makeHomeFolder("Dropbox/Code");
    makeHomeFolder("OneDrive"); // holds nothing of interest
    makeHomeFolder("Nextcloud/dev");
    makeHomeFolder("Code");

    const QStringList roots = ProjectSearchRoots::effective();
    EXPECT_EQ(roots.first(), home("Code"));
    EXPECT_EQ(roots.size(), 5);
    // Inside one cloud folder: the default names in order, then "projects".
    const qsizetype projects = roots.indexOf(home("Dropbox/Projects"));
    // Stops the test if the folder is missing (-1), before the position is used below. Position 0
    // is already taken by the home's own "Code". The order between different cloud folders is left
    // open.
    ASSERT_GE(projects, 1);
    EXPECT_EQ(roots.mid(projects, 3),
              (QStringList{home("Dropbox/Projects"), home("Dropbox/Code"), home("Dropbox/projects")}));
    EXPECT_TRUE(roots.contains(home("Nextcloud/dev")));
    EXPECT_FALSE(roots.contains(home("Dropbox")));
    EXPECT_FALSE(roots.contains(home("OneDrive")));
}

TEST_F(ProjectSearchRootsTest, SaveStandardisesDeduplicatesAndSorts)
{
    // Seven entries become four: "/b/" and "/a/./" collapse into "/b" and "/a", the empty one is
    // dropped, and ".." is resolved although "Code" was never created. "/B" stays apart from "/b".
    // The expected order holds as long as the isolated home's path sorts after "/b".
    ProjectSearchRoots::saveCustom({"/b", "/a", "/b/", "", "~/Code/../Projects", "/B", "/a/./"});
    const QStringList expected = {"/B", "/a", "/b", home("Projects")};
    EXPECT_EQ(Preferences::stringList(kKey), QStringList(expected));
    EXPECT_EQ(ProjectSearchRoots::loadCustom(), expected);

    // The argument is normalised like a saved entry, so the trailing slash still matches "/b". An
    // unknown path changes nothing.
    ProjectSearchRoots::removeCustom("/b/");
    EXPECT_EQ(ProjectSearchRoots::loadCustom(), (QStringList{"/B", "/a", home("Projects")}));
    ProjectSearchRoots::removeCustom("/not/there");
    EXPECT_EQ(ProjectSearchRoots::loadCustom().size(), 3);
}

TEST_F(ProjectSearchRootsTest, SortIsByCodePoint)
{
    // U+FF21 (a BMP letter) sorts before U+1F600 by code point, after it by UTF-16 unit.
    const QString fullwidth = "/" + QString(QChar(0xFF21));
    const QString emoji = "/" + QString::fromUcs4(U"\U0001F600");
    // Saved in the wrong order on purpose. In UTF-16 the emoji starts with the unit 0xD83D, which
    // is below 0xFF21, so a plain QString comparison would leave it first.
    ProjectSearchRoots::saveCustom({emoji, fullwidth});
    EXPECT_EQ(ProjectSearchRoots::loadCustom(), (QStringList{fullwidth, emoji}));
}

TEST_F(ProjectSearchRootsTest, LoadToleratesForeignValues)
{
    EXPECT_TRUE(ProjectSearchRoots::loadCustom().isEmpty());
    // A single string is not taken as a list of one entry; a value of the wrong type reads as
    // empty.
    Preferences::setString(kKey, "/a");
    EXPECT_TRUE(ProjectSearchRoots::loadCustom().isEmpty());
    Preferences::setData(kKey, "/a");
    EXPECT_TRUE(ProjectSearchRoots::loadCustom().isEmpty());
    // Written by someone else: unsorted, with duplicates and raw paths.
    Preferences::setStringList(kKey, {"/z/", "~/x", "/z"});
    EXPECT_EQ(ProjectSearchRoots::loadCustom(), (QStringList{"/z", home("x"), "/z"}));
}

TEST_F(ProjectSearchRootsTest, RootChildAndUnderRoot)
{
    makeHomeFolder("Developer");
    makeHomeFolder("Developerx/app");
    // The app folder does not exist on disk; only its parent has to be a root.
    EXPECT_TRUE(ProjectSearchRoots::isRootChild("~/Developer/app"));
    EXPECT_TRUE(ProjectSearchRoots::isRootChild(home("Developer/app/")));
    EXPECT_FALSE(ProjectSearchRoots::isRootChild(home("Developer/app/sub")));
    EXPECT_FALSE(ProjectSearchRoots::isRootChild(home("Developer")));

    EXPECT_TRUE(ProjectSearchRoots::isUnderRoot(home("Developer")));
    EXPECT_TRUE(ProjectSearchRoots::isUnderRoot(home("Developer/app/deep")));
    // "Developerx" starts with the text "Developer" but is another folder, so a match has to end
    // at a path separator.
    EXPECT_FALSE(ProjectSearchRoots::isUnderRoot(home("Developerx/app")));
    EXPECT_FALSE(ProjectSearchRoots::isUnderRoot(home()));

    // Once the home folder is a root, "Developer" is a direct child of it, though it is a root
    // itself.
    ProjectSearchRoots::saveCustom({home()});
    EXPECT_TRUE(ProjectSearchRoots::isRootChild(home("Developer")));
}
