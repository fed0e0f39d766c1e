#include "app/SingleInstance.h"

#include "support/HostileFiles.h"
#include "support/PrivateSessionBus.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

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
    EXPECT_TRUE(first->isAlone());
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

// Only a lock another process holds means another instance: when the lock
// cannot be taken at all, the application starts without the guarantee and
// says why in the log.
TEST_F(SingleInstanceTest, ALockThatCannotBeTakenIsNoOtherInstance)
{
    struct Case {
        const char *what;
        std::function<QString(TestEnvironment &)> runtimeFolder;
    };
    const std::vector<Case> cases = {
        {"a folder in the lock file's place",
         [](TestEnvironment &e) {
             const QString folder = e.makeFolder("runtime-a/sweepstead");
             e.makeFolder("runtime-a/sweepstead/instance.lock");
             return folder;
         }},
        {"a link in the lock file's place",
         [](TestEnvironment &e) {
             const QString folder = e.makeFolder("runtime-b/sweepstead");
             QFile::link(e.makeFolder("elsewhere"), folder + "/instance.lock");
             return folder;
         }},
        {"a runtime folder that is gone", [](TestEnvironment &e) { return e.root() + "/runtime-c/missing"; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WarningLog log;
        const SingleInstance instance(c.runtimeFolder(env), noBus());
        EXPECT_EQ(instance.start(), Start::first);
        EXPECT_FALSE(instance.isAlone());
        EXPECT_EQ(log.linesMentioning("without the single-instance guarantee").size(), 1);
    }
    // Read-only for a normal user; root writes anyway, so this case shows
    // nothing there.
    if (::geteuid() != 0) {
        const QString folder = env.makeFolder("runtime-d/sweepstead");
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_EQ(SingleInstance(folder, noBus()).start(), Start::first);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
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
        while (second < 0 && waited.elapsed() < kHangGuardMs)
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
