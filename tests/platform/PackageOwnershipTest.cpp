#include "platform/PackageOwnership.h"

#include "support/PackageDatabaseFixture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

const QStringList kJdkPackages{"openjdk-17-jdk", "openjdk-17-jdk-headless", "openjdk-17-jre",
                               "openjdk-17-jre-headless"};

class PackageOwnershipTest : public IsolatedTest {
protected:
    PackageDatabaseFixture fs{env};

    QStringList ownersOf(const QString &absolute) const
    {
        const std::optional<PackageOwners> owners = PackageOwnership::owners(fs.at(absolute));
        return owners ? owners->packages : QStringList{"<none>"};
    }
};

} // namespace

TEST_F(PackageOwnershipTest, AFolderIsOwnedByThePackagesListingItOrWhatItHolds)
{
    fs.installJdk17();
    fs.install("base-files", {"/.", "/opt/", "/srv/", "/var/", "/var/lib/", "/var/tmp/"});
    fs.install("java-common", {"/usr/lib/jvm/", "/usr/share/java-common/README"});

    const struct {
        const char *path;
        QStringList owners;
    } cases[] = {
        {"/usr/lib/jvm/java-17-openjdk-amd64", kJdkPackages},
        {"/usr/lib/jvm/java-17-openjdk-amd64/", kJdkPackages},
        {"/usr/lib/jvm/java-17-openjdk-amd64/bin/javac", {"openjdk-17-jdk-headless"}},
        {"/usr/lib/jvm", QStringList{"java-common"} + kJdkPackages},
        // A listed folder, even an empty one, is the package's.
        {"/var/tmp", {"base-files"}},
        {"/srv", {"base-files"}},
        // What a listed folder holds is not owned through it.
        {"/var/tmp/build-cache", {"<none>"}},
        {"/var/lib/someapp", {"<none>"}},
        // A shared text prefix is not "inside".
        {"/usr/lib/jvm/java-17-openjdk-amd64-extra", {"<none>"}},
        {"/usr/lib/jv", {"<none>"}},
        {"/", {"<none>"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ownersOf(c.path), c.owners) << c.path;

    // The listed paths are the re-rooted system's, never the machine's.
    EXPECT_FALSE(PackageOwnership::owners("/usr/lib/jvm/java-17-openjdk-amd64"));
}

TEST_F(PackageOwnershipTest, TheRemovalCommandNamesOnlyValidPackagesAndKeepsArchitecturesWhereTheyDiffer)
{
    const QString jdk = fs.installJdk17();
    EXPECT_EQ(PackageOwnership::owners(jdk)->removalCommand(),
              "sudo apt remove openjdk-17-jdk openjdk-17-jdk-headless openjdk-17-jre openjdk-17-jre-headless");

    // One package for two architectures keeps both names apart.
    fs.install("libfoo1:amd64", {"/usr/lib/foo/libfoo.so.1"});
    fs.install("libfoo1:i386", {"/usr/lib/foo/libfoo.so.1"});
    EXPECT_EQ(ownersOf("/usr/lib/foo/libfoo.so.1"), (QStringList{"libfoo1:amd64", "libfoo1:i386"}));

    // A list whose name is no package name still marks its files as the
    // system's, but never reaches a command.
    fs.install("evil; rm -rf ~", {"/usr/share/evil/file"});
    fs.install("-o", {"/usr/share/evil/file"});
    const std::optional<PackageOwners> evil = PackageOwnership::owners(fs.at("/usr/share/evil/file"));
    ASSERT_TRUE(evil);
    EXPECT_TRUE(evil->packages.isEmpty());
    EXPECT_TRUE(evil->removalCommand().isEmpty());

    const struct {
        const char *name;
        PackageOwners::Manager manager;
        bool valid;
    } names[] = {
        {"openjdk-17-jdk", PackageOwners::Manager::dpkg, true},
        {"libstdc++6:amd64", PackageOwners::Manager::dpkg, true},
        {"g++", PackageOwners::Manager::dpkg, true},
        {"a", PackageOwners::Manager::dpkg, false},
        {"OpenJDK", PackageOwners::Manager::dpkg, false},
        {"-f", PackageOwners::Manager::dpkg, false},
        {"x y", PackageOwners::Manager::dpkg, false},
        {"java-17-openjdk-headless", PackageOwners::Manager::rpm, true},
        {"Java_Tools", PackageOwners::Manager::rpm, true},
        {"-e", PackageOwners::Manager::rpm, false},
        {"a$(id)", PackageOwners::Manager::rpm, false},
    };
    for (const auto &n : names)
        EXPECT_EQ(PackageOwners::isValidName(n.name, n.manager), n.valid) << n.name;
}

// A merged /usr: /bin, /sbin and /lib are links into /usr, and dpkg lists
// files under either spelling.
TEST_F(PackageOwnershipTest, PathsUnderTheRootsLinksToFoldersAreTheFoldersPaths)
{
    QDir().mkpath(fs.at("/usr/bin"));
    QDir().mkpath(fs.at("/usr/sbin"));
    QDir().mkpath(fs.at("/usr/lib"));
    QFile::link("usr/bin", fs.at("/bin"));
    QFile::link("/usr/sbin", fs.at("/sbin"));  // absolute: within the re-rooted system
    QFile::link("lib", fs.at("/usr/lib64"));   // not at the top: not resolved
    QFile::link("usr/lib", fs.at("/lib"));
    QFile::link("lib", fs.at("/libx"));        // a link to a link
    QFile::link("usr/bin/ls", fs.at("/ls-link")); // not a folder
    // Only the lists: the absolute link names the machine's folder from here.
    fs.install("coreutils", {"/bin/ls", "/usr/bin/cat", "/sbin/chroot"}, false);
    fs.install("libc6", {"/lib/x86_64-linux-gnu/libc.so.6", "/usr/lib64/ld-linux-x86-64.so.2"}, false);

    const struct {
        const char *path;
        QStringList owners;
    } cases[] = {
        {"/usr/bin/ls", {"coreutils"}},
        {"/bin/ls", {"coreutils"}},
        {"/bin/cat", {"coreutils"}},
        {"/usr/sbin/chroot", {"coreutils"}},
        {"/usr/bin", {"coreutils"}},
        {"/usr/lib/x86_64-linux-gnu/libc.so.6", {"libc6"}},
        {"/libx/x86_64-linux-gnu/libc.so.6", {"libc6"}},
        {"/usr/lib64/ld-linux-x86-64.so.2", {"libc6"}},
        {"/usr/lib/ld-linux-x86-64.so.2", {"<none>"}},
        {"/usr/bin/mine", {"<none>"}},
        {"/usr/binary", {"<none>"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ownersOf(c.path), c.owners) << c.path;
}

TEST_F(PackageOwnershipTest, TheDatabaseIsReadOncePerScan)
{
    fs.install("tool", {"/opt/tool/bin/tool"});
    EXPECT_EQ(ownersOf("/opt/tool"), QStringList{"tool"});

    // A package installed meanwhile shows only after the next invalidation.
    QFile later(fs.infoFolder() + "/other.list");
    ASSERT_TRUE(later.open(QIODevice::WriteOnly));
    later.write("/opt/other/file\n");
    later.close();
    EXPECT_EQ(ownersOf("/opt/other"), QStringList{"<none>"});
    PackageOwnership::invalidate();
    EXPECT_EQ(ownersOf("/opt/other"), QStringList{"other"});
}

TEST_F(PackageOwnershipTest, WithoutADpkgDatabaseRpmIsAskedOncePerPath)
{
    QDir(fs.root() + "/var/lib/dpkg").removeRecursively();
    PackageOwnership::invalidate();
    const QString rpm = FakeTool::create(env.binFolder(), "rpm", {"java-17-openjdk-headless\n", {}, 0, 0});
    SystemPaths::setTool(SystemPaths::Rpm, rpm);

    const QString jdk = fs.at("/usr/lib/jvm/java-17-openjdk");
    const std::optional<PackageOwners> owners = PackageOwnership::owners(jdk);
    ASSERT_TRUE(owners);
    EXPECT_EQ(owners->manager, PackageOwners::Manager::rpm);
    EXPECT_EQ(owners->removalCommand(), "sudo dnf remove java-17-openjdk-headless");
    EXPECT_TRUE(PackageOwnership::owners(jdk));
    // One argument list, the path as the package database names it.
    EXPECT_EQ(FakeTool::calls(rpm),
              (QList<QStringList>{{"-qf", "--queryformat", "%{NAME}\\n", "/usr/lib/jvm/java-17-openjdk"}}));

    // rpm's "not owned by any package" exits non-zero.
    const QString unowned = FakeTool::create(env.binFolder(), "rpm-unowned",
                                             {"file /opt/x is not owned by any package\n", {}, 1, 0});
    SystemPaths::setTool(SystemPaths::Rpm, unowned);
    PackageOwnership::invalidate();
    EXPECT_FALSE(PackageOwnership::owners(fs.at("/opt/x")));

    // No rpm either: nothing is known to be owned.
    SystemPaths::setTool(SystemPaths::Rpm, env.binFolder() + "/missing");
    PackageOwnership::invalidate();
    EXPECT_FALSE(PackageOwnership::owners(jdk));
}
