// The space map from the Linux home fixture: the folder list with the
// last-scan banner (both palettes), the Home folder's detail, a folder whose
// files are partly hard links of files outside it (both palettes) and its
// row among Home's children, a second disk mounted in the home folder (both
// palettes), a folder
// while its children are measured, a live Android SDK folder with its
// packages, ~/.cache whose children are findings and one of them, and a
// folder inside a working tool's home (Cargo's bin); a protected volume from
// the other system's fixture (only it has them).
#include "inventories/SpaceMapInventory.h"
#include "platform/PathUtils.h"
#include "scan/ScanFixture.h"
#include "scan/ScanService.h"
#include "screenshots/ScreenshotState.h"
#include "screenshots/ScreenshotWindow.h"
#include "views/panes/spaceMap/SpaceFolderDetail.h"
#include "views/window/WindowController.h"

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QSemaphore>
#include <QTimer>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace {

// Builds space map windows from a fixture whose report, findings or folder lister are changed to
// suit each state. Data passes through two helpers: service() fills a scan service and lets a
// callback adjust it, and window() takes ownership of it, chooses the space map and lets another
// callback set the selection. Folders in the report are selected by path, while folders outside it
// are shown through a live bucket that the state supplies. Reports and findings are copied, edited
// and set back, so an edit counts only after its setter is called. Some states also write real
// files or replace the lister.
ProtectedSystemVolume volume(const QString &title, const QString &path, std::optional<qint64> bytes,
                             const QString &summary)
{
    ProtectedSystemVolume v;
    v.title = title;
    v.path = path;
    v.measuredBytes = bytes;
    v.summary = summary;
    v.detail = QStringLiteral("The system keeps this volume sealed and manages its size itself.");
    v.systemImage = QStringLiteral("lock.shield");
    return v;
}

// The callback runs last, so it can override what is set here; measuring(), for one, turns the
// cached flag off again. Callers that need nothing changed pass no function.
std::unique_ptr<ScanService> service(const std::function<void(ScanService &)> &tune = nullptr, bool sealedVolumes = false)
{
    auto scan = std::make_unique<ScanService>(fixedVolume(), ScanPipeline());
    ScanFixture::fill(*scan, sealedVolumes ? ScreenshotStates::macFixture() : ScreenshotStates::fixture());
    if (sealedVolumes) {
        // Only these volumes are replaced; the rest of the fixture's map is kept. System has no
        // measured size and Preboot has one, so both forms are available.
        SpaceMapReport map = scan->spaceMap();
        map.protectedVolumes = {
            volume(QStringLiteral("System"), QStringLiteral("/System/Volumes/System"), std::nullopt,
                   QStringLiteral("The read-only system volume.")),
            volume(QStringLiteral("Preboot"), QStringLiteral("/System/Volumes/Preboot"), 6'871'947'673,
                   QStringLiteral("Start-up files for every installed system.")),
        };
        scan->setSpaceMap(map);
    }
    // Together with a fixed date, this makes the last-scan banner read the same on every run.
    scan->setShowingCachedResults(true);
    scan->setLastScanDate(QDateTime(QDate(2026, 12, 14), QTime(9, 41)));
    if (tune)
        tune(*scan);
    return scan;
}

// Puts the space map filter and the caller's change into one update. The filter comes first, so
// the callback only has to add its selection and could still replace the filter.
ScreenshotWindow *window(std::unique_ptr<ScanService> scan, const std::function<void(WindowState &)> &change)
{
    auto *w = new ScreenshotWindow(std::move(scan));
    w->controller().update([&](WindowState &s) {
        s.filter = SidebarFilter::spaceMap();
        change(s);
    });
    return w;
}

QWidget *spaceMap()
{
    return window(service(), [](WindowState &) {});
}

QWidget *homeFolder()
{
    // The selection is the folder's path, which has to equal a bucket's path in the report.
    return window(service(), [](WindowState &s) { s.spaceSelection = homeFolderPath(); });
}

// ~/.pyenv with most of its files hard links of files elsewhere: removing
// it frees less than its share of the disk.
QWidget *sharedThroughHardLinks()
{
    auto scan = service([](ScanService &s) {
        SpaceMapReport map = s.spaceMap();
        // A std::function, because the lambda has to call itself; it captures its own variable by
        // reference and is used only inside this callback. It goes through each level of children,
        // so the folder is found at any depth.
        const std::function<void(QList<SpaceBucket> &)> share = [&share](QList<SpaceBucket> &buckets) {
            for (SpaceBucket &bucket : buckets) {
                if (bucket.path == homeFolderPath() + QStringLiteral("/.pyenv"))
                    bucket.setSizes(bucket.size, 1'180'000'000);
                share(bucket.children);
            }
        };
        share(map.roots);
        s.setSpaceMap(map);
    });
    return window(std::move(scan), [](WindowState &s) { s.spaceSelection = homeFolderPath() + "/.pyenv"; });
}

// The Home folder's children with ~/.pyenv sharing files through hard
// links: its row's label says what removing it frees.
QWidget *homeWithLinkedChild()
{
    // The cast holds because sharedThroughHardLinks returns what window() made. It has to change
    // if that function ever returns another kind of widget. The selection then moves from the
    // folder to its parent, with the changed sizes still in the report.
    auto *w = static_cast<ScreenshotWindow *>(sharedThroughHardLinks());
    w->controller().update([](WindowState &s) { s.spaceSelection = homeFolderPath(); });
    // The scroll bar's maximum follows from the laid-out content, so the jump is delayed until the
    // window has had time to lay itself out. If no folder detail is shown by then, nothing
    // happens.
    QTimer::singleShot(100, w, [w] {
        if (auto *detail = w->findChild<SpaceFolderDetail *>())
            detail->verticalScrollBar()->setValue(detail->verticalScrollBar()->maximum());
    });
    return w;
}

// A second disk mounted at ~/data: a place of its own after Home, its share
// that of its own disk, nothing on it labelled reclaimable where no rule
// looks.
std::unique_ptr<ScanService> secondDiskService()
{
    return service([](ScanService &s) {
        const QString data = homeFolderPath() + QStringLiteral("/data");
        // Fills in what the three buckets have in common. Id and path are the same string, and the
        // title is the last part of the path, so the disk is titled "data".
        const auto bucket = [](const QString &path, qint64 size, const QString &reason, const QString &icon) {
            SpaceBucket b;
            b.id = b.path = path;
            b.title = lastPathComponent(path);
            b.size = size;
            b.guidance = SpaceGuidance::lookIntoMove;
            b.reason = reason;
            b.systemImage = icon;
            return b;
        };
        // The two children come to 157,286,400 bytes, which leaves 4,194,304 (4 MiB) of the disk's
        // size outside any listed folder.
        SpaceBucket disk = bucket(data, 161'480'704,
                                  QStringLiteral("Another disk, mounted in your home folder \u2014 its space is its "
                                                 "own disk\u2019s, counted apart from your home folder\u2019s."),
                                  QStringLiteral("externaldrive"));
        disk.actionHint = QStringLiteral("Open it to see its largest folders. Sweepstead\u2019s rules do not look for "
                                         "caches or build products on it unless it holds one of your project folders.");
        // The disk's own used space, against which its share is taken: 161,480,704 of 172,000,000
        // is about 94 %. Against the main volume the share would be far smaller.
        disk.diskUsedBytes = 172'000'000;
        // Goes only in front of the .cache reason. The projects folder is one of those the rules
        // do look into, so its reason stands alone.
        const QString elsewhere = QStringLiteral("On another disk mounted in your home folder, where Sweepstead\u2019s "
                                                 "rules do not look. ");
        disk.children = {bucket(data + QStringLiteral("/projects"), 104'857'600,
                                QStringLiteral("Developer project folder \u2014 open it to see the largest projects and "
                                               "idle trees."),
                                QStringLiteral("shippingbox")),
                         bucket(data + QStringLiteral("/.cache"), 52'428'800,
                                elsewhere + QStringLiteral("Bundler/dev cache \u2014 safe to delete; next run rebuilds it."),
                                QStringLiteral("hammer"))};
        SpaceMapReport map = s.spaceMap();
        // Position 1 puts the disk right after the first root. The report needs at least one root
        // for this index to be valid.
        map.roots.insert(1, disk);
        s.setSpaceMap(map);
    });
}

QWidget *secondDisk()
{
    return window(secondDiskService(), [](WindowState &s) { s.spaceSelection = homeFolderPath() + QStringLiteral("/data"); });
}

QWidget *measuring()
{
    // The listing is held for as long as the state is shown, however slow
    // the machine drawing it.
    auto held = std::make_shared<QSemaphore>();
    // The semaphore starts with no permits, so the lister blocks in tryAcquire and the folder
    // stays in its measuring state. Both lambdas share ownership of it, because they run after
    // this function has returned.
    auto scan = service([held](ScanService &s) {
        s.setShowingCachedResults(false);
        s.setFolderLister([held](const QString &, qint64) {
            // The limit of 60 seconds keeps a worker from waiting forever if the release never
            // comes. The result is ignored: either way the listing is empty.
            held->tryAcquire(1, 60'000);
            return ScanService::FolderListing{};
        });
    });
    // Taken before the service is moved into the window. The pointer stays valid for as long as
    // the window keeps the service.
    ScanService *raw = scan.get();
    auto *w = window(std::move(scan), [](WindowState &s) { s.spaceSelection = homeFolderPath() + "/Projects"; });
    // Frees the waiting lister as the window closes, so that closing does not have to sit out the
    // time limit. One release lets one waiting call through.
    w->beforeClose.push_back([held] { held->release(); });
    // Starts the listing only now that the blocking lister is set and the folder is selected.
    raw->browse(homeFolderPath() + QStringLiteral("/Projects"));
    // Down to the children panel, where the measuring shows.
    QTimer::singleShot(100, w, [w] {
        if (auto *detail = w->findChild<SpaceFolderDetail *>())
            detail->verticalScrollBar()->setValue(detail->verticalScrollBar()->maximum());
    });
    return w;
}

QWidget *protectedVolume()
{
    // The id is "protected:" followed by the volume's path, so it has to match a path given in
    // service(). The second argument is what puts the volumes there.
    return window(service(nullptr, true),
                  [](WindowState &s) { s.spaceSelection = QStringLiteral("protected:/System/Volumes/System"); });
}

void writeFile(const QString &path, qint64 bytes)
{
    // The parent folders are made first, since opening a file does not create them. The file holds
    // real bytes, so measuring it gives the requested size, and a file from an earlier run is
    // overwritten.
    QDir().mkpath(deletingLastPathComponent(path));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(bytes, 'x'));
}

QWidget *androidSdk()
{
    const QString sdk = homeFolderPath() + QStringLiteral("/Android/Sdk");
    // Lays out a small SDK on disk, with two versions of some packages, in the folder structure a
    // real one has.
    writeFile(sdk + "/system-images/android-34/google_apis/x86_64/system.img", 3'400'000);
    writeFile(sdk + "/system-images/android-33/google_apis_playstore/x86_64/system.img", 2'900'000);
    writeFile(sdk + "/platforms/android-34/android.jar", 620'000);
    writeFile(sdk + "/platforms/android-33/android.jar", 580'000);
    writeFile(sdk + "/build-tools/34.0.0/aapt2", 410'000);
    writeFile(sdk + "/platform-tools/adb", 300'000);
    writeFile(sdk + "/emulator/emulator", 900'000);
    auto scan = service([](ScanService &s) {
        // The empty lister adds no children of its own, so the folder is not filled with a plain
        // listing beside its packages.
        s.setShowingCachedResults(false);
        s.setFolderLister([](const QString &, qint64) { return ScanService::FolderListing{}; });
    });
    auto *w = window(std::move(scan), [](WindowState &) {});
    SpaceBucket bucket;
    bucket.id = bucket.path = sdk;
    bucket.title = QStringLiteral("Sdk");
    // The sum of the seven files written above: 3.4 + 2.9 + 0.62 + 0.58 + 0.41 + 0.3 + 0.9 MB is
    // 9.11 MB. Change it along with them.
    bucket.size = 9'110'000;
    bucket.guidance = SpaceGuidance::lookIntoRemove;
    bucket.reason = QStringLiteral("Android SDK packages: system images, platforms and build tools.");
    bucket.systemImage = QStringLiteral("folder.fill");
    w->controller().update([&](WindowState &s) {
        // The folder is shown as a live bucket and not as a selection in the report, so the
        // selection is cleared in the same update.
        s.spaceSelection.reset();
        s.liveBrowseBucket = bucket;
    });
    return w;
}

// ~/.cache with ccache's cache in it: a Safe regenerable finding, which the
// map alone would call an ordinary folder.
std::unique_ptr<ScanService> cacheService()
{
    return service([](ScanService &s) {
        const QString cache = homeFolderPath() + QStringLiteral("/.cache");
        SpaceMapReport map = s.spaceMap();
        // Both children get the same fixed date, so only name, size, guidance and reason differ.
        const auto child = [&](const QString &name, qint64 size, SpaceGuidance guidance, const QString &reason) {
            SpaceBucket b;
            b.id = b.path = cache + QLatin1Char('/') + name;
            b.title = name;
            b.size = size;
            b.guidance = guidance;
            b.reason = reason;
            b.systemImage = QStringLiteral("folder");
            b.lastModified = QDateTime(QDate(2026, 4, 2), QTime(8, 0));
            return b;
        };
        const QString plain = QStringLiteral("Large folder without a specific reclaim rule.");
        // Looks exactly two levels down, so .cache has to be a direct child of a root. The new
        // folders are added to the children the fixture already gives it; if the folder is not
        // found, the map stays as it was.
        for (SpaceBucket &root : map.roots)
            for (SpaceBucket &folder : root.children)
                if (folder.path == cache)
                    folder.children += {child(QStringLiteral("ccache"), 5'368'709'120, SpaceGuidance::lookIntoMove, plain),
                                        child(QStringLiteral("fontconfig"), 73'400'320, SpaceGuidance::lookIntoMove, plain)};
        s.setSpaceMap(map);
        QList<Finding> findings = s.findings();
        // Has the same path and the same 5 GiB as the ccache bucket, which is how the two can be
        // matched. The bucket's own guidance stays at the plain "look into" level, so a Safe label
        // in the picture can only come from this finding. fontconfig gets no finding and shows the
        // contrast.
        findings.append(Finding::make(QUuid::createUuid(), cache + QStringLiteral("/ccache"), 5'368'709'120,
                                      QStringLiteral("cpp.ccache"), QStringLiteral("cpp"), Safety::safeRegenerable,
                                      QStringLiteral("ccache's compiler cache: object files it can build again."),
                                      QStringLiteral("ccache -C empties it; the next builds are slower once."),
                                      std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {}));
        s.setFindings(findings);
    });
}

QWidget *cacheFolder()
{
    auto *w = window(cacheService(), [](WindowState &s) { s.spaceSelection = homeFolderPath() + "/.cache"; });
    // Down to the children panel, where each folder shows its chip.
    QTimer::singleShot(100, w, [w] {
        if (auto *detail = w->findChild<SpaceFolderDetail *>())
            detail->verticalScrollBar()->setValue(detail->verticalScrollBar()->maximum());
    });
    return w;
}

QWidget *ccacheFolder()
{
    // Selects the child itself, so the detail is that of a folder with a finding instead of a list
    // containing one.
    return window(cacheService(), [](WindowState &s) { s.spaceSelection = homeFolderPath() + "/.cache/ccache"; });
}

// A disk mounted at ~/data: a large top-level item no rule matched, listed
// for review. Its card and its reason agree that no rule knows it.
QWidget *unmatchedMount()
{
    const QString data = homeFolderPath() + QStringLiteral("/data");
    auto scan = service([data](ScanService &s) {
        SpaceMapReport map = s.spaceMap();
        SpaceBucket mount;
        mount.id = mount.path = data;
        mount.title = QStringLiteral("data");
        // 45 GiB. The finding below reads its size from this bucket, so the map and the finding
        // cannot drift apart.
        mount.size = 48'318'382'080;
        mount.guidance = SpaceGuidance::lookIntoMove;
        mount.reason = QStringLiteral("Large folder without a specific reclaim rule.");
        mount.systemImage = QStringLiteral("externaldrive");
        // Searches down to the home folder and puts the mount first among its children. It does
        // not go on into the home folder, so the mount is added once, and it changes that folder's
        // own list of children, not the list being walked.
        const std::function<void(QList<SpaceBucket> &)> placeInHome = [&](QList<SpaceBucket> &buckets) {
            for (SpaceBucket &bucket : buckets) {
                if (bucket.path == homeFolderPath())
                    bucket.children.prepend(mount);
                else
                    placeInHome(bucket.children);
            }
        };
        placeInHome(map.roots);
        s.setSpaceMap(map);
        QList<Finding> findings = s.findings();
        // Uses the bucket's path and size together with the rule id for unmatched home items, so
        // the finding and the map describe the same place.
        findings.append(Finding::make(
            QUuid::createUuid(), data, mount.size, Finding::kUnmatchedHomeItemRuleId, QStringLiteral("unknown"),
            Safety::review,
            QStringLiteral("Large top-level path under your home folder with no matching rule. Review carefully "
                           "before reclaiming — it may be personal data or an install Sweepstead does not classify "
                           "yet."),
            std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {}));
        s.setFindings(findings);
    });
    return window(std::move(scan), [data](WindowState &s) { s.spaceSelection = data; });
}

// Space → Home → .cargo → bin, with Cargo at work: its programs, untouched
// for months, as "Browse all contents" lists and judges them.
QWidget *toolHome()
{
    // The programs are real files here, because the state shows what SpaceMapInventory makes of
    // them and not buckets written by hand.
    const QString cargo = homeFolderPath() + QStringLiteral("/.cargo");
    const struct {
        const char *name;
        qint64 bytes;
    } programs[] = {{"rustup", 3'100'000}, {"cargo", 2'600'000}, {"cargo-nextest", 1'900'000}, {"rustfmt", 1'200'000}};
    // Access time and modification time, in that order. 1,760,000,000 seconds after the epoch is 9
    // October 2025, a fixed date, so the programs only grow older.
    const timespec old[2] = {{1'760'000'000, 0}, {1'760'000'000, 0}};
    // Each file is stamped after it is written, since writing sets the modification time to now.
    // The bin folder gets its own stamp after the loop, because creating files in it renews the
    // folder's time as well.
    for (const auto &program : programs) {
        const QString path = cargo + QStringLiteral("/bin/") + QLatin1String(program.name);
        writeFile(path, program.bytes);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), old, AT_SYMLINK_NOFOLLOW);
    }
    // Gives Cargo's home something besides its programs: a cached crate with a current date, the
    // sign of a tool in use.
    writeFile(cargo + QStringLiteral("/registry/cache/index.crates.io/serde-1.0.200.crate"), 400'000);
    ::utimensat(AT_FDCWD, QFile::encodeName(cargo + QStringLiteral("/bin")).constData(), old, AT_SYMLINK_NOFOLLOW);
    SpaceBucket bin;
    // Browses the parent first to get bin's bucket as the inventory judges it inside Cargo's home.
    // The loop has to find it, because the next listing starts from bin.path.
    for (const SpaceBucket &bucket : SpaceMapInventory::browseFolder(cargo, 0).buckets)
        if (bucket.path == cargo + QStringLiteral("/bin"))
            bin = bucket;
    const SpaceMapInventory::MapResult listed = SpaceMapInventory::browseFolder(bin.path, 0);
    // The listing is made once and captured by value, so the lister can answer after this function
    // has returned, and with the same buckets that are set below.
    auto scan = service([listed](ScanService &s) {
        s.setShowingCachedResults(false);
        s.setFolderLister([listed](const QString &, qint64) {
            return ScanService::FolderListing{listed.total, listed.buckets};
        });
    });
    ScanService *raw = scan.get();
    auto *w = window(std::move(scan), [&](WindowState &s) {
        // As with the Android SDK, the folder is shown as a live bucket with no selection in the
        // report.
        s.spaceSelection.reset();
        s.liveBrowseBucket = bin;
    });
    // Hands over the finished listing under the live bucket's path, so the contents are there
    // without waiting for a browse to run.
    raw->setBrowseState(bin.path, listed.buckets, listed.total);
    return w;
}

// A builder used for both palettes runs once for each state and makes a new service and window
// each time, so the states share no objects. Files written under the home folder are the
// exception: a later run writes over them.
const ScreenshotState map("space-map", ColorScheme::light, spaceMap);
const ScreenshotState mapDark("space-map-dark", ColorScheme::dark, homeFolder);
const ScreenshotState home("space-folder-home", ColorScheme::light, homeFolder);
const ScreenshotState linked("space-folder-hard-links", ColorScheme::light, sharedThroughHardLinks);
const ScreenshotState linkedDark("space-folder-hard-links-dark", ColorScheme::dark, sharedThroughHardLinks);
const ScreenshotState linkedChild("space-folder-home-linked-child", ColorScheme::light, homeWithLinkedChild);
const ScreenshotState secondDiskState("space-folder-second-disk", ColorScheme::light, secondDisk);
const ScreenshotState secondDiskDark("space-folder-second-disk-dark", ColorScheme::dark, secondDisk);
const ScreenshotState measure("space-folder-measuring", ColorScheme::light, measuring);
const ScreenshotState guarded("space-protected-volume", ColorScheme::light, protectedVolume);
const ScreenshotState android("space-android-sdk", ColorScheme::light, androidSdk);
const ScreenshotState cacheState("space-folder-cache-findings", ColorScheme::light, cacheFolder);
const ScreenshotState ccacheState("space-folder-finding", ColorScheme::light, ccacheFolder);
const ScreenshotState ccacheDark("space-folder-finding-dark", ColorScheme::dark, ccacheFolder);
const ScreenshotState toolHomeState("space-folder-tool-home", ColorScheme::light, toolHome);
const ScreenshotState mountState("space-folder-unmatched-mount", ColorScheme::light, unmatchedMount);
const ScreenshotState toolHomeDark("space-folder-tool-home-dark", ColorScheme::dark, toolHome);

} // namespace
