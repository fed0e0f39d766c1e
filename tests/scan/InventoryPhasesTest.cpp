// The inventory phases: what each inventory is given, where its results go,
// and how the leftover findings merge with the findings of the rules.
#include "PipelineTestSupport.h"

#include "scan/InventoryPhases.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Every call draws a new random id, so two findings for the same path are not interchangeable. The
// tests therefore compare paths and rule ids rather than whole findings.
Finding finding(const QString &path, const QString &ruleId, qint64 size = 4096)
{
    return Finding::make(QUuid::createUuid(), path, size, ruleId, QStringLiteral("other"), Safety::review,
                         QStringLiteral("Left over."), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                         std::nullopt, std::nullopt, {}, {});
}

// Keeps the list order, so comparing the result checks the position of a merged finding as well as
// its presence.
QStringList pathsOf(const QList<Finding> &findings)
{
    QStringList paths;
    for (const Finding &f : findings)
        paths.append(f.path);
    return paths;
}

TEST(ResultMergingTest, MergingByPathReplacesDropsOrAppends)
{
    QList<Finding> list = {finding("/h/a", "rule.a"), finding("/h/b", "rule.b")};
    // "/h/gone" is marked as seen without a finding in the list, the state that leads to a dropped
    // finding below.
    QSet<QString> seen = {"/h/a", "/h/b", "/h/gone"};

    // A seen path replaces the first finding with that path, in place;
    // paths are compared standardised.
    EXPECT_TRUE(ResultMerging::mergeByPath(list, seen, finding("/h/x/../b/", "brew.orphan_etc")));
    // "/h/x/../b/" standardises to "/h/b", so the second entry is replaced and the list keeps its
    // length and order. The return value is true for a replacement as well as for an append.
    EXPECT_EQ(pathsOf(list), (QStringList{"/h/a", "/h/b"}));
    EXPECT_EQ(list[1].ruleId, "brew.orphan_etc");
    // Seen, but no finding holds it: dropped.
    EXPECT_FALSE(ResultMerging::mergeByPath(list, seen, finding("/h/gone", "tool.x")));
    // False tells the caller that the finding was not taken over, and the list has not grown.
    EXPECT_EQ(list.size(), 2);
    // New: appended and seen.
    EXPECT_TRUE(ResultMerging::mergeByPath(list, seen, finding("/h/c", "tool.c")));
    EXPECT_EQ(pathsOf(list), (QStringList{"/h/a", "/h/b", "/h/c"}));
    // Without this entry a second finding for the same path would be appended next to the first
    // instead of replacing it.
    EXPECT_TRUE(seen.contains("/h/c"));
}

TEST(ResultMergingTest, ReplacingByRuleIdMovesTheSeenPath)
{
    QList<Finding> list = {finding("/h/agents", "system.orphan_background_items"), finding("/h/b", "rule.b")};
    QSet<QString> seen = {"/h/agents", "/h/b"};

    // The rule id already occurs at index 0, so that slot is taken over although the path differs.
    ResultMerging::mergeByRuleOrPath(list, seen, finding("/h/daemons", "system.orphan_background_items"));
    EXPECT_EQ(pathsOf(list), (QStringList{"/h/daemons", "/h/b"}));
    // The set has to follow the list. If "/h/agents" stayed in it, the next merge for that path
    // would be dropped, because no finding holds the path any more.
    EXPECT_EQ(seen, (QSet<QString>{"/h/daemons", "/h/b"}));
    // The old path is free again, the new one merges.
    EXPECT_TRUE(ResultMerging::mergeByPath(list, seen, finding("/h/agents", "tool.a")));
    EXPECT_TRUE(ResultMerging::mergeByPath(list, seen, finding("/h/daemons/", "tool.d")));
    EXPECT_EQ(pathsOf(list), (QStringList{"/h/daemons", "/h/b", "/h/agents"}));
    // The merge by path replaced the finding that had just moved here, found through "/h/daemons/"
    // without its trailing slash.
    EXPECT_EQ(list[0].ruleId, "tool.d");

    // By path when no finding has the rule id; appended when nothing matches.
    QList<Finding> other = {finding("/h/b", "rule.b")};
    QSet<QString> otherSeen = {"/h/b"};
    // No entry carries this rule id, so the match falls back to the path and the finding of rule.b
    // is replaced in place.
    ResultMerging::mergeByRuleOrPath(other, otherSeen, finding("/h/b", "system.orphan_background_items"));
    EXPECT_EQ(other.size(), 1);
    EXPECT_EQ(other[0].ruleId, "system.orphan_background_items");
    ResultMerging::mergeByRuleOrPath(other, otherSeen, finding("/h/c", "other.id"));
    EXPECT_EQ(pathsOf(other), (QStringList{"/h/b", "/h/c"}));
    EXPECT_TRUE(otherSeen.contains("/h/c"));
}

class InventoryPhasesTest : public PipelineTest {};

TEST_F(InventoryPhasesTest, LeftoverFindingsMergeWithTheRuleFindings)
{
    // Each rule sets up another kind of collision: ~/etc meets a leftover with the same path,
    // ~/agents one with the same rule id but another path, and ~/.claimed one of the tool home
    // findings.
    writePack("r", "  - id: brew.etc_rule\n    category: homebrew\n    safety: review\n    reason: \"R\"\n"
                   "    match:\n      pathPrefix: \"~/etc\"\n"
                   "  - id: system.orphan_background_items\n    category: system\n    safety: review\n"
                   "    reason: \"R\"\n    match:\n      pathPrefix: \"~/agents\"\n"
                   "  - id: tool.rule\n    category: other\n    safety: review\n    reason: \"R\"\n"
                   "    match:\n      pathPrefix: \"~/.claimed\"\n");
    homeFile("etc/x", 4096);
    homeFile("agents/x", 4096);
    homeFile(".claimed/x", 4096);
    services.homebrewOrphanEtcFinding = [this](const IgnoreStore &) {
        return std::optional(finding(home("etc"), "brew.orphan_etc", 65536));
    };
    // Points at a different folder than the pack's rule, so only the shared rule id can bring the
    // two together.
    services.orphanBackgroundItemsFinding = [this](const IgnoreStore &) {
        return std::optional(finding(home("daemons"), "system.orphan_background_items", 32768));
    };
    // The three tool findings cover a path held by a rule, a new path, and a path that becomes
    // free only because the background items moved to ~/daemons. The last one works only if this
    // merge comes after that move.
    services.toolHomeFindings = [this](const IgnoreStore &, const MeasuredFolders &) {
        return QList<Finding>{finding(home(".claimed"), "tool.orphan_home.claimed", 16384),
                              finding(home(".one"), "tool.orphan_home.one", 12288),
                              finding(home("agents"), "tool.orphan_home.agents", 8192)};
    };
    ASSERT_TRUE(scanToEnd());

    // Three rule findings and five leftovers make five entries, because three leftovers replaced a
    // rule's finding. The expected order also runs from the largest size, 65536, down to 8192.
    EXPECT_EQ(findingPaths(),
              (QStringList{home("etc"), home("daemons"), home(".claimed"), home(".one"), home("agents")}));
    EXPECT_EQ(findingAt(home("etc"))->ruleId, "brew.orphan_etc");
    EXPECT_EQ(findingAt(home(".claimed"))->ruleId, "tool.orphan_home.claimed");
    // The background items took the rule's place, so its old folder was free.
    EXPECT_EQ(findingAt(home("agents"))->ruleId, "tool.orphan_home.agents");
}

TEST_F(InventoryPhasesTest, InventoriesGetTheirInputsAndTheirResultsArePublished)
{
    env.makeFolder("home/Documents");
    services.readableHomeFolders = [this] { return QStringList{home("Documents")}; };
    ToolInventoryReport report;
    ProjectToolPin pin;
    pin.id = QStringLiteral("pin");
    pin.toolName = QStringLiteral("node");
    // The same pin has to come out in two places: in the published tool inventory and as input of
    // the hook that attaches pins to installed items.
    report.pins = {pin};
    services.buildToolInventory = [report](const QList<Project> &, const MeasuredFolders &, const CancelToken &) { return report; };

    InstalledItem app;
    app.id = app.primaryPath = home("Apps/Editor.app");
    app.displayName = QStringLiteral("Editor");
    app.primarySize = 4096;
    IgnoreStore ignoreSeen;
    // The hooks write what they receive into local variables, which is valid because the scan ends
    // before the test function returns.
    services.installedInventory = [&, app](const IgnoreStore &ignore, const InventoryProgress &progress,
                                           const CancelToken &) {
        ignoreSeen = ignore;
        progress(QStringLiteral("Scanning Applications"), QStringLiteral("/Applications"));
        return QList<InstalledItem>{app};
    };
    QList<ProjectToolPin> pinsSeen;
    // Hands the items back unchanged, so the published list can be compared with the one item the
    // inventory returned.
    services.attachProjectPins = [&](const QList<InstalledItem> &items, const QList<ProjectToolPin> &pins) {
        pinsSeen = pins;
        return items;
    };
    UnusedFile old;
    old.id = old.path = home("Documents/old.pdf");
    old.size = 5'000'000;
    old.kind = UnusedFileKind::document;
    QStringList rootsSeen;
    UnusedFilePreferences preferencesSeen;
    services.unusedFiles = [&, old](const QStringList &roots, const IgnoreStore &,
                                    const UnusedFilePreferences &preferences, const InventoryProgress &,
                                    const CancelToken &) {
        rootsSeen = roots;
        preferencesSeen = preferences;
        return QList<UnusedFile>{old};
    };
    // Access is granted here, and the scan passes that answer on as includeLibrary and in the
    // phase text it shows.
    services.requestPhotosAccess = [] { return true; };
    bool libraryIncluded = false;
    services.similarPhotos = [&](const QStringList &, const IgnoreStore &, bool includeLibrary,
                                 const InventoryProgress &, const CancelToken &) {
        libraryIncluded = includeLibrary;
        // Photo b is a copy of a with its own path and a smaller size, 200,000 against 300,000
        // bytes. The difference shows which of the two enters the byte total.
        SimilarPhoto a{home("Documents/a.jpg"), home("Documents/a.jpg"), std::nullopt, SimilarPhotoSource::file,
                       "a.jpg", 300'000, QDateTime::fromSecsSinceEpoch(1), 100, 100};
        SimilarPhoto b = a;
        b.id = b.path = home("Documents/b.jpg");
        b.size = 200'000;
        return QList<SimilarPhotoGroup>{SimilarPhotoGroup::make({a, b})};
    };
    // The service is created explicitly because the ignore list and the preferences must be set on
    // it before the scan starts. The hooks above are filled in before that.
    makeService();
    IgnoreStore ignore;
    ignore.paths = {home("private")};
    service->setIgnoreStore(ignore);
    UnusedFilePreferences preferences;
    preferences.minSizeMBDocument = 4;
    service->setUnusedPreferences(preferences);
    ASSERT_TRUE(scanToEnd());

    EXPECT_EQ(ignoreSeen, ignore);
    // Shows the order between two phases: the tool inventory must be built before the installed
    // items are matched with its pins.
    EXPECT_EQ(pinsSeen, report.pins);
    EXPECT_EQ(service->toolInventory(), report);
    EXPECT_EQ(service->installedItems(), QList<InstalledItem>{app});
    // The folder reported as readable is what the search for unused files receives as its roots.
    EXPECT_EQ(rootsSeen, QStringList{home("Documents")});
    EXPECT_EQ(preferencesSeen.minSizeMBDocument, 4);
    EXPECT_EQ(service->unusedFiles(), QList<UnusedFile>{old});
    EXPECT_TRUE(libraryIncluded);
    ASSERT_EQ(service->similarPhotoGroups().size(), 1);
    EXPECT_TRUE(recorder->phases.contains(ScanPhases::similarPhotosWithLibrary()));
    // The inventory's own texts reach the window through the progress limit.
    EXPECT_TRUE(recorder->phases.contains("Scanning Applications"));
    // Every list of the scan counts in its byte total.
    EXPECT_EQ(service->progress().bytesSeen, 4096 + 5'000'000 + 200'000);
}

TEST_F(InventoryPhasesTest, APauseHoldsTheInstalledItemsBackUntilResumed)
{
    // The gate is shared by the test and the hook, so it lives as long as either of them still
    // holds it.
    auto gate = std::make_shared<StepGate>();
    InstalledItem app;
    app.id = app.primaryPath = home("Apps/Editor.app");
    services.installedInventory = [gate, app](const IgnoreStore &, const InventoryProgress &, const CancelToken &) {
        // Holds the inventory at a known point, so the pause reliably falls in the middle of the
        // installed phase and not before or after it.
        gate->passIgnoringCancel();
        return QList<InstalledItem>{app};
    };
    makeService();
    start();
    ASSERT_TRUE(gate->waitReached());
    // Reaching the gate does not yet mean that the phase text has been published, so this is
    // waited for separately before pausing.
    ASSERT_TRUE(waitUntil([&] { return service->progress().phase == "Scanning installed apps"; }));
    service->pause();
    EXPECT_EQ(service->progress().phase, "Paused");
    // The inventory can now return its list while the scan is paused, which is the moment this
    // test is about.
    gate->release();
    // Nothing signals that a result was held back, so the test keeps the event loop running for a
    // while to give a wrongly published list time to show up.
    QTest::qWait(200);
    EXPECT_TRUE(service->installedItems().isEmpty());
    EXPECT_EQ(service->progress().phase, "Paused");
    EXPECT_TRUE(service->isScanning());

    service->resume();
    ASSERT_TRUE(waitForEnd());
    // The list returned during the pause is not lost: it is published once the scan goes on.
    EXPECT_EQ(service->installedItems(), QList<InstalledItem>{app});
    EXPECT_EQ(service->progress().phase, "Done");
    const QStringList phases = recorder->pipelinePhases();
    // The next phase follows directly in this list, so resuming neither repeats the installed
    // phase nor skips the one after it.
    EXPECT_EQ(phases.mid(phases.indexOf("Scanning installed apps"), 2),
              (QStringList{"Scanning installed apps", "Checking Homebrew etc leftovers"}));
}

} // namespace
