/*
 * Checks the space map's presentation rules as plain function calls, with no window and no scan.
 * Inputs are built by hand and the returned rows, texts and figures are compared, often on both
 * sides of a limit. The selection rules work differently: they change a WindowState passed to
 * them, so that test carries one state through a chain of calls and each step starts from what the
 * last one left.
 */
#include "SpaceMapTestData.h"
#include "views/panes/spaceMap/SpaceMapPresenter.h"

#include <gtest/gtest.h>

using namespace SpaceMapPresenter;

namespace {

using SpaceMapTestData::folder;

// Without measured bytes the row's size reads "Shared" instead of a figure.
ProtectedSystemVolume volume(const QString &path, std::optional<qint64> bytes)
{
    ProtectedSystemVolume v;
    v.title = QStringLiteral("macOS System");
    v.path = path;
    v.measuredBytes = bytes;
    return v;
}

// Reduces rows to their kinds, so a whole list's make-up and order can be compared at once.
QList<Row::Kind> kinds(const QList<Row> &rows)
{
    QList<Row::Kind> out;
    for (const Row &r : rows)
        out.append(r.kind);
    return out;
}

} // namespace

TEST(SpaceMapPresenter, UsedBytesTakesTheLargerFigureAndNeverDropsBelowOne)
{
    SpaceMapReport map;
    VolumeStats stats;
    // With no figures at all the result is 1, not 0.
    EXPECT_EQ(usedBytes(map, stats), 1);
    map.volumeUsedBytes = 500;
    stats.totalCapacity = 1000;
    stats.availableImportant = 600;
    // 1000 - 600 = 400 is less than the map's own 500, so the map's figure wins.
    EXPECT_EQ(usedBytes(map, stats), 500);
    stats.availableImportant = 100;
    // 1000 - 100 = 900 is now the larger of the two.
    EXPECT_EQ(usedBytes(map, stats), 900);
    // Space reserved for the system is not used space.
    stats.reservedCapacity = 300;
    // 1000 - 100 - 300 = 600, still above the map's 500.
    EXPECT_EQ(usedBytes(map, stats), 600);
}

TEST(SpaceMapPresenter, SectionsAtTheirBounds)
{
    using K = Row::Kind;
    const QString home = QStringLiteral("/home/u");
    struct Case {
        const char *name;
        Inputs in;
        QList<K> expected;
    };
    Inputs empty;
    Inputs scanningEmpty;
    scanningEmpty.isScanning = true;
    Inputs cachedScanning = scanningEmpty;
    cachedScanning.showingCachedResults = true;
    Inputs volumesOnly;
    volumesOnly.protectedVolumes = {volume("/", std::nullopt)};
    Inputs full;
    full.roots = {folder(home, 10), folder("/opt", 5)};
    full.protectedVolumes = {volume("/", std::nullopt)};
    full.homePath = home;
    // One byte over the threshold brings the note; the copy below, set to exactly the threshold,
    // must not have it.
    full.unaccountedBytes = unaccountedThreshold + 1;
    Inputs exactThreshold = full;
    exactThreshold.unaccountedBytes = unaccountedThreshold;
    Inputs trailingSlash = full;
    // homePath keeps its form without the slash, so this root does not match it and the footer
    // about Home is left out.
    trailingSlash.roots = {folder(home + "/", 10)};
    trailingSlash.protectedVolumes.clear();
    trailingSlash.unaccountedBytes = 0;
    // With no map, a running scan leaves the list empty instead of showing the placeholder, and
    // cached results add the banner alone.
    const QList<Case> cases{
        {"no map, no scan", empty, {K::placeholder}},
        {"no map while scanning", scanningEmpty, {}},
        {"no map, cached, scanning", cachedScanning, {K::banner}},
        {"protected volumes only", volumesOnly, {K::header, K::volume, K::footer}},
        {"everything",
         full,
         {K::header, K::volume, K::footer, K::header, K::bucket, K::bucket, K::footer, K::note}},
        {"exactly 50 MiB unaccounted", exactThreshold,
         {K::header, K::volume, K::footer, K::header, K::bucket, K::bucket, K::footer}},
        {"home with a trailing slash is not home", trailingSlash, {K::header, K::bucket}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kinds(rows(c.in)), c.expected) << c.name;

    // The indexes below follow the "everything" case: 0 to 2 are the protected section, 3 to 6 the
    // folders with their header and footer, 7 the note.
    const QList<Row> all = rows(full);
    EXPECT_EQ(all[0].text, QStringLiteral("Protected by the system"));
    EXPECT_EQ(all[1].selectionValue, QStringLiteral("protected:/"));
    EXPECT_EQ(all[1].volume->sizeText, QStringLiteral("Shared"));
    EXPECT_EQ(all[3].text, QStringLiteral("Start with Home, then largest folders (2)"));
    EXPECT_EQ(all[4].selectionValue, QStringLiteral("id:/home/u"));
    EXPECT_TRUE(all[6].text.startsWith(QStringLiteral("Home is listed first")));
    // 50 MiB is 52,428,800 bytes; with the extra byte that reads 52.4 MB in decimal units.
    EXPECT_EQ(all[7].text, QStringLiteral("About 52.4 MB used is still unaccounted (file-system metadata or folders "
                                          "Sweepstead could not read)."));
}

TEST(SpaceMapPresenter, BannerAndRows)
{
    EXPECT_EQ(lastScanBanner(std::nullopt, true), QStringLiteral("Showing last scan. Remapping in the background…"));
    const QDateTime date(QDate(2026, 3, 4), QTime(9, 30));
    const QString dated = lastScanBanner(date, true);
    // Only the text around the date is checked, which leaves the date's own format open.
    EXPECT_TRUE(dated.startsWith(QStringLiteral("Showing last scan · ")));
    EXPECT_TRUE(dated.endsWith(QStringLiteral(". Remapping in the background…")));
    // Nothing runs: nothing is said to be remapping.
    EXPECT_EQ(lastScanBanner(std::nullopt, false), QStringLiteral("Showing last scan"));
    const QString idle = lastScanBanner(date, false);
    // The idle text is the running one cut before ". Remapping", so both must write the date
    // alike.
    EXPECT_EQ(idle, dated.left(dated.indexOf(QStringLiteral(". Remapping"))));
    EXPECT_FALSE(idle.contains(QStringLiteral("Remapping")));

    EXPECT_EQ(volumeRow(volume("/v", 1'500'000)).sizeText, QStringLiteral("1.5 MB"));
    struct Case {
        qint64 size, used;
        double fraction;
    };
    // 300 of 100 gives 3.0, so the fraction is not capped at 1, and a used figure of 0 gives 0.0
    // instead of a division by zero.
    for (const Case &c : QList<Case>{{50, 100, 0.5}, {300, 100, 3.0}, {10, 0, 0.0}})
        EXPECT_DOUBLE_EQ(bucketRow(folder("/a", c.size), c.used, false, true).fraction, c.fraction);
    // The last argument decides whether the chip appears: the same folder has none with false and
    // "Personal" with true.
    const BucketRow plain = bucketRow(folder("/a", 1, SpaceGuidance::lookIntoMove), 10, false, false);
    EXPECT_FALSE(plain.chipText);
    EXPECT_EQ(bucketRow(folder("/a", 1, SpaceGuidance::lookIntoMove), 10, false, true).chipText,
              QStringLiteral("Personal"));
    EXPECT_EQ(guidanceChipText(SpaceGuidance::leaveAlone), QStringLiteral("Protected"));
    EXPECT_EQ(guidanceChipText(SpaceGuidance::lookIntoRemove), QStringLiteral("Reclaim"));
}

TEST(SpaceMapPresenter, SelectionRules)
{
    WindowState state;
    state.liveBrowseBucket = folder("/live", 1);
    EXPECT_EQ(selectionValue(state), QStringLiteral("id:/live"));
    // Choosing a folder returns true and drops the live bucket, so the two are not set together. A
    // protected row or no value returns false.
    EXPECT_TRUE(select(state, QStringLiteral("id:/a")));
    EXPECT_FALSE(state.liveBrowseBucket);
    EXPECT_EQ(state.spaceSelection, QStringLiteral("id:/a"));
    EXPECT_FALSE(select(state, QStringLiteral("protected:/")));
    EXPECT_FALSE(select(state, std::nullopt));
    EXPECT_FALSE(state.spaceSelection);

    SpaceBucket root = folder("/r", 10);
    root.children = {folder("/r/c", 5)};
    // The folder is found below the root, not only among the roots, so it becomes a normal
    // selection. The next call names one the map does not hold, which clears the selection and
    // sets the live bucket instead.
    browseAllContents(state, folder("/r/c", 5), {root});
    EXPECT_EQ(state.spaceSelection, QStringLiteral("id:/r/c"));
    EXPECT_FALSE(state.liveBrowseBucket);
    browseAllContents(state, folder("/elsewhere", 5), {root});
    EXPECT_FALSE(state.spaceSelection);
    ASSERT_TRUE(state.liveBrowseBucket);
    EXPECT_EQ(state.liveBrowseBucket->path, QStringLiteral("/elsewhere"));

    // The flag decides on the Trash entry: four entries ending in it with true, three with false.
    EXPECT_EQ(contextMenu(true).size(), 4);
    EXPECT_EQ(contextMenu(true).last().title, QStringLiteral("Move to Trash…"));
    EXPECT_EQ(contextMenu(false).size(), 3);
    EXPECT_EQ(contextMenu(false)[1].title, QStringLiteral("Show in Files"));
}
