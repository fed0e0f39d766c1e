#include "views/window/WindowPlacement.h"

#include "platform/Preferences.h"
#include "support/TestEnvironment.h"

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
        if (c.available.width() >= minimum.width() && c.available.height() >= minimum.height()) {
            EXPECT_TRUE(c.available.contains(placed)) << c.screen;
        }
    }
}

// The frame the window manager draws (a title bar and a border on every
// side) lies inside the free area too: on 1366x768 at 1.25x a window as
// wide as the screen put its side borders past its edges.
TEST(WindowPlacement, TheWholeFrameLiesInsideTheFreeArea)
{
    const QSize minimum(842, 560);
    const QMargins frame(2, 24, 2, 2);
    const struct {
        const char *screen;
        QRect available;
        QSize preferred;
        QRect expected; // the window's own area
    } cases[] = {
        {"1366x768 at 1.25, top panel", QRect(0, 26, 1093, 588), QSize(1180, 760), QRect(2, 50, 1089, 562)},
        {"large screen", QRect(0, 0, 2560, 1440), QSize(1180, 760), QRect(690, 351, 1180, 760)},
        {"exactly the window and its frame", QRect(0, 0, 1184, 786), QSize(1180, 760), QRect(2, 24, 1180, 760)},
    };
    for (const auto &c : cases) {
        const QRect placed = WindowPlacement::initialGeometry(c.available, c.preferred, minimum, frame);
        EXPECT_EQ(placed, c.expected) << c.screen;
        EXPECT_TRUE(c.available.contains(placed.marginsAdded(frame))) << c.screen;
    }
}

// The window opens where the user left it while all of it still fits; on a
// smaller or another screen its size is kept as far as the screen allows,
// centred, never below the least size.
TEST(WindowPlacement, ASavedGeometryIsKeptWhileItsFrameFitsTheScreen)
{
    const QSize minimum(842, 560);
    const QMargins frame(2, 24, 2, 2);
    const struct {
        const char *screen;
        QRect saved;
        QRect available;
        QRect expected;
    } cases[] = {
        {"same screen", QRect(100, 80, 1000, 650), QRect(0, 0, 1920, 1080), QRect(100, 80, 1000, 650)},
        {"maximised on a large screen, now a laptop", QRect(200, 120, 1500, 900), QRect(0, 26, 1093, 588),
         QRect(2, 50, 1089, 562)},
        {"on a screen that is gone", QRect(2100, 100, 1000, 650), QRect(0, 0, 1920, 1080),
         QRect(460, 226, 1000, 650)},
        {"a title bar above the screen", QRect(100, 10, 1000, 650), QRect(0, 0, 1920, 1080),
         QRect(460, 226, 1000, 650)},
        {"saved below the least size", QRect(100, 80, 400, 300), QRect(0, 0, 1920, 1080), QRect(100, 80, 842, 560)},
    };
    for (const auto &c : cases) {
        const QRect placed = WindowPlacement::restoredGeometry({c.saved, false}, c.available, minimum, frame);
        EXPECT_EQ(placed, c.expected) << c.screen;
        EXPECT_TRUE(c.available.contains(placed.marginsAdded(frame))) << c.screen;
    }
}

// What is kept of a window that was made smaller to fit the screen: the
// user's size while it still has the fitted size, whatever the user gave it
// since otherwise; a window that kept its size (or only grew to its least
// size) keeps what it has.
TEST(WindowPlacement, AWindowStillAtItsFittedSizeKeepsTheSizeTheUserChose)
{
    const QSize chosen(1320, 880);
    const auto fit = WindowPlacement::fitOf(chosen, QRect(2, 50, 1276, 666));
    ASSERT_TRUE(fit);
    EXPECT_EQ(*fit, (WindowPlacement::Fit{chosen, QSize(1276, 666)}));
    EXPECT_FALSE(WindowPlacement::fitOf(chosen, QRect(0, 0, 1320, 880)));
    EXPECT_FALSE(WindowPlacement::fitOf(QSize(400, 300), QRect(0, 0, 842, 560)));
    const struct {
        const char *what;
        QRect normal;
        std::optional<WindowPlacement::Fit> fit;
        QRect kept;
    } cases[] = {
        {"still fitted", QRect(2, 50, 1276, 666), fit, QRect(2, 50, 1320, 880)},
        {"moved, still fitted", QRect(0, 27, 1276, 666), fit, QRect(0, 27, 1320, 880)},
        {"made smaller by the user", QRect(2, 50, 1000, 600), fit, QRect(2, 50, 1000, 600)},
        {"made larger by the user", QRect(0, 27, 1280, 690), fit, QRect(0, 27, 1280, 690)},
        {"never fitted", QRect(100, 80, 1000, 650), std::nullopt, QRect(100, 80, 1000, 650)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WindowPlacement::kept(c.normal, c.fit), c.kept) << c.what;
}

TEST(WindowPlacement, TheGeometryIsKeptInThePreferences)
{
    TestEnvironment env;
    EXPECT_FALSE(WindowPlacement::load());
    const WindowPlacement::Saved saved{QRect(-40, 30, 1200, 700), true};
    WindowPlacement::save(saved);
    EXPECT_EQ(WindowPlacement::load(), saved);
    EXPECT_TRUE(Preferences::string(QStringLiteral("MainWindow.geometry")));

    // What no window left there reads as nothing: the window opens as new.
    for (const char *stored : {"", "not json", "[1, 2]", R"({"x": 1, "y": 2, "width": 0, "height": 700})",
                               R"({"x": 1, "y": 2, "width": "wide", "height": 700})",
                               R"({"x": 1, "y": 2, "width": 900000, "height": 700})", R"({"x": 1, "width": 9})"}) {
        Preferences::setString(QStringLiteral("MainWindow.geometry"), QString::fromUtf8(stored));
        EXPECT_FALSE(WindowPlacement::load()) << stored;
    }
}

} // namespace
