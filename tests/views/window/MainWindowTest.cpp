#include "design/QBDetailHero.h"
#include "design/QBFocusRing.h"
#include "scan/ScanFixture.h"
#include "scan/ScanServiceTestSupport.h"
#include "support/AccessDates.h"
#include "views/dialogs/NoTerminalAlert.h"
#include "views/panes/findings/FindingsModel.h"
#include "views/shared/ReportExportController.h"
#include "views/shared/ScanWarningBanner.h"
#include "views/window/AppNotifications.h"
#include "platform/SystemPaths.h"
#include "reclaim/DesktopShell.h"
#include "reclaim/ReclaimJournal.h"
#include "reclaim/TerminalLauncher.h"
#include "views/window/ConfirmationPresenter.h"
#include "views/window/MainWindow.h"
#include "views/window/PlaceholderPage.h"
#include "views/window/ReclaimController.h"
#include "views/window/ReclaimStatusTexts.h"
#include "views/window/WindowController.h"
#include "views/window/WindowPlacement.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using ContentRouting::ContentMode;

namespace {

class MainWindowTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        DelayedCalls::setSharedForTesting(&delays);
        ScanServiceEnvironment environment = volume.environment();
        environment.trashSize = [this] {
            trashMeasuredOnGuiThread = QThread::currentThread() == qApp->thread();
            return qint64(12288);
        };
        scan = std::make_unique<ScanService>(environment, ScanPipeline());
        window = std::make_unique<MainWindow>(scan.get());
    }
    void TearDown() override
    {
        window.reset();
        scan.reset();
        DelayedCalls::setSharedForTesting(nullptr);
    }

    template <typename T>
    T *child(const QString &name) const
    {
        T *found = window->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    const WindowState &state() const { return window->controller().state(); }
    // Shown as on a large screen: the offscreen platform's own screen is
    // smaller than the geometries a test gives the window.
    void showOffTheTestScreen()
    {
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->show();
    }

    ManualDelayedCalls delays;
    FakeVolume volume;
    std::atomic<bool> trashMeasuredOnGuiThread{true};
    std::unique_ptr<ScanService> scan;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(MainWindowTest, ThreeFixedColumnsAroundTheStacks)
{
    auto *splitter = child<QSplitter>(QStringLiteral("mainSplitter"));
    ASSERT_EQ(splitter->count(), 3);
    EXPECT_FALSE(splitter->childrenCollapsible());
    EXPECT_EQ(splitter->widget(0)->objectName(), QStringLiteral("sidebarColumn"));
    EXPECT_EQ(splitter->widget(0)->minimumWidth(), 220);
    EXPECT_EQ(splitter->widget(0)->maximumWidth(), 320);
    EXPECT_EQ(splitter->widget(1)->objectName(), QStringLiteral("contentStack"));
    EXPECT_EQ(splitter->widget(1)->minimumWidth(), 320);
    EXPECT_EQ(splitter->widget(1)->maximumWidth(), 480);
    EXPECT_EQ(splitter->widget(2)->objectName(), QStringLiteral("detailStack"));
    EXPECT_EQ(splitter->widget(2)->minimumWidth(), 300);
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("findField"))->placeholderText(),
              QStringLiteral("Find .codex, python, apps\u2026"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Sweepstead"));

    // A new window shows Biggest wins in both columns.
    EXPECT_EQ(child<QStackedWidget>(QStringLiteral("contentStack"))->currentIndex(), int(ContentMode::biggestWins));
    EXPECT_EQ(child<QStackedWidget>(QStringLiteral("detailStack"))->currentIndex(), int(ContentMode::biggestWins));
    EXPECT_EQ(child<PlaceholderPage>(QStringLiteral("detailBiggestWins"))->title(), QStringLiteral("Select a win"));
}

TEST_F(MainWindowTest, LargerTextWidensTheColumnsAndTheLeastWindowWidth)
{
    // Text drawn 1.5 times larger than a 10-point body at 96 dots per inch.
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPixelSize(20);
    window.reset();
    QApplication::setFont(large);
    window = std::make_unique<MainWindow>(scan.get());
    QApplication::setFont(before);

    auto *splitter = child<QSplitter>(QStringLiteral("mainSplitter"));
    EXPECT_EQ(splitter->widget(0)->minimumWidth(), 330);
    EXPECT_EQ(splitter->widget(0)->maximumWidth(), 480);
    EXPECT_EQ(splitter->widget(1)->minimumWidth(), 480);
    EXPECT_EQ(splitter->widget(2)->minimumWidth(), 450);
    EXPECT_GE(window->minimumWidth(), 330 + 480 + 450);
    EXPECT_EQ(window->minimumHeight(), MainWindow::leastHeight);
}

// At the desktop's own scale the least window fits 1920x1080 at 1.5x
// (1280x720) and 1366x768 at 1.25x (1093x614) with room for panels; placed
// on such a screen it lies inside the free area.
TEST_F(MainWindowTest, TheLeastWindowFitsSmallScaledScreensAndOpensInsideThem)
{
    EXPECT_LE(window->minimumWidth(), 1024);
    EXPECT_LE(window->minimumHeight(), 600);
    EXPECT_LE(window->minimumSizeHint().width(), 1024);
    EXPECT_LE(window->minimumSizeHint().height(), 600);
    for (const QRect &available : {QRect(0, 27, 1093, 587), QRect(0, 22, 1280, 698)}) {
        window->placeOnScreen(available);
        const QRect frame(window->pos(), window->size());
        EXPECT_TRUE(available.contains(frame)) << available.width() << "x" << available.height();
        EXPECT_GE(window->width(), window->minimumWidth());
    }
}

// Placed before it is shown, the window leaves room inside the free area
// for the frame the window manager draws: a title bar above and a border on
// every side. A screen smaller than the one the window was left on gets the
// window as large as it can hold, all of it inside.
TEST_F(MainWindowTest, TheWholeFrameStaysInsideASmallerScreen)
{
    const QRect large(0, 0, 1920, 1080);
    const QRect laptop(0, 27, 1093, 587);
    window->placeOnScreen(laptop);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "a new window" : "left larger on a larger screen");
        const QRect area = window->geometry();
        EXPECT_GT(area.left(), laptop.left());
        EXPECT_LT(area.right(), laptop.right());
        EXPECT_GT(area.top(), laptop.top());
        EXPECT_LT(area.bottom(), laptop.bottom());
        EXPECT_GE(area.width(), window->minimumWidth());

        window->placeOnScreen(large);
        showOffTheTestScreen();
        window->setGeometry(300, 200, 1400, 800);
        window->close();
        window = std::make_unique<MainWindow>(scan.get());
        window->placeOnScreen(laptop);
    }
}

// Closed and opened again, the window has the size and place the user left
// it in, and opens maximised when it was left so (un-maximised, it goes back
// to that size).
TEST_F(MainWindowTest, TheWindowOpensAsTheUserLeftIt)
{
    const QRect screen(0, 0, 1920, 1080);
    window->placeOnScreen(screen);
    showOffTheTestScreen();
    window->setGeometry(100, 80, 1000, 650);
    window->close();

    window = std::make_unique<MainWindow>(scan.get());
    window->placeOnScreen(screen);
    EXPECT_EQ(window->geometry(), QRect(100, 80, 1000, 650));
    EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);

    showOffTheTestScreen();
    window->setWindowState(Qt::WindowMaximized);
    window->close();

    window = std::make_unique<MainWindow>(scan.get());
    window->placeOnScreen(screen);
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window->normalGeometry(), QRect(100, 80, 1000, 650));
}

// Left at 1320x880, started once on a 2560x1440 screen at scale 2 (1280x720
// in the window's pixels, a panel on top), where that size did not fit and
// the window was made smaller, and closed there: the next start on
// 1600x1000 at scale 1 opens at the user's 1320x880, not at the fitted size.
// A size the user gives the window on the small screen is the user's.
TEST_F(MainWindowTest, ASizeShrunkToFitASmallerScreenIsNotKeptAsTheUsersSize)
{
    const QRect scaledLaptop(0, 27, 1280, 693);
    const QRect desktop(0, 27, 1600, 973);
    WindowPlacement::save({QRect(120, 60, 1320, 880), false});
    window->placeOnScreen(scaledLaptop);
    ASSERT_LT(window->height(), 880);
    showOffTheTestScreen();
    window->close();
    EXPECT_EQ(WindowPlacement::load()->normal.size(), QSize(1320, 880));

    window = std::make_unique<MainWindow>(scan.get());
    window->placeOnScreen(desktop);
    EXPECT_EQ(window->size(), QSize(1320, 880));
    EXPECT_TRUE(desktop.contains(window->geometry()));

    // Maximised on the small screen: the size it goes back to is the user's.
    window = std::make_unique<MainWindow>(scan.get());
    window->placeOnScreen(scaledLaptop);
    showOffTheTestScreen();
    window->setWindowState(Qt::WindowMaximized);
    window->close();
    EXPECT_EQ(WindowPlacement::load()->normal.size(), QSize(1320, 880));

    window = std::make_unique<MainWindow>(scan.get());
    window->placeOnScreen(scaledLaptop);
    showOffTheTestScreen();
    window->setWindowState(Qt::WindowNoState);
    window->resize(1100, 640);
    window->close();
    EXPECT_EQ(WindowPlacement::load()->normal.size(), QSize(1100, 640));
}

TEST_F(MainWindowTest, TypingTwoCharactersShowsFindAndDeletingOneRestoresThePanes)
{
    ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
    const QString home = scan->spaceMap().roots.first().id;
    window->controller().update([&](WindowState &s) {
        s.filter = SidebarFilter::spaceMap();
        s.spaceSelection = home;
    });
    auto *content = child<QStackedWidget>(QStringLiteral("contentStack"));
    auto *detail = child<QStackedWidget>(QStringLiteral("detailStack"));
    EXPECT_EQ(content->currentIndex(), int(ContentMode::spaceMap));
    EXPECT_EQ(child<QBDetailHero>(QStringLiteral("spaceFolderHero"))->content().title,
              scan->spaceMap().roots.first().title);

    auto *field = child<QLineEdit>(QStringLiteral("findField"));
    QTest::keyClicks(field, QStringLiteral("a"));
    EXPECT_EQ(content->currentIndex(), int(ContentMode::spaceMap));
    QTest::keyClicks(field, QStringLiteral("b"));
    EXPECT_EQ(state().globalSearch, QStringLiteral("ab"));
    EXPECT_EQ(content->currentIndex(), int(ContentMode::find));
    EXPECT_EQ(detail->currentIndex(), int(ContentMode::find));
    window->controller().update([](WindowState &s) { s.searchSelection = QStringLiteral("hit"); });

    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(content->currentIndex(), int(ContentMode::spaceMap));
    EXPECT_EQ(detail->currentIndex(), int(ContentMode::spaceMap));
    EXPECT_EQ(state().spaceSelection, home);
    EXPECT_FALSE(state().searchSelection.has_value());
}

TEST_F(MainWindowTest, RaisedFlagOpensOneTitledDialogAndClosingLowersIt)
{
    window->show();
    ConfirmationPresenter &dialogs = window->confirmations();
    window->controller().update([](WindowState &s) {
        s.pendingToolUninstallRuntimePath = QStringLiteral("/home/u/.nvm/versions/node/v18");
        s.confirmToolUninstall = true;
    });
    QDialog *dialog = dialogs.openDialog(ConfirmationPresenter::Kind::toolUninstall);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Remove with official command?"));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    dialog->reject();
    EXPECT_FALSE(state().confirmToolUninstall);
    EXPECT_EQ(dialogs.openDialog(ConfirmationPresenter::Kind::toolUninstall), nullptr);

    window->controller().update([](WindowState &s) { s.confirmTrash = true; });
    dialog = dialogs.openDialog(ConfirmationPresenter::Kind::trash);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Move to Trash?"));
    dialog->accept();
    EXPECT_FALSE(state().confirmTrash);

    // The menu's help notification twice leaves one sheet.
    AppNotifications::shared().post(AppNotifications::showFDAHelp);
    QDialog *sheet = dialogs.openDialog(ConfirmationPresenter::Kind::fullDiskAccessHelp);
    ASSERT_NE(sheet, nullptr);
    AppNotifications::shared().post(AppNotifications::showFDAHelp);
    EXPECT_EQ(dialogs.openDialog(ConfirmationPresenter::Kind::fullDiskAccessHelp), sheet);
    EXPECT_EQ(window->findChildren<QDialog *>(ConfirmationPresenter::objectName(
                                                  ConfirmationPresenter::Kind::fullDiskAccessHelp))
                  .size(),
              1);
    sheet->reject();
    EXPECT_FALSE(state().showFDAHelp);
}

TEST_F(MainWindowTest, CtrlRStartsOneScanThroughTheWindowAction)
{
    SteppedPipeline steps({QStringLiteral("Scanning folders")});
    scan->setPipeline(steps.pipeline());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->controller().update([](WindowState &s) { s.showScanCompleteCard = true; });

    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(scan->isScanning());
    EXPECT_FALSE(state().showScanCompleteCard);
    EXPECT_FALSE(window->startScanAction()->isEnabled());
    ASSERT_TRUE(steps.waitReached());
    // Disabled while the scan runs: a second press starts nothing.
    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    steps.release();
    ASSERT_TRUE(waitUntil([&] { return !scan->isScanning(); }));
    EXPECT_FALSE(steps.waitReached(200));
    EXPECT_TRUE(window->startScanAction()->isEnabled());

    // The sidebar's button runs the same action.
    QTest::mouseClick(child<QWidget>(QStringLiteral("startScanButton")), Qt::LeftButton);
    EXPECT_TRUE(steps.waitReached());
    steps.release();
    int shortcuts = 0;
    for (QAction *action : window->findChildren<QAction *>())
        shortcuts += action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_R);
    EXPECT_EQ(shortcuts, 1);
    ASSERT_TRUE(waitUntil([&] { return !scan->isScanning(); }));
}

TEST_F(MainWindowTest, ShowingTheWindowMeasuresTheTrashOffTheGuiThread)
{
    window->show();
    ASSERT_TRUE(waitUntil([&] { return scan->volumeStats().trashBytes == 12288; }));
    EXPECT_FALSE(trashMeasuredOnGuiThread.load());
    EXPECT_EQ(scan->volumeStats().volumeName, QStringLiteral("Test Volume"));
}

TEST_F(MainWindowTest, WarningBannerOnEveryListButTheJournal)
{
    scan->setErrorMessage(QStringLiteral("Could not read /home/u/private"));
    auto *content = child<QStackedWidget>(QStringLiteral("contentStack"));
    for (int i = 0; i < content->count(); ++i) {
        const QList<ScanWarningBanner *> banners = content->widget(i)->findChildren<ScanWarningBanner *>();
        if (i == int(ContentMode::recentlyReclaimed)) {
            EXPECT_TRUE(banners.isEmpty());
            continue;
        }
        ASSERT_EQ(banners.size(), 1) << i;
        EXPECT_FALSE(banners.first()->isHidden());
        EXPECT_EQ(banners.first()->message(), QStringLiteral("Could not read /home/u/private"));
    }
    scan->setErrorMessage(std::nullopt);
    EXPECT_TRUE(content->widget(0)->findChild<ScanWarningBanner *>()->isHidden());
}

// The message takes a line of its own below the columns: nothing it shows
// over, nothing whose clicks it takes.
TEST_F(MainWindowTest, StatusMessageLiesBelowTheColumnsAndGoesAfterItsTime)
{
    window->resize(1100, 700);
    window->show();
    auto *bar = child<QWidget>(QStringLiteral("statusMessageBar"));
    EXPECT_FALSE(bar->isVisible());
    window->controller().showStatus(QStringLiteral("Exported sweepstead-report.json"), 3);
    ASSERT_TRUE(bar->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(child<QLabel>(QStringLiteral("statusMessageText"))->text(), QStringLiteral("Exported sweepstead-report.json"));
    const QRect barArea(bar->mapTo(window.get(), QPoint(0, 0)), bar->size());
    const QRect columns(window->centralWidget()->mapTo(window.get(), QPoint(0, 0)), window->centralWidget()->size());
    EXPECT_FALSE(barArea.intersects(columns));
    EXPECT_GE(barArea.top(), columns.bottom());
    delays.runAll();
    EXPECT_FALSE(state().statusMessage);
    EXPECT_FALSE(bar->isVisible());
}

// A message written straight into the state (a refused Trash move) goes
// after a while too, or sooner by its close button or Esc; a later message
// starts its own time, and the earlier time never cuts it short.
TEST_F(MainWindowTest, EveryStatusMessageTimesOutOrIsDismissed)
{
    window->show();
    auto &controller = window->controller();
    const auto setDirectly = [&](const QString &text) {
        controller.update([&](WindowState &s) { s.statusMessage = text; });
    };
    setDirectly(QStringLiteral("Could not move shop-app: Permission denied"));
    ASSERT_EQ(delays.pending().size(), 1);
    EXPECT_DOUBLE_EQ(delays.pending().last().seconds, WindowController::statusSeconds);
    EXPECT_GE(WindowController::statusSeconds, 20);
    delays.runAll();
    EXPECT_FALSE(state().statusMessage);

    // Replaced before its time: the first time no longer counts.
    setDirectly(QStringLiteral("first"));
    controller.showStatus(QStringLiteral("second"), 6);
    ASSERT_EQ(delays.pending().size(), 1);
    EXPECT_DOUBLE_EQ(delays.pending().last().seconds, WindowController::statusSeconds); // never less
    delays.runAll();
    EXPECT_FALSE(state().statusMessage);

    setDirectly(QStringLiteral("Could not move shop-app: Permission denied"));
    auto *close = child<QAbstractButton>(QStringLiteral("statusCloseButton"));
    ASSERT_TRUE(close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(state().statusMessage);
    EXPECT_TRUE(delays.pending().isEmpty());

    setDirectly(QStringLiteral("Could not move shop-app: Permission denied"));
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    auto *field = child<QLineEdit>(QStringLiteral("findField"));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(state().statusMessage);
}

// A command run in the terminal is followed until its marker appears; the
// waiting text's Cancel stops that, and only while it is the text shown.
TEST_F(MainWindowTest, TheWaitingStatusOffersACancelThatStopsFollowingTheCommand)
{
    struct OpensNothing : TerminalLauncher {
        bool open(const QString &) override { return true; }
    } launcher;
    TerminalLauncher::setSharedForTesting(&launcher);
    FakeTool::create(env.binFolder(), QStringLiteral("sweepclean"), {});
    window->show();
    auto *bar = child<QWidget>(QStringLiteral("statusMessageBar"));
    auto *cancel = child<QPushButton>(QStringLiteral("statusCancelButton"));

    window->reclaim().runReclaimShell(ReclaimShellAction{"sweepclean purge", "sweepclean", {}}, env.home(),
                                      std::nullopt, 0);
    ASSERT_TRUE(waitUntil([&] { return state().statusWait.has_value(); }));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(cancel->isVisible());
    auto *close = child<QAbstractButton>(QStringLiteral("statusCloseButton"));
    EXPECT_FALSE(close->isVisible()); // the wait ends by itself or by Cancel
    for (const auto &pending : delays.pending())
        EXPECT_NE(pending.seconds, WindowController::statusSeconds); // the waiting text has no time of its own
    window->controller().showStatus(QStringLiteral("Exported sweepstead-report.json"), 3);
    EXPECT_FALSE(cancel->isVisible()); // another message hides the offer
    EXPECT_TRUE(close->isVisible());
    window->controller().update([](WindowState &s) { s.statusMessage = s.statusWait->text; });
    ASSERT_TRUE(cancel->isVisible());

    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(state().statusMessage, ReclaimStatusTexts::stoppedWaiting("sweepclean purge").text);
    EXPECT_FALSE(state().statusWait);
    EXPECT_FALSE(cancel->isVisible());
    TerminalLauncher::setSharedForTesting(nullptr);
}

// No terminal to run a remover in: an alert that stays, names what was
// tried and how to choose, and hands over the exact command.
TEST_F(MainWindowTest, NoTerminalRaisesAnAlertWithTheCommandToCopy)
{
    struct OpensNone : TerminalLauncher {
        bool open(const QString &) override { return false; }
    } launcher;
    TerminalLauncher::setSharedForTesting(&launcher);
    qputenv("TERMINAL", "kitty");
    const QString tool = FakeTool::create(env.binFolder(), QStringLiteral("sweepclean"), {});
    window->show();
    window->reclaim().runReclaimShell(ReclaimShellAction{"sweepclean purge", "sweepclean", {"it's"}}, env.home(),
                                      std::nullopt, 0);
    ASSERT_TRUE(waitUntil([&] { return window->findChild<NoTerminalAlert *>() != nullptr; }));
    qunsetenv("TERMINAL");
    auto *alert = window->findChild<NoTerminalAlert *>();
    EXPECT_TRUE(alert->isVisible());
    EXPECT_FALSE(state().statusMessage); // nothing fades in its place
    const QString command = "'" + tool + "' 'it'\\''s'";
    EXPECT_EQ(alert->command(), command);
    EXPECT_EQ(alert->findChild<QLabel *>("noTerminalAlert.command")->text(), command);
    const QString message = alert->findChild<QLabel *>("noTerminalAlert.message")->text();
    EXPECT_TRUE(message.startsWith("Sweepstead could not open a terminal to run sweepclean purge."));
    EXPECT_TRUE(message.contains("Tried: kitty, x-terminal-emulator, gnome-terminal, konsole, xfce4-terminal, xterm."));
    EXPECT_TRUE(message.contains("TERMINAL environment variable"));

    QGuiApplication::clipboard()->clear();
    ASSERT_EQ(alert->copyButton()->text(), "Copy Command");
    alert->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), command);
    EXPECT_TRUE(alert->isVisible()); // copying leaves it up
    alert->findChild<QPushButton *>("noTerminalAlert.ok")->click();
    EXPECT_FALSE(alert->isVisible());
    TerminalLauncher::setSharedForTesting(nullptr);
}

// The offscreen platform has no application for anything: every reveal and
// open goes unanswered, and the status line says so instead of nothing.
TEST_F(MainWindowTest, AnOpenNothingAnsweredSaysSoInTheStatusLine)
{
    EXPECT_FALSE(DesktopShell::shared().open(env.home() + "/notes.txt"));
    EXPECT_EQ(state().statusMessage, "No application could open notes.txt.");
    ASSERT_FALSE(delays.pending().isEmpty());
    EXPECT_DOUBLE_EQ(delays.pending().last().seconds, StatusTimes::failure);

    EXPECT_FALSE(DesktopShell::shared().openUrl(QUrl("https://sweepstead.example/terms")));
    EXPECT_EQ(state().statusMessage, "No application could open https://sweepstead.example/terms.");

    // "Open in …" an application whose program cannot start.
    env.writeText("home/.local/share/applications/org.example.Broken.desktop",
                  "[Desktop Entry]\nType=Application\nExec=/nonexistent/player %f\n");
    EXPECT_TRUE(DesktopShell::shared().openWith(env.home() + "/movie.mkv", "org.example.Broken"));
    ASSERT_TRUE(waitUntil([&] { return state().statusMessage == "No application could open movie.mkv."; }));

    // Without a file manager that selects items the folder is what opens;
    // what could not be shown is the item the user asked about, also the
    // home folder's own items (not the folder by the user's name).
    DesktopShell::shared().reveal(env.home() + "/Downloads/big.iso");
    ASSERT_TRUE(waitUntil([&] { return state().statusMessage == "No file manager could show big.iso."; }));
    DesktopShell::shared().reveal(env.home() + "/Downloads");
    ASSERT_TRUE(waitUntil([&] { return state().statusMessage == "No file manager could show Downloads."; }));
}

// The desktop's opener is started and its exit status awaited off the GUI
// thread: it may return at once although no application took the file.
TEST_F(MainWindowTest, TheOpenersFailureIsReportedAndItsSuccessIsNot)
{
    const QString failing = FakeTool::create(env.binFolder(), QStringLiteral("failing-open"), {.exitCode = 3});
    const QString working = FakeTool::create(env.binFolder(), QStringLiteral("working-open"), {.sleepSeconds = 0.3});
    const QString movie = env.writeText("home/Videos/holiday clip.mp4", "x");

    SystemPaths::setTool(SystemPaths::XdgOpen, failing);
    EXPECT_TRUE(DesktopShell::shared().open(movie)); // started: the answer comes later
    ASSERT_TRUE(waitUntil([&] { return state().statusMessage == "No application could open holiday clip.mp4."; }));
    EXPECT_EQ(FakeTool::calls(failing), (QList<QStringList>{{movie}}));
    window->controller().clearStatus();

    SystemPaths::setTool(SystemPaths::XdgOpen, working);
    EXPECT_TRUE(DesktopShell::shared().open(movie));
    EXPECT_TRUE(DesktopShell::shared().openUrl(QUrl("https://sweepstead.example/terms")));
    ASSERT_TRUE(waitUntil([&] { return FakeTool::calls(working).size() == 2; }));
    EXPECT_TRUE(FakeTool::calls(working).contains(QStringList{"https://sweepstead.example/terms"}));
    // Show in Files without a file manager that selects items opens the
    // folder, and says nothing when it opened.
    DesktopShell::shared().reveal(movie);
    ASSERT_TRUE(waitUntil([&] { return FakeTool::calls(working).size() == 3; }));
    EXPECT_EQ(FakeTool::calls(working).last(), QStringList{env.home() + "/Videos"});
    QTest::qWait(600); // every opener has exited by now
    EXPECT_FALSE(state().statusMessage);
}

// An opener that finds no application for the file may read it first (or
// list the folder, for Show in Files): what did not open keeps the access
// date it had, so an unused file is still unused at the next scan.
TEST_F(MainWindowTest, WhatFailedToOpenKeepsItsAccessDate)
{
    if (!AccessDates::readsAreRecorded(env.writeText("probe.txt", "p")))
        GTEST_SKIP() << "reads do not move access dates here";
    const QString reading = env.writeScript(
        "bin/reading-open", "cat \"$1\" >/dev/null 2>&1\nls -a \"$1\" >/dev/null 2>&1\nexit 3\n");
    const QString movie = env.writeText("home/Videos/conference-talk-2022.mp4", "frames");
    const QString videos = env.home() + "/Videos";
    AccessDates::age(movie);
    AccessDates::age(videos);
    SystemPaths::setTool(SystemPaths::XdgOpen, reading);

    EXPECT_TRUE(DesktopShell::shared().open(movie));
    ASSERT_TRUE(waitUntil([&] { return state().statusMessage == "No application could open conference-talk-2022.mp4."; }));
    EXPECT_EQ(AccessDates::accessed(movie), AccessDates::kAccessed);
    window->controller().clearStatus();

    DesktopShell::shared().reveal(movie);
    ASSERT_TRUE(waitUntil([&] { return state().statusMessage.has_value(); }));
    EXPECT_EQ(AccessDates::accessed(videos), AccessDates::kAccessed);
    EXPECT_EQ(AccessDates::accessed(movie), AccessDates::kAccessed);
}

// What was reclaimed since lasts only in memory: the user hears of it.
TEST_F(MainWindowTest, AJournalSaveThatFailedIsShownInTheStatusLine)
{
    emit ReclaimJournalStore::shared().saveFailed("No space left on device");
    EXPECT_EQ(state().statusMessage, ReclaimStatusTexts::journalNotSaved("No space left on device").text);
    ASSERT_FALSE(delays.pending().isEmpty());
    EXPECT_DOUBLE_EQ(delays.pending().last().seconds, ReclaimStatusTexts::kHintSeconds);
}

TEST_F(MainWindowTest, ExportNotificationsOpenTheSaveDialogThroughOneExporter)
{
    AppNotifications::shared().post(AppNotifications::exportJSON);
    auto exporters = window->findChildren<ReportExportController *>();
    ASSERT_EQ(exporters.size(), 1);
    auto dialogs = window->findChildren<QFileDialog *>();
    ASSERT_FALSE(dialogs.isEmpty());
    EXPECT_TRUE(dialogs.last()->isVisible());
    EXPECT_TRUE(dialogs.last()->selectedFiles().value(0).endsWith(QStringLiteral("sweepstead-report.json")));
    dialogs.last()->reject();
    EXPECT_FALSE(state().statusMessage.has_value());

    AppNotifications::shared().post(AppNotifications::exportMarkdown);
    EXPECT_EQ(window->findChildren<ReportExportController *>().size(), 1);
    dialogs = window->findChildren<QFileDialog *>();
    ASSERT_FALSE(dialogs.isEmpty());
    EXPECT_TRUE(dialogs.last()->selectedFiles().value(0).endsWith(QStringLiteral("sweepstead-report.md")));
    dialogs.last()->reject();
}

TEST_F(MainWindowTest, TabWalksFindSidebarListDetailWithAVisibleRingAndArrowsMoveTheRows)
{
    QBFocusRing::install();
    ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
    window->controller().update([](WindowState &s) { s.filter = SidebarFilter::allLarge(); });
    auto inside = [](QWidget *widget, const char *name) {
        for (QWidget *w = widget; w; w = w->parentWidget())
            if (w->objectName() == QLatin1String(name))
                return true;
        return false;
    };
    QAbstractItemView *findings = nullptr;
    for (auto *view : window->findChildren<QAbstractItemView *>())
        if (dynamic_cast<FindingsModel *>(view->model()))
            findings = view;
    ASSERT_TRUE(findings);
    // The first finding row of the list is chosen: the detail shows its buttons.
    QModelIndex firstRow;
    for (int row = 0; row < findings->model()->rowCount() && !firstRow.isValid(); ++row)
        if (findings->model()->index(row, 0).data(FindingsModel::IdRole).isValid())
            firstRow = findings->model()->index(row, 0);
    ASSERT_TRUE(firstRow.isValid());
    const QUuid first = firstRow.data(FindingsModel::IdRole).toUuid();
    window->controller().update([&](WindowState &s) { s.selection = first; });
    window->show();
    QApplication::setActiveWindow(window.get());
    (void)QTest::qWaitForWindowActive(window.get());
    // A click elsewhere first: the window gave the find field the focus when it opened.
    child<QAbstractItemView>(QStringLiteral("sidebarList"))->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(QBFocusRing::of(window.get()) && QBFocusRing::of(window.get())->isVisible());
    window->focusFindField();

    // The first stop of each kind along the Tab chain, and the ring on every stop.
    int find = -1, sidebar = -1, list = -1, detailButton = -1;
    for (int step = 0; step < 80 && detailButton < 0; ++step) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus) << step;
        QBFocusRing *ring = QBFocusRing::of(window.get());
        ASSERT_TRUE(ring) << step;
        EXPECT_EQ(ring->target(), focus) << focus->objectName().toStdString();
        EXPECT_TRUE(ring->isVisible()) << focus->objectName().toStdString();
        if (find < 0 && focus->objectName() == QLatin1String("findField"))
            find = step;
        if (sidebar < 0 && inside(focus, "sidebarList"))
            sidebar = step;
        if (list < 0 && focus == findings)
            list = step;
        if (detailButton < 0 && qobject_cast<QAbstractButton *>(focus) && inside(focus, "detailStack"))
            detailButton = step;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(find, 0);
    EXPECT_GT(sidebar, find);
    EXPECT_GT(list, sidebar);
    EXPECT_GT(detailButton, list);

    // In the list the arrows move the chosen row; in the sidebar, the chosen filter.
    findings->setFocus(Qt::TabFocusReason);
    findings->setCurrentIndex(firstRow);
    QTest::keyClick(findings, Qt::Key_Down);
    EXPECT_TRUE(state().selection && *state().selection != first);
    auto *sidebarList = child<QAbstractItemView>(QStringLiteral("sidebarList"));
    sidebarList->setFocus(Qt::TabFocusReason);
    const SidebarFilter before = state().filter;
    QTest::keyClick(sidebarList, Qt::Key_Down);
    EXPECT_NE(state().filter, before);
    QTest::keyClick(sidebarList, Qt::Key_Up);
    EXPECT_EQ(state().filter, before);
}
