/*
 * Checks which mounts are kept out of a scan, starting from text in the format of
 * /proc/self/mountinfo. The first tests take the steps singly: parsing lines into mounts, then
 * judging a mount by its type and place. The later ones build a whole policy for a root folder and
 * ask it about paths, at the end with the table read from a re-rooted system.
 */
#include "inventories/MountPolicy.h"

#include "platform/NativeName.h"
#include "platform/SystemPaths.h"
#include "support/TestEnvironment.h"

namespace {

// The id fills both %1 places, then the three texts are put in together: line(3, "/data", "nfs")
// gives "3 1 0:3 / /data rw,relatime shared:1 - nfs none rw". Mount points are not escaped, so
// they must not contain spaces.
QByteArray line(int id, const QString &mountPoint, const QString &type, const QString &source = "none")
{
    return QStringLiteral("%1 1 0:%1 / %2 rw,relatime shared:1 - %3 %4 rw\n")
        .arg(id)
        .arg(mountPoint, type, source)
        .toUtf8();
}

} // namespace

TEST(MountPolicyParse, ReadsMountPointsTypesAndEscapes)
{
    // The optional fields before the lone dash vary from none to master:4, so the type cannot be
    // read at a fixed column. The literal is split before "disk" because the d would otherwise be
    // read as part of the hex escape.
    const QByteArray text = "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
                            "40 27 0:33 / /media/bob/My\\040Disk rw,nosuid master:4 - vfat /dev/sdb1 rw\n"
                            "garbage line\n"
                            "41 27 0:34 / /srv//data/ rw - nfs4 host:/export rw\n"
                            "42 27 0:35 / /mnt/\xEF\xBB\xBF" "disk\xE9 rw - ext4 /dev/sdc1 rw\n";
    const QList<MountPolicy::Mount> mounts = MountPolicy::parseMountInfo(text);
    // The garbage line is skipped without ending the parse, so the nfs4 mount has index 2. A wrong
    // count stops the test before the indexing below.
    ASSERT_EQ(mounts.size(), 4);
    EXPECT_EQ(mounts[0].mountPoint, "/");
    EXPECT_EQ(mounts[0].fileSystemType, "ext4");
    EXPECT_EQ(mounts[1].mountPoint, "/media/bob/My Disk");
    EXPECT_EQ(mounts[1].fileSystemType, "vfat");
    EXPECT_EQ(mounts[1].source, "/dev/sdb1");
    // Doubled and trailing slashes are removed, so later path comparisons can rely on one
    // spelling.
    EXPECT_EQ(mounts[2].mountPoint, "/srv/data");
    EXPECT_EQ(mounts[2].fileSystemType, "nfs4");
    // Every byte of a mount point's name is kept, a leading U+FEFF too.
    EXPECT_EQ(NativeName::bytes(mounts[3].mountPoint), "/mnt/\xEF\xBB\xBF" "disk\xE9");
}

// Either the type or the place is enough to exclude a mount: ext4 is kept at /home but not below
// /media, and vfat is kept at /boot/efi.
TEST(MountPolicyDecision, KeepsPseudoNetworkImagesOverlaysAndRemovableMediaOut)
{
    struct Case {
        const char *mountPoint;
        const char *type;
        bool excluded;
    };
    const Case cases[] = {
        {"/proc", "proc", true},
        {"/sys", "sysfs", true},
        {"/dev", "devtmpfs", true},
        {"/run", "tmpfs", true},
        {"/sys/fs/cgroup", "cgroup2", true},
        {"/snap/core/1", "squashfs", true},
        {"/var/lib/docker/overlay2/x/merged", "overlay", true},
        {"/srv/share", "nfs", true},
        {"/srv/smb", "cifs", true},
        {"/home/bob/remote", "fuse.sshfs", true},
        {"/mnt/host", "9p", true},
        {"/media/bob/stick", "ext4", true},
        {"/mnt/backup", "xfs", true},
        {"/run/media/bob/disk", "btrfs", true},
        {"/home", "ext4", false},
        {"/data", "xfs", false},
        {"/var", "btrfs", false},
        {"/tank", "zfs", false},
        {"/boot/efi", "vfat", false},
        {"/srv/flash", "f2fs", false},
        {"/mediafiles", "ext4", false}, // only a text prefix of /media
    };
    for (const Case &c : cases) {
        const MountPolicy::Mount mount{QString::fromUtf8(c.mountPoint), QString::fromUtf8(c.type), QString()};
        EXPECT_EQ(MountPolicy::isExcludedMount(mount), c.excluded) << c.mountPoint << " " << c.type;
    }
}

TEST(MountPolicyDecision, JudgesOnlyMountsInsideTheRootAndTheLastMountOfAPoint)
{
    // /data is mounted twice to test which mount counts, and /home/bobby begins with the text of
    // /home/bob without being inside it.
    const QByteArray text = line(1, "/", "overlay") + line(2, "/proc", "proc") + line(3, "/data", "nfs") +
                            line(4, "/data", "ext4") + line(5, "/home/bob/sshfs", "fuse.sshfs") +
                            line(6, "/home/bobby", "nfs");
    // The root's own file system is where the map starts, even a container overlay.
    const MountPolicy whole = MountPolicy::fromMountInfo(text, "/");
    // The list is sorted and leaves out both the root and /data.
    EXPECT_EQ(whole.excludedMountPoints(), QStringList({"/home/bob/sshfs", "/home/bobby", "/proc"}));
    EXPECT_FALSE(whole.excludes("/data/x")); // ext4 mounted over the nfs share
    EXPECT_TRUE(whole.excludes("/proc"));
    EXPECT_TRUE(whole.excludes("/proc/1/status"));
    // excludes also covers what lies below a mount, while isExcludedMountPoint accepts the exact
    // mount point alone.
    EXPECT_TRUE(whole.isExcludedMountPoint("/home/bob/sshfs"));
    EXPECT_FALSE(whole.isExcludedMountPoint("/home/bob/sshfs/x"));
    // A folder that contains an excluded mount is not excluded itself.
    EXPECT_FALSE(whole.excludes("/home/bob"));
    EXPECT_FALSE(whole.excludes("/procfs"));

    const MountPolicy home = MountPolicy::fromMountInfo(text, "/home/bob");
    EXPECT_EQ(home.excludedMountPoints(), QStringList({"/home/bob/sshfs"}));
}

TEST_F(IsolatedTest, MountPolicyLoadsTheTableOfTheRerootedSystem)
{
    SystemPaths::setRoot(env.path("sys"));
    // No table: nothing is known to be excluded.
    EXPECT_TRUE(MountPolicy::load("/").isEmpty());

    // The usb mount is plain ext4, so only its place below the re-rooted media folder can exclude
    // it.
    env.writeText("sys/proc/self/mountinfo", line(1, "/", "ext4") + line(2, env.path("vol/proc"), "proc") +
                                                 line(3, env.path("sys/media/usb"), "ext4"));
    // The table is read again on this call; the empty result from before is not kept.
    const MountPolicy policy = MountPolicy::load(env.root());
    // Removable-media folders follow the system table too.
    EXPECT_EQ(policy.excludedMountPoints(), QStringList({env.path("sys/media/usb"), env.path("vol/proc")}));
}
