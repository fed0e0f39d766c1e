#include "platform/VolumeCapacity.h"

#include <gtest/gtest.h>

// Linux volumes rarely carry a label; the root file system must still be
// named, never left to a fallback borrowed from another platform.
TEST(VolumeCapacity, TheRootVolumeIsNamedAndMeasured)
{
    const std::optional<VolumeCapacityReading> reading = VolumeCapacityReader::shared().read(QStringLiteral("/"));
    ASSERT_TRUE(reading.has_value());
    ASSERT_TRUE(reading->name.has_value());
    EXPECT_FALSE(reading->name->isEmpty());
    EXPECT_GT(reading->totalCapacity.value_or(0), 0);
}
