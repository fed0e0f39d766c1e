/*
 * Runs the window's status line on a fake clock and checks how long each message stays, what it
 * says and that closing takes it away. The fixture puts its own clock and delayed calls in place
 * of the shared ones before it builds the window and reclaim controllers, so a message's time runs
 * out when a test calls advance. A Trash move runs on a real worker, so waitFor serves events in
 * real time until it ends while the fake clock stands still.
 */
#include "reclaim/RemoverFixture.h"
#include "scan/ScanServiceTestSupport.h"
#include "support/ClockedDelayedCalls.h"

#include "platform/Clock.h"
#include "platform/PathUtils.h"
#include "views/window/ReclaimController.h"
#include "views/window/ReclaimStatusTexts.h"
#include "views/window/WindowController.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

// How long each kind of message stays in the status line, on a fake clock:
// at least 20 s for everything, 30 s for what failed or was refused.
class StatusTimesTest : public RemoverTest {
protected:
    void SetUp() override
    {
        RemoverTest::SetUp();
        Clock::setCurrentForTesting(&clock);
        DelayedCalls::setSharedForTesting(&calls);
        window = std::make_unique<WindowController>(&scan);
        reclaim = std::make_unique<ReclaimController>(window.get());
    }
    void TearDown() override
    {
        // Work in flight ends first, then the pool's tasks, then the events they posted are
        // served, all while the controllers still exist to receive them.
        waitFor([&] { return !scan.hasUpkeepInFlight() && !reclaim->isTrashRunning(); });
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        // The reclaim controller holds a plain pointer to the window, so it goes first. The shared
        // clock and delayed calls are given back before the members behind them are destroyed.
        reclaim.reset();
        window.reset();
        DelayedCalls::setSharedForTesting(nullptr);
        Clock::setCurrentForTesting(nullptr);
        RemoverTest::TearDown();
    }
    // Serves events (the Trash moves on a worker) without moving the clock.
    static void waitFor(const std::function<bool()> &done)
    {
        // This timer reads real time: a move that never ends stops the loop at kHangGuardMs and
        // fails the check below. That ASSERT leaves only this function, so the caller goes on.
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < kHangGuardMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        ASSERT_TRUE(done());
    }
    QString homeFile(const QString &name)
    {
        const QString path = appendingPath(homeFolderPath(), name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        return path;
    }
    void trash(const QStringList &paths)
    {
        // performTrash is given no paths; the request reaches it through the window's state, as a
        // confirmed one would.
        window->update([&](WindowState &s) {
            s.pendingTrash = paths;
            s.confirmTrash = true;
        });
        reclaim->performTrash();
        waitFor([&] { return !reclaim->isTrashRunning(); });
        QCoreApplication::processEvents();
    }
    std::optional<QString> status() const { return window->state().statusMessage; }

    // The delayed calls hold on to the clock and the scan is built from the volume, so each is
    // declared after what it needs; members are destroyed in the reverse order.
    FakeClock clock;
    ClockedDelayedCalls calls{clock};
    FakeVolume volume;
    ScanService scan{volume.environment(), {}};
    std::unique_ptr<WindowController> window;
    std::unique_ptr<ReclaimController> reclaim;
};

} // namespace

TEST_F(StatusTimesTest, EveryMessageStaysLongEnoughToReadAndFailuresLonger)
{
    // The seconds are the time expected, not the time asked for: the note that asks for 4 s has to
    // stay 20.
    const struct {
        const char *kind;
        std::function<void()> raise;
        double seconds;
    } cases[] = {
        {"a finished Trash move", [&] { trash({homeFile("notes.txt")}); }, 20},
        // The guard's answer comes back as the move's failure, as
        // "Permission denied" does.
        {"a Trash move that failed", [&] { trash({homeFolderPath()}); }, 30},
        {"nothing opened a file", [&] { window->showNoApplication(QStringLiteral("notes.txt")); }, 30},
        {"nothing showed an item", [&] { window->showNoApplication(QStringLiteral("pip"), true); }, 30},
        {"a note asked for 4 s", [&] { window->showStatus(QStringLiteral("Reclaimed 4 KB"), 4); }, 20},
        {"a finished remover",
         [&] {
             const auto text = ReclaimStatusTexts::reclaimed(QStringLiteral("npm cache clean"), 4096);
             window->showStatus(text.text, text.seconds);
         },
         20},
        {"a remover that timed out",
         [&] {
             const auto text = ReclaimStatusTexts::timedOut(QStringLiteral("brew cleanup x"), true);
             window->showStatus(text.text, text.seconds);
         },
         30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        window->clearStatus();
        c.raise();
        const std::optional<QString> shown = status();
        ASSERT_TRUE(shown);
        // With 20 s expected, the message still stands at 19.5 s and is gone at 20.5 s; with 30 s
        // the looks are at 29.5 and 30.5.
        calls.advance(c.seconds - 0.5);
        EXPECT_EQ(status(), shown);
        calls.advance(1);
        EXPECT_FALSE(status());
    }
}

TEST_F(StatusTimesTest, TheTextsNameWhatFailed)
{
    window->showNoApplication(QStringLiteral("notes.txt"));
    EXPECT_EQ(status(), QStringLiteral("No application could open notes.txt."));
    // The second argument picks the text for an item that could not be shown in its folder, not
    // opened.
    window->showNoApplication(QStringLiteral("pip"), true);
    EXPECT_EQ(status(), QStringLiteral("No file manager could show pip."));
}

// A message's time is its own: the timer of an earlier one never takes a
// later one away.
TEST_F(StatusTimesTest, ALaterMessageKeepsItsWholeTime)
{
    trash({homeFile("a.txt")});
    ASSERT_TRUE(status() && status()->startsWith(QStringLiteral("Moved 1 item to Trash")));
    calls.advance(10);
    // Raised at 10 s. At 25 s the first message's 20 s are over and this one has stood for 15; at
    // 30.5 s it has stood for 20.5 and is gone.
    window->showStatus(QStringLiteral("Exported report.md"), StatusTimes::note);
    calls.advance(15); // past the Trash text's time
    EXPECT_EQ(status(), QStringLiteral("Exported report.md"));
    calls.advance(5.5);
    EXPECT_FALSE(status());
}

// The user may close any message at once.
TEST_F(StatusTimesTest, ClosingTakesAMessageAwayAtOnce)
{
    window->showNoApplication(QStringLiteral("notes.txt"));
    window->clearStatus();
    EXPECT_FALSE(status());
    calls.advance(60); // its timer finds nothing to take away
    EXPECT_FALSE(status());
}
