/*
 * Builds small fake volumes under a temporary folder and checks what the space map and the folder
 * browser say about them. The fixture points SystemPaths, HOME and PATH at such a volume; a test
 * then reserves files of known size, writes a mount table where mounts matter, and calls mapVolume
 * or browseFolder. The buckets that come back are compared with allocatedBytesOf for the same
 * files, so expected sizes follow the real file system. Root, HOME, files and mount table have to
 * be in place before the map is asked for, since it reads them during that call. The home root
 * logic is also tested by itself, on bucket lists made by hand.
 */
#include "inventories/SpaceMapInventory.h"

#include "SpaceMapFixture.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"
#include "support/TestEnvironment.h"

#include <atomic>
#include <unistd.h>

using namespace SpaceMapInventory;

namespace {

// Turns the guidance into one short word for the rendered lines, so a changed label shows up as a
// plain text difference.
QString guidanceText(SpaceGuidance g)
{
    switch (g) {
    case SpaceGuidance::lookIntoRemove: return "remove";
    case SpaceGuidance::lookIntoMove: return "move";
    case SpaceGuidance::leaveAlone: return "leave";
    }
    // Reached only by a value outside the three cases; the empty text would then leave a visible
    // gap in the rendered line.
    return {};
}

// A volume root with a home folder (projects, build products, caches, a
// protected folder, tool leftovers and a network mount inside it), a few
// system folders, entries that must stay out of the map, and mounts of
// kinds the map never enters.
class SpaceMapBuilder : public IsolatedTest {
protected:
    // Redirects the process to the fake volume before a test adds files. The root, HOME and PATH
    // are process-wide settings, so a test that needs another home folder sets HOME again in its
    // own body, before it maps.
    void SetUp() override
    {
        vol = env.makeFolder("vol");
        home = vol + "/home/bob";
        SystemPaths::setRoot(vol);
        qputenv("HOME", QFile::encodeName(home));
        // The test's own tool folder comes first, so a program placed there wins over one of the
        // same name in /usr/bin or /bin.
        qputenv("PATH", QFile::encodeName(env.binFolder()) + ":/usr/bin:/bin");
        which = FakeTool::create(env.path("fakes"), "which", {"", "", 1});
        // Registered below as the env command, although the variable is called npm; its calls are
        // therefore counted under this path.
        npm = FakeTool::create(env.path("fakes"), "env", {QFile::encodeName(env.path("npm-root")) + "\n", "", 0});
        SystemPaths::setTool(SystemPaths::Which, which);
        SystemPaths::setTool(SystemPaths::Env, npm);
    }

    // About a gigabyte of reserved (never written) blocks: only the tests
    // that map it build it.
    void buildVolume()
    {
        // The sizes are chosen around the map's thresholds. In the home folder, 21 MiB in .qux is
        // enough for a line of its own, while 10 MiB in Documents and the 4096 bytes of notes.txt
        // count only in their parent's size.
        allocateFile(home + "/Projects/shop/.next/cache.bin", 500 * kMiB);
        allocateFile(home + "/Projects/shop/node_modules/react/index.js", 24 * kMiB);
        allocateFile(home + "/Projects/shop/README.md", 4096);
        allocateFile(home + "/build/out.bin", 25 * kMiB);
        allocateFile(home + "/.cache/pip/wheel.bin", 40 * kMiB);
        allocateFile(home + "/.ssh/id_big", 22 * kMiB);
        allocateFile(home + "/Library/Caches/app/blob.bin", 30 * kMiB);
        allocateFile(home + "/.qux/_cacache/index", 21 * kMiB);
        allocateFile(home + "/.foo/state", 23 * kMiB);
        allocateFile(home + "/Documents/doc.bin", 10 * kMiB);
        allocateFile(home + "/notes.txt", 4096);
        // Lies inside the home folder but on a network mount, so its 50 MiB must be missing from
        // the home folder's size as well as from its list.
        allocateFile(home + "/remote/r.bin", 50 * kMiB);
        allocateFile(vol + "/home/alice/a.bin", 8 * kMiB);
        allocateFile(vol + "/opt/tool/bin.bin", 60 * kMiB);
        allocateFile(vol + "/usr/lib/libbig.so", 70 * kMiB);
        allocateFile(vol + "/big.img", 55 * kMiB);
        allocateFile(vol + "/srv/data.bin", 50 * kMiB);
        // One 4096-byte block short of the 50 MiB that /srv has. /srv is expected as a root and
        // /var is not, so the pair pins the limit for top-level folders from both sides.
        allocateFile(vol + "/var/log/x", 50 * kMiB - 4096);
        allocateFile(vol + "/.snapshots/s", 60 * kMiB);
        allocateFile(vol + "/net/n.bin", 60 * kMiB);
        allocateFile(vol + "/proc/kcore", 60 * kMiB);
        // A link to a folder that is mapped already: following it would count the 70 MiB of /usr a
        // second time, so no "share" line is expected.
        QFile::link(vol + "/usr", vol + "/share");
        // Writes one line in the format of /proc/self/mountinfo. The id fills both %1 places, so
        // it is also the minor device number: mount(1, "/", "ext4") gives "1 1 0:1 / / rw - ext4
        // src rw". Point and type go in with one arg call, which keeps a percent sign in the path
        // from being taken for a place marker.
        const auto mount = [](int id, const QString &point, const char *type) {
            return QStringLiteral("%1 1 0:%1 / %2 rw - %3 src rw\n").arg(id).arg(point, QLatin1String(type)).toUtf8();
        };
        // The table goes below the fake root, where the map looks for it. The folders it names are
        // ordinary ones on the same real disk; only these lines make them mounts.
        env.writeText("vol/proc/self/mountinfo", mount(1, "/", "ext4") + mount(2, vol + "/proc", "proc") +
                                                     mount(3, vol + "/net", "nfs4") +
                                                     mount(4, home + "/remote", "fuse.sshfs"));
    }

    // One line per bucket: title, path below the volume, size, guidance,
    // icon and the first line of the reason.
    QStringList render(const QList<SpaceBucket> &buckets, const QString &indent = QString()) const
    {
        // Walks the tree depth first: a bucket's line comes before those of its children, which
        // are indented two spaces more. The joined text therefore shows nesting and order as well
        // as the values.
        QStringList lines;
        for (const SpaceBucket &b : buckets) {
            EXPECT_EQ(b.id, b.path);
            lines << indent +
                         QStringList{b.title, b.path.mid(vol.size()), QString::number(b.size), guidanceText(b.guidance),
                                     b.systemImage, b.reason.section('\n', 0, 0)}
                             .join(" | ");
            lines << render(b.children, indent + "  ");
        }
        return lines;
    }

    // The volume's root; expected paths are written without it, because render cuts its length off
    // the front of each path.
    QString vol;
    QString home;
    // Paths of the two fake tools, kept so that a test can ask FakeTool::calls what they were
    // called with.
    QString which;
    QString npm;
};

} // namespace

TEST_F(SpaceMapBuilder, MapsTheFixtureVolumeToItsBucketsGuidanceAndTotals)
{
    buildVolume();
    const SpaceMapReport report = mapVolume(2048 * kMiB);

    // Sizes as the file system allocated them (an extent block may come on top).
    const auto size = [&](std::initializer_list<const char *> files) {
        // Adds up the named files and returns the total as decimal text, ready to be joined into
        // an expected line. The totals are turned back into numbers further down, where
        // measuredBytes is checked.
        qint64 total = 0;
        for (const char *file : files)
            total += allocatedBytesOf(vol + "/" + file);
        return QString::number(total);
    };
    const QString next = size({"home/bob/Projects/shop/.next/cache.bin"});
    const QString shop = size({"home/bob/Projects/shop/.next/cache.bin", "home/bob/Projects/shop/node_modules/react/index.js",
                               "home/bob/Projects/shop/README.md"});
    // The files that make up the home folder's size, including those too small for a line.
    // remote/r.bin is left out because it lies on the network mount.
    const std::initializer_list<const char *> bobFiles = {
        "home/bob/Projects/shop/.next/cache.bin", "home/bob/Projects/shop/node_modules/react/index.js",
        "home/bob/Projects/shop/README.md",       "home/bob/build/out.bin",
        "home/bob/.cache/pip/wheel.bin",          "home/bob/.ssh/id_big",
        "home/bob/Library/Caches/app/blob.bin",   "home/bob/.qux/_cacache/index",
        "home/bob/.foo/state",                    "home/bob/Documents/doc.bin",
        "home/bob/notes.txt"};
    const QString bob = size(bobFiles);
    // Alice's 8 MiB are too little for a line of their own, but they belong to the size of "home",
    // which is therefore larger than Bob's.
    const QString users = QString::number(bob.toLongLong() + allocatedBytesOf(vol + "/home/alice/a.bin"));

    // Kept apart from the lines above it because the same subtree is expected twice: below the
    // home root and again below "home". Siblings run from large to small, from Projects with about
    // 524 MiB down to .qux with 21. node_modules has no line, yet its 24 MiB are part of the size
    // of shop.
    const QStringList homeChildren = {
        "Projects | /home/bob/Projects | " + shop +
            " | move | shippingbox | Developer project folder — open it to see the largest projects and idle trees.",
        "  shop | /home/bob/Projects/shop | " + shop +
            " | move | folder.badge.gearshape | Workspace or project under a project collection — open it for the "
            "largest repos and caches inside.",
        "    .next | /home/bob/Projects/shop/.next | " + next +
            " | remove | hammer | Next.js local build/dev cache. Almost never source code — recreates on next build "
            "/ next dev.",
        "      cache.bin | /home/bob/Projects/shop/.next/cache.bin | " + next +
            " | move | folder | Inside a project tree.",
        ".cache | /home/bob/.cache | " + size({"home/bob/.cache/pip/wheel.bin"}) +
            " | remove | internaldrive | Every application’s cache folder on this computer, not one tool’s — open "
            "it to see whose caches are largest.",
        "Library | /home/bob/Library | " + size({"home/bob/Library/Caches/app/blob.bin"}) +
            " | remove | books.vertical | User Library — caches, SDKs, Application Support, and developer data.",
        "build | /home/bob/build | " + size({"home/bob/build/out.bin"}) +
            " | remove | hammer | Project build / dependency folder — usually regenerable.",
        ".foo | /home/bob/.foo | " + size({"home/bob/.foo/state"}) +
            " | remove | chevron.left.forwardslash.chevron.right | Foo data under .foo.",
        ".ssh | /home/bob/.ssh | " + size({"home/bob/.ssh/id_big"}) + " | leave | hand.raised | Security-sensitive folder.",
        ".qux | /home/bob/.qux | " + size({"home/bob/.qux/_cacache/index"}) +
            " | remove | chevron.left.forwardslash.chevron.right | Qux data under .qux.",
    };
    QStringList expected = {"Home (bob) | /home/bob | " + bob +
                            " | move | house.fill | Your home folder — documents, synced folders, app settings and data, "
                            "and project trees live here."};
    for (const QString &line : homeChildren)
        expected << "  " + line;
    expected << "home | /home | " + users +
                    " | move | person.crop.circle | User data root — drill down for SDKs, sync folders, and media.";
    // The same folder as the first root, with the same title and size but another reason, so the
    // two copies are not interchangeable.
    expected << "  Home (bob) | /home/bob | " + bob +
                    " | move | house.fill | Your home folder — personal files, app settings and data, and project sync "
                    "roots live here.";
    // Four spaces here against two above, because the home folder sits one level deeper in this
    // copy.
    for (const QString &line : homeChildren)
        expected << "    " + line;
    const QString usr = size({"usr/lib/libbig.so"});
    const QString opt = size({"opt/tool/bin.bin"});
    const QString img = size({"big.img"});
    const QString srv = size({"srv/data.bin"});
    // Linux's own folders stay with the system: never offered, never "worth reclaiming".
    const QString systemFolder = "System folder — the operating system, its services and software installed for "
                                 "every user keep their files here.";
    expected << "usr | /usr | " + usr + " | leave | gearshape | Operating system files — programs and libraries the package manager installed."
             << "opt | /opt | " + opt + " | leave | lock.shield | " + systemFolder
             << "big.img | /big.img | " + img + " | move | folder | Large folder without a specific reclaim rule."
             << "srv | /srv | " + srv + " | leave | lock.shield | " + systemFolder;
    // Comparing one joined text checks order, nesting and the absence of further buckets together.
    // The system folders, the snapshots, the link and the mounts would show up as extra lines if
    // they were let in.
    EXPECT_EQ(render(report.roots).join('\n').toStdString(), expected.join('\n').toStdString());

    const SpaceBucket &homeRoot = report.roots[0];
    EXPECT_EQ(homeRoot.actionHint, "Start here. Drill into large children, or use Browse all contents for every folder "
                                   "(not just those above the map threshold).");
    const SpaceBucket &remapped = report.roots[1].children[0];
    EXPECT_EQ(homeRoot.lastModified, remapped.lastModified);
    EXPECT_EQ(remapped.actionHint, "Drill into children. Reclaim / Archive labels show what to do next. Use Browse all "
                                   "contents for folders below the map threshold.");
    // The comparison of the two times would also hold if both were unset; this rules that out.
    EXPECT_TRUE(remapped.lastModified);

    // The home folder's bytes count once although the tree holds it twice.
    EXPECT_EQ(report.volumeUsedBytes, 2048 * kMiB);
    // The size of roots[0] is not a term here, because "users" already contains it.
    EXPECT_EQ(report.measuredBytes, users.toLongLong() + usr.toLongLong() + opt.toLongLong() + img.toLongLong() +
                                        srv.toLongLong());
    // Whatever the listed roots do not cover ends up here, /var included. In round numbers the
    // roots hold 703 + 70 + 60 + 55 + 50 = 938 MiB, which leaves about 1110 of the 2048.
    EXPECT_EQ(report.unaccountedBytes, 2048 * kMiB - report.measuredBytes);

    // No system volumes folder (a Linux root): no sealed system to show.
    EXPECT_TRUE(report.protectedVolumes.isEmpty());

    // The outside tools were asked once for the whole map.
    EXPECT_EQ(FakeTool::calls(which), QList<QStringList>({{"foo"}, {"qux"}}));
    EXPECT_EQ(FakeTool::calls(npm).size(), 1);
}

TEST_F(SpaceMapBuilder, TheSealedSystemIsListedOnlyWhereTheSystemVolumesExist)
{
    buildVolume();
    // The folder's existence is what switches the listing on, so it has to be made before the map.
    // The first test has no such folder and expects an empty list.
    QDir().mkpath(SystemPaths::location(SystemPaths::SystemVolumes));
    const SpaceMapReport report = mapVolume(0);
    ASSERT_EQ(report.protectedVolumes.size(), 1);
    EXPECT_EQ(report.protectedVolumes[0].title, "macOS System");
    // The system is listed without a measured size.
    EXPECT_FALSE(report.protectedVolumes[0].measuredBytes);
}

TEST_F(SpaceMapBuilder, ASecondMapSeesAFileGrownBelowEveryListedFolder)
{
    buildVolume();
    const SpaceMapReport first = mapVolume(0);
    // No listed folder's own modification time changes.
    const QString grown = home + "/Projects/shop/node_modules/react/index.js";
    // Has to be read before the file grows, as the expected difference is taken from it.
    const qint64 before = allocatedBytesOf(grown);
    // Goes from 24 to 90 MiB under the same name. A folder's modification time changes when
    // entries are added, removed or renamed, not when a file inside gets larger, so a map that
    // trusted those times would repeat the old sizes.
    allocateFile(grown, 90 * kMiB);
    const SpaceMapReport second = mapVolume(0);
    const qint64 growth = allocatedBytesOf(grown) - before;
    // With no growth the comparisons below would also pass for a map that reused its first result.
    ASSERT_GT(growth, 0);
    // The growth has to reach all three levels above the file, not just the nearest one.
    for (const QString &folder : {home, home + "/Projects", home + "/Projects/shop"}) {
        ASSERT_TRUE(findBucket(folder, first.roots)) << folder.toStdString();
        EXPECT_EQ(findBucket(folder, second.roots)->size, findBucket(folder, first.roots)->size + growth)
            << folder.toStdString();
    }
}

TEST_F(SpaceMapBuilder, ACancelledMapThrows)
{
    allocateFile(vol + "/usr/lib/libbig.so", 70 * kMiB);
    CancelToken cancel;
    // Cancelled before the map starts, so the outcome does not depend on how fast the walk runs.
    cancel.cancel();
    EXPECT_THROW(mapVolume(0, {}, cancel), CancelledError);
}

TEST_F(SpaceMapBuilder, TheDataVolumeIsMappedWhereTheSystemHasOne)
{
    // Creating this path is enough to give the volume a data volume; the map then starts there
    // instead of at the root.
    allocateFile(vol + "/System/Volumes/Data/Library/big.bin", 60 * kMiB);
    std::mutex mutex;
    QString firstPath;
    const SpaceMapReport report = mapVolume(0, [&](const ScanProgress &p) {
        // The lock allows progress calls from several threads. Only the first path that is not
        // empty is kept, and it shows where the walk began.
        std::lock_guard lock(mutex);
        if (firstPath.isEmpty())
            firstPath = p.currentPath;
    });
    EXPECT_EQ(firstPath, vol + "/System/Volumes/Data");
    ASSERT_EQ(report.roots.size(), 1);
    EXPECT_EQ(report.roots[0].path, vol + "/System/Volumes/Data/Library");

    const Context context(home);
    // The depth depends on the full path and not just on the name: Library gets 1 on the data
    // volume but 2 directly below the root, and the user's own home folder gets 3.
    EXPECT_EQ(topLevelDepth("Library", vol + "/System/Volumes/Data/Library", context), 1);
    EXPECT_EQ(topLevelDepth("Library", vol + "/Library", context), 2);
    EXPECT_EQ(topLevelDepth("home", vol + "/home", context), 1);
    EXPECT_EQ(topLevelDepth("bob", home, context), 3);
    EXPECT_EQ(topLevelDepth("opt", vol + "/opt", context), 2);
    EXPECT_EQ(topLevelDepth("usr", vol + "/usr", context), 1);
    EXPECT_TRUE(isExpandableTopLevel("private", vol + "/private", context));
    EXPECT_FALSE(isExpandableTopLevel("usr", vol + "/usr", context));
    // A folder that is merely called "home" somewhere deeper is not opened like the one at the
    // top.
    EXPECT_FALSE(isExpandableTopLevel("home", vol + "/srv/home", context));
}

TEST(SpaceMapHomeRoot, IsAddedOnlyWhenTheTreeHoldsTheHomeFolder)
{
    // Fills just the fields these checks need and leaves the rest at their defaults; the paths are
    // plain text and no volume is built.
    const auto bucket = [](const QString &path, qint64 size, QList<SpaceBucket> children = {}) {
        SpaceBucket b;
        b.id = path;
        b.path = path;
        b.title = lastPathComponent(path);
        b.size = size;
        b.children = std::move(children);
        return b;
    };
    const QList<SpaceBucket> withoutHome{bucket("/usr", 5), bucket("/Users", 9, {bucket("/Users/ann", 9)})};
    // Ann's folder is in the tree but Bob's is not, so the list must come back unchanged, without
    // an empty home root.
    EXPECT_EQ(ensureHomeBucket(withoutHome, "/Users/bob"), withoutHome);

    const QList<SpaceBucket> nested{bucket("/usr", 5),
                                    bucket("/Users", 9, {bucket("/Users/bob", 7, {bucket("/Users/bob/x", 7)})})};
    // The trailing slash is deliberate input: it must still match the bucket "/Users/bob".
    const QList<SpaceBucket> roots = ensureHomeBucket(nested, "/Users/bob/");
    ASSERT_EQ(roots.size(), 3);
    EXPECT_EQ(roots[0].title, "Home (bob)");
    EXPECT_EQ(roots[0].size, 7);
    // The new root carries the home bucket's own children, while the original two roots follow it
    // unchanged. That is why two roots become three.
    EXPECT_EQ(roots[0].children, nested[1].children[0].children);
    EXPECT_EQ(roots.mid(1), nested);

    // A home folder at the top of the volume keeps its one bucket and leads.
    const QList<SpaceBucket> atTop{bucket("/usr", 9), bucket("/root", 7), bucket("/tmp", 5)};
    // Here the bucket is moved, not copied: sizes 9, 7, 5 become 7, 9, 5, so the home folder leads
    // even though it is not the largest.
    const QList<SpaceBucket> homeFirst = ensureHomeBucket(atTop, "/root");
    EXPECT_EQ(homeFirst, (QList<SpaceBucket>{atTop[1], atTop[0], atTop[2]}));
    EXPECT_EQ(findBucket("/Users/bob/x", nested)->size, 7);
    // "/Users/bob" is the beginning of this text but another folder; a match on the bare prefix
    // would return the wrong bucket.
    EXPECT_FALSE(findBucket("/Users/bobby", nested));
}

TEST_F(IsolatedTest, BrowsingListsChildrenFromTheMinimumWithTheirTotal)
{
    const QString folder = env.makeFolder("home/stuff");
    allocateFile(folder + "/three/a.bin", 3 * kMiB);
    allocateFile(folder + "/one.bin", kMiB);
    allocateFile(folder + "/half/b.bin", kMiB / 2);
    // An empty file, but its place at bin/flutter is what gets the sdk folder its special title
    // further down.
    env.writeText("home/stuff/sdk/bin/flutter", "");
    MapResult result = browseFolder(folder, kMiB);
    // The total covers everything in the folder, including what stays below the minimum: 3 + 1 +
    // 0.5 MiB and whatever the empty file takes up.
    EXPECT_EQ(result.total, 4 * kMiB + kMiB / 2 + allocatedBytesOf(folder + "/sdk/bin/flutter"));
    // one.bin, with exactly 1 MiB, is listed, so the minimum itself is included; "half" and "sdk"
    // are below it.
    ASSERT_EQ(result.buckets.size(), 2);
    EXPECT_EQ(result.buckets[0].title, "three");
    EXPECT_EQ(result.buckets[1].title, "one.bin");
    // Browsing lists a single level; a deeper look takes another call on the child.
    EXPECT_TRUE(result.buckets[0].children.isEmpty());

    // The parent of home titles the home folder; a Flutter SDK is named so.
    result = browseFolder(deletingLastPathComponent(env.home()), 0);
    const auto homeBucket = std::find_if(result.buckets.begin(), result.buckets.end(),
                                         [&](const SpaceBucket &b) { return b.path == env.home(); });
    ASSERT_NE(homeBucket, result.buckets.end());
    EXPECT_EQ(homeBucket->title, "Home (home)");
    // Asked again with no minimum, because the sdk folder holds next to nothing and was left out
    // at 1 MiB.
    result = browseFolder(folder, 0);
    EXPECT_TRUE(std::any_of(result.buckets.begin(), result.buckets.end(),
                            [](const SpaceBucket &b) { return b.title == "Flutter SDK"; }));

    // A folder that does not exist gives a total of zero and no exception.
    EXPECT_EQ(browseFolder(env.path("missing"), 0).total, 0);
}

TEST_F(IsolatedTest, BrowsingMeasuresAgainEveryTime)
{
    const QString folder = env.makeFolder("home/stuff");
    allocateFile(folder + "/deep/er/a.bin", 3 * kMiB);
    EXPECT_EQ(browseFolder(folder, 0).total, 3 * kMiB);
    allocateFile(folder + "/deep/er/a.bin", 5 * kMiB); // no listed folder's time changes
    EXPECT_EQ(browseFolder(folder, 0).total, 5 * kMiB);
}

namespace {

// Searches the whole tree depth first and returns the first bucket with exactly this path, or
// null. The home folder can be in the tree twice, and then the root copy is found because it comes
// first. The pointer leads into the given list, so that list has to outlive it.
const SpaceBucket *bucketIn(const QList<SpaceBucket> &buckets, const QString &path)
{
    for (const SpaceBucket &bucket : buckets) {
        if (bucket.path == path)
            return &bucket;
        if (const SpaceBucket *inside = bucketIn(bucket.children, path))
            return inside;
    }
    return nullptr;
}

// The same line as in buildVolume, for tests that lay out their own volume. Each mount needs its
// own id, since the id is also used as the device number: mountLine(3, "/x", "ext4") gives "3 1
// 0:3 / /x rw - ext4 src rw".
QByteArray mountLine(int id, const QString &point, const char *type)
{
    return QStringLiteral("%1 1 0:%1 / %2 rw - %3 src rw\n").arg(id).arg(point, QLatin1String(type)).toUtf8();
}

} // namespace

// A disk mounted in the home folder (a second file system the user owns):
// the home folder's sizes are its own disk's, the disk is a place of its own
// with its own size right after Home, its bytes are not the home disk's, and
// nothing on it is labelled reclaimable where no rule looks; a project folder
// on it that the user names is searched, so its build products keep their
// label.
TEST_F(SpaceMapBuilder, ADiskMountedInTheHomeFolderIsAPlaceOfItsOwn)
{
    allocateFile(home + "/Projects/shop/.next/cache.bin", 230 * kMiB);
    allocateFile(home + "/.cache/pip/wheel.bin", 30 * kMiB);
    allocateFile(home + "/notes.txt", 4096);
    const QString data = home + "/data";
    allocateFile(data + "/.cache/blob.bin", 30 * kMiB);
    allocateFile(data + "/projects/engine/target/debug/engine", 60 * kMiB);
    allocateFile(data + "/projects/engine/src/main.rs", 4096);
    QDir().mkpath(data + "/lost+found");
    // This table alone turns "data" into another disk; its files really lie on the same file
    // system as the rest. The type is ext4 like the root's, so the disk is set apart by being a
    // mount and not by its kind.
    env.writeText("vol/proc/self/mountinfo", mountLine(1, "/", "ext4") + mountLine(2, vol + "/proc", "proc")
                                                 + mountLine(3, data, "ext4"));
    // Two sums without a common file, about 260 MiB at home and 90 on the disk. A byte counted on
    // the wrong side would break both size checks.
    const qint64 homeDisk = allocatedBytesOf(home + "/Projects/shop/.next/cache.bin")
                          + allocatedBytesOf(home + "/.cache/pip/wheel.bin") + allocatedBytesOf(home + "/notes.txt");
    const qint64 onData = allocatedBytesOf(data + "/.cache/blob.bin")
                        + allocatedBytesOf(data + "/projects/engine/target/debug/engine")
                        + allocatedBytesOf(data + "/projects/engine/src/main.rs");

    const SpaceMapReport report = mapVolume(2048 * kMiB);
    ASSERT_GE(report.roots.size(), 3);
    EXPECT_EQ(report.roots[0].path, home);
    EXPECT_EQ(report.roots[0].size, homeDisk) << "the home folder counts its own disk only";
    // The disk must not also appear below the home folder, or it would be shown in two places.
    EXPECT_FALSE(bucketIn(report.roots[0].children, data));
    const SpaceBucket &disk = report.roots[1];
    EXPECT_EQ(disk.path, data);
    EXPECT_EQ(disk.title, "data");
    EXPECT_EQ(disk.size, onData);
    EXPECT_TRUE(disk.diskUsedBytes);
    EXPECT_EQ(disk.guidance, SpaceGuidance::lookIntoMove);
    EXPECT_EQ(disk.systemImage, "externaldrive");
    EXPECT_TRUE(disk.reason.startsWith("Another disk, mounted in your home folder")) << disk.reason.toStdString();
    // The home root, which "home" holds, counts once; the other disk not at all.
    const SpaceBucket *users = bucketIn(report.roots, vol + "/home");
    ASSERT_TRUE(users);
    EXPECT_EQ(users->size, homeDisk);
    EXPECT_EQ(report.measuredBytes, homeDisk);

    const SpaceBucket *cache = bucketIn(disk.children, data + "/.cache");
    ASSERT_TRUE(cache);
    EXPECT_TRUE(cache->reason.startsWith("On another disk mounted in your home folder")) << cache->reason.toStdString();
    // Goes through the disk's whole subtree, so it covers the build folder "target" as well as
    // .cache, names that would be labelled for removal on the home disk.
    for (const SpaceBucket &inside : SpaceBucket::flattenUnique(disk.children))
        EXPECT_NE(inside.guidance, SpaceGuidance::lookIntoRemove) << inside.path.toStdString();
    // What the rules look at on the home disk is labelled as ever.
    const SpaceBucket *homeCache = bucketIn(report.roots[0].children, home + "/.cache");
    ASSERT_TRUE(homeCache) << render(report.roots).join('\n').toStdString();
    EXPECT_EQ(homeCache->guidance, SpaceGuidance::lookIntoRemove);

    // Named as a project folder, a folder on the disk is searched like any:
    // its projects' build products keep their label; elsewhere on the disk
    // they lose it.
    Context context(home);
    // Set by hand, so the labelling can be checked without mapping again. With only the disk
    // named, "target" is something to move; once its project folder is named too, it becomes
    // removable. The first check therefore has to come before projectRoots is set.
    context.separateDisks = {data};
    const QString target = data + "/projects/engine/target";
    EXPECT_EQ(meta(target, "target", context).guidance, SpaceGuidance::lookIntoMove);
    context.projectRoots = {data + "/projects"};
    EXPECT_EQ(meta(target, "target", context).guidance, SpaceGuidance::lookIntoRemove);
    // Naming a project folder on the disk does not change how the disk itself is shown.
    EXPECT_EQ(meta(data, "data", context).icon, "externaldrive");
}

// Run as root, the home folder lies at the top of the volume, beside
// "home": both count in what the map accounts for.
TEST_F(SpaceMapBuilder, AHomeFolderOutsideTheUsersFolderCountsInTheMapsTotal)
{
    const QString rootHome = vol + "/root";
    // Replaces the home folder chosen in SetUp, and has to do so before the map reads it.
    qputenv("HOME", QFile::encodeName(rootHome));
    allocateFile(rootHome + "/.cache/pip/wheel.bin", 120 * kMiB);
    allocateFile(vol + "/home/alice/video.bin", 80 * kMiB);
    env.writeText("vol/proc/self/mountinfo", mountLine(1, "/", "ext4"));
    const qint64 rootBytes = allocatedBytesOf(rootHome + "/.cache/pip/wheel.bin");
    const qint64 aliceBytes = allocatedBytesOf(vol + "/home/alice/video.bin");

    const SpaceMapReport report = mapVolume(2048 * kMiB);
    // Just two roots: this home folder is at the top already, so it is not repeated below "home".
    ASSERT_EQ(report.roots.size(), 2);
    EXPECT_EQ(report.roots[0].path, rootHome);
    EXPECT_EQ(report.roots[0].title, "Home (root)");
    EXPECT_EQ(report.roots[1].path, vol + "/home");
    // Both roots are added, unlike in the first test, because neither contains the other: 120 + 80
    // MiB, which leaves about 1848 of 2048 unaccounted for.
    EXPECT_EQ(report.measuredBytes, rootBytes + aliceBytes);
    EXPECT_EQ(report.unaccountedBytes, 2048 * kMiB - rootBytes - aliceBytes);
}

// A folder's label says it frees less than its size only where files keep
// a hard link outside it; a file of the home folder that grows while the map
// is made (a log, a shell's history) changes both figures alike.
TEST_F(SpaceMapBuilder, OnlyHardLinksMakeAFolderFreeLessThanItsSize)
{
    allocateFile(home + "/Projects/shop/.next/cache.bin", 230 * kMiB);
    const QString log = allocateFile(home + "/.xsession-errors", 4096);
    env.writeText("vol/proc/self/mountinfo", mountLine(1, "/", "ext4"));

    // The log grows once the walk of "home" is done, before the home folder
    // is listed again at its own thresholds.
    std::atomic<bool> grown = false;
    const SpaceMapReport report = mapVolume(2048 * kMiB, [&](const ScanProgress &p) {
        // The phase is tested first, so the flag flips only when this phase is reported. exchange
        // returns the old value, which lets a single call through even if several threads report
        // at the same moment.
        if (p.phase == QStringLiteral("Mapping bob") && !grown.exchange(true))
            allocateFile(log, 64 * 4096);
    });
    // If the phase were never reported, the log would not grow and the next checks would prove
    // nothing.
    ASSERT_TRUE(grown);
    const SpaceBucket *homeBucket = bucketIn(report.roots, home);
    ASSERT_TRUE(homeBucket);
    // The log gains 63 blocks, or 252 KiB, in the middle of the map. If size and reclaimable bytes
    // came from different moments, that gap would look like a hard link.
    EXPECT_FALSE(homeBucket->holdsSharedFiles()) << homeBucket->size << " " << homeBucket->reclaimable();

    // ~/.debug keeps its files' other names in /usr: it frees nothing of
    // them, and neither does the home folder that holds it.
    allocateFile(vol + "/usr/bin/tool", 24 * kMiB);
    const QString debug = home + "/.debug/.build-id/1a/2b3c.debug";
    QDir().mkpath(QFileInfo(debug).absolutePath());
    // A hard link needs an existing parent folder, hence the mkpath, and both names on one file
    // system. Afterwards the 24 MiB belong to two names, and deleting one of them releases
    // nothing.
    ASSERT_EQ(::link(QFile::encodeName(vol + "/usr/bin/tool").constData(), QFile::encodeName(debug).constData()), 0);
    allocateFile(home + "/.debug/own.dwo", 21 * kMiB);
    const SpaceMapReport linked = mapVolume(2048 * kMiB);
    const SpaceBucket *debugBucket = bucketIn(linked.roots, home + "/.debug");
    ASSERT_TRUE(debugBucket);
    EXPECT_TRUE(debugBucket->holdsSharedFiles());
    // By name the folder holds about 45 MiB, 24 + 21, but only own.dwo has no other name, so just
    // its 21 MiB would come free.
    EXPECT_EQ(debugBucket->reclaimable(), allocatedBytesOf(home + "/.debug/own.dwo"));
    EXPECT_TRUE(bucketIn(linked.roots, home)->holdsSharedFiles());
}
