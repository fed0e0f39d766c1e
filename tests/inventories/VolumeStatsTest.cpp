#include "inventories/VolumeStatsReader.h"
#include "model/VolumeStats.h"

#include "SpaceMapFixture.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/SystemPaths.h"
#include "platform/VolumeCapacity.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

class FakeVolume : public VolumeCapacityReader {
public:
    std::optional<VolumeCapacityReading> read(const QString &path) override
    {
        askedFor = path;
        return reading;
    }
    std::optional<VolumeCapacityReading> reading;
    QString askedFor;
};

class VolumeStatsReading : public IsolatedTest {
protected:
    void SetUp() override
    {
        VolumeCapacityReader::setSharedForTesting(&volume);
        Clock::setCurrentForTesting(&clock);
    }
    void TearDown() override
    {
        VolumeCapacityReader::setSharedForTesting(nullptr);
        Clock::setCurrentForTesting(nullptr);
    }

    FakeVolume volume;
    FakeClock clock;
};

} // namespace

TEST_F(VolumeStatsReading, AVolumeThatCannotBeReadGivesTheFallbacks)
{
    const VolumeStats stats = VolumeStatsReader::current(false);
    EXPECT_EQ(volume.askedFor, env.home());
    EXPECT_EQ(stats, (VolumeStats{"File System", env.home(), 0, 0, 0, 0, clock.now()}));
}

TEST_F(VolumeStatsReading, MissingValuesFallBackOneByOne)
{
    volume.reading = VolumeCapacityReading{std::nullopt, 1000, 400, std::nullopt};
    VolumeStats stats = VolumeStatsReader::current(false);
    EXPECT_EQ(stats.volumeName, "File System");
    EXPECT_EQ(stats.totalCapacity, 1000);
    EXPECT_EQ(stats.availableCapacity, 400);
    EXPECT_EQ(stats.availableImportant, 400);

    volume.reading = VolumeCapacityReading{QString("Data"), std::nullopt, 400, 700};
    stats = VolumeStatsReader::current(false);
    EXPECT_EQ(stats.volumeName, "Data");
    EXPECT_EQ(stats.totalCapacity, 0);
    EXPECT_EQ(stats.availableImportant, 700);
}

TEST_F(VolumeStatsReading, TheTrashIsMeasuredOnlyWhenAskedFor)
{
    EXPECT_EQ(VolumeStatsReader::current(true).trashBytes, 0); // no Trash folder at all
    allocateFile(AppPaths::trashFilesFolder() + "/old.iso", 3 * kMiB);
    allocateFile(AppPaths::trashFilesFolder() + "/folder/.hidden", 4096);
    // Folders named like macOS packages (gio and trash-put put them here as
    // they were) count like any other.
    for (const char *name : {"Docs.docset/index", "Game.app/bin/game", "gems/.bundle/lib", "Disk.sparsebundle/b"})
        allocateFile(AppPaths::trashFilesFolder() + "/" + name, kMiB);
    allocateFile(AppPaths::trashInfoFolder() + "/old.iso.trashinfo", kMiB); // not the Trash's contents
    EXPECT_EQ(VolumeStatsReader::current(false).trashBytes, 0);
    EXPECT_EQ(VolumeStatsReader::current(true).trashBytes, 7 * kMiB + 4096);
    EXPECT_EQ(VolumeStatsReader::trashSize(), 7 * kMiB + 4096);
}

// The home folder's disk may hold a Trash of its own at its top folder, as
// the other Trash clients keep it; its items count with the home Trash's.
TEST_F(VolumeStatsReading, TheTrashAtTheTopOfTheHomeDiskCountsToo)
{
    const QString uid = QString::number(::getuid());
    SystemPaths::setLocation(SystemPaths::MountInfoFile, env.path("mountinfo"));
    env.writeText("mountinfo", QStringLiteral("1 1 0:1 / / rw - ext4 none rw\n"
                                              "2 1 0:2 / %1 rw - ext4 none rw\n")
                                   .arg(env.root())
                                   .toUtf8());
    allocateFile(AppPaths::trashFilesFolder() + "/home.iso", kMiB);
    allocateFile(env.path(".Trash/" + uid + "/files/shared.iso"), 2 * kMiB);
    allocateFile(env.path(".Trash-" + uid + "/files/own.iso"), 4 * kMiB);
    allocateFile(env.path(".Trash-" + uid + "/info/own.iso.trashinfo"), kMiB); // not the Trash's contents
    // Another user's folder is not this user's Trash.
    allocateFile(env.path(".Trash/4242/files/theirs.iso"), 8 * kMiB);
    EXPECT_EQ(VolumeStatsReader::trashSize(), 7 * kMiB);

    // A link in a Trash folder's place is not followed.
    QDir(env.path(".Trash-" + uid)).removeRecursively();
    allocateFile(env.path("elsewhere/files/big.iso"), 16 * kMiB);
    QFile::link(env.path("elsewhere"), env.path(".Trash-" + uid));
    EXPECT_EQ(VolumeStatsReader::trashSize(), 3 * kMiB);
    SystemPaths::reset();
}

TEST(VolumeCapacity, TheSystemReportsTheHomeVolume)
{
    const std::optional<VolumeCapacityReading> reading = VolumeCapacityReader::shared().read(QDir::tempPath());
    ASSERT_TRUE(reading);
    EXPECT_GT(reading->totalCapacity.value_or(0), 0);
    EXPECT_LE(reading->availableCapacity.value_or(0), reading->totalCapacity.value_or(0));
    EXPECT_FALSE(reading->availableImportant);
}

// An ext4 disk keeps blocks for root: free, but neither used by files nor
// available to the user. The figures must be the ones `df` prints for the
// same reading: used 47 GB, 47 %, 55 GB available, 168 GB reserved.
TEST_F(VolumeStatsReading, ReservedBlocksAreNeitherUsedNorAvailable)
{
    struct statvfs values {};
    values.f_frsize = 4096;
    values.f_bsize = 4096;
    const fsblkcnt_t used = 11'474'609, reserved = 41'015'625, available = 13'427'734;
    values.f_blocks = used + reserved + available;
    values.f_bfree = reserved + available;
    values.f_bavail = available;
    volume.reading = VolumeCapacityReading::fromStatvfs(values);
    EXPECT_EQ(volume.reading->totalCapacity, 269'999'996'928);
    EXPECT_EQ(volume.reading->reservedCapacity, 168'000'000'000);

    const VolumeStats stats = VolumeStatsReader::current(false);
    EXPECT_EQ(stats.usedBytes(), 46'999'998'464);
    EXPECT_EQ(stats.availableImportant, 54'999'998'464);
    EXPECT_EQ(stats.reservedCapacity, 168'000'000'000);
    // df: used × 100 ÷ (used + available), rounded up.
    EXPECT_EQ(stats.usedPercent(), 47);

    // A volume without reserved blocks, and rounding at its edges.
    const struct {
        fsblkcnt_t blocks, free, available;
        qint64 used;
        std::optional<int> percent;
    } cases[] = {
        {1000, 400, 400, 600 * 4096, 60},
        {1000, 399, 399, 601 * 4096, 61}, // 60.1 % shows as 61, as in df
        {1000, 0, 0, 1000 * 4096, 100},
        {1000, 1000, 1000, 0, 0},
        {1000, 300, 0, 700 * 4096, 100}, // the rest is reserved: nothing left for the user
        {0, 0, 0, 0, std::nullopt},
    };
    for (const auto &c : cases) {
        values.f_blocks = c.blocks;
        values.f_bfree = c.free;
        values.f_bavail = c.available;
        volume.reading = VolumeCapacityReading::fromStatvfs(values);
        const VolumeStats s = VolumeStatsReader::current(false);
        EXPECT_EQ(s.usedBytes(), c.used) << c.blocks << "/" << c.free;
        EXPECT_EQ(s.usedPercent(), c.percent) << c.blocks << "/" << c.free;
    }
}
