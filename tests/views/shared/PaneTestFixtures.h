#pragma once
// The settings the views' widget tests share: a scan service on a fake
// volume with the delayed calls held, and either the window controller alone
// or the whole main window with the desktop shell recorded.
#include "platform/DelayedCalls.h"
#include "platform/SystemPaths.h"
#include "reclaim/DesktopShell.h"
#include "reclaim/ReclaimJournal.h"
#include "scan/ScanServiceTestSupport.h"
#include "views/window/MainWindow.h"
#include "views/window/WindowController.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QStringList>
#include <functional>
#include <memory>

// Records what it is asked to reveal and open; opens nothing.
struct RecordingShell : DesktopShell {
    QStringList revealed, opened;
    void reveal(const QString &path) override { revealed.append(path); }
    bool open(const QString &path) override
    {
        opened.append(path);
        return true;
    }
};

// The window's controller over an empty scan service.
class ControllerTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        DelayedCalls::setSharedForTesting(&delays);
        scan = std::make_unique<ScanService>(volume.environment(), ScanPipeline());
        controller = std::make_unique<WindowController>(scan.get());
    }
    void TearDown() override
    {
        controller.reset();
        scan.reset();
        DelayedCalls::setSharedForTesting(nullptr);
    }

    ManualDelayedCalls delays;
    FakeVolume volume;
    std::unique_ptr<ScanService> scan;
    std::unique_ptr<WindowController> controller;
};

// The main window over a scan service: a test's SetUp calls this SetUp,
// fills `scan`, then `openWindow`. The window and the service go once the
// service's upkeep is done.
class MainWindowTestBase : public IsolatedTest {
protected:
    void SetUp() override
    {
        DelayedCalls::setSharedForTesting(&delays);
        DesktopShell::setSharedForTesting(&shell);
        scan = std::make_unique<ScanService>(volume.environment(), ScanPipeline());
    }
    void TearDown() override
    {
        EXPECT_TRUE(waitUntil([&] { return !scan->hasUpkeepInFlight(); }));
        window.reset();
        scan.reset();
        DesktopShell::setSharedForTesting(nullptr);
        DelayedCalls::setSharedForTesting(nullptr);
    }
    void openWindow() { window = std::make_unique<MainWindow>(scan.get()); }
    const WindowState &state() const { return window->controller().state(); }
    void update(const std::function<void(WindowState &)> &change) { window->controller().update(change); }

    // The display texts of a list model's rows, in order.
    static QStringList rowTexts(const QAbstractItemModel &model)
    {
        QStringList texts;
        for (int i = 0; i < model.rowCount(); ++i)
            texts.append(model.index(i, 0).data().toString());
        return texts;
    }

    ManualDelayedCalls delays;
    RecordingShell shell;
    FakeVolume volume;
    std::unique_ptr<ScanService> scan;
    std::unique_ptr<MainWindow> window;
};

// The main window whose Trash moves are recorded in a real journal, the one
// the window and the reclaimer share; no lsof, so no process holds a file.
class MainWindowJournalTest : public MainWindowTestBase {
protected:
    void SetUp() override
    {
        MainWindowTestBase::SetUp();
        SystemPaths::setTool(SystemPaths::Lsof, env.path("no-tools/lsof"));
        journal = std::make_unique<ReclaimJournalStore>(ReclaimJournalStore::fileLocation());
        ReclaimJournalStore::setSharedForTesting(journal.get());
    }
    void TearDown() override
    {
        MainWindowTestBase::TearDown();
        QCoreApplication::processEvents();
        ReclaimJournalStore::setSharedForTesting(nullptr);
        SystemPaths::reset();
    }
    std::unique_ptr<ReclaimJournalStore> journal;
};
