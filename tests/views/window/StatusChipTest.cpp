/*
 * Checks StatusChip::make against a table of scan states and byte counts: a running scan decides
 * the chip before the bytes do, and zero bytes without a scan give the default chip.
 */
#include "views/window/StatusChip.h"

#include <gtest/gtest.h>

TEST(StatusChip, FollowsTheScanThenTheSafeBytes)
{
    using T = StatusChip::Tone;
    // Paused counts while scanning; without a scan and with 0 bytes the chip stays empty.
    const struct {
        bool scanning, paused;
        qint64 safe;
        StatusChip chip;
    } cases[] = {
        {true, true, 5000, {true, "Paused", "pause.fill", T::review, "Scan paused"}},
        {true, false, 5000, {true, "Scanning", "waveform.path.ecg", T::accent, "Scanning"}},
        {false, false, 1, {true, "1 byte safe", "checkmark.shield.fill", T::safe, "1 byte safe to reclaim"}},
        {false, false, 1500000, {true, "1.5 MB safe", "checkmark.shield.fill", T::safe, "1.5 MB safe to reclaim"}},
        {false, true, 0, {}},
        {false, false, 0, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StatusChip::make(c.scanning, c.paused, c.safe), c.chip) << c.chip.title.toStdString();
}
