// Each figure the window shows says what it measures, and two that measure
// the same agree: on the walkthrough's home with a second disk mounted in it,
// a debug-symbol folder whose files keep other names in ~/bin and a Flatpak
// application with data and a cache, after a real scan through the scan
// service and real moves to the Trash. Every row checks a figure against
// the disk or against the other figure of the same thing, beside a control.
#include "WalkthroughFixture.h"

#include "inventories/VolumeStatsReader.h"
#include "platform/AppPaths.h"
#include "platform/Format.h"
#include "reclaim/ReportExport.h"
#include "reclaim/TrashMounts.h"
#include "scan/ReportSnapshot.h"
#include "views/panes/spaceMap/SpaceFolderPresenter.h"
#include "views/panes/spaceMap/SpaceMapPresenter.h"
#include "views/shared/FindingActions.h"
#include "views/shared/InstalledItemPresenter.h"
#include "views/window/Confirmations.h"

#include <QDir>
#include <unistd.h>

namespace {

// ~/data lies on a disk of its own.
class DataDisk : public TrashMounts {
public:
    QString root;
    quint64 deviceFrom(const QString &path, quint64 device) const override
    {
        return path == root || path.startsWith(root + "/") ? 0xDA7A : device;
    }
};

class FiguresAgreeTest : public WalkthroughFixture {
protected:
    void SetUp() override
    {
        WalkthroughFixture::SetUp();
        // Programs in ~/bin and their debug symbols, hard links of them, in
        // ~/.debug beside a file of its own.
        for (const char *program : {"bin/tool-a", "bin/tool-b"})
            home.file(program, 24 * kMiB);
        home.link("bin/tool-a", ".debug/.build-id/1a/2b3c.debug");
        home.link("bin/tool-b", ".debug/.build-id/4d/5e6f.debug");
        home.file(".debug/.build-id/7a/own.dwo", 22 * kMiB);
        // A disk mounted at ~/data: a cache no rule looks at, a build folder
        // of a project outside the project folders, an old archive.
        data = home.home + "/data";
        home.file("data/.cache/thumbnails/blob", 24 * kMiB);
        home.file("data/projects/engine/target/debug/engine", 30 * kMiB);
        home.text("data/projects/engine/Cargo.toml", "[package]\nname = \"engine\"\n");
        home.file("data/old-build.tar", 3 * kMiB);
        QDir().mkpath(data + "/lost+found");
        QFile mounts(home.vol + "/proc/self/mountinfo");
        ASSERT_TRUE(mounts.open(QIODevice::Append));
        mounts.write(QStringLiteral("3 1 0:3 / %1 rw - ext4 /dev/loop0 rw\n").arg(data).toUtf8());
        mounts.close();
        disk.root = data;
        TrashMounts::setSharedForTesting(&disk);
    }
    void TearDown() override
    {
        WalkthroughFixture::TearDown();
        TrashMounts::setSharedForTesting(nullptr);
    }

    // The scan with the Trash measured as the application measures it.
    void scanWithTheTrash()
    {
        ScanServiceEnvironment environment = volume.environment();
        environment.trashSize = [] { return VolumeStatsReader::trashSize(); };
        scan = std::make_unique<ScanService>(environment, FullScanPipeline::make());
        scan->setLargeThreshold(kMiB);
        ASSERT_NO_FATAL_FAILURE(openWindow());
        ASSERT_NO_FATAL_FAILURE(rescan());
    }

    // What the volume loses when `path` leaves it: moved aside on the same
    // disk, measured, and moved back.
    qint64 freedByRemoving(const QString &path)
    {
        const QString aside = env.path("aside");
        QDir().mkpath(aside);
        const QString parked = aside + "/" + lastPathComponent(path);
        const qint64 before = diskUseOf(home.vol);
        EXPECT_TRUE(QDir().rename(path, parked)) << path.toStdString();
        const qint64 after = diskUseOf(home.vol);
        EXPECT_TRUE(QDir().rename(parked, path)) << path.toStdString();
        return before - after;
    }

    SpaceFolderPresenter::Detail folderDetail(const SpaceBucket &bucket) const
    {
        SpaceFolderPresenter::Inputs in;
        in.bucket = bucket;
        in.usedBytes = SpaceMapPresenter::usedBytesFor(bucket.path, scan->spaceMap().roots,
                                                       SpaceMapPresenter::usedBytes(scan->spaceMap(), scan->volumeStats()));
        in.now = QDateTime::currentDateTimeUtc();
        return SpaceFolderPresenter::build(in);
    }

    QString data;
    DataDisk disk;
};

// The value of the fact `label` of the installed item's detail; empty when it
// has none.
QString fact(const InstalledItem &item, const QString &label)
{
    for (const InstalledItemPresenter::Fact &f : InstalledItemPresenter::sizes(item))
        if (f.label == label)
            return f.value;
    return {};
}

} // namespace

TEST_F(FiguresAgreeTest, EachFigureSaysWhatItMeasuresAndTwoThatMeasureTheSameAgree)
{
    ASSERT_NO_FATAL_FAILURE(scanWithTheTrash());
    const QString debug = home.home + "/.debug";

    // The home folder's size is its own disk's (du -x); the disk mounted in
    // it is a place of its own, with its own size.
    const std::optional<SpaceBucket> homeBucket = bucketAt(home.home);
    const std::optional<SpaceBucket> dataBucket = bucketAt(data);
    ASSERT_TRUE(homeBucket && dataBucket);
    EXPECT_EQ(homeBucket->size, FileSizer::directorySize(home.home).share - FileSizer::directorySize(data).share);
    EXPECT_EQ(dataBucket->size, FileSizer::directorySize(data).share);
    EXPECT_TRUE(dataBucket->diskUsedBytes);
    // What the map labels reclaimable, a finding lists; nothing on the disk
    // that no rule looks at is labelled so, nor offered.
    for (const SpaceBucket &bucket : SpaceBucket::flattenUnique({*dataBucket}))
        EXPECT_NE(bucket.guidance, SpaceGuidance::lookIntoRemove) << bucket.path.toStdString();
    EXPECT_FALSE(findingAt(data));
    for (const Finding &finding : scan->findings())
        EXPECT_FALSE(PathMatch::isSameOrInside(finding.path, data)) << finding.path.toStdString();

    // The debug symbols: the map's row, its detail and its finding say what
    // removing them frees; the home folder, which holds every link of its
    // files, frees all it holds.
    const std::optional<SpaceBucket> debugBucket = bucketAt(debug);
    ASSERT_TRUE(debugBucket);
    const qint64 debugFrees = freedByRemoving(debug);
    EXPECT_EQ(debugFrees, allocatedBytesOf(debug + "/.build-id/7a/own.dwo"));
    EXPECT_EQ(debugBucket->reclaimable(), debugFrees);
    const SpaceMapPresenter::BucketRow debugRow =
        SpaceMapPresenter::bucketRow(*debugBucket, 1, false, true, findingAt(debug) ? std::optional(findingAt(debug)->safety) : std::nullopt);
    ASSERT_TRUE(debugRow.chipText);
    EXPECT_TRUE(debugRow.chipText->endsWith(QStringLiteral(" \u00b7 frees ") + formatByteCount(debugFrees)))
        << debugRow.chipText->toStdString();
    const SpaceFolderPresenter::Detail debugDetail = folderDetail(*debugBucket);
    ASSERT_TRUE(debugDetail.share && debugDetail.share->hardLinkNote);
    EXPECT_EQ(*debugDetail.share->hardLinkNote, SpaceFolderPresenter::hardLinkNote(debugFrees));
    ASSERT_TRUE(findingAt(debug));
    EXPECT_EQ(findingAt(debug)->size, debugFrees);
    // Controls: the home folder and a folder without links say no such thing.
    const SpaceFolderPresenter::Detail homeDetail = folderDetail(*homeBucket);
    ASSERT_TRUE(homeDetail.share);
    EXPECT_FALSE(homeDetail.share->hardLinkNote) << homeDetail.share->hardLinkNote->toStdString();
    const std::optional<SpaceBucket> cache = bucketAt(home.home + "/.cache");
    ASSERT_TRUE(cache);
    const SpaceMapPresenter::BucketRow cacheRow = SpaceMapPresenter::bucketRow(*cache, 1, false, true);
    EXPECT_FALSE(cacheRow.chipText->contains(QStringLiteral("frees")));

    // The Trash alert for the debug symbols: what stays on disk is the
    // linked programs whole, not the folder's share of them.
    window->controller().update([&](WindowState &s) { FindingActions::prepareTrashFinding(s, *findingAt(debug)); });
    ASSERT_TRUE(waitUntil([&] { return window->controller().state().pendingTrashSharedBytes.has_value(); }, 20000));
    const qint64 stays = diskUseOf(debug) - debugFrees;
    EXPECT_EQ(stays, allocatedBytesOf(home.home + "/bin/tool-a") + allocatedBytesOf(home.home + "/bin/tool-b"));
    EXPECT_EQ(*window->controller().state().pendingTrashSharedBytes, stays);
    EXPECT_TRUE(Confirmations::trashConfirmationText(window->controller().state())
                    .contains(Confirmations::hardLinkSharedLine(stays)));
    window->controller().update(&Confirmations::resetPendingTrash);

    // The Flatpak application: the data offered to pick from is the figure
    // called reclaimable; its leftovers are a figure of their own.
    const InstalledItem *notes = nullptr;
    for (const InstalledItem &item : scan->installedItems())
        if (item.isFlatpak())
            notes = &item;
    ASSERT_TRUE(notes);
    ASSERT_FALSE(notes->cleanupSuggestions.isEmpty());
    ASSERT_FALSE(notes->associatedFiles.isEmpty());
    qint64 pickable = 0;
    for (const CleanupSuggestion &suggestion : notes->cleanupSuggestions)
        pickable += suggestion.size;
    qint64 leftovers = 0;
    for (const AssociatedPath &file : notes->associatedFiles)
        leftovers += file.size;
    EXPECT_EQ(fact(*notes, "Reclaimable data"), formatByteCount(pickable));
    EXPECT_EQ(fact(*notes, "Associated leftovers"), formatByteCount(leftovers));
    InstalledItem cacheOnly = *notes;
    cacheOnly.associatedFiles.clear();
    EXPECT_EQ(fact(cacheOnly, "Reclaimable data"), formatByteCount(pickable));
    EXPECT_EQ(fact(cacheOnly, "Associated leftovers"), QString());

    // The export names what the window lists.
    const ReportExport::Report report = ReportSnapshot::make(*scan, QDateTime::currentDateTimeUtc());
    const QString markdown = ReportExport::markdown(report);
    ASSERT_FALSE(scan->projects().isEmpty());
    EXPECT_TRUE(markdown.contains(QStringLiteral("## Projects discovered (%1)").arg(scan->projects().size())));
    EXPECT_EQ(report.projects.size(), scan->projects().size());

    // The disk panel's Trash line: every Trash the moves used, on both
    // disks; nothing before the first move.
    EXPECT_EQ(scan->volumeStats().trashBytes, 0);
    const QString archive = data + "/old-build.tar";
    const qint64 homeBefore = bucketAt(home.home)->size;
    const qint64 dataBefore = bucketAt(data)->size;
    ASSERT_NO_FATAL_FAILURE(trashAsConfirmed(archive));
    const QString dataTrash = data + "/.Trash-" + QString::number(::getuid()) + "/files";
    ASSERT_TRUE(QFileInfo::exists(dataTrash + "/old-build.tar"));
    // Moved within its own disk, into that disk's Trash: neither the home
    // folder's size nor the disk's changes.
    EXPECT_EQ(bucketAt(home.home)->size, homeBefore);
    EXPECT_EQ(bucketAt(data)->size, dataBefore);
    ASSERT_NO_FATAL_FAILURE(trashAsConfirmed(home.home + "/Downloads/old-setup.tar.gz"));
    const qint64 inTrashes = FileSizer::directorySize(AppPaths::trashFilesFolder()).bytes
                           + FileSizer::directorySize(dataTrash).bytes;
    ASSERT_GT(FileSizer::directorySize(dataTrash).bytes, 0);
    EXPECT_TRUE(waitUntil([&] { return scan->volumeStats().trashBytes == inTrashes; }, 20000))
        << scan->volumeStats().trashBytes << " of " << inTrashes;

    // Started again from the saved last scan, which keeps no projects: the
    // export says so rather than that none were discovered.
    ASSERT_NO_FATAL_FAILURE(restart());
    const QString restored = ReportExport::markdown(ReportSnapshot::make(*scan, QDateTime::currentDateTimeUtc()));
    EXPECT_FALSE(restored.contains(QStringLiteral("## Projects discovered (0)")));
    EXPECT_TRUE(restored.contains(QStringLiteral("## Projects discovered\n\nNot kept from the last scan")))
        << restored.toStdString();
    ASSERT_NO_FATAL_FAILURE(rescan());
    const QString again = ReportExport::markdown(ReportSnapshot::make(*scan, QDateTime::currentDateTimeUtc()));
    EXPECT_TRUE(again.contains(QStringLiteral("## Projects discovered (%1)").arg(scan->projects().size())));
}
