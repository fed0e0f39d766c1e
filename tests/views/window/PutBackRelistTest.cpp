// Put Back lists an item again where the scan had it: an unused file in
// Unused files, an autostart entry in Orphans.
#include "WalkthroughFixture.h"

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
