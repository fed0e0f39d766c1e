// Whole scans through the Biggest-wins builder, compared with checked-in
// golden files (tests/data/insights/<fixture>.json). The home folder of the
// test world is written "$HOME" in the files.
//
// To rewrite the files after a deliberate change of texts or ranking, run
// the test with SWEEPSTEAD_UPDATE_GOLDENS=1 and review the diff line by line.

#include "support/TestData.h"
#include "InsightFixtures.h"
#include "scan/ReclaimInsights.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace InsightFixtures;

namespace {

// Hand-made scan results go through the whole insight builder, and the cards that come back are
// compared as JSON with a stored file, so everything toJson() writes is pinned together with the
// order of the cards. Each test fills one FixtureScan, runs it through build() and hands the list
// to expectGolden(), which turns it into text with goldenText() and then compares it or rewrites
// the file. The buckets, findings, projects and suggestions are plain values rather than the
// result of a disk scan. Paths repeated between the lists matter, because the builder decides by
// path which entries overlap.
struct FixtureScan {
    QList<SpaceBucket> roots;
    QList<Finding> findings;
    QList<Project> projects;
    QList<SimilarPhotoGroup> photoGroups;
    QList<InstalledItem> installedItems;
    IgnoreStore ignoreStore;
};

class ReclaimInsightsGoldenTest : public InsightTest {
protected:
    // Fields a test leaves alone go in as empty lists and a default ignore store, so EditorState,
    // for example, runs without projects or photo groups.
    QList<ReclaimInsight> build(const FixtureScan &scan) const
    {
        return ReclaimInsights::build(scan.roots, scan.findings, scan.projects, scan.photoGroups,
                                      scan.installedItems, scan.ignoreStore);
    }

    // The home folder belongs to the test world, so its path can't be stored in a golden file. It
    // is replaced in the finished text rather than field by field, which also covers ids that have
    // a path built in: "regen:" followed by the home path and "/a/dist" becomes
    // "regen:$HOME/a/dist". Paths outside the home, such as /usr/share/slack, stay as they are.
    QByteArray goldenText(const QList<ReclaimInsight> &insights) const
    {
        QJsonArray array;
        for (const ReclaimInsight &insight : insights)
            array.append(insight.toJson());
        // The indented form puts each value on its own line, which is what makes a line-by-line
        // diff of a rewritten file readable.
        QByteArray text = QJsonDocument(array).toJson(QJsonDocument::Indented);
        return text.replace(env.home().toUtf8(), "$HOME");
    }

    // The ASSERT macros return from this helper only, not from the test that called it. The tests
    // therefore call it as their last statement; code placed after the call would still run after
    // a failed assertion.
    void expectGolden(const QString &fixture, const QList<ReclaimInsight> &insights) const
    {
        const QString file = testDataFolder() + QStringLiteral("/insights/") + fixture + QStringLiteral(".json");
        const QByteArray actual = goldenText(insights);
        // Only the presence of the variable counts, so setting it to 0 or to nothing also rewrites
        // the files. In this mode nothing is compared, and the test passes with whatever the
        // builder returned as long as the file can be opened.
        if (qEnvironmentVariableIsSet("SWEEPSTEAD_UPDATE_GOLDENS")) {
            QFile out(file);
            // Opening for writing empties an existing file and creates a missing one, but it does
            // not create the insights folder, which has to be there already.
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(actual);
            return;
        }
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
        // Both sides are compared as parsed JSON, so indentation and key order in the stored file
        // make no difference. The actual side is parsed back from the text instead of being taken
        // from the insights, because only the text has "$HOME" in place of the real path.
        const QJsonArray expected = QJsonDocument::fromJson(in.readAll()).array();
        const QJsonArray got = QJsonDocument::fromJson(actual).array();
        // The sizes must agree before the loop, which runs over the expected entries and reads the
        // same index from the actual ones. On a mismatch the whole actual text is printed, since a
        // single missing card shifts all that follow it.
        ASSERT_EQ(got.size(), expected.size()) << actual.toStdString();
        // Cards are matched by index, so two cards that swap places are reported as two
        // differences. EXPECT rather than ASSERT lets one run list every card that differs.
        for (qsizetype i = 0; i < expected.size(); ++i)
            EXPECT_EQ(got.at(i).toObject(), expected.at(i).toObject())
                << "insight " << i << "\nexpected: "
                << QJsonDocument(expected.at(i).toObject()).toJson().toStdString()
                << "\nactual: " << QJsonDocument(got.at(i).toObject()).toJson().toStdString();
    }
};

// A developer's machine: a Next.js cache with a dev folder, an Xcode build
// folder matched by a rule with a hint, DerivedData shown with its listed
// children, an npm cache with a shell action, conda's package store, an
// active and an idle node_modules, idle projects (one holding a claimed
// path, one a Flutter SDK, one without kinds), a similar-photo group and an
// app's cleanup buckets.
TEST_F(ReclaimInsightsGoldenTest, DeveloperMachine)
{
    // This is the one file the test itself puts on disk. It lies inside the dev/flutter project
    // listed further down, the one the note above calls a Flutter SDK; the other paths are only
    // named.
    env.makeFile(QStringLiteral("home/dev/flutter/bin/flutter"), 4096);
    const QString projects = home(QStringLiteral("Projects"));
    const QString shop = projects + QStringLiteral("/shop");
    const QString legacy = projects + QStringLiteral("/legacy-api");
    const QString ios = projects + QStringLiteral("/ios-app");
    const QString derivedData = home(QStringLiteral("Library/Developer/Xcode/DerivedData"));

    FixtureScan scan;
    // The four children add up to the folder's own size: 300 + 1000 + 200 + 100 = 1600 MB. The dev
    // child holds most of it and is not listed first, so neither the order of the children nor
    // their sizes are sorted here.
    const SpaceBucket next = bucket(shop + QStringLiteral("/.next"), 1600 * MB,
                                    {bucket(shop + QStringLiteral("/.next/server"), 300 * MB),
                                     bucket(shop + QStringLiteral("/.next/dev"), 1000 * MB),
                                     bucket(shop + QStringLiteral("/.next/static"), 200 * MB),
                                     bucket(shop + QStringLiteral("/.next/cache"), 100 * MB)});
    // Parents need not equal the sum of their children: the shop holds 1600 + 900 MB in listed
    // buckets but counts 6000 MB. The checkpoints folder is one byte short of the threshold. Both
    // node_modules, the ios-app build folder and DerivedData appear again as findings under the
    // same paths.
    scan.roots = {bucket(
        home(), 60'000 * MB,
        {bucket(projects, 40'000 * MB,
                {bucket(shop, 6000 * MB, {next, bucket(shop + QStringLiteral("/node_modules"), 900 * MB)}),
                 bucket(legacy, 3000 * MB, {bucket(legacy + QStringLiteral("/node_modules"), 700 * MB)}),
                 bucket(ios, 5000 * MB, {bucket(ios + QStringLiteral("/build"), 250 * MB)}),
                 bucket(projects + QStringLiteral("/ml/checkpoints"), kThreshold - 1)}),
         bucket(home(QStringLiteral("Library")), 10'000 * MB, {bucket(derivedData, 8000 * MB)})})};

    // This has the same path and size as the DerivedData bucket. Because it carries children, the
    // finding rather than the build folder should supply the card, as
    // BuildFolderLinksItsSafeFindingOrGivesWayToOneWithChildren checks on its own. The children
    // add up to the full 8000 MB.
    Finding derived = finding(1, derivedData, 8000 * MB, Safety::safeRegenerable, QStringLiteral("xcode.derived_data"),
                              QStringLiteral("Xcode build intermediates and indexes."));
    derived.children = {child(derivedData + QStringLiteral("/Shop-abc"), 5000 * MB),
                        child(derivedData + QStringLiteral("/Legacy-def"), 2000 * MB),
                        child(derivedData + QStringLiteral("/Widget-ghi"), 1000 * MB)};
    Finding npm = finding(2, home(QStringLiteral(".npm/_cacache")), 1500 * MB, Safety::safeRegenerable,
                          QStringLiteral("node.npm_cache"), QStringLiteral("npm download cache."));
    // Less can be reclaimed than the folder holds, 1200 of 1500 MB. The two values differ so that
    // mixing them up changes the golden output; the threshold is tested against the reclaimable
    // one.
    npm.reclaimableBytes = 1200 * MB;
    npm.reclaimShell = shell(QStringLiteral("npm cache clean --force"), QStringLiteral("/usr/bin/npm"),
                             {QStringLiteral("cache"), QStringLiteral("clean"), QStringLiteral("--force")});
    // This finding has no reclaimShell. FindingPassOrderAndFilters expects no card for a
    // conda.pkgs finding in that state, although 3000 MB is far above the threshold.
    const Finding conda = finding(3, home(QStringLiteral("miniconda3/pkgs")), 3000 * MB, Safety::safeRegenerable,
                                  QStringLiteral("conda.pkgs"), QStringLiteral("conda package cache."));
    Finding activeModules = finding(4, shop + QStringLiteral("/node_modules"), 900 * MB, Safety::review,
                                    QStringLiteral("node.node_modules"), QStringLiteral("Installed npm packages."));
    // The project id is the project's root path, and this is how the builder gets from the finding
    // to the project's age. The shop's age is 10, so this review finding belongs to an active
    // project; the otherwise similar one below belongs to legacy-api with 400.
    activeModules.projectId = shop;
    activeModules.projectName = QStringLiteral("shop");
    Finding idleModules = finding(5, legacy + QStringLiteral("/node_modules"), 700 * MB, Safety::review,
                                  QStringLiteral("node.node_modules"), QStringLiteral("Installed npm packages."));
    idleModules.projectId = legacy;
    idleModules.projectName = QStringLiteral("legacy-api");
    // Same path as the ios-app build bucket, but without children, so here the folder keeps its
    // card and links to this finding. The hint and the shell action set below are what the linked
    // card can take over.
    Finding iosBuild = finding(6, ios + QStringLiteral("/build"), 250 * MB, Safety::safeRegenerable,
                               QStringLiteral("xcode.project_build"), QStringLiteral("Xcode project build output."));
    iosBuild.projectId = ios;
    iosBuild.projectName = QStringLiteral("ios-app");
    iosBuild.reclaimHint = QStringLiteral("Clean the build folder from Xcode first.");
    iosBuild.reclaimShell = shell(QStringLiteral("xcodebuild clean"), QStringLiteral("/usr/bin/xcodebuild"),
                                  {QStringLiteral("clean")});
    // The largest finding of the scan, marked for review and tied to no project, so the age rule
    // for project folders does not apply to it.
    Finding vm = finding(7, home(QStringLiteral("VirtualBox VMs/win11")), 30'000 * MB, Safety::review,
                         QStringLiteral("vm.virtualbox"), QStringLiteral("VirtualBox virtual machine."));
    vm.reclaimableBytes = 30'000 * MB;
    // At 900 MB this is well above the threshold, so it is the doNotTouch safety alone that keeps
    // it out.
    const Finding keychain = finding(8, home(QStringLiteral(".local/share/keyrings")), 900 * MB, Safety::doNotTouch,
                                     QStringLiteral("system.keyrings"), QStringLiteral("Saved passwords."));
    scan.findings = {derived, npm, conda, activeModules, idleModules, iosBuild, vm, keychain};

    // A project counts as idle from 180, so shop with 10 and ios-app with 30 are active.
    // legacy-api is old enough at 400 but holds the node_modules folder of finding 5, whose card
    // claims that path and so blocks the project around it. The sandbox sits exactly on the
    // threshold and has no kinds.
    scan.projects = {project(shop, 6000 * MB, 10, {ProjectKind::node}),
                     project(legacy, 3000 * MB, 400, {ProjectKind::python, ProjectKind::node}),
                     project(ios, 5000 * MB, 30, {ProjectKind::xcode}),
                     project(home(QStringLiteral("dev/flutter")), 2500 * MB, 190,
                             {ProjectKind::flutter, ProjectKind::dart}),
                     project(home(QStringLiteral("Work/sandbox")), kThreshold, 365),
                     project(projects + QStringLiteral("/old-blog"), 450 * MB, 200,
                             {ProjectKind::ruby, ProjectKind::node})};

    // The first photo of a group is the one kept, and only the others count. The first group gives
    // 110 + 100 = 210 MB and passes; the second gives 8 MB and does not. One photo comes from the
    // Photos library and has a path outside the home folder.
    scan.photoGroups = {
        photoGroup({photo(home(QStringLiteral("Pictures/IMG_1001.dng")), 120 * MB),
                    photo(QStringLiteral("Photos Library/IMG_1002.dng"), 110 * MB, SimilarPhotoSource::photosLibrary),
                    photo(home(QStringLiteral("Pictures/IMG_1001 copy.dng")), 100 * MB)}),
        photoGroup({photo(home(QStringLiteral("Pictures/a.jpg")), 9 * MB),
                    photo(home(QStringLiteral("Pictures/b.jpg")), 8 * MB)})};

    const QString slack = QStringLiteral("/usr/share/slack");
    // Four suggestions for one app differ in safety and paths: safe with two paths, review,
    // doNotTouch, and safe without any path. CleanupSuggestionsBySafetyAndCandidatePath shows the
    // rules behind them: review ones give no card, and one without paths falls back to the app's
    // own path.
    scan.installedItems = {
        installed(QStringLiteral("Slack"), slack,
                  {suggestion(QStringLiteral("cache"), QStringLiteral("Cache"), Safety::safeRegenerable, 600 * MB,
                              {home(QStringLiteral(".config/Slack/Cache")),
                               home(QStringLiteral(".config/Slack/Code Cache"))},
                              QStringLiteral("Downloaded images and web caches.")),
                   suggestion(QStringLiteral("messages"), QStringLiteral("Local messages"), Safety::review,
                              900 * MB, {home(QStringLiteral(".config/Slack/IndexedDB"))}),
                   suggestion(QStringLiteral("service-worker"), QStringLiteral("Service worker"),
                              Safety::doNotTouch, 800 * MB, {home(QStringLiteral(".config/Slack/Service Worker"))}),
                   suggestion(QStringLiteral("logs"), QStringLiteral("Logs"), Safety::safeRegenerable, 300 * MB,
                              {})})};

    expectGolden(QStringLiteral("developer-machine"), build(scan));
}

// Editor chat databases: Cursor's large database file takes its folder, its
// backup and every folder above it; VS Code's folder with a small database
// gets the folder card with its first six children.
TEST_F(ReclaimInsightsGoldenTest, EditorState)
{
    const QString cursor = home(QStringLiteral("Library/Application Support/Cursor"));
    const QString cursorStorage = cursor + QStringLiteral("/User/globalStorage");
    const QString code = home(QStringLiteral("Library/Application Support/Code"));
    const QString codeStorage = code + QStringLiteral("/User/globalStorage");
    const QString cacheReason = QStringLiteral("Caches apps recreate as needed.");

    FixtureScan scan;
    // In the Code folder the eight children are listed from large to small and add up to 1100 MB.
    // The first six end with redhat.java at 90 MB, leaving out the 50 and 30 MB entries. The
    // folder gets its card only while its state.vscdb stays below kThreshold; raising that size
    // would take the folder card away. The Zed .cache belongs to no project, so it is not offered
    // as a bundler cache.
    scan.roots = {bucket(
        home(QStringLiteral("Library/Application Support")), 9000 * MB,
        {bucket(cursor, 5800 * MB,
                {bucket(cursor + QStringLiteral("/User"), 5200 * MB,
                        {bucket(cursorStorage, 5100 * MB,
                                {bucket(cursorStorage + QStringLiteral("/state.vscdb"), 4500 * MB),
                                 bucket(cursorStorage + QStringLiteral("/state.vscdb.backup"), 450 * MB)})}),
                 bucket(cursor + QStringLiteral("/CachedData"), 400 * MB, {}, cacheReason)}),
         bucket(code, 1400 * MB,
                {bucket(code + QStringLiteral("/User"), 1200 * MB,
                        {bucket(codeStorage, 1100 * MB,
                                {bucket(codeStorage + QStringLiteral("/ms-python.python"), 300 * MB, {}, cacheReason),
                                 bucket(codeStorage + QStringLiteral("/state.vscdb"), 200 * MB),
                                 bucket(codeStorage + QStringLiteral("/github.copilot-chat"), 180 * MB),
                                 bucket(codeStorage + QStringLiteral("/state.vscdb.backup"), 150 * MB),
                                 bucket(codeStorage + QStringLiteral("/ms-toolsai.jupyter"), 100 * MB),
                                 bucket(codeStorage + QStringLiteral("/redhat.java"), 90 * MB),
                                 bucket(codeStorage + QStringLiteral("/rust-lang.rust-analyzer"), 50 * MB),
                                 bucket(codeStorage + QStringLiteral("/storage.json"), 30 * MB)})})}),
         bucket(home(QStringLiteral("Library/Application Support/Zed/.cache")), 250 * MB)})};

    // The backup is safe to remove and large enough, but it lies beside the Cursor database, whose
    // card claims the whole globalStorage folder.
    Finding backup = finding(11, cursorStorage + QStringLiteral("/state.vscdb.backup"), 450 * MB,
                             Safety::safeRegenerable, QStringLiteral("editors.cursor_state_backup"),
                             QStringLiteral("Stale chat database backup."));
    scan.findings = {backup};

    // The first two suggestions point into the claimed globalStorage folder. CachedData lies
    // beside User, neither inside that folder nor above it, so the claim does not reach it. The VS
    // Code suggestion names a database under .vscode-server, a path that overlaps no bucket here.
    scan.installedItems = {installed(
        QStringLiteral("Cursor"), QStringLiteral("/opt/cursor/cursor"),
        {suggestion(QStringLiteral("cursor-state-vscdb"), QStringLiteral("Chat database"), Safety::doNotTouch,
                    4500 * MB, {cursorStorage + QStringLiteral("/state.vscdb")},
                    QStringLiteral("Global chat and agent index.")),
         suggestion(QStringLiteral("cursor-state-vscdb-backup"), QStringLiteral("Chat database backup"),
                    Safety::safeRegenerable, 450 * MB, {cursorStorage + QStringLiteral("/state.vscdb.backup")}),
         suggestion(QStringLiteral("cursor-cached-data"), QStringLiteral("Cached data"), Safety::safeRegenerable,
                    400 * MB, {cursor + QStringLiteral("/CachedData")}, QStringLiteral("Compiled code caches."))}),
        installed(QStringLiteral("Visual Studio Code"), QStringLiteral("/usr/share/code"),
                  {suggestion(QStringLiteral("code-state-vscdb"), QStringLiteral("Remote chat database"),
                              Safety::doNotTouch, 300 * MB, {home(QStringLiteral(".vscode-server/data/state.vscdb"))},
                              QStringLiteral("Remote server state."))})};

    expectGolden(QStringLiteral("editor-state"), build(scan));
}

// The ignore list, the 200 MiB line on each kind, equal sizes across passes
// and a photo group whose kept photo lies in a claimed folder.
TEST_F(ReclaimInsightsGoldenTest, ThresholdsIgnoresAndTies)
{
    const QString work = home(QStringLiteral("Work"));
    FixtureScan scan;
    // The children of dist add up to its 300 MB. target and .gradle lie one byte apart on either
    // side of the limit. old/build and lib/Build have the same size, but only the first is under
    // an ignored path; the second also differs in the capital letter of its name.
    scan.roots = {bucket(work, 5000 * MB,
                         {bucket(work + QStringLiteral("/site/dist"), 300 * MB,
                                 {bucket(work + QStringLiteral("/site/dist/assets"), 200 * MB),
                                  bucket(work + QStringLiteral("/site/dist/coverage"), 60 * MB),
                                  bucket(work + QStringLiteral("/site/dist/index.html"), 40 * MB)}),
                          bucket(work + QStringLiteral("/api/target"), kThreshold),
                          bucket(work + QStringLiteral("/api/.gradle"), kThreshold - 1),
                          bucket(work + QStringLiteral("/old/build"), 900 * MB),
                          bucket(work + QStringLiteral("/lib/Build"), 900 * MB)})};
    // An ignored path covers everything beneath it. The first entry takes out both the old/build
    // bucket and the old project, the second the finding .cache/ignored/big.
    scan.ignoreStore.paths = {work + QStringLiteral("/old"), home(QStringLiteral(".cache/ignored"))};

    // Both this finding and the next are 400 MB in size; only their reclaimable bytes lie at the
    // line and one byte under it. A threshold test on the size would let both through.
    Finding atLine = finding(21, home(QStringLiteral(".cache/pip")), 400 * MB, Safety::safeRegenerable,
                             QStringLiteral("python.pip_cache"), QStringLiteral("pip download cache."));
    atLine.reclaimableBytes = kThreshold;
    Finding belowLine = finding(22, home(QStringLiteral(".cache/yarn")), 400 * MB, Safety::safeRegenerable,
                                QStringLiteral("node.yarn_cache"), QStringLiteral("Yarn cache."));
    belowLine.reclaimableBytes = kThreshold - 1;
    const Finding ignored = finding(23, home(QStringLiteral(".cache/ignored/big")), 5000 * MB);
    // Equal in size at 300 MB to site/dist, the conda finding, the tools project and two app
    // suggestions. Equal sizes keep the order of the passes: build folders, findings, idle
    // projects, then app cleanups.
    const Finding tie = finding(24, home(QStringLiteral(".gradle/caches")), 300 * MB, Safety::safeRegenerable,
                                QStringLiteral("java.gradle_caches"), QStringLiteral("Gradle caches."));
    // The same rule id as the conda finding in DeveloperMachine, but with a shell action, which is
    // what lets a conda finding become a card.
    Finding condaWithShell = finding(25, home(QStringLiteral("Library/Caches/conda/pkgs")), 300 * MB,
                                     Safety::safeRegenerable, QStringLiteral("conda.pkgs"),
                                     QStringLiteral("conda package cache."));
    condaWithShell.reclaimShell = shell(QStringLiteral("conda clean --all"), QStringLiteral("/opt/conda/bin/conda"),
                                        {QStringLiteral("clean"), QStringLiteral("--all"), QStringLiteral("--yes")});
    // This lies inside site/dist. It has no children and is not safe, so it neither takes the
    // folder's place nor becomes its linked finding.
    Finding distChildren = finding(26, work + QStringLiteral("/site/dist/assets"), 200 * MB, Safety::review,
                                   QStringLiteral("web.assets"), QStringLiteral("Built assets."));
    scan.findings = {atLine, belowLine, ignored, tie, condaWithShell, distChildren};

    // Each of the first five fails for its own reason: site is just old enough at 180 but holds
    // the claimed dist folder, api is one short at 179, old is ignored, and nodate and nosize lack
    // a value the rule needs. That leaves tools.
    scan.projects = {project(work + QStringLiteral("/site"), 1000 * MB, 180),
                     project(work + QStringLiteral("/api"), 300 * MB, 179),
                     project(work + QStringLiteral("/old"), 2000 * MB, 900),
                     project(work + QStringLiteral("/nodate"), 2000 * MB, std::nullopt),
                     project(work + QStringLiteral("/nosize"), std::nullopt, 900),
                     project(work + QStringLiteral("/tools"), 300 * MB, 181, {ProjectKind::rust})};

    // The two photos beside the kept one are half the threshold each and together reach it
    // exactly. The kept photo lies in the claimed dist folder, which must not matter for a photo
    // group.
    scan.photoGroups = {photoGroup({photo(work + QStringLiteral("/site/dist/hero.png"), 50 * MB),
                                    photo(home(QStringLiteral("Pictures/hero-1.png")), kThreshold / 2),
                                    photo(home(QStringLiteral("Pictures/hero-2.png")), kThreshold / 2)})};

    // The first suggestion ties at 300 MB and carries seven paths. The second has the same size
    // but lies inside the claimed dist folder, and the third is one byte too small.
    scan.installedItems = {installed(
        QStringLiteral("Android Studio"), QStringLiteral("/opt/android-studio"),
        {suggestion(QStringLiteral("system-cache"), QStringLiteral("IDE caches"), Safety::safeRegenerable, 300 * MB,
                    {home(QStringLiteral(".cache/Google/AndroidStudio")), home(QStringLiteral(".cache/Google/a")),
                     home(QStringLiteral(".cache/Google/b")), home(QStringLiteral(".cache/Google/c")),
                     home(QStringLiteral(".cache/Google/d")), home(QStringLiteral(".cache/Google/e")),
                     home(QStringLiteral(".cache/Google/f"))}),
         suggestion(QStringLiteral("in-site"), QStringLiteral("Preview build"), Safety::safeRegenerable, 300 * MB,
                    {work + QStringLiteral("/site/dist/preview")}),
         suggestion(QStringLiteral("small"), QStringLiteral("Logs"), Safety::safeRegenerable, kThreshold - 1,
                    {home(QStringLiteral(".cache/Google/logs"))})})};

    expectGolden(QStringLiteral("thresholds-ignores-ties"), build(scan));
}

} // namespace
