#include "inventories/VolumeStatsReader.h"
#include "model/VolumeStats.h"

#include "SpaceMapFixture.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/VolumeCapacity.h"
#include "support/TestEnvironment.h"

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
    EXPECT_EQ(stats, (VolumeStats{"Macintosh HD", env.home(), 0, 0, 0, 0, clock.now()}));
}

TEST_F(VolumeStatsReading, MissingValuesFallBackOneByOne)
{
    volume.reading = VolumeCapacityReading{std::nullopt, 1000, 400, std::nullopt};
    VolumeStats stats = VolumeStatsReader::current(false);
    EXPECT_EQ(stats.volumeName, "Macintosh HD");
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
    allocateFile(AppPaths::trashInfoFolder() + "/old.iso.trashinfo", kMiB); // not the Trash's contents
    EXPECT_EQ(VolumeStatsReader::current(false).trashBytes, 0);
    EXPECT_EQ(VolumeStatsReader::current(true).trashBytes, 3 * kMiB + 4096);
    EXPECT_EQ(VolumeStatsReader::trashSize(), 3 * kMiB + 4096);
}

TEST(VolumeCapacity, TheSystemReportsTheHomeVolume)
{
    const std::optional<VolumeCapacityReading> reading = VolumeCapacityReader::shared().read(QDir::tempPath());
    ASSERT_TRUE(reading);
    EXPECT_GT(reading->totalCapacity.value_or(0), 0);
    EXPECT_LE(reading->availableCapacity.value_or(0), reading->totalCapacity.value_or(0));
    EXPECT_FALSE(reading->availableImportant);
}
