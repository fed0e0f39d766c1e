#include "app/SingleInstance.h"

#include "support/PrivateSessionBus.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QWidget>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Start = SingleInstance::Start;

// A bus nobody is on: every call fails at once.
QDBusConnection noBus() { return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"), "noBus"); }

using SingleInstanceTest = IsolatedTest;

// The lock decides: one first start per folder at a time, and the lock goes
// with the instance that held it (also when that process dies, as the
// system lets go of it).
TEST_F(SingleInstanceTest, OnlyOneStartAtATimeIsTheFirst)
{
    const QString folder = env.makeFolder("runtime/sweepstead");
    auto first = std::make_unique<SingleInstance>(folder, noBus());
    EXPECT_EQ(first->start(), Start::first);
    {
        // Nobody answers on the bus: the user is told it runs.
        SingleInstance second(folder, noBus());
        EXPECT_EQ(second.start(), Start::alreadyRunning);
    }
    // Another user session (another runtime folder) is not affected.
    EXPECT_EQ(SingleInstance(env.makeFolder("other-runtime"), noBus()).start(), Start::first);

    first.reset();
    EXPECT_EQ(SingleInstance(folder, noBus()).start(), Start::first);
}

// A second start reaches the first over the session bus, which brings its
// window to the front; the second then ends without a window of its own.
TEST_F(SingleInstanceTest, ASecondStartBringsTheFirstWindowForward)
{
    PrivateSessionBus sessionBus;
    if (!sessionBus.available())
        GTEST_SKIP() << "no dbus-daemon";
    const QString address = sessionBus.address();
    ASSERT_FALSE(address.isEmpty());
    {
        const QDBusConnection firstBus = QDBusConnection::connectToBus(address, QStringLiteral("firstInstance"));
        const QDBusConnection secondBus = QDBusConnection::connectToBus(address, QStringLiteral("secondInstance"));
        ASSERT_TRUE(firstBus.isConnected() && secondBus.isConnected());
        const QString folder = env.makeFolder("runtime/sweepstead");

        SingleInstance first(folder, firstBus);
        ASSERT_EQ(first.start(), Start::first);
        QWidget window;
        window.showMinimized();
        first.serve(&window);

        // The second start runs as its own program would, while the first
        // one's event loop answers.
        std::atomic<int> second = -1;
        std::thread starter([&] { second = int(SingleInstance(folder, secondBus).start()); });
        QElapsedTimer waited;
        waited.start();
        while (second < 0 && waited.elapsed() < 10'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        starter.join();
        EXPECT_EQ(second, int(Start::handedOver));
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.windowState() & Qt::WindowMinimized);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("firstInstance"));
    QDBusConnection::disconnectFromBus(QStringLiteral("secondInstance"));
}

} // namespace
