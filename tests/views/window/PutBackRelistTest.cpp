// Put Back lists an item again where the scan had it: an unused file in
// Unused files, an autostart entry in Orphans.
#include "WalkthroughFixture.h"

#include "views/window/ReclaimController.h"

#include <QPushButton>

namespace {

class PutBackRelistTest : public WalkthroughFixture {
protected:
    // Moves `path` to the Trash as the given pane asks, then puts it back
    // from Recently Reclaimed.
    void trashThenPutBack(const QString &path, const std::function<void(WindowState &)> &request)
    {
        window->controller().update([&](WindowState &s) {
            s.pendingTrash = {path};
            s.trashNote = QStringLiteral("Move to the Trash?");
            request(s);
        });
        window->reclaim().performTrash();
        // The journal is written on a worker: the batch has ended only once
        // the window has applied it too.
        ASSERT_TRUE(waitUntil([&] { return !journal->entries().isEmpty() && !QFileInfo::exists(path)
                                           && !window->reclaim().isTrashRunning(); }, 20000));
        ASSERT_TRUE(waitUntil([&] { return !scan->hasUpkeepInFlight(); }, 20000));
        trashed();
        SidebarActions::selectSidebarFilter(window->controller(), SidebarFilter::recentlyReclaimed());
        settle();
        window->controller().update([&](WindowState &s) { s.reclaimJournalSelection = journal->entries().first().id; });
        settle();
        auto *putBack = window->findChild<QPushButton *>(QStringLiteral("putBackButton"));
        ASSERT_TRUE(putBack);
        putBack->click();
        ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(path); }, 5000));
        ASSERT_TRUE(waitUntil([&] { return !scan->hasUpkeepInFlight(); }, 20000));
        settle();
    }
    std::function<void()> trashed = [] {};

    QStringList unusedPaths() const
    {
        QStringList paths;
        for (const UnusedFile &file : scan->unusedFiles())
            paths.append(file.path);
        return paths;
    }
    const Finding *findingHolding(const QString &childPath) const
    {
        for (const Finding &finding : scan->findings())
            for (const FindingChild &child : finding.children)
                if (child.path == childPath)
                    return &finding;
        return nullptr;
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
