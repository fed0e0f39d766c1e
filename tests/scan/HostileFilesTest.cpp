// Pipes, endless devices and huge files where the scan or start-up expects a
// plain file: nothing blocks, nothing fills memory, and what was there is left.
#include "PipelineTestSupport.h"

#include "platform/Preferences.h"
#include "scan/ScanResultCache.h"
#include "support/HostileFiles.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 MiB = 1024 * 1024;

// The files we store ourselves, each with a size beyond its bound.
struct StoredFile {
    const char *name;
    QString (*path)();
    qint64 oversized;
};
const QList<StoredFile> &storedFiles()
{
    static const QList<StoredFile> files = {
        {"last-scan cache", &ScanResultCache::filePath, 300 * MiB},
        {"preferences", &Preferences::filePath, 20 * MiB},
    };
    return files;
}

class StoredFilesTest : public IsolatedTest {
protected:
    void TearDown() override
    {
        for (const StoredFile &file : storedFiles())
            releasePipeReaders(file.path());
    }
    FakeVolume volume;
};

TEST_F(StoredFilesTest, StartUpIgnoresWhatIsNoUsableFileAndLeavesItInPlace)
{
    for (const HostileFile kind : allHostileFiles()) {
        SCOPED_TRACE(hostileFileName(kind));
        TestEnvironment world; // a fresh home for each kind
        QHash<QString, Footprint> before;
        for (const StoredFile &file : storedFiles()) {
            placeHostileFile(kind, file.path(), file.oversized);
            before.insert(file.path(), footprintOf(file.path()));
        }

        WarningLog log;
        {
            ScanService service(volume.environment(), {});
            ASSERT_TRUE(waitForRestore(service));
            EXPECT_FALSE(service.showingCachedResults());
            EXPECT_EQ(Preferences::string(QStringLiteral("Some.key")), std::nullopt);
            // Preferences set meanwhile hold for this run.
            Preferences::setString(QStringLiteral("Some.key"), QStringLiteral("kept"));
            EXPECT_EQ(Preferences::string(QStringLiteral("Some.key")), QStringLiteral("kept"));
        }

        for (const StoredFile &file : storedFiles()) {
            SCOPED_TRACE(file.name);
            EXPECT_EQ(footprintOf(file.path()), before.value(file.path()));
            EXPECT_EQ(log.linesMentioning(file.path()).size(), 1);
            releasePipeReaders(file.path());
        }
    }
}

TEST_F(StoredFilesTest, TheNextSaveReplacesTheEntryItselfAndNeverWritesThroughALink)
{
    const Footprint device = footprintOf(QStringLiteral("/dev/zero"));
    for (const HostileFile kind : allHostileFiles()) {
        SCOPED_TRACE(hostileFileName(kind));
        TestEnvironment world;
        placeHostileFile(kind, ScanResultCache::filePath(), 300 * MiB);

        EXPECT_TRUE(ScanResultCache::save(SpaceMapReport::empty(), {}, {}, QDateTime::fromSecsSinceEpoch(1)));
        EXPECT_TRUE(ScanResultCache::load().has_value());
    }
    EXPECT_EQ(footprintOf(QStringLiteral("/dev/zero")), device);
}

TEST_F(StoredFilesTest, AReadOnlyCacheFileIsReplaced)
{
    ASSERT_TRUE(ScanResultCache::save(SpaceMapReport::empty(), {}, {}, QDateTime::fromSecsSinceEpoch(1)));
    ASSERT_TRUE(QFile::setPermissions(ScanResultCache::filePath(), QFileDevice::ReadOwner));
    EXPECT_TRUE(ScanResultCache::save(SpaceMapReport::empty(), {}, {}, QDateTime::fromSecsSinceEpoch(2)));
    const std::optional<ScanResultCache::Snapshot> loaded = ScanResultCache::load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->lastScanDate, QDateTime::fromSecsSinceEpoch(2));
}

// An archive whose Info.plist is a named pipe: reading it would wait for a
// writer that never comes.
class PipeInArchiveTest : public PipelineTest {
protected:
    void SetUp() override
    {
        PipelineTest::SetUp();
        writePack("x", "  - id: xcode.archives\n    category: other\n    safety: review\n    reason: \"Because.\"\n"
                       "    match:\n      pathPrefix: \"~/Archives\"\n      listChildren: true\n");
        homeFile("Archives/2024-01-01/App.xcarchive/Products/app", 16384);
        placeHostileFile(HostileFile::pipe, plist(), 0);
    }
    void TearDown() override
    {
        // Should a reader be stuck after all, it gets its end so the test can finish.
        releasePipeReaders(plist());
        PipelineTest::TearDown();
    }
    QString plist() const { return home("Archives/2024-01-01/App.xcarchive/Info.plist"); }

    void expectArchiveListed()
    {
        const Finding *archives = findingAt(home("Archives"));
        ASSERT_NE(archives, nullptr);
        ASSERT_EQ(archives->children.size(), 1);
        EXPECT_EQ(archives->children[0].name, "App"); // no metadata: the folder's name
    }
};

TEST_F(PipeInArchiveTest, TheScanReadsPastIt)
{
    makeService();
    ASSERT_TRUE(scanToEnd());
    EXPECT_EQ(service->progress().phase, "Done");
    expectArchiveListed();
}

TEST_F(PipeInArchiveTest, StoppedScansEndAndTheNextScanRuns)
{
    // Each scan is stopped just before the archive's metadata is read; the
    // worker must still come to its end. Four such scans used to take every
    // thread that scans run on, so no later scan could start.
    auto gate = std::make_shared<StepGate>();
    auto stopping = std::make_shared<std::atomic<bool>>(true);
    services.makeFindingChildren = [gate, stopping, real = services.makeFindingChildren](
                                       const QList<ListingEntry> &entries, const QString &ruleId) {
        if (stopping->load())
            gate->passIgnoringCancel();
        return real(entries, ruleId);
    };
    makeService();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        start();
        ASSERT_TRUE(gate->waitReached());
        service->stop();
        EXPECT_EQ(service->progress().phase, "Stopped");
        gate->release();
        ASSERT_TRUE(waitForEnd(5000));
    }
    stopping->store(false);
    ASSERT_TRUE(scanToEnd());
    EXPECT_EQ(service->progress().phase, "Done");
    expectArchiveListed();
}

} // namespace
