// The space map from the Linux home fixture: the folder list with the
// last-scan banner (both palettes), the Home folder's detail, a folder whose
// files are partly hard links of files outside it (both palettes), a folder
// while its children are measured and a live Android SDK folder with its
// packages; a protected volume from the other system's fixture (only it has
// them).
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
#include <QThread>
#include <QTimer>
#include <functional>

namespace {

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

std::unique_ptr<ScanService> service(const std::function<void(ScanService &)> &tune = nullptr, bool sealedVolumes = false)
{
    auto scan = std::make_unique<ScanService>(fixedVolume(), ScanPipeline());
    ScanFixture::fill(*scan, sealedVolumes ? ScreenshotStates::macFixture() : ScreenshotStates::fixture());
    if (sealedVolumes) {
        SpaceMapReport map = scan->spaceMap();
        map.protectedVolumes = {
            volume(QStringLiteral("System"), QStringLiteral("/System/Volumes/System"), std::nullopt,
                   QStringLiteral("The read-only system volume.")),
            volume(QStringLiteral("Preboot"), QStringLiteral("/System/Volumes/Preboot"), 6'871'947'673,
                   QStringLiteral("Start-up files for every installed system.")),
        };
        scan->setSpaceMap(map);
    }
    scan->setShowingCachedResults(true);
    scan->setLastScanDate(QDateTime(QDate(2026, 12, 14), QTime(9, 41)));
    if (tune)
        tune(*scan);
    return scan;
}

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
    return window(service(), [](WindowState &s) { s.spaceSelection = homeFolderPath(); });
}

// ~/.pyenv with most of its files hard links of files elsewhere: removing
// it frees less than its share of the disk.
QWidget *sharedThroughHardLinks()
{
    auto scan = service([](ScanService &s) {
        SpaceMapReport map = s.spaceMap();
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

QWidget *measuring()
{
    auto scan = service([](ScanService &s) {
        s.setShowingCachedResults(false);
        s.setFolderLister([](const QString &, qint64) {
            QThread::msleep(1500);
            return ScanService::FolderListing{};
        });
    });
    ScanService *raw = scan.get();
    auto *w = window(std::move(scan), [](WindowState &s) { s.spaceSelection = homeFolderPath() + "/Projects"; });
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
    return window(service(nullptr, true),
                  [](WindowState &s) { s.spaceSelection = QStringLiteral("protected:/System/Volumes/System"); });
}

void writeFile(const QString &path, qint64 bytes)
{
    QDir().mkpath(deletingLastPathComponent(path));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(bytes, 'x'));
}

QWidget *androidSdk()
{
    const QString sdk = homeFolderPath() + QStringLiteral("/Android/Sdk");
    writeFile(sdk + "/system-images/android-34/google_apis/x86_64/system.img", 3'400'000);
    writeFile(sdk + "/system-images/android-33/google_apis_playstore/x86_64/system.img", 2'900'000);
    writeFile(sdk + "/platforms/android-34/android.jar", 620'000);
    writeFile(sdk + "/platforms/android-33/android.jar", 580'000);
    writeFile(sdk + "/build-tools/34.0.0/aapt2", 410'000);
    writeFile(sdk + "/platform-tools/adb", 300'000);
    writeFile(sdk + "/emulator/emulator", 900'000);
    auto scan = service([](ScanService &s) {
        s.setShowingCachedResults(false);
        s.setFolderLister([](const QString &, qint64) { return ScanService::FolderListing{}; });
    });
    auto *w = window(std::move(scan), [](WindowState &) {});
    SpaceBucket bucket;
    bucket.id = bucket.path = sdk;
    bucket.title = QStringLiteral("Sdk");
    bucket.size = 9'110'000;
    bucket.guidance = SpaceGuidance::lookIntoRemove;
    bucket.reason = QStringLiteral("Android SDK packages: system images, platforms and build tools.");
    bucket.systemImage = QStringLiteral("folder.fill");
    w->controller().update([&](WindowState &s) {
        s.spaceSelection.reset();
        s.liveBrowseBucket = bucket;
    });
    return w;
}

const ScreenshotState map("space-map", ColorScheme::light, spaceMap);
const ScreenshotState mapDark("space-map-dark", ColorScheme::dark, homeFolder);
const ScreenshotState home("space-folder-home", ColorScheme::light, homeFolder);
const ScreenshotState linked("space-folder-hard-links", ColorScheme::light, sharedThroughHardLinks);
const ScreenshotState linkedDark("space-folder-hard-links-dark", ColorScheme::dark, sharedThroughHardLinks);
const ScreenshotState measure("space-folder-measuring", ColorScheme::light, measuring);
const ScreenshotState guarded("space-protected-volume", ColorScheme::light, protectedVolume);
const ScreenshotState android("space-android-sdk", ColorScheme::light, androidSdk);

} // namespace
