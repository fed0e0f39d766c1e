/*
 * Checks how a folder map chooses what to show and where to go deeper, first as tables of policy
 * answers, then by mapping a real tree. The table tests pass paths, sizes and depths straight to
 * the policy functions. The descent tests allocate files under the isolated home, and mapChildren
 * turns them into nested buckets through a session that joins the context, the measure and a
 * progress callback. The measure remembers the folder totals it has walked, so a test's files must
 * be in place before its first map.
 */
#include "inventories/SpaceMapMeasure.h"
#include "inventories/SpaceMapInventory.h"

#include "SpaceMapFixture.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "support/TestEnvironment.h"

#include <QHash>
#include <cstdio>
#include <mutex>

using namespace SpaceMapInventory;

namespace {

class SpaceMapPolicies : public IsolatedTest {
protected:
    void SetUp() override
    {
        // Only these folders are made here. Other table paths, such as Work or Library, are not,
        // so their rows rest on the path and size passed in.
        env.makeFolder("home/Projects/shop");
        env.makeFolder("home/Dropbox");
    }
    QString h(const QString &relative) const { return env.home() + "/" + relative; }
};

} // namespace

TEST_F(SpaceMapPolicies, ShouldDescendByPlaceAndSize)
{
    const Context c(env.home());
    // Paired rows pin a limit as inclusive: Projects/shop is entered at 20 MiB and refused one
    // byte below. A size of 0 with true means that place has no minimum, while /Applications and
    // /srv/data stay closed even at 900 and 9000 MiB.
    const struct {
        QString path;
        qint64 size;
        bool expected;
    } rows[] = {
        {h("Library"), 0, true},
        {h("Library/Caches"), 0, true},
        {h("Library/Android/sdk"), kMiB, true},
        {h("Library/Android/sdk"), kMiB - 1, false},
        {h("Library/Application Support/Slack"), 500 * kMiB, true},
        {h("Library/Application Support/Slack"), 500 * kMiB - 1, false},
        {h("Documents"), 200 * kMiB, true},
        {h("Documents"), 200 * kMiB - 1, false},
        {"/srv/Dropbox", 500 * kMiB, true},
        {h("Dropbox"), 500 * kMiB - 1, false}, // the cloud rule decides, under home too
        {"/Library/Developer", 0, true},
        {"/System/Volumes/Data/Library/Developer", 0, false},
        {"/opt", 500 * kMiB, true},
        {"/opt/anaconda3", 500 * kMiB - 1, false},
        {"/Applications", 900 * kMiB, false},
        {h("Projects"), 0, true},
        {h("Projects/shop"), 20 * kMiB, true},
        {h("Projects/shop"), 20 * kMiB - 1, false},
        {h("Dropbox/site"), 20 * kMiB, true},
        {h("Work/site/docs"), 20 * kMiB, true},
        {"/srv/data", 9000 * kMiB, false},
        {h("stuff"), 500 * kMiB, true},
        {h("stuff"), 500 * kMiB - 1, false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(shouldDescend(lastPathComponent(row.path), row.path, c, row.size), row.expected)
            << row.path.toStdString() << " " << row.size;
}

TEST_F(SpaceMapPolicies, ChildMinimumAndDepthByPlace)
{
    const Context c(env.home());
    const struct {
        QString path;
        int depth;
        // The same depth can give different minimums: at depth 2 children need 1 MiB in
        // Library/Android, 200 MiB in Library/Application Support and 500 MiB in Projects/shop.
        qint64 minimum;
        // The limit passed in may be raised but is not lowered in these rows: Documents turns 1
        // into 2 and leaves 3 alone, and /srv/x keeps what it is given.
        int maxDepthIn;
        int maxDepthOut;
    } rows[] = {
        {h("Projects"), 1, 20 * kMiB, 1, 6},
        {h("Projects/shop"), 2, 500 * kMiB, 2, 6},
        {h("Work"), 1, 20 * kMiB, 1, 6},
        {h("Library/Android"), 2, kMiB, 4, 6},
        {h("Documents"), 1, 20 * kMiB, 1, 2},
        {h("Documents"), 1, 20 * kMiB, 3, 3},
        {h("Library/Application Support"), 2, 200 * kMiB, 2, 4},
        {h("Library/Application Support/Slack"), 3, 500 * kMiB, 4, 4},
        {h("Library"), 1, 200 * kMiB, 1, 4},
        {h("Dropbox/site"), 1, 20 * kMiB, 1, 6},
        {"/srv/x", 1, 200 * kMiB, 1, 1},
        {"/srv/x", 2, 500 * kMiB, 2, 2},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(childMinimumSize(row.path, row.depth, c), row.minimum) << row.path.toStdString();
        EXPECT_EQ(childMaxDepth(row.path, lastPathComponent(row.path), c, row.maxDepthIn), row.maxDepthOut)
            << row.path.toStdString();
    }
}

namespace {

// A cloud-sync folder in home: its children are shown from 20 MiB and
// descended into down to depth 6.
class SpaceMapDescent : public IsolatedTest {
protected:
    void SetUp() override
    {
        allocateFile(h("Dropbox/site/.next/cache.bin"), 22 * kMiB);
        allocateFile(h("Dropbox/site/big.log"), 21 * kMiB);
        // Too small for a bucket of its own, yet its 4096 bytes belong to the size of site.
        allocateFile(h("Dropbox/site/tiny"), 4096);
        allocateFile(h("Dropbox/.hidden/data.bin"), 30 * kMiB);
        // Exactly the minimum, so it must be shown; its neighbour small is 4096 bytes short and
        // must not be.
        allocateFile(h("Dropbox/exact/data.bin"), 20 * kMiB);
        allocateFile(h("Dropbox/small/data.bin"), 20 * kMiB - 4096);
        // If the link were followed, the bytes of site would be counted twice and a further bucket
        // would appear.
        QFile::link(h("Dropbox/site"), h("Dropbox/link"));
        measure = std::make_unique<SpaceMapMeasure>(MountPolicy(), CancelToken());
        context = std::make_unique<Context>(env.home());
    }
    QString h(const QString &relative) const { return env.home() + "/" + relative; }
    MapResult map(int depth, int maxDepth, ProgressCallback progress = {})
    {
        MapSession session{*context, *measure, std::move(progress)};
        return mapChildren(h("Dropbox"), 20 * kMiB, depth, maxDepth, session);
    }
    // Flattens the tree parent first, with two spaces per level, so cache.bin inside .next inside
    // site gets four. One text comparison then covers titles, sizes, nesting and order.
    static QStringList shape(const QList<SpaceBucket> &buckets, const QString &indent = QString())
    {
        QStringList lines;
        for (const SpaceBucket &b : buckets) {
            lines << indent + b.title + " " + QString::number(b.size);
            lines << shape(b.children, indent + "  ");
        }
        return lines;
    }

    std::unique_ptr<SpaceMapMeasure> measure;
    std::unique_ptr<Context> context;
};

} // namespace

TEST_F(SpaceMapDescent, KeepsChildrenFromTheMinimumAndDescendsWherePoliciesAllow)
{
    std::mutex mutex;
    // Entries under the minimum report no phase, so small and tiny are absent from the expected
    // list.
    QStringList phases;
    const MapResult result = map(1, 6, [&](const ScanProgress &p) {
        std::lock_guard lock(mutex);
        phases << p.phase + " " + QString::number(p.filesVisited);
    });
    // 22 MiB in .next, 21 MiB in big.log and the 4096 bytes of tiny. With the other folders the
    // total is exactly 113 MiB, as small lacks the 4096 bytes that tiny adds.
    const qint64 site = 43 * kMiB + 4096;
    // Siblings are expected largest first: site, .hidden, exact, and within site .next before
    // big.log.
    EXPECT_EQ(shape(result.buckets).join('\n').toStdString(), QStringList({
                                         "site " + QString::number(site),
                                         "  .next " + QString::number(22 * kMiB),
                                         "    cache.bin " + QString::number(22 * kMiB),
                                         "  big.log " + QString::number(21 * kMiB),
                                         ".hidden " + QString::number(30 * kMiB),
                                         "  data.bin " + QString::number(30 * kMiB),
                                         "exact " + QString::number(20 * kMiB),
                                         "  data.bin " + QString::number(20 * kMiB),
                                     })
                                                                   .join('\n')
                                                                   .toStdString());
    // The small folder has no bucket but its bytes count.
    EXPECT_EQ(result.total, site + 30 * kMiB + 20 * kMiB + 20 * kMiB - 4096);
    EXPECT_EQ(measure->totalSize(h("Dropbox/site")), site);
    // Depth first: the whole subtree of a child before the next child; the
    // count is of the buckets built so far at that level.
    EXPECT_EQ(phases.join(", ").toStdString(),
              "Mapping site 0, Mapping .next 0, Mapping cache.bin 0, Mapping big.log 1, Mapping .hidden 1, "
              "Mapping data.bin 0, Mapping exact 2, Mapping data.bin 0");

    const SpaceBucket &siteBucket = result.buckets.first();
    EXPECT_EQ(siteBucket.id, h("Dropbox/site"));
    EXPECT_EQ(siteBucket.path, siteBucket.id);
    EXPECT_EQ(siteBucket.reason.toStdString(), "Large folder without a specific reclaim rule.");
    EXPECT_TRUE(siteBucket.lastModified);
}

TEST_F(SpaceMapDescent, ANameThatIsNotUtf8IsShownReadablyAndKeepsItsOwnPath)
{
    // "r\xE9sum\xE9" beside its twin spelt with U+FFFD: two folders, two
    // sizes, each bucket's path the bytes of its own folder.
    const QByteArray dropbox = NativeName::bytes(h("Dropbox"));
    // The folder gets a plain name first because allocateFile takes a QString; the raw bytes are
    // then given directly to rename().
    allocateFile(h("Dropbox/odd/data.bin"), 25 * kMiB);
    ASSERT_EQ(::rename(NativeName::bytes(h("Dropbox/odd")).constData(), (dropbox + "/r\xE9sum\xE9").constData()), 0);
    allocateFile(h("Dropbox/r\uFFFDsum\uFFFD/data.bin"), 24 * kMiB);

    QStringList phases;
    std::mutex mutex;
    const MapResult result = map(1, 1, [&](const ScanProgress &p) {
        std::lock_guard lock(mutex);
        phases << p.phase;
    });
    // The pointers refer into result.buckets, so result has to outlive the hash.
    QHash<QString, const SpaceBucket *> byTitle;
    for (const SpaceBucket &bucket : result.buckets)
        byTitle.insert(bucket.title, &bucket);
    // The title spells the stray byte as a backslash, x and E9, which keeps it apart from the
    // twin, whose name really contains U+FFFD.
    const SpaceBucket *odd = byTitle.value("r\\xE9sum\\xE9");
    const SpaceBucket *twin = byTitle.value("r\uFFFDsum\uFFFD");
    ASSERT_TRUE(odd && twin) << byTitle.keys().join(", ").toStdString();
    EXPECT_EQ(odd->size, 25 * kMiB);
    EXPECT_EQ(twin->size, 24 * kMiB);
    // The path must lead back to the exact bytes on disk, unlike the title, which is only for
    // display.
    EXPECT_EQ(NativeName::bytes(odd->path), dropbox + "/r\xE9sum\xE9");
    EXPECT_EQ(NativeName::bytes(twin->path), dropbox + "/r\xEF\xBF\xBDsum\xEF\xBF\xBD");
    EXPECT_TRUE(phases.contains("Mapping r\\xE9sum\\xE9"));
}

TEST_F(SpaceMapDescent, TheDepthLimitStopsDescentAndListing)
{
    // Depth equal to the limit still lists site, .hidden and exact, but without children.
    const MapResult flat = map(1, 1);
    ASSERT_EQ(flat.buckets.size(), 3);
    for (const SpaceBucket &bucket : flat.buckets)
        EXPECT_TRUE(bucket.children.isEmpty()) << bucket.title.toStdString();

    // Deeper than the limit: nothing listed, the folder's total returned.
    SpaceMapMeasure unlisted{MountPolicy(), CancelToken()};
    MapSession session{*context, unlisted, {}};
    const MapResult deeper = mapChildren(h("Dropbox"), 20 * kMiB, 2, 1, session);
    EXPECT_EQ(deeper.total, flat.total);
    EXPECT_TRUE(deeper.buckets.isEmpty());
}

TEST_F(SpaceMapDescent, AFolderThatCannotBeListedIsEmpty)
{
    MapSession session{*context, *measure, {}};
    // With a minimum of 0 no entry could be dropped for its size, so the empty result comes from
    // the folder itself.
    const MapResult missing = mapChildren(h("nowhere"), 0, 1, 6, session);
    EXPECT_EQ(missing.total, 0);
    EXPECT_TRUE(missing.buckets.isEmpty());
}

TEST_F(SpaceMapDescent, CancellationLeavesEveryLevelAtOnce)
{
    CancelToken cancel;
    SpaceMapMeasure cancelled(MountPolicy(), cancel);
    // The first report, sent before any bucket is built, cancels the token the measure was given.
    // The map must then end in the exception instead of returning a partial result.
    MapSession session{*context, cancelled, [&](const ScanProgress &) { cancel.cancel(); }};
    EXPECT_THROW(mapChildren(h("Dropbox"), 20 * kMiB, 1, 6, session), CancelledError);
}
