#include "views/window/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

// The screens the window must fit, in logical pixels with their panels
// taken away: 1920x1080 at 1.5x, 1366x768 at 1.25x, 1600x1000 at 1.5x (a
// panel on the left) and one smaller than the window's least size.
TEST(WindowPlacement, OpensInsideTheScreensFreeAreaCentredAndNeverBelowItsMinimum)
{
    const QSize preferred(1180, 760);
    const QSize minimum(842, 560);
    const struct {
        const char *screen;
        QRect available;
        QRect expected;
    } cases[] = {
        {"1920x1080 at 1.5, top panel", QRect(0, 22, 1280, 698), QRect(50, 22, 1180, 698)},
        {"1366x768 at 1.25, top panel", QRect(0, 26, 1093, 588), QRect(0, 26, 1093, 588)},
        {"1600x1000 at 1.5, left dock", QRect(48, 0, 1019, 667), QRect(48, 0, 1019, 667)},
        {"large screen", QRect(0, 0, 2560, 1440), QRect(690, 340, 1180, 760)},
        {"second screen to the right", QRect(1920, 0, 1280, 720), QRect(1970, 0, 1180, 720)},
        {"smaller than the minimum", QRect(0, 0, 800, 500), QRect(0, 0, 842, 560)},
    };
    for (const auto &c : cases) {
        const QRect placed = WindowPlacement::initialGeometry(c.available, preferred, minimum);
        EXPECT_EQ(placed, c.expected) << c.screen;
        if (c.available.width() >= minimum.width() && c.available.height() >= minimum.height())
            EXPECT_TRUE(c.available.contains(placed)) << c.screen;
    }
}

} // namespace
