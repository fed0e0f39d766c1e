/*
 * Drives the application shell through its real menus, windows and stores, and checks what a user
 * would see: which commands are enabled, when the terms gate gives way, which sheets open and what
 * gets uploaded. Tests built on the fixture run against a fake volume and a loopback HTTP server,
 * with a scan service whose body is a stub, so no test waits for real scan results. Preferences
 * and several stores are process-wide, so acceptance set before the windows are built decides
 * whether they start behind the gate. Delayed work is held in a queue that a test runs by hand,
 * which lets it count uploads before any is sent. The plain tests at the start and end need no
 * window: they check the command table and the start-up handling of files in the data folder.
 */
#include "app/AppCommandStates.h"
#include "app/AppMenus.h"
#include "app/AppShell.h"
#include "app/SettingsWindow.h"
#include "app/ShellGate.h"
#include "design/QBFocusRing.h"
#include "views/dialogs/FDAHelpView.h"
#include "views/settings/SettingsView.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Preferences.h"
#include "scan/BackgroundWrites.h"
#include "scan/ScanServiceTestSupport.h"
#include "views/shell/ShellTestSupport.h"
#include "views/shell/TermsAcceptanceView.h"
#include "views/shell/WhatsNewView.h"
#include "views/window/AppNotifications.h"
#include "views/window/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

TEST(AppCommandStates, FollowTheTermsAndTheScan)
{
    // The first four flags are the inputs in the order `make` takes them, the next six the
    // expected enabled states; the last two fields of a row are therefore Help and the title of
    // the pause command.
    struct Case {
        bool accepted, scanning, paused, exportable;
        bool updates, exports, start, pause, stop, help;
        const char *pauseTitle;
    };
    // The first two rows keep everything off without accepted terms, even with a report to export
    // or a scan under way; the pause title still follows the scan. Rows three and four differ only
    // in `exportable`, and only the export state changes with it. In the last row a paused scan
    // keeps both Pause and Stop enabled, with the title "Resume Scan".
    const QList<Case> cases = {
        {false, false, false, true, false, false, false, false, false, false, "Pause Scan"},
        {false, true, true, true, false, false, false, false, false, false, "Resume Scan"},
        {true, false, false, false, true, false, true, false, false, true, "Pause Scan"},
        {true, false, false, true, true, true, true, false, false, true, "Pause Scan"},
        {true, true, false, true, true, true, false, true, true, true, "Pause Scan"},
        {true, true, true, false, true, false, false, true, true, true, "Resume Scan"},
    };
    for (const Case &c : cases) {
        const AppCommandStates s = AppCommandStates::make(c.accepted, c.scanning, c.paused, c.exportable);
        // The row number is the distance of `c` from the first element, which works because the
        // loop takes a reference into the list's contiguous storage; a copy of the element would
        // give a meaningless number.
        const std::string row = std::to_string(&c - cases.data());
        EXPECT_EQ(s.checkForUpdates, c.updates) << row;
        EXPECT_EQ(s.exportReports, c.exports) << row;
        EXPECT_EQ(s.startScan, c.start) << row;
        EXPECT_EQ(s.pauseScan, c.pause) << row;
        EXPECT_EQ(s.stopScan, c.stop) << row;
        EXPECT_EQ(s.fdaHelp, c.help) << row;
        EXPECT_EQ(s.pauseTitle, c.pauseTitle) << row;
    }
}

namespace {
// Fixture for the tests that need windows, menus or uploads. The volume and the server are
// members, so they outlive the scan service and the windows a test body creates as locals.
class AppShellTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The base class is set up first, since the lines below already write preferences and use
        // `env`.
        ShellTest::SetUp();
        Preferences::setString("Analytics.baseURL", server.base());
        // The fixture never creates this file, so there are no release notes unless a test points
        // the store at notes of its own.
        WhatsNewStore::setResourcePathForTesting(env.path("absent.json"));
        // The update feed goes to the loopback server too, so an update check would show up among
        // the recorded requests.
        AppUpdateController::setFeedURLForTesting(QUrl(server.base() + "/releases/latest.json"));
    }
    // Finds an action by its object name. The menus must be installed first; an unknown name gives
    // null, which the callers dereference without a check.
    QAction *action(MainWindow &window, const char *name)
    {
        return window.menuBar()->findChild<QAction *>(QString::fromLatin1(name));
    }
    // The commands that must stay off until the terms are accepted. Settings and Quit are left out
    // on purpose, as they remain usable behind the gate.
    QList<QAction *> shellCommands(MainWindow &window)
    {
        QList<QAction *> list = {window.startScanAction()};
        for (const char *name : {"checkForUpdatesAction", "exportJSONAction", "exportMarkdownAction",
                                 "pauseScanAction", "stopScanAction", "fdaHelpAction", "findAction",
                                 "whatsNewAction", "aboutAction"})
            list.append(action(window, name));
        return list;
    }
    // Filters the recorded requests afresh on each call, so it can be polled inside `waitUntil`
    // while an upload is still on its way.
    QList<LoopbackHttpServer::Request> puts() const
    {
        QList<LoopbackHttpServer::Request> list;
        for (const auto &r : server.requests())
            if (r.method == "PUT")
                list.append(r);
        return list;
    }

    FakeVolume volume;
    LoopbackHttpServer server;
};
} // namespace

// The scan body only waits while the scan is paused, so the menu states can be followed through
// start, pause and stop without any results.
TEST_F(AppShellTest, MenusFollowTheScanWithTheWindowsStartScan)
{
    TermsAcceptanceStore::shared().accept();
    ScanService scan(volume.environment(), [](ScanRun &run, const ScanInputs &) { run.waitIfPaused(); });
    MainWindow window(&scan);
    installAppMenus(window, scan);
    EXPECT_EQ(window.size(), QSize(1180, 760));
    EXPECT_LE(window.minimumSize().width(), 1024);
    EXPECT_LE(window.minimumSize().height(), 600);

    // Each menu's items (separators as "-") with their shortcuts; no menu is
    // named after the application.
    QStringList menus;
    // Flattens the menu bar into one line of text per menu, so that a single comparison covers
    // order, titles, separators and shortcuts. An item without a shortcut would end in a space,
    // which `trimmed` removes: "&Pause Scan " becomes "&Pause Scan".
    for (QAction *menuAction : window.menuBar()->actions()) {
        QStringList items;
        for (QAction *item : menuAction->menu()->actions())
            items.append(item->isSeparator() ? QStringLiteral("-")
                                             : (item->text() + u' ' + item->shortcut().toString()).trimmed());
        menus.append(menuAction->text() + QStringLiteral(": ") + items.join(QStringLiteral(" | ")));
    }
    EXPECT_EQ(menus, (QStringList{"&File: Export &JSON\u2026 | Export &Markdown\u2026 | - | &Quit Ctrl+Q",
                                  "&Edit: &Find Ctrl+F | - | &Settings\u2026 Ctrl+,",
                                  "S&can: &Start Scan Ctrl+R | &Pause Scan | S&top Scan Ctrl+.",
                                  "&Help: Check for &Updates\u2026 | &What\u2019s New | &Folder Access Help\u2026 | - | "
                                  "&About Sweepstead"}));
    auto *menu = window.menuBar()->findChild<QMenu *>(QStringLiteral("scanMenu"));
    ASSERT_EQ(menu->actions().size(), 3);
    // The menu holds the window's own action object, not a second one with the same title, so its
    // enabled state cannot differ from the window's.
    EXPECT_EQ(menu->actions().at(0), window.startScanAction());
    QAction *pause = action(window, "pauseScanAction");
    QAction *stop = action(window, "stopScanAction");
    // Negating the "or" requires both commands to be off; a negated "and" would pass with one of
    // them still on.
    EXPECT_FALSE(pause->isEnabled() || stop->isEnabled());
    EXPECT_FALSE(action(window, "exportJSONAction")->isEnabled()); // nothing to export yet

    window.startScanAction()->trigger();
    EXPECT_TRUE(pause->isEnabled() && stop->isEnabled());
    EXPECT_FALSE(window.startScanAction()->isEnabled());
    pause->trigger();
    // One action serves both directions and only its title changes, so code looking it up by
    // object name finds it in either state.
    EXPECT_EQ(pause->text(), QStringLiteral("&Resume Scan"));
    // Stops the scan while it is paused. The test processes no events of its own before the next
    // checks, so the flag and the menu have to follow at once.
    stop->trigger();
    EXPECT_FALSE(scan.isScanning());
    EXPECT_FALSE(stop->isEnabled());

    // The notification object is shared by the process, so the spy is created just before the
    // trigger to count only what this command posts.
    QSignalSpy posted(&AppNotifications::shared(), &AppNotifications::posted);
    action(window, "fdaHelpAction")->trigger();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first().first().toString(), "Sweepstead.showFDAHelp");
}

// Every item of every menu of the window has a mnemonic, none the same
// within its menu, the menu bar's titles included: so the keyboard reaches
// each one (Alt+C, then P), as the KDE and GNOME guidelines ask. Walked on
// the real menus, while a scan runs and paused too (titles change then).
TEST_F(AppShellTest, EveryMenuItemHasAMnemonicOfItsOwnWithinItsMenu)
{
    TermsAcceptanceStore::shared().accept();
    ScanService scan(volume.environment(), [](ScanRun &run, const ScanInputs &) { run.waitIfPaused(); });
    MainWindow window(&scan);
    installAppMenus(window, scan);
    // The letter after a single "&"; none for a title without one.
    const auto mnemonic = [](const QString &title) -> QChar {
        // The bound leaves room for the character after the "&", so an "&" at the very end of a
        // title counts as no mnemonic.
        for (qsizetype i = 0; i + 1 < title.size(); ++i) {
            if (title.at(i) != u'&')
                continue;
            // Lower case makes "&S" and "&s" the same key, as they are for the person pressing it.
            if (title.at(i + 1) != u'&')
                return title.at(i + 1).toLower();
            // A doubled "&&" shows a literal ampersand, so both characters are skipped. In "A &&
            // &B" the pair at positions 2 and 3 is passed over and the answer is "b".
            ++i;
        }
        return QChar();
    };
    const auto check = [&](const char *when) {
        SCOPED_TRACE(when);
        QString bar;
        for (QAction *menuAction : window.menuBar()->actions()) {
            const QChar own = mnemonic(menuAction->text());
            EXPECT_FALSE(own.isNull()) << menuAction->text().toStdString();
            EXPECT_FALSE(bar.contains(own)) << menuAction->text().toStdString();
            bar += own;
            // Starts empty for each menu, because letters only have to differ within one: Edit's
            // "&Find" and Help's "&Folder Access Help…" may share "f".
            QString taken;
            for (QAction *item : menuAction->menu()->actions()) {
                if (item->isSeparator())
                    continue;
                const QChar letter = mnemonic(item->text());
                EXPECT_FALSE(letter.isNull()) << item->text().toStdString();
                EXPECT_FALSE(taken.contains(letter)) << item->text().toStdString();
                taken += letter;
            }
        }
    };
    check("idle");
    window.startScanAction()->trigger();
    check("scanning");
    // Pausing turns "&Pause Scan" into "&Resume Scan", so the letter changes from "p" to "r" and
    // must be checked anew against "s" and "t" in the same menu.
    action(window, "pauseScanAction")->trigger();
    check("paused");
    // The scan is still paused here, so it is ended before the window and the service go out of
    // scope.
    scan.stop();
}

// Accepted from the keyboard (Tab to the box, Space, Tab to Accept, Space),
// the terms give way to the window whose focus ring, if any, surrounds the
// focused control where it now lies, never an empty spot over the toolbar.
TEST_F(AppShellTest, AcceptingTheTermsFromTheKeyboardLeavesNoStrayFocusRing)
{
    // Installed before the window exists, so the ring can follow the focus from the first control
    // on.
    QBFocusRing::install();
    ScanService scan(volume.environment(), [](ScanRun &, const ScanInputs &) {});
    MainWindow window(&scan);
    auto *gate = new ShellGate(window);
    window.resize(1180, 760);
    window.show();
    QApplication::setActiveWindow(&window);
    // Without an active window the application has no focus widget, and the checks after the
    // acceptance would have nothing to look at.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto *box = window.findChild<QCheckBox *>(QStringLiteral("termsAcknowledgement"));
    // The Tab reason marks the focus as coming from the keyboard, the case in which a ring is
    // expected; a plain `setFocus` would not tell the two apart.
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Space);
    auto *accept = window.findChild<QPushButton *>(QStringLiteral("termsAccept"));
    accept->setFocus(Qt::TabFocusReason);
    QTest::keyClick(accept, Qt::Key_Space);
    ASSERT_TRUE(gate->showsContent());
    // Handling one event can post others, such as layout or focus changes, so several rounds are
    // run before the geometry is read.
    for (int i = 0; i < 8; ++i)
        QCoreApplication::processEvents();

    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_TRUE(focus->isVisible());
    auto *toolbar = window.findChild<QToolBar *>(QStringLiteral("mainToolBar"));
    EXPECT_FALSE(toolbar->isAncestorOf(focus));
    // Having no ring at all is accepted; only a visible one has to match the focused control.
    if (QBFocusRing *ring = QBFocusRing::of(&window); ring && ring->isVisible()) {
        EXPECT_EQ(ring->target(), focus);
        // The ring is compared in the window's coordinates, while a widget's own position is
        // relative to its parent, hence the mapping.
        const QRect focused(focus->mapTo(&window, QPoint(0, 0)), focus->size());
        EXPECT_TRUE(ring->geometry().contains(focused)) << focus->objectName().toStdString();
        // Containment alone would let an oversized ring pass. The centres may differ by less than
        // 4 pixels across and down together: 2 and 1 pass, 2 and 2 do not.
        EXPECT_LT((ring->geometry().center() - focused.center()).manhattanLength(), 4);
    }
}

TEST_F(AppShellTest, EditFindFocusesTheFindFieldAndHelpOpensItsSheets)
{
    TermsAcceptanceStore::shared().accept();
    ScanService scan(volume.environment(), [](ScanRun &, const ScanInputs &) {});
    MainWindow window(&scan);
    installAppMenus(window, scan);
    window.show();
    QApplication::setActiveWindow(&window);
    auto *find = window.findChild<QLineEdit *>(QStringLiteral("findField"));
    ASSERT_TRUE(find);
    find->setText(QStringLiteral("gradle"));
    // Takes the focus away from the field, so that its focus afterwards comes from the command.
    // The text set before makes the selection visible to the check.
    window.setFocus();
    action(window, "findAction")->trigger();
    EXPECT_TRUE(find->hasFocus());
    EXPECT_EQ(find->selectedText(), QStringLiteral("gradle"));

    action(window, "whatsNewAction")->trigger();
    EXPECT_TRUE(window.findChild<WhatsNewView *>());
    action(window, "aboutAction")->trigger();
    auto *about = window.findChild<QMessageBox *>(QStringLiteral("aboutBox"));
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->text().startsWith(QStringLiteral("Sweepstead ")));
}

TEST_F(AppShellTest, TheWindowIconIsBuiltInWhereTheIconThemeHasNone)
{
    // The test's data folders hold no icon theme: nothing is installed.
    ASSERT_FALSE(QIcon::hasThemeIcon(QStringLiteral("sweepstead")));
    const QIcon icon = AppShell::windowIcon();
    EXPECT_FALSE(icon.isNull());
    // An icon that names an unreadable image is not null, so a pixmap is requested as well to
    // prove that the picture can be drawn.
    EXPECT_FALSE(icon.pixmap(64, 64).isNull());
}

// Two windows share one acceptance: both start behind the gate, and accepting in one opens both.
// Before that, statistics may be recorded locally but nothing may be sent.
TEST_F(AppShellTest, EmptyPreferencesShowTheGateUntilAcceptance)
{
    ScanService scan(volume.environment(), [](ScanRun &run, const ScanInputs &) { run.waitIfPaused(); });
    MainWindow window(&scan);
    auto *gate = new ShellGate(window);
    installAppMenus(window, scan);
    SettingsWindow settings(scan);
    window.show();
    QCoreApplication::processEvents();

    EXPECT_FALSE(gate->showsContent());
    EXPECT_TRUE(settings.showsGate());
    EXPECT_EQ(window.centralWidget(), gate->stack());
    for (QAction *command : shellCommands(window))
        EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();
    EXPECT_TRUE(action(window, "settingsAction")->isEnabled());
    EXPECT_TRUE(action(window, "quitAction")->isEnabled());
    EXPECT_TRUE(Preferences::contains("Analytics.installId"));
    EXPECT_TRUE(Preferences::contains("Analytics.firstSeenAtMs"));
    EXPECT_EQ(InstallStatsStore::shared().funnelEvents().size(), 1);
    // Runs whatever was scheduled so far, so that an upload queued before the acceptance would
    // reach the server and fail the next check.
    delayed.runAll();
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(AppUpdateController::shared().isStarted());

    // Accepting in the Settings window swaps the main window too.
    auto *settingsGate = settings.findChild<TermsAcceptanceView *>();
    // Works on the Settings window's copy of the form only; the main window's gate is never
    // touched and has to react to the shared acceptance.
    settingsGate->findChild<QCheckBox *>("termsAcknowledgement")->setChecked(true);
    settingsGate->findChild<QPushButton *>("termsAccept")->click();
    EXPECT_TRUE(gate->showsContent());
    EXPECT_FALSE(settings.showsGate());
    EXPECT_TRUE(window.startScanAction()->isEnabled());
    for (const char *name : {"checkForUpdatesAction", "findAction", "whatsNewAction", "aboutAction"})
        EXPECT_TRUE(action(window, name)->isEnabled()) << name;
    EXPECT_TRUE(AppUpdateController::shared().isStarted());
    // The acceptance's upload and the start-up's collapse into one.
    ASSERT_EQ(delayed.pending().size(), 1);
    delayed.runAll();
    // The request arrives over a socket, so it is waited for, and asserted because `first` below
    // needs a non-empty list.
    ASSERT_TRUE(waitUntil([&] { return puts().size() == 1; }));
    const QJsonObject json = puts().first().json();
    EXPECT_EQ(json.value("termsAccepted"), QJsonValue(true));
    EXPECT_EQ(puts().first().headers.value("content-type"), "application/json");
    // Waited for separately: the server having the request does not mean the application has
    // already handled the reply.
    EXPECT_TRUE(waitUntil([] { return Preferences::boolean("Terms.acceptanceUploadPending") == false; }));
    // Fresh installation: no What's New, the build is recorded instead.
    EXPECT_EQ(Preferences::string("WhatsNew.lastSeenBuild"), AppInfo::build());
    EXPECT_EQ(window.findChild<WhatsNewView *>(), nullptr);
}

TEST_F(AppShellTest, StartUpShowsWhatsNewAfterAnUpdate)
{
    TermsAcceptanceStore::shared().accept();
    // Empties the queue of what the acceptance scheduled, before the update is simulated.
    delayed.runAll();
    // Last seen is build 40, the running one is 42 and the notes are for 41. They lie between the
    // two, so the sheet has to appear although the running build has no notes of its own.
    Preferences::setString("WhatsNew.lastSeenBuild", "40");
    AppInfo::setConstantsForTesting(AppInfo::Constants{QString("42"), QString("2.0"), std::nullopt});
    WhatsNewStore::setResourcePathForTesting(env.writeText("notes.json", R"({"bulletsByBuild": {"41": ["new"]}})"));
    ScanService scan(volume.environment(), [](ScanRun &run, const ScanInputs &) { run.waitIfPaused(); });
    MainWindow window(&scan);
    auto *gate = new ShellGate(window);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.findChild<WhatsNewView *>() != nullptr; }));
    EXPECT_TRUE(gate->showsContent());
    window.findChild<WhatsNewView *>()->markSeenAndDismiss();
    // The running build is stored, not build 41 from the notes, so the same notes are not due
    // again at the next start.
    EXPECT_EQ(Preferences::string("WhatsNew.lastSeenBuild"), "42");
}

TEST_F(AppShellTest, ScanStartsAndCompletionsReachTheStatistics)
{
    AppShell::scanEnvironment().recordScanStarted();
    EXPECT_EQ(Preferences::boolean("Analytics.scanStarted"), true);
    // Funnel events are stored as a name, "@" and a remainder; only the name is compared.
    EXPECT_TRUE(InstallStatsStore::shared().funnelEvents().last().startsWith("scan_started@"));
    EXPECT_EQ(delayed.pending().size(), 1);

    QObject context;
    ScanCompletionStatistics statistics;
    statistics.durationMs = 1500;
    statistics.lastReclaimableBytes = 8192;
    AppShell::pipelineServices(&context).recordScanCompleted(statistics);
    // The counters are expected as soon as the call returns, whereas the event is waited for
    // further down.
    EXPECT_EQ(Preferences::integer("Analytics.scanCount"), 1);
    EXPECT_EQ(Preferences::integer("Analytics.lastScanDurationMs"), 1500);
    // The event and the forced upload follow on the GUI thread.
    ASSERT_TRUE(waitUntil([] { return InstallStatsStore::shared().funnelEvents().last().startsWith("scan_completed@"); }));
    // The upload from the start of the scan was never run, so a count of one shows that the second
    // request joined it instead of queueing another.
    EXPECT_EQ(delayed.pending().size(), 1);
}

TEST_F(AppShellTest, TheSettingsWindowOpensTheFullDiskAccessHelp)
{
    ScanService scan(volume.environment(), [](ScanRun &, const ScanInputs &) {});
    SettingsWindow settings(scan);
    ASSERT_NE(settings.view(), nullptr);
    EXPECT_EQ(settings.view()->size(), QSize(560, 520));
    settings.view()->findChild<QPushButton *>("fullDiskAccessHelp")->click();
    // Looked up below the settings window, so the help has to open there and not in a main window,
    // which this test does not have.
    auto *sheet = settings.findChild<FDAHelpView *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    sheet->closeButton()->click();
}

// Under a file-size limit a save beyond it fails and says so; the system
// would otherwise end the process with SIGXFSZ in the middle of the write and
// leave the save's temporary sibling behind.
TEST(AppShellStart, ASaveBeyondTheFileSizeLimitFailsInsteadOfEndingTheProcess)
{
    // The threadsafe style runs the test binary again for the child instead of continuing a fork
    // of a process that may have threads. The size limit set below stays confined to that child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestEnvironment env;
    const QString folder = env.makeFolder("data/Sweepstead");
    // The exit code tells the outcomes apart: 1 means the save succeeded, 2 that a file was left
    // in the folder, 3 that the error text was not the system's for EFBIG, and 0 that it failed as
    // wanted. The save is 65536 bytes against a limit of 4096, so it cannot fit. With the signal
    // ignored, the write returns an error the save can report. Only the soft limit is lowered; the
    // hard one keeps the value just read.
    EXPECT_EXIT(
        {
            AppShell::ignoreFileSizeSignal();
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 4096;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            QString error;
            const bool written = writeFileAtomically(folder + "/last-scan-cache.json", QByteArray(64 * 1024, 'x'), &error);
            const bool leftover = !QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty();
            ::_exit(written ? 1 : leftover ? 2 : error == QString::fromLocal8Bit(std::strerror(EFBIG)) ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(AppShellStart, LeftoverSavesInTheDataFolderAreRemoved)
{
    TestEnvironment env;
    const QString data = AppPaths::applicationDataFolder();
    // `data` is an absolute path while `writeText` is given paths relative to the test's root,
    // hence the conversion.
    env.writeText(QDir(env.root()).relativeFilePath(data + "/ReclaimJournal.json"), "[]");
    env.writeText(QDir(env.root()).relativeFilePath(data + "/.ReclaimJournal.json.x7Yz0Q"), "[");
    // Has the same shape as a leftover, a dot, a file name and a random ending, but belongs to a
    // file the application does not write, so it must survive.
    env.writeText(QDir(env.root()).relativeFilePath(data + "/.user-notes.txt.x7Yz0Q"), "mine");
    AppShell::removeLeftoverSaves();
    // Hidden files have to be listed, or a leftover that was not removed would go unnoticed.
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{".user-notes.txt.x7Yz0Q", "ReclaimJournal.json"}));
}

// Folder sizes earlier versions kept from one scan to the next: no longer
// read, so removed at start. A link of that name is not followed.
TEST(AppShellStart, TheFolderSizesEarlierVersionsKeptAreRemoved)
{
    TestEnvironment env;
    const QString data = AppPaths::applicationDataFolder();
    const QString retired = data + "/path-size-cache.json";
    env.writeText(QDir(env.root()).relativeFilePath(retired), "{\"/home\": 1}");
    env.writeText(QDir(env.root()).relativeFilePath(data + "/last-scan-cache.json"), "{}");
    AppShell::removeRetiredFiles();
    // The removal goes through the background writes, so the folder is listed only after they have
    // finished.
    BackgroundWrites::waitForDone();
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              QStringList{"last-scan-cache.json"});

    const QString elsewhere = env.writeText("elsewhere/notes.json", "mine");
    // The first argument is the target, the second the link: the retired name now points to a file
    // outside the data folder.
    ASSERT_TRUE(QFile::link(elsewhere, retired));
    AppShell::removeRetiredFiles();
    BackgroundWrites::waitForDone();
    // The link itself stays as well; the check of its target below shows that nothing was deleted
    // through it.
    EXPECT_TRUE(QFileInfo(retired).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere));
}
