#include "ReclaimFixture.h"

#include "platform/SystemFolders.h"
#include "reclaim/Reclaimer.h"
#include "reclaim/TrashGuard.h"
#include "reclaim/TrashRefusals.h"
#include "support/PackageDatabaseFixture.h"

#include <QDir>
#include <unistd.h>

namespace {

// A re-rooted Linux file system with a package database: the guard refuses
// the system's folders and what its package manager installed, and lets the
// user's own things in the system's folders go.
class SystemPlacesGuardTest : public ReclaimTest {
protected:
    void SetUp() override
    {
        ReclaimTest::SetUp();
        SystemFolders::setRunsAsRootForTesting(false); // a desktop user, whatever account runs the tests
        fs = std::make_unique<PackageDatabaseFixture>(env);
        jdk = fs->installJdk17();
        fs->install("base-files", {"/opt/", "/srv/", "/var/", "/var/lib/", "/var/tmp/", "/usr/local/"});
        fs->install("tool-data", {"/usr/share/tool/data.bin"});
        QFile::link("usr/lib", fs->at("/lib"));
        env.makeFile("fs/var/tmp/user-cache/blob.bin", 4096);
        env.makeFile("fs/var/lib/daemon/state.db", 4096);
        env.makeFile("fs/opt/handmade/tool.bin", 4096);
    }
    void TearDown() override
    {
        SystemFolders::setRunsAsRootForTesting(std::nullopt);
        fs.reset();
        ReclaimTest::TearDown();
    }

    std::unique_ptr<PackageDatabaseFixture> fs;
    QString jdk;
};

} // namespace

TEST_F(SystemPlacesGuardTest, SystemFoldersAndPackagedPathsAreRefusedWhateverAsks)
{
    const struct {
        const char *path;
        const char *reason;
    } cases[] = {
        {"/opt", "a system folder"},
        {"/srv", "a system folder"},
        {"/usr/local", "a system folder"},
        {"/var", "a system folder"},
        {"/usr/share/tool/data.bin", "installed by the system's package manager (tool-data)"},
        {"/usr/lib/jvm/java-17-openjdk-amd64",
         "installed by the system's package manager (openjdk-17-jdk, openjdk-17-jdk-headless, openjdk-17-jre, "
         "openjdk-17-jre-headless)"},
        // Reached through a link to its parent, it is still the package's.
        {"/lib/jvm/java-17-openjdk-amd64/bin/java", "installed by the system's package manager (openjdk-17-jre-headless)"},
    };
    const QString innocent = env.makeFile("home/keep.txt", 4096);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<ReclaimError> refusal = TrashGuard::refusal(fs->at(c.path));
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->code(), ReclaimError::Protected);
        EXPECT_TRUE(refusal->description().endsWith(QString(": it is ") + c.reason + "."))
            << refusal->description().toStdString();
        // The whole batch stops before anything moves.
        EXPECT_THROW(Reclaimer::moveToTrash({innocent, fs->at(c.path)}), ReclaimError);
        EXPECT_TRUE(exists(innocent));
        EXPECT_TRUE(exists(fs->at(c.path)));
    }
}

TEST_F(SystemPlacesGuardTest, WhatTheUserOwnsInASystemFolderMayGoAndWhatOthersOwnMayNot)
{
    const QString cache = fs->at("/var/tmp/user-cache");
    EXPECT_FALSE(TrashGuard::isProtected(cache));
    EXPECT_FALSE(TrashGuard::isProtected(fs->at("/opt/handmade")));

    if (::geteuid() == 0) {
        // A service's data, owned by another account.
        const QString daemon = fs->at("/var/lib/daemon");
        ASSERT_EQ(::chown(QFile::encodeName(daemon).constData(), 65534, 65534), 0);
        const std::optional<ReclaimError> refusal = TrashGuard::refusal(daemon);
        ASSERT_TRUE(refusal);
        EXPECT_TRUE(refusal->description().endsWith(": it is owned by nobody, not by you."))
            << refusal->description().toStdString();
    }

    const QList<TrashedItem> moved = Reclaimer::moveToTrash({cache});
    ASSERT_EQ(moved.size(), 1);
    EXPECT_FALSE(exists(cache));
    EXPECT_TRUE(exists(trashFiles() + "/user-cache"));
}

// Another account's item is refused wherever it lies: in a shared folder
// outside the system's folders, reached through a link the user made, and
// in the home folder itself. A move would take it away from its owner into
// this user's private Trash.
TEST_F(SystemPlacesGuardTest, AnotherAccountsItemIsRefusedWhereverItLiesNamingTheOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another account";
    const QString shared = env.makeFolder("shared");
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    const QString team = env.makeFile("shared/Team-Tool-2.1-x86_64.AppImage", 4096);
    const QString inHome = env.makeFile("home/build/generated.bin", 4096);
    for (const QString &path : {team, inHome})
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    QFile::link(shared, env.home() + "/opt");
    const QString throughLink = env.home() + "/opt/Team-Tool-2.1-x86_64.AppImage";

    for (const QString &path : {team, throughLink, inHome}) {
        SCOPED_TRACE(path.toStdString());
        const std::optional<ReclaimError> refusal = TrashGuard::refusal(path);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->description(),
                  "Sweepstead will not move \u201c" + path + "\u201d to the Trash: it is owned by nobody, not by you.");
        const std::optional<TrashRefusal> judged = TrashRefusals::judge(path);
        ASSERT_TRUE(judged);
        EXPECT_EQ(judged->instead, QStringLiteral("Owned by nobody: remove it as an administrator."));
        EXPECT_THROW(Reclaimer::moveToTrash({path}), ReclaimError);
    }
    EXPECT_TRUE(exists(team));
    EXPECT_TRUE(exists(inHome));
    EXPECT_TRUE(QDir(trashFiles()).isEmpty());

    // The user's own file in that shared folder may go.
    const QString mine = env.makeFile("shared/notes.txt", 4096);
    EXPECT_FALSE(TrashGuard::isProtected(mine));
}

// What the guard refuses comes with why and with what the user can do
// instead: the package manager's command for what it installed, an
// administrator for what another account owns, nothing for places that
// are never moved. What it allows has no refusal.
TEST_F(SystemPlacesGuardTest, ARefusalSaysWhyAndWhatToDoInstead)
{
    const std::optional<TrashRefusal> packaged = TrashRefusals::judge(jdk);
    ASSERT_TRUE(packaged);
    EXPECT_TRUE(packaged->reason.startsWith(QStringLiteral("Sweepstead will not move")));
    EXPECT_EQ(packaged->command,
              QStringLiteral("sudo apt remove openjdk-17-jdk openjdk-17-jdk-headless openjdk-17-jre "
                             "openjdk-17-jre-headless"));
    EXPECT_EQ(packaged->instead,
              QStringLiteral("Installed by the system\u2019s package manager \u2014 remove it with:"));
    EXPECT_EQ(packaged->note(), packaged->reason + QLatin1Char(' ') + packaged->instead + QLatin1Char(' ')
                                    + packaged->command);

    const std::optional<TrashRefusal> system = TrashRefusals::judge(fs->at("/opt"));
    ASSERT_TRUE(system);
    EXPECT_TRUE(system->instead.isEmpty());
    EXPECT_TRUE(system->command.isEmpty());
    EXPECT_EQ(system->note(), system->reason);

    EXPECT_FALSE(TrashRefusals::judge(env.makeFile("home/.cache/tool/blob", 4096)));
    env.makeFile("fs/usr/lib/jvm/temurin-25-jdk-amd64/bin/java", 4096);

    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another account";
    // A JDK unpacked by hand and left to another account, outside any package.
    const QString temurin = fs->at("/usr/lib/jvm/temurin-25-jdk-amd64");
    ASSERT_EQ(::chown(QFile::encodeName(temurin).constData(), 65534, 65534), 0);
    const std::optional<TrashRefusal> foreign = TrashRefusals::judge(temurin);
    ASSERT_TRUE(foreign);
    EXPECT_TRUE(foreign->reason.endsWith(QStringLiteral("it is owned by nobody, not by you.")));
    EXPECT_EQ(foreign->instead, QStringLiteral("Owned by nobody: remove it as an administrator."));
    EXPECT_TRUE(foreign->command.isEmpty());
}

TEST_F(SystemPlacesGuardTest, AsRootNothingInASystemFolderIsYoursOutsideRootsHome)
{
    // A merged /usr, whose package lists name files under the links.
    QDir().mkpath(fs->at("/usr/bin"));
    QFile::link("usr/bin", fs->at("/bin"));
    fs->install("coreutils", {"/bin/ls"});
    const QString ls = fs->at("/usr/bin/ls");
    ASSERT_TRUE(exists(ls));
    const std::optional<ReclaimError> packaged = TrashGuard::refusal(ls);
    ASSERT_TRUE(packaged);
    EXPECT_TRUE(packaged->description().endsWith(": it is installed by the system's package manager (coreutils)."))
        << packaged->description().toStdString();

    SystemFolders::setRunsAsRootForTesting(true);
    const QString handmade = fs->at("/usr/bin/handmade");
    env.makeFile("fs/usr/bin/handmade", 4096);
    for (const QString &path : {handmade, fs->at("/var/tmp/user-cache"), fs->at("/opt/handmade")}) {
        SCOPED_TRACE(path.toStdString());
        const std::optional<ReclaimError> refusal = TrashGuard::refusal(path);
        ASSERT_TRUE(refusal);
        EXPECT_TRUE(refusal->description().endsWith(": it is inside a system folder and not yours."));
        EXPECT_THROW(Reclaimer::moveToTrash({path}), ReclaimError);
        EXPECT_TRUE(exists(path));
    }
    // Root's home is root's own.
    const QString cache = env.makeFolder("home/.cache/tool");
    const QList<TrashedItem> moved = Reclaimer::moveToTrash({cache});
    EXPECT_EQ(moved.size(), 1);
    EXPECT_FALSE(exists(cache));
}
