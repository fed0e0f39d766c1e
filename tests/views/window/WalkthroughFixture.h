#pragma once
// The window over a real scan of the walkthrough's home (WalkthroughHome.h):
// scanning it, opening the window, visiting a sidebar row as a click does and
// reading what the panes show.
#include "WalkthroughHome.h"

#include "design/QBEmptyState.h"
#include "model/FolderAccess.h"
#include "platform/PathUtils.h"
#include "reclaim/DesktopShell.h"
#include "reclaim/ReclaimJournal.h"
#include "rules/FileSizer.h"
#include "scan/BackgroundWrites.h"
#include "scan/FullScanPipeline.h"
#include "scan/InventoryServices.h"
#include "scan/ScanServiceTestSupport.h"
#include "views/shared/NotKeptState.h"
#include "views/sidebar/SidebarActions.h"
#include "views/sidebar/SidebarView.h"
#include "views/window/MainWindow.h"
#include "views/window/PlaceholderPage.h"
#include "views/window/ReclaimController.h"
#include "views/window/WindowController.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>


struct NoShell : DesktopShell {
    void reveal(const QString &) override {}
    bool open(const QString &) override { return true; }
};

// What the window showed for one sidebar row.
struct Visit {
    QString row;
    int listRows = 0;         // rows of the pane's visible lists
    bool notKept = false;     // the pane says the list was not kept from the last scan
    QStringList emptyStates;  // titles of the pane's visible empty states
    QStringList detailEmpty;  // titles of the detail's visible empty states
    bool detailShown = false; // the detail column shows an item
};

template <typename T>
QList<T *> visibleBelow(const QWidget *top, const QWidget *window)
{
    QList<T *> shown;
    for (T *widget : top->findChildren<T *>())
        if (widget->isVisibleTo(window))
            shown.append(widget);
    return shown;
}

inline QStringList emptyStateTitles(const QWidget *top, const QWidget *window)
{
    QStringList titles;
    for (QBEmptyState *state : visibleBelow<QBEmptyState>(top, window)) {
        QStringList texts;
        for (const QLabel *label : visibleBelow<QLabel>(state, window))
            texts.append(label->text());
        titles.append(state->objectName() + ": " + texts.join(QStringLiteral(" / ")));
    }
    for (PlaceholderPage *page : visibleBelow<PlaceholderPage>(top, window))
        titles.append(QStringLiteral("placeholder: ") + page->title());
    if (auto *page = qobject_cast<PlaceholderPage *>(const_cast<QWidget *>(top)))
        titles.append(QStringLiteral("placeholder: ") + page->title());
    return titles;
}

class WalkthroughFixture : public IsolatedTest {
protected:
    void SetUp() override
    {
        DelayedCalls::setSharedForTesting(&delays);
        DesktopShell::setSharedForTesting(&shell);
        InventoryServices::setShared(InventoryServices::platform());
        FolderAccess::forgetForTesting();
        SystemPaths::setTool(SystemPaths::Lsof, env.path("no-tools/lsof")); // nothing holds anything
        journal = std::make_unique<ReclaimJournalStore>(ReclaimJournalStore::fileLocation());
        ReclaimJournalStore::setSharedForTesting(journal.get());
        home.build();
    }
    void TearDown() override
    {
        closeWindow();
        QCoreApplication::processEvents();
        ReclaimJournalStore::setSharedForTesting(nullptr);
        InventoryServices::setShared(InventoryServices::unavailable());
        FolderAccess::forgetForTesting();
        DesktopShell::setSharedForTesting(nullptr);
        DelayedCalls::setSharedForTesting(nullptr);
    }

    void openService()
    {
        scan = std::make_unique<ScanService>(volume.environment(), FullScanPipeline::make());
    }
    void openWindow()
    {
        window = std::make_unique<MainWindow>(scan.get());
        window->resize(1400, 900);
        window->show();
        sidebar = window->findChild<SidebarView *>(QStringLiteral("sidebarView"));
        content = window->findChild<QStackedWidget *>(QStringLiteral("contentStack"));
        detail = window->findChild<QStackedWidget *>(QStringLiteral("detailStack"));
        ASSERT_TRUE(sidebar && content && detail);
    }
    void closeWindow()
    {
        if (scan) {
            if (scan->isScanning())
                scan->stop();
            waitUntil([&] { return !scan->isScanning() && !scan->hasUpkeepInFlight(); });
        }
        BackgroundWrites::waitForDone();
        sidebar = nullptr;
        content = detail = nullptr;
        window.reset();
        scan.reset();
    }
    // The application quits and starts again: a new service restores the
    // last scan it saved, and a new window shows it.
    void restart()
    {
        closeWindow();
        openService();
        ASSERT_TRUE(waitForRestore(*scan));
        ASSERT_NO_FATAL_FAILURE(openWindow());
        settle();
    }
    // A full scan of the fixture home, to its end; `largeThreshold` sets
    // from which size a home entry is a large item.
    void scanHome(std::optional<qint64> largeThreshold = std::nullopt)
    {
        openService();
        if (largeThreshold)
            scan->setLargeThreshold(*largeThreshold);
        openWindow();
        ASSERT_NO_FATAL_FAILURE(rescan());
    }
    // Another scan in the open window, to its end.
    void rescan()
    {
        scan->startScan();
        ASSERT_TRUE(waitUntil([&] { return scan->isScanning(); }));
        ASSERT_TRUE(waitUntil([&] { return !scan->isScanning(); }, 120000));
        BackgroundWrites::waitForDone();
        ASSERT_EQ(scan->progress().phase, QStringLiteral("Done")) << scan->errorMessage().value_or("").toStdString();
        settle();
    }

    // Every folder of the map that is on disk below the home folder has the
    // size of its files' blocks (each link of a hard-linked file its share),
    // and no folder is smaller than its children.
    // `unmapped`/`unmappedBytes`: what was written below a folder of the
    // home after the scan other than reclaimed items (the Trash's own
    // records, the application's files), left out of the disk's figures.
    void expectMapMatchesDisk(const char *when, const QString &unmapped = {}, qint64 unmappedBytes = 0)
    {
        SCOPED_TRACE(when);
        BackgroundWrites::waitForDone(); // a save of the results in progress is no size of the map's
        int compared = 0;
        for (const SpaceBucket &bucket : SpaceBucket::flattenUnique(scan->spaceMap().roots)) {
            qint64 children = 0;
            for (const SpaceBucket &child : bucket.children)
                children += child.size;
            EXPECT_GE(bucket.size, children) << bucket.path.toStdString();
            if (!PathMatch::isSameOrInside(bucket.path, home.home) || !QFileInfo(bucket.path).isDir())
                continue;
            const qint64 left = !unmapped.isEmpty() && PathMatch::isSameOrInside(unmapped, bucket.path) ? unmappedBytes : 0;
            EXPECT_EQ(bucket.size, FileSizer::directorySize(bucket.path).share - left) << bucket.path.toStdString();
            ++compared;
        }
        EXPECT_GE(compared, 3);
    }

    std::optional<SpaceBucket> bucketAt(const QString &path) const
    {
        for (const SpaceBucket &bucket : SpaceBucket::flattenUnique(scan->spaceMap().roots))
            if (bucket.path == path)
                return bucket;
        return std::nullopt;
    }
    const Finding *findingAt(const QString &path) const
    {
        for (const Finding &finding : scan->findings())
            if (standardizePath(finding.path) == path)
                return &finding;
        return nullptr;
    }
    // The finding that lists `childPath` among its children.
    const Finding *findingHolding(const QString &childPath) const
    {
        for (const Finding &finding : scan->findings())
            for (const FindingChild &child : finding.children)
                if (child.path == childPath)
                    return &finding;
        return nullptr;
    }
    std::optional<Project> projectAt(const QString &root) const
    {
        for (const Project &project : scan->projects())
            if (project.rootPath == root)
                return project;
        return std::nullopt;
    }

    void settle()
    {
        // The sidebar's project rows follow answers from a worker.
        if (sidebar)
            waitUntil([&] { return !sidebar->hasProjectProbesInFlight(); });
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        waitUntil([] { return false; }, 50);
    }

    // Moves `path` to the Trash as a confirmed request does (`request` adds
    // what the pane asked along with it) and waits until the window has
    // applied the whole batch: the journal is written on a worker, so it may
    // list the move before the window has taken it in.
    void trashAsConfirmed(const QString &path, const std::function<void(WindowState &)> &request = {})
    {
        window->controller().update([&](WindowState &s) {
            s.pendingTrash = {path};
            s.trashNote = QStringLiteral("Move to the Trash?");
            if (request)
                request(s);
        });
        window->reclaim().performTrash();
        ASSERT_TRUE(waitUntil([&] { return !journal->entries().isEmpty() && !QFileInfo::exists(path)
                                           && !window->reclaim().isTrashRunning(); }));
        ASSERT_TRUE(waitUntil([&] { return !scan->hasUpkeepInFlight(); }));
    }
    // Puts the newest journal entry back from Recently Reclaimed, as a click does.
    void putBackNewest(const QString &path)
    {
        SidebarActions::selectSidebarFilter(window->controller(), SidebarFilter::recentlyReclaimed());
        settle();
        window->controller().update([&](WindowState &s) { s.reclaimJournalSelection = journal->entries().first().id; });
        settle();
        auto *putBack = window->findChild<QPushButton *>(QStringLiteral("putBackButton"));
        ASSERT_TRUE(putBack);
        putBack->click();
        ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(path); }));
        ASSERT_TRUE(waitUntil([&] { return !scan->hasUpkeepInFlight(); }));
        settle();
    }

    QList<SidebarRow> sidebarRows() const
    {
        QList<SidebarRow> rows;
        for (const SidebarSection &section : sidebar->sections())
            for (const SidebarRow &row : section.rows)
                if (!row.disabled && row.kind != SidebarRow::Kind::disclosure)
                    rows.append(row);
        return rows;
    }

    // Opens a row as a click does, then the first item of the pane's list.
    Visit visit(const SidebarRow &row)
    {
        WindowController &controller = window->controller();
        if (row.kind == SidebarRow::Kind::project)
            SidebarActions::selectProject(controller, row.project->project.id);
        else if (row.kind == SidebarRow::Kind::manager)
            SidebarActions::selectManager(controller, *row.toolEntryId);
        else if (row.target)
            SidebarActions::selectSidebarFilter(controller, *row.target);
        settle();

        Visit shown;
        shown.row = row.id;
        QWidget *page = content->currentWidget();
        QAbstractItemView *first = nullptr;
        for (QAbstractItemView *view : visibleBelow<QAbstractItemView>(page, window.get())) {
            const int count = view->model() ? view->model()->rowCount() : 0;
            shown.listRows += count;
            if (!first && count > 0)
                first = view;
        }
        for (const QLabel *label : visibleBelow<QLabel>(page, window.get()))
            shown.notKept = shown.notKept || label->text() == NotKeptState::kMessage;
        shown.emptyStates = emptyStateTitles(page, window.get());
        if (!first)
            return shown;

        // The first item a user can choose.
        for (int i = 0; i < first->model()->rowCount(); ++i) {
            const QModelIndex index = first->model()->index(i, 0);
            const Qt::ItemFlags flags = first->model()->flags(index);
            if (!(flags & Qt::ItemIsSelectable) || !(flags & Qt::ItemIsEnabled))
                continue;
            first->scrollTo(index);
            QTest::mouseClick(first->viewport(), Qt::LeftButton, {}, first->visualRect(index).center());
            break;
        }
        settle();
        QWidget *side = detail->currentWidget();
        shown.detailEmpty = emptyStateTitles(side, window.get());
        shown.detailShown = shown.detailEmpty.isEmpty() && !visibleBelow<QLabel>(side, window.get()).isEmpty();
        return shown;
    }

    QList<Visit> visitEveryRow()
    {
        QList<Visit> visits;
        for (const SidebarRow &row : sidebarRows())
            visits.append(visit(row));
        return visits;
    }

    static std::string describe(const Visit &v)
    {
        return QStringLiteral("%1: %2 rows, empty [%3], detail empty [%4]%5")
            .arg(v.row)
            .arg(v.listRows)
            .arg(v.emptyStates.join(QStringLiteral("; ")), v.detailEmpty.join(QStringLiteral("; ")),
                 v.notKept ? QStringLiteral(", not kept") : QString())
            .toStdString();
    }

    // Rows whose pane has nothing to show in this walk, with the reason.
    static QString emptyByDesign(const QString &rowId)
    {
        if (rowId == QStringLiteral("browse:recentlyReclaimed"))
            return QStringLiteral("nothing was reclaimed yet");
        return QString();
    }

    ManualDelayedCalls delays;
    NoShell shell;
    std::unique_ptr<ReclaimJournalStore> journal;
    FakeVolume volume;
    WalkthroughHome home{env};
    std::unique_ptr<ScanService> scan;
    std::unique_ptr<MainWindow> window;
    SidebarView *sidebar = nullptr;
    QStackedWidget *content = nullptr;
    QStackedWidget *detail = nullptr;
};

