// What an offer says it frees, against what removing it frees, on the
// walkthrough's home with files shared through hard links: a pnpm store
// linked into two projects, a debug-symbol folder whose files are second
// names of programs outside it, and a Flatpak application whose every file
// is a second name of an object in its installation's repository. Each
// figure is checked by taking the item off the volume in the test and
// measuring what the volume loses.
#include "WalkthroughFixture.h"

#include "platform/Format.h"
#include "platform/PathUtils.h"
#include "rules/FileSizer.h"
#include "support/LinuxAppsFixture.h"
#include "views/shared/FindingActions.h"

#include <QDir>

namespace {

class ReclaimFiguresTest : public WalkthroughFixture {
protected:
    void SetUp() override
    {
        WalkthroughFixture::SetUp();
        // A package nothing links to: the store's own part.
        home.file(".local/share/pnpm/store/v3/files/03/left-pad-index", 3 * kMiB);
        // Programs in ~/bin and their debug symbols, hard links of them, in
        // ~/.debug beside a file of its own.
        for (const char *program : {"bin/tool-a", "bin/tool-b"})
            home.file(program, 24 * kMiB);
        home.link("bin/tool-a", ".debug/.build-id/1a/2b3c.debug");
        home.link("bin/tool-b", ".debug/.build-id/4d/5e6f.debug");
        home.file(".debug/.build-id/7a/own.dwo", 2 * kMiB);
    }

    // A scan that offers every home entry from 1 MiB on as a large item.
    void scanWithSmallThreshold() { ASSERT_NO_FATAL_FAILURE(scanHome(kMiB)); }

    QString volume() const { return home.vol; }

    // What the volume loses when `path` leaves it: moved aside on the same
    // disk, measured, and moved back.
    qint64 freedByRemoving(const QString &path)
    {
        const QString aside = env.path("aside");
        QDir().mkpath(aside);
        const QString parked = aside + "/" + lastPathComponent(path);
        const qint64 before = diskUseOf(volume());
        EXPECT_TRUE(QDir().rename(path, parked)) << path.toStdString();
        const qint64 after = diskUseOf(volume());
        EXPECT_TRUE(QDir().rename(parked, path)) << path.toStdString();
        return before - after;
    }

    std::optional<InstalledItem> installedAt(const QString &path) const
    {
        for (const InstalledItem &item : scan->installedItems())
            if (standardizePath(item.primaryPath) == path)
                return item;
        return std::nullopt;
    }
    // The map's folders are their shares, so the home, which holds every
    // link of its files, is what its files take.
    void expectMapAddsUp(const char *when)
    {
        expectMapMatchesDisk(when);
        ASSERT_TRUE(bucketAt(home.home));
        EXPECT_EQ(bucketAt(home.home)->size, diskUseOf(home.home)) << when;
    }
};

} // namespace

TEST_F(ReclaimFiguresTest, EveryOfferIsWhatRemovingItFreesAndTheMapStillAddsUp)
{
    ASSERT_NO_FATAL_FAILURE(scanWithSmallThreshold());
    expectMapAddsUp("after the scan");

    const QString store = home.home + "/.local/share/pnpm/store";
    const QString debug = home.home + "/.debug";
    const QString blog = home.home + "/Projects/blog";
    const Finding *storeFinding = findingAt(store);
    const Finding *debugFinding = findingAt(debug);
    const std::optional<Project> blogProject = projectAt(blog);
    ASSERT_TRUE(storeFinding);
    ASSERT_TRUE(debugFinding);
    ASSERT_TRUE(blogProject && blogProject->size);

    const struct {
        const char *offer;
        QString path;
        qint64 figure;
    } offers[] = {
        {"the pnpm store in Needs review", store, storeFinding->size},
        {"the debug symbols as a large item", debug, debugFinding->size},
        {"a project linked to the store", blog, *blogProject->size},
    };
    for (const auto &o : offers)
        EXPECT_EQ(o.figure, freedByRemoving(o.path)) << o.offer;
    // Nothing of a project's node_modules would go: it is no offer.
    EXPECT_FALSE(findingAt(blog + "/node_modules"));
    EXPECT_FALSE(findingAt(home.home + "/bin")) << "its programs stay through their debug names";

    // A Flatpak application: its deployment and the objects only it uses,
    // which uninstalling it prunes.
    const QString installation = volume() + "/data/flatpak";
    const QString notes = installation + "/app/org.example.Notes";
    const std::optional<InstalledItem> app = installedAt(notes);
    ASSERT_TRUE(app);
    const qint64 before = diskUseOf(volume());
    LinuxAppsFixture::uninstall(installation, {notes});
    EXPECT_EQ(app->primarySize, before - diskUseOf(volume())) << "the Flatpak application";
    EXPECT_GE(app->primarySize, 8 * kMiB);
}

// The Trash of a folder whose files keep other names: the confirmation, the
// status line, the statistics and the journal say what it frees, and the
// map, whose Trash lies inside the home, keeps the home's size: the folder's
// share left its place and arrived in the Trash.
TEST_F(ReclaimFiguresTest, ATrashOfLinkedFilesReportsWhatItFreesAndMovesTheMapByTheirShare)
{
    ASSERT_NO_FATAL_FAILURE(scanWithSmallThreshold());
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.home + "/.local/share"));
    const QString debug = home.home + "/.debug";
    const Finding *finding = findingAt(debug);
    ASSERT_TRUE(finding);
    const qint64 freed = freedByRemoving(debug);
    ASSERT_EQ(freed, allocatedBytesOf(debug + "/.build-id/7a/own.dwo"));
    const qint64 homeBefore = bucketAt(home.home)->size;
    const qint64 binBefore = bucketAt(home.home + "/bin") ? bucketAt(home.home + "/bin")->size : -1;

    window->controller().update([&](WindowState &s) { FindingActions::prepareTrashFinding(s, *finding); });
    EXPECT_TRUE(window->controller().state().trashNote.contains("(" + formatByteCount(freed) + ")"))
        << window->controller().state().trashNote.toStdString();
    window->reclaim().performTrash();
    ASSERT_TRUE(waitUntil([&] { return !journal->entries().isEmpty() && !window->reclaim().isTrashRunning(); }));
    ASSERT_TRUE(waitUntil([&] { return !scan->hasUpkeepInFlight(); }));
    settle();

    const std::optional<QString> status = window->controller().state().statusMessage;
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->contains("(" + formatByteCount(freed) + ")")) << status->toStdString();
    EXPECT_EQ(journal->entries().first().bytes, freed);
    EXPECT_EQ(scan->sessionDeletedBytes(), freed);
    EXPECT_EQ(bucketAt(home.home)->size, homeBefore);
    if (binBefore >= 0) {
        EXPECT_EQ(bucketAt(home.home + "/bin")->size, binBefore);
    }
}
