// Put Back lists an item again where the scan had it: an unused file in
// Unused files, an autostart entry in Orphans (moved by the Trash or by the
// orphan remover), an AppImage in Installed apps with the desktop entry that
// went with it; and the moved and freed figures let go of it.
#include "WalkthroughFixture.h"

#include "reclaim/ReportExport.h"
#include "scan/ReportSnapshot.h"
#include "views/shared/FindingActions.h"
#include "views/window/Confirmations.h"

namespace {

class PutBackRelistTest : public WalkthroughFixture {
protected:
    // Moves `path` to the Trash as the given pane asks, then puts it back
    // from Recently Reclaimed.
    void trashThenPutBack(const QString &path, const std::function<void(WindowState &)> &request)
    {
        ASSERT_NO_FATAL_FAILURE(trashAsConfirmed(path, request));
        trashed();
        ASSERT_NO_FATAL_FAILURE(putBackNewest(path));
    }
    std::function<void()> trashed = [] {};

    QStringList unusedPaths() const
    {
        QStringList paths;
        for (const UnusedFile &file : scan->unusedFiles())
            paths.append(file.path);
        return paths;
    }
    std::optional<InstalledItem> installedAt(const QString &primaryPath) const
    {
        for (const InstalledItem &item : scan->installedItems())
            if (item.primaryPath == primaryPath)
                return item;
        return std::nullopt;
    }
    // The disk panel shows a line with this label.
    bool panelShows(const QString &label) const
    {
        auto *panel = window->findChild<QWidget *>(QStringLiteral("diskStatsPanel"));
        for (const QLabel *shown : visibleBelow<QLabel>(panel, window.get()))
            if (shown->text() == label)
                return true;
        return false;
    }
    // After a Put Back nothing of the session counts as moved or freed:
    // the disk panel, the report and the service agree with the journal.
    void expectNothingCountedAsReclaimed()
    {
        EXPECT_EQ(scan->sessionDeletedBytes(), 0);
        EXPECT_EQ(scan->sessionTrashedBytes(), 0);
        EXPECT_FALSE(panelShows(QStringLiteral("Moved to Trash")));
        const ReportExport::Report report = ReportSnapshot::make(*scan, QDateTime::currentDateTimeUtc());
        EXPECT_EQ(report.sessionDeletedBytes, 0);
    }
};

} // namespace

TEST_F(PutBackRelistTest, AnUnusedFileComesBackToUnusedFiles)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    const QString slides = home.home + "/Documents/old-slides.pdf";
    ASSERT_TRUE(unusedPaths().contains(slides));
    const qsizetype listed = scan->unusedFiles().size();

    trashed = [&] { EXPECT_FALSE(unusedPaths().contains(slides)); };
    ASSERT_NO_FATAL_FAILURE(trashThenPutBack(slides, [](WindowState &s) { s.pendingTrashRemovesUnused = true; }));
    EXPECT_TRUE(unusedPaths().contains(slides));
    EXPECT_EQ(scan->unusedFiles().size(), listed);
}

TEST_F(PutBackRelistTest, AnAutostartEntryComesBackToOrphans)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    const QString entry = home.config + "/autostart/ghost-sync.desktop";
    const Finding *orphans = findingHolding(entry);
    ASSERT_TRUE(orphans);
    const QUuid id = orphans->id;
    const qsizetype children = orphans->children.size();

    trashed = [&] { EXPECT_FALSE(findingHolding(entry)); };
    ASSERT_NO_FATAL_FAILURE(trashThenPutBack(entry, [id](WindowState &s) { s.pendingFindingId = id; }));
    const Finding *back = findingHolding(entry);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->children.size(), children);
    EXPECT_GE(back->size, 1);

    // Orphans lists it again.
    SidebarActions::selectSidebarFilter(window->controller(), SidebarFilter::orphans());
    settle();
    const Visit shown = visit(SidebarRow{.id = QStringLiteral("browse:orphans"), .target = SidebarFilter::orphans()});
    EXPECT_GT(shown.listRows, 0) << describe(shown);
}

// An AppImage goes to the Trash with the desktop entry that starts it; one
// Put Back, from either entry of the journal, brings both back and lists
// the app again as the scan had it.
TEST_F(PutBackRelistTest, AnAppImageComesBackWithItsDesktopEntryInOnePutBack)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    const QString image = home.home + "/Applications/Imager-1.2-x86_64.AppImage";
    const QString entry = home.vol + "/data/applications/appimagekit-imager.desktop";
    const std::optional<InstalledItem> app = installedAt(image);
    ASSERT_TRUE(app);
    ASSERT_EQ(app->associatedFiles.size(), 1);
    ASSERT_EQ(app->associatedFiles.first().path, entry);
    const qsizetype listed = scan->installedItems().size();
    const SidebarRow installedRow{.id = QStringLiteral("browse:installedApps"), .target = SidebarFilter::installedApps()};
    const int rowsBefore = visit(installedRow).listRows;

    ASSERT_NO_FATAL_FAILURE(trashAsConfirmed(image, [&](WindowState &s) { Confirmations::requestTrashInstall(s, *app); }));
    EXPECT_FALSE(installedAt(image));
    EXPECT_FALSE(QFileInfo::exists(entry));
    ASSERT_EQ(journal->entries().size(), 2);
    EXPECT_GT(scan->sessionTrashedBytes(), 0);
    settle(); // the panel's new rows show on the next turn of the event loop
    EXPECT_TRUE(panelShows(QStringLiteral("Moved to Trash")));

    // The newest entry of the journal is the desktop entry's.
    ASSERT_EQ(journal->entries().first().originalPath, entry);
    ASSERT_NO_FATAL_FAILURE(putBackNewest(image));
    EXPECT_TRUE(QFileInfo::exists(entry));
    for (const ReclaimJournalEntry &e : journal->entries())
        EXPECT_EQ(e.status, ReclaimJournalEntry::Status::Restored) << e.displayName.toStdString();
    const std::optional<InstalledItem> back = installedAt(image);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->associatedFiles, app->associatedFiles);
    EXPECT_EQ(back->primarySize, app->primarySize);
    EXPECT_EQ(scan->installedItems().size(), listed);
    expectNothingCountedAsReclaimed();

    // Installed apps lists it again.
    const Visit shown = visit(installedRow);
    EXPECT_EQ(shown.listRows, rowsBefore) << describe(shown);
}

// The Orphans pane removes an autostart entry with its in-process remover,
// which moves it to the Trash: Put Back lists it in Orphans again and takes
// its bytes out of what the session moved.
TEST_F(PutBackRelistTest, AnAutostartEntryTheOrphanRemoverTookComesBackToOrphans)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    const QString entry = home.config + "/autostart/ghost-sync.desktop";
    const Finding *orphans = findingHolding(entry);
    ASSERT_TRUE(orphans);
    const Finding before = *orphans;
    FindingChild child;
    for (const FindingChild &c : before.children)
        if (c.path == entry)
            child = c;

    // What the pane's Remove and the confirmation do.
    std::optional<ReclaimShellRun> run;
    window->controller().update([&](WindowState &s) {
        ASSERT_TRUE(FindingActions::prepareNativeReclaim(s, {child}, before));
        run = Confirmations::takeReclaimShell(s);
    });
    ASSERT_TRUE(run);
    window->reclaim().runReclaimShell(*run);
    ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(entry) && !findingHolding(entry) && !scan->hasUpkeepInFlight()
                                       && scan->sessionTrashedBytes() > 0; }));
    ASSERT_TRUE(waitUntil([&] { return !journal->entries().isEmpty(); }));
    settle();
    EXPECT_TRUE(panelShows(QStringLiteral("Moved to Trash")));

    ASSERT_NO_FATAL_FAILURE(putBackNewest(entry));
    const Finding *back = findingHolding(entry);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->children.size(), before.children.size());
    EXPECT_EQ(back->size, before.size);
    expectNothingCountedAsReclaimed();

    const Visit shown = visit(SidebarRow{.id = QStringLiteral("browse:orphans"), .target = SidebarFilter::orphans()});
    EXPECT_GT(shown.listRows, 0) << describe(shown);
}
