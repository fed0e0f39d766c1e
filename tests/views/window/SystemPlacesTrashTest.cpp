// Every way the window raises a Trash ends at the one guard: the system's
// folders and what its package manager installed are refused whichever view
// asked, even when the view's own checks were passed (a stale scan, a stale
// probe), while the user's own cache in a system folder still moves.
#include "reclaim/RemoverFixture.h"
#include "scan/ScanServiceTestSupport.h"

#include "model/Finding.h"
#include "model/Insight.h"
#include "platform/PathUtils.h"
#include "scan/ScanResultCache.h"
#include "support/PackageDatabaseFixture.h"
#include "views/panes/find/FindNavigation.h"
#include "views/panes/tools/ToolActions.h"
#include "views/shared/FindingActions.h"
#include "views/shared/InsightActions.h"
#include "views/shared/SpaceBucketTrash.h"
#include "views/window/ReclaimController.h"
#include "views/window/WindowController.h"

#include <QThreadPool>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Rated safe to regenerate, so that the view's own checks let it through and a refusal has to come
// from the guard. Each call makes a new id: a caller that needs the same finding twice has to keep
// the one it got.
Finding findingAt(const QString &path)
{
    return Finding::make(QUuid::createUuid(), path, 4096, QStringLiteral("system.user_caches"),
                         QStringLiteral("cache"), Safety::safeRegenerable, QStringLiteral("A cache."), std::nullopt,
                         std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {});
}

// How each view turns a path into the pending Trash, through its own builder.
struct Caller {
    const char *name;
    // Fills the state's pending Trash and returns whether the view's own checks let the path
    // through.
    std::function<bool(WindowState &, const QString &path)> request;
};

// The last test takes the first entry by its index, so a caller put before it changes what that
// test asks.
const Caller kCallers[] = {
    {"finding", [](WindowState &s, const QString &path) { return FindingActions::prepareTrashFinding(s, findingAt(path)); }},
    {"space map",
     [](WindowState &s, const QString &path) {
         SpaceBucket bucket;
         bucket.id = bucket.path = path;
         bucket.title = lastPathComponent(path);
         bucket.size = 4096;
         bucket.guidance = SpaceGuidance::lookIntoRemove; // as an older map classified it
         // The probe is a default one, not taken of the path, so the builder learns nothing from
         // it about what lies there now.
         return SpaceBucketTrash::prepareTrashSpaceBucket(s, bucket, SpaceBucketTrash::Probe{});
     }},
    {"Biggest win",
     [](WindowState &s, const QString &path) {
         ReclaimInsight insight;
         insight.id = QStringLiteral("win");
         insight.title = QStringLiteral("A big win");
         insight.path = path;
         insight.size = 4096;
         insight.safety = Safety::safeRegenerable;
         return InsightActions::prepareTrashPath(s, insight);
     }},
    {"version manager",
     [](WindowState &s, const QString &path) {
         // A runtime as a scan without the package database saw it.
         const InstalledRuntime runtime{QStringLiteral("java|jdk|x"), ToolManager::java, QStringLiteral("jdk"),
                                        QStringLiteral("x"), path, 4096, std::nullopt};
         // The entry lists the very runtime that is asked for, so the request and the inventory
         // agree.
         ToolInventoryEntry entry{QStringLiteral("java"), ToolManager::java, true, std::nullopt, std::nullopt, 4096,
                                  {}, {runtime}};
         return ToolActions::requestTrashToolRuntime(s, runtime, entry, {true, std::nullopt});
     }},
    {"search result",
     [](WindowState &s, const QString &path) {
         // One finding serves the hit, the sources and the request, since a second findingAt would
         // have another id. Opening the hit has to leave the selection on that id before the Trash
         // is prepared.
         const Finding finding = findingAt(path);
         GlobalSearchHit hit;
         hit.id = hit.path = path;
         hit.kind = GlobalSearchHit::Kind::finding;
         hit.findingId = finding.id;
         FindNavigation::Sources sources;
         sources.findings = {finding};
         FindNavigation::openInList(s, hit, sources);
         return s.selection == finding.id && FindingActions::prepareTrashFinding(s, finding);
     }},
};

class SystemPlacesTrashTest : public RemoverTest {
protected:
    void SetUp() override
    {
        RemoverTest::SetUp();
        fs = std::make_unique<PackageDatabaseFixture>(env);
        // One package owns folders and the other a single file, which gives the guard both kinds
        // to refuse. /var/tmp/ is listed too, so the user's cache in the last test lies inside a
        // packaged folder.
        fs->install("base-files", {"/opt/", "/srv/", "/var/", "/var/tmp/"});
        fs->install("tool-data", {"/usr/share/tool/data.bin"});
        window = std::make_unique<WindowController>(&scan);
        reclaim = std::make_unique<ReclaimController>(window.get());
        // Sums up what the controller reports as reclaimed; refused moves have to leave it at 0.
        reclaim->setRecordReclaim([this](qint64 bytes, const QString &) { recorded += bytes; });
    }
    void TearDown() override
    {
        // The move and the scan's upkeep end first, then the pool, the events they posted and the
        // cache's saves. Only then do the controllers go, the reclaim controller before the window
        // it points to.
        EXPECT_TRUE(settle([&] { return !scan.hasUpkeepInFlight() && !reclaim->isTrashRunning(); }));
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        ScanResultCache::waitForBackgroundSaves();
        reclaim.reset();
        window.reset();
        fs.reset();
        RemoverTest::TearDown();
    }
    static bool settle(const std::function<bool()> &done) { return waitUntil(done); }
    // Raises the request through the caller and confirms it; the status
    // line once the move is over.
    QString trashThrough(const Caller &caller, const QString &path)
    {
        bool raised = false;
        window->update([&](WindowState &s) { raised = caller.request(s, path); });
        // Without this a refusal would prove nothing about the guard: the view might have stopped
        // the path itself.
        EXPECT_TRUE(raised);
        EXPECT_EQ(window->state().pendingTrash, QStringList{path});
        reclaim->performTrash();
        EXPECT_TRUE(settle([&] { return !reclaim->isTrashRunning(); }));
        return window->state().statusMessage.value_or(QString());
    }

    FakeVolume volume;
    ScanService scan{volume.environment(), {}};
    std::unique_ptr<PackageDatabaseFixture> fs;
    std::unique_ptr<WindowController> window;
    std::unique_ptr<ReclaimController> reclaim;
    qint64 recorded = 0;
};

} // namespace

TEST_F(SystemPlacesTrashTest, TheGuardRefusesSystemFoldersAndPackagedFilesForEveryCaller)
{
    // Five callers by three paths make fifteen requests in one window, each of which has to be
    // refused.
    for (const Caller &caller : kCallers) {
        for (const char *absolute : {"/opt", "/srv", "/usr/share/tool/data.bin"}) {
            SCOPED_TRACE(std::string(caller.name) + " " + absolute);
            const QString path = fs->at(absolute);
            const QString status = trashThrough(caller, path);
            EXPECT_TRUE(status.contains("Sweepstead will not move")) << status.toStdString();
            EXPECT_TRUE(QFileInfo::exists(path));
            // A refusal also clears the request, so the next caller starts from an empty list.
            EXPECT_TRUE(window->state().pendingTrash.isEmpty());
        }
    }
    EXPECT_EQ(recorded, 0);
    // Events still waiting are served first, so that a record on its way to the journal would be
    // seen here.
    QCoreApplication::processEvents();
    EXPECT_TRUE(journal->entries().isEmpty());
}

TEST_F(SystemPlacesTrashTest, TheUsersOwnCacheInASystemFolderStillMoves)
{
    // The same place named twice: the fixture's root is the test's fs folder, so
    // fs->at("/var/tmp/user-cache") is the folder this file is made in. No package lists it,
    // though its parent is listed.
    const QString cache = env.makeFile("fs/var/tmp/user-cache/blob.bin", 4096);
    const QString folder = fs->at("/var/tmp/user-cache");
    trashThrough(kCallers[0], folder);
    EXPECT_FALSE(QFileInfo::exists(folder));
    // The folder moves as a whole, so the file is found in the Trash under the folder's name.
    EXPECT_TRUE(QFileInfo::exists(trashFiles() + "/user-cache/blob.bin"));
    EXPECT_GT(recorded, 0);
    Q_UNUSED(cache);
}
