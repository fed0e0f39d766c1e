/*
 * Pins the texts shown for a finding and the edited copies made from it. Titles and child
 * summaries depend first on the rule id, then on the project, category or path, and tables of
 * cases walk through those choices. The copy tests follow size, reclaimable bytes, children and
 * purge candidates through a change; the source finding stays as it was, so one f serves several
 * calls. Fields are often assigned directly to reach states that plainFinding does not produce.
 */
#include "model/FindingFixtures.h"
#include "platform/PathUtils.h"
#include "support/TestEnvironment.h"

namespace {

Finding withProject(Finding f, const std::optional<QString> &projectName)
{
    f.projectName = projectName;
    return f;
}

Finding withKids(const QString &ruleId, const QString &category, const QList<FindingChild> &children)
{
    // plainFinding sets the category to xcode, so it has to be overwritten for other tools. The
    // size of 1000 is not derived from the children.
    Finding f = plainFinding(ruleId, 1000, "/dev/things");
    f.category = category;
    f.children = children;
    return f;
}

QList<qint64> childSizes(const Finding &f)
{
    QList<qint64> sizes;
    for (const FindingChild &c : f.children)
        sizes.append(c.size);
    return sizes;
}

} // namespace

TEST(FindingTexts, DisplayTitle)
{
    struct Case {
        const char *ruleId;
        std::optional<QString> project;
        QString expected;
    };
    // The rows show the order of choices. Pods and build product rules put the project name in
    // front, known rules have a fixed title that ignores the project, as xcode.derived_data shows,
    // and other rules use the project name or, without one, the last path component.
    const QList<Case> cases = {
        {"xcode.pods", QStringLiteral("Shop"), QStringLiteral("Shop — Pods")},
        {"flutter.ios_pods", QStringLiteral("Shop"), QStringLiteral("Shop — Pods")},
        {"xcode.swiftpm_build", QStringLiteral("Shop"), QStringLiteral("Shop — build products")},
        {"xcode.carthage_build", QStringLiteral("Shop"), QStringLiteral("Shop — build products")},
        {"flutter.project_build", QStringLiteral("Shop"), QStringLiteral("Shop — build products")},
        {"xcode.pods", std::nullopt, QStringLiteral("Pods")}, // last path component
        {"xcode.pods", QString(), QString()},                 // empty project name: step 1 skipped, name used
        {"xcode.derived_data", QStringLiteral("Shop"), QStringLiteral("Build intermediates (DerivedData)")},
        {"xcode.archives", std::nullopt, QStringLiteral("Archives")},
        {"xcode.core_simulator", std::nullopt, QStringLiteral("Simulator devices")},
        {"xcode.simulator_runtimes_system", std::nullopt, QStringLiteral("Simulator platforms")},
        {"xcode.simulator_runtimes_user", std::nullopt, QStringLiteral("Simulator platforms")},
        {"xcode.device_support", std::nullopt, QStringLiteral("Device support symbols")},
        {"xcode.simulator_caches", std::nullopt, QStringLiteral("Simulator caches")},
        {"cocoapods.cache", std::nullopt, QStringLiteral("CocoaPods cache")},
        {"system.orphan_background_items", std::nullopt, QStringLiteral("Orphan autostart entries & user services")},
        {"brew.orphan_etc", std::nullopt, QStringLiteral("Orphan Homebrew configs")},
        {"android.avd", std::nullopt, QStringLiteral("Android Virtual Devices")},
        {"android.gradle_caches", std::nullopt, QStringLiteral("Gradle caches")},
        {"android.gradle_wrapper", std::nullopt, QStringLiteral("Gradle wrapper")},
        {"android.sdk_system_images", std::nullopt, QStringLiteral("System images")},
        {"android.sdk_platforms", std::nullopt, QStringLiteral("SDK platforms")},
        {"android.sdk_build_tools", std::nullopt, QStringLiteral("Build-tools")},
        {"android.sdk_ndk", std::nullopt, QStringLiteral("NDK")},
        {"android.sdk_emulator", std::nullopt, QStringLiteral("Android Emulator")},
        {"node.modules", QStringLiteral("Shop"), QStringLiteral("Shop")},
        {"node.modules", std::nullopt, QStringLiteral("Pods")},
        {"Xcode.Archives", std::nullopt, QStringLiteral("Pods")}, // rule ids compare exactly
    };
    for (const Case &c : cases) {
        // The trailing slash goes away in make, so the last component is Pods and not an empty
        // text.
        const Finding f = withProject(plainFinding(c.ruleId, 1, "/work/Shop/ios/Pods/"), c.project);
        EXPECT_EQ(f.displayTitle().toStdString(), c.expected.toStdString()) << c.ruleId << " " << c.project.value_or("<none>").toStdString();
    }
}

TEST(FindingTexts, ChildSummary)
{
    // The random folder name keeps a child's name from matching its folder by accident, which
    // would change how a small simulator device is counted.
    const auto kid = [](qint64 size, const QString &name = "kid", const std::optional<QString> &detail = {},
                        const std::optional<QString> &token = {}) {
        // Device folders are named by UUID; the child's name is its display name.
        return plainChild("/dev/things/" + QUuid::createUuid().toString(QUuid::WithoutBraces), size, name, detail,
                          token);
    };
    const QString uuid = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    // A reclaim token makes an orphan removable; without one it counts as Settings only. Missing
    // images and empty stubs are recognised in the detail text regardless of case. A finding
    // without children, or in a category such as node, shows its path instead.
    struct Case {
        const char *label;
        Finding finding;
        QString expected;
    };
    // Simulator devices are grouped by size and name. Above 50331648 bytes (48 MiB) a device has
    // data; at or below that it is an empty shell. It is a leftover instead if it is tiny, like
    // 900 or 1024 bytes, or small and named by a UUID or like its folder. So 200000 bytes is a
    // leftover with a UUID name but a shell as iPhone 15, and a UUID name at 262144 is already a
    // shell. Groups with no members are left out.
    const QList<Case> cases = {
        {"orphans, one removable",
         withKids("system.orphan_background_items", "system",
                  {kid(1, "a", {}, "launchagent:a"), kid(1, "b"), kid(1, "c")}),
         "3 leftovers · 1 removable · 2 Settings only"},
        {"orphan with token", withKids("system.orphan_background_items", "system", {kid(1, "a", {}, "x:a")}),
         "1 leftover · 1 removable"},
        {"orphan without token", withKids("system.orphan_background_items", "system", {kid(1, "a")}),
         "1 leftover · 1 Settings only"},
        {"orphans none", withKids("system.orphan_background_items", "system", {}), "/dev/things"},
        {"tiny device is a leftover", withKids("xcode.core_simulator", "xcode", {kid(900, "iPhone 15")}),
         "1 leftovers"},
        {"UUID-named small device", withKids("xcode.core_simulator", "xcode", {kid(200000, uuid)}), "1 leftovers"},
        {"lower-case UUID name", withKids("xcode.core_simulator", "xcode", {kid(200000, uuid.toLower())}),
         "1 leftovers"},
        {"small device named like its folder",
         withKids("xcode.core_simulator", "xcode", {plainChild("/d/ABC", 200000, "ABC")}), "1 leftovers"},
        {"small device with a real name", withKids("xcode.core_simulator", "xcode", {kid(200000, "iPhone 15")}),
         "1 empty shells"},
        {"UUID name at the small limit", withKids("xcode.core_simulator", "xcode", {kid(262144, uuid)}),
         "1 empty shells"},
        {"48 MiB is still a shell", withKids("xcode.core_simulator", "xcode", {kid(50331648, "iPhone")}),
         "1 empty shells"},
        {"all three groups",
         withKids("xcode.core_simulator", "xcode",
                  {kid(50331649, "a"), kid(50331649, "b"), kid(1024, "c"), kid(300000, "d")}),
         "2 with data · 1 empty shells · 1 leftovers"},
        {"one runtime", withKids("xcode.simulator_runtimes_system", "xcode", {kid(1)}), "1 runtime"},
        {"two runtimes", withKids("xcode.simulator_runtimes_user", "xcode", {kid(1), kid(2)}), "2 runtimes"},
        {"images", withKids("android.sdk_system_images", "android", {kid(1), kid(2, "b", "android-34")}),
         "2 packages"},
        {"images with a stub",
         withKids("android.sdk_system_images", "android", {kid(1, "a", "Empty Stub folder"), kid(2)}),
         "2 packages · 1 empty stub"},
        {"AVDs both missing",
         withKids("android.avd", "android",
                  {kid(1, "a", "Missing system image (avdmanager could not load this AVD) — safe to delete"),
                   kid(2, "b", "missing SYSTEM image")}),
         "2 AVDs · 2 missing image"},
        {"one AVD", withKids("android.avd", "android", {kid(1)}), "1 AVD"},
        {"other xcode rule", withKids("xcode.archives", "xcode", {kid(1)}), "1 item"},
        {"other android rule", withKids("android.gradle_caches", "android", {kid(1), kid(2)}), "2 items"},
        {"android without children", withKids("android.gradle_caches", "android", {}), "/dev/things"},
        {"AVD rule without children", withKids("android.avd", "android", {}), "/dev/things"},
        {"other category", withKids("node.modules", "node", {kid(1)}), "/dev/things"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.finding.childSummary().toStdString(), c.expected.toStdString()) << c.label;
}

TEST(FindingTexts, CategoryTitle)
{
    // system, browser and database have titles of their own. Other keys get a capital at the start
    // of each word and lower case after it, so ANDROID becomes Android; an empty key gives an
    // empty title.
    const QList<QPair<QString, QString>> cases = {
        {"system", "System Junk"}, {"browser", "Browsers"},   {"database", "Databases"},
        {"unknown", "Unknown"},    {"xcode", "Xcode"},        {"node", "Node"},
        {"ANDROID", "Android"},    {"dev tools", "Dev Tools"}, {"", ""},
    };
    for (const auto &[key, title] : cases)
        EXPECT_EQ(Finding::categoryTitle(key).toStdString(), title.toStdString());
}

TEST(FindingCopies, UpdatingChildSizeMovesSizeButNotReclaimable)
{
    Finding f = plainFinding("xcode.core_simulator", 500, "/sim");
    f.reclaimableBytes = 450;
    f.children = {plainChild("/sim/a", 100, "a"), plainChild("/sim/b", 60, "b"), plainChild("/sim/c", 340, "c")};

    // The path is standardised before matching, so /sim/./a/ finds /sim/a. The child drops from
    // 100 to 40 and the total by the same 60, from 500 to 440. Reclaimable bytes stay at 450,
    // above the new size: unlike withSize, this copy does not cap them.
    const Finding copy = f.updatingChildSize("/sim/./a/", 40);
    EXPECT_EQ(copy.id, f.id);
    EXPECT_EQ(copy.size, 440);
    EXPECT_EQ(copy.reclaimableBytes, 450);
    EXPECT_EQ(childSizes(copy), (QList<qint64>{340, 60, 40}));

    const Finding unmatched = f.updatingChildSize("/sim/zzz", 1);
    EXPECT_EQ(unmatched.size, 500);
    EXPECT_EQ(childSizes(unmatched), (QList<qint64>{340, 100, 60})); // sorted even without a match

    // The total changes by -1000 - 340 = -1340, which would give -840, so it stops at 0.
    EXPECT_EQ(f.updatingChildSize("/sim/c", -1000).size, 0);
    Finding negative = f;
    negative.reclaimableBytes = -3;
    EXPECT_EQ(negative.updatingChildSize("/sim/a", 1).reclaimableBytes, 0);
}

TEST(FindingCopies, RemovingPaths)
{
    Finding f = plainFinding("android.avd", 1000, "/avd");
    f.reclaimableBytes = 900;
    // The first candidate lies inside one.avd, while one.avdx merely shares its leading
    // characters. Matching has to respect whole path components, or removing one.avd would take
    // one.avdx with it.
    f.purgeCandidates = {"/avd/one.avd/cache", "/avd/two.avd", "/avd/one.avdx"};
    f.children = {plainChild("/avd/one.avd", 300, "one"), plainChild("/avd/two.avd", 200, "two"),
                  plainChild("/avd/one.avdx", 500, "onex")};

    // The finding disappears when its own path is removed, here once the trailing slash is
    // standardised away.
    EXPECT_EQ(f.removingPaths({"/avd/"}), std::nullopt);
    EXPECT_EQ(f.removingPaths({"/"}).has_value(), true); // only equal paths drop the finding

    // The size falls by the removed child's 300 to 700, and the reclaimable 900 is cut down to
    // that. A path that matches nothing, like /elsewhere, changes nothing.
    const std::optional<Finding> some = f.removingPaths({"/avd/one.avd", "/elsewhere"});
    ASSERT_TRUE(some);
    EXPECT_EQ(some->id, f.id);
    EXPECT_EQ(some->size, 700);
    EXPECT_EQ(some->reclaimableBytes, 700);
    EXPECT_EQ(childSizes(*some), (QList<qint64>{200, 500})); // old order kept
    EXPECT_EQ(some->purgeCandidates, (QStringList{"/avd/two.avd", "/avd/one.avdx"}));

    // Every child gone and nothing left of the size.
    Finding exact = f;
    exact.size = 1000;
    EXPECT_EQ(exact.removingPaths({"/avd/one.avd", "/avd/two.avd", "/avd/one.avdx"}), std::nullopt);
    // Every child gone but bytes remain outside the children.
    exact.size = 1200;
    const auto rest = exact.removingPaths({"/avd/one.avd", "/avd/two.avd", "/avd/one.avdx"});
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->size, 200);
    EXPECT_TRUE(rest->children.isEmpty());
}

TEST(FindingCopies, RemovingNothingFromAChildlessFindingKeepsIt)
{
    // Size 0 and no children also describe a finding emptied by a removal. This one must survive
    // because nothing was taken from it.
    Finding f = plainFinding("r", 0, "/x");
    f.path = "/x/"; // as decoded, not standardised
    const auto copy = f.removingPaths({"/y"});
    ASSERT_TRUE(copy);
    Finding expected = f;
    // The copy has its path standardised even though nothing was removed, and differs in nothing
    // else.
    expected.path = "/x";
    EXPECT_EQ(*copy, expected);
}

TEST(FindingCopies, WithSizeAndWithChildren)
{
    Finding f = plainFinding("r", 100, "/x");
    EXPECT_EQ(f.withSize(-10).size, 0);
    EXPECT_EQ(f.withSize(-10).reclaimableBytes, std::nullopt);
    f.reclaimableBytes = 80;
    EXPECT_EQ(f.withSize(-10).reclaimableBytes, 0);
    // The amount becomes the smaller of the old 80 and the new size: 50 gives 50, while 500 gives
    // 80, so growing the size does not raise it.
    EXPECT_EQ(f.withSize(50).reclaimableBytes, 50);
    EXPECT_EQ(f.withSize(500).reclaimableBytes, 80);

    f.purgeCandidates = {"/x/old"};
    const QList<FindingChild> kids = {plainChild("/x/s", 1, "s"), plainChild("/x/l", 9, "l")};
    // Passing nullopt keeps the old purge candidates. The children are sorted largest first, and
    // the reclaimable 80 is capped at the new size of 60.
    const Finding kept = f.withChildren(kids, 60, std::nullopt);
    EXPECT_EQ(childSizes(kept), (QList<qint64>{9, 1}));
    EXPECT_EQ(kept.size, 60);
    EXPECT_EQ(kept.reclaimableBytes, 60);
    EXPECT_EQ(kept.purgeCandidates, QStringList{"/x/old"});

    // A given candidate list replaces the old one and is standardised, with ~ expanded.
    const Finding replaced = f.withChildren({}, 0, QStringList{"/x/new/", "~/p"});
    EXPECT_EQ(replaced.purgeCandidates, (QStringList{"/x/new", homeFolderPath() + "/p"}));
    EXPECT_EQ(replaced.reclaimableBytes, 0);
}

TEST(FindingCopies, CondaUnusedBytes)
{
    Finding f = plainFinding("conda.pkgs", 2000000000, "/opt/conda/pkgs");
    f.reclaimShell = ReclaimShellAction{"conda clean", "conda", {"clean", "-a", "-y"}};
    f.reclaimableBytes = 100;
    f.children = {plainChild("/opt/conda/pkgs/a", 10, "a")};

    // With no unused bytes the advice flips: the finding moves to review and loses its shell
    // action, so a command that would free nothing is not offered. The old reclaimable 100 is
    // overwritten with 0. A negative count also ends in review.
    const Finding none = f.applyingCondaUnusedBytes(0);
    EXPECT_EQ(none.safety, Safety::review);
    EXPECT_EQ(none.reclaimableBytes, 0);
    EXPECT_EQ(none.reclaimShell, std::nullopt);
    // GB is decimal in these texts: 2000000000 bytes reads as 2 GB.
    EXPECT_EQ(none.reason, "Conda package store (2 GB). Nearly all of it is hardlinked into installed envs — not a "
                           "disposable download cache.");
    EXPECT_EQ(none.reclaimHint,
              "conda clean -a only removes unused packages (currently none here). Reclaim by uninstalling unused "
              "packages/envs, or uninstall Anaconda. Trashing pkgs/ frees little (hardlinks) and confuses conda.");
    EXPECT_EQ(f.applyingCondaUnusedBytes(-4).safety, Safety::review);

    // With unused bytes the shell action survives. The reason sets both amounts side by side, so a
    // count above the size reads as 3 GB of 2 GB.
    const Finding some = f.applyingCondaUnusedBytes(3000000000);
    EXPECT_EQ(some.safety, Safety::safeRegenerable);
    EXPECT_EQ(some.reclaimableBytes, 3000000000); // not capped at the size
    EXPECT_EQ(some.reclaimShell, f.reclaimShell);
    EXPECT_EQ(some.reason, "Unused conda download cache — 3 GB of 2 GB in pkgs/ is not linked into any environment.");
    EXPECT_EQ(some.reclaimHint,
              "Run conda clean -a to remove unused packages/tarballs (3 GB). The rest stays — envs hardlink into pkgs/.");
    EXPECT_EQ(some.id, f.id);
    EXPECT_EQ(some.size, f.size);
    EXPECT_EQ(some.children, f.children);
}
