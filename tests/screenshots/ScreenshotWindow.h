#pragma once
// The main window of the screenshot states, with the scan service it shows
// and fixed volume figures.
#include "scan/ScanService.h"
#include "views/window/MainWindow.h"

#include <QThreadPool>
#include <memory>

// Fixed volume figures; the Trash is "measured" at once.
inline ScanServiceEnvironment fixedVolume()
{
    ScanServiceEnvironment environment;
    environment.currentVolumeStats = [] {
        VolumeStats stats = VolumeStats::empty();
        stats.volumeName = QStringLiteral("Macintosh HD");
        stats.totalCapacity = 494'384'795'648;
        stats.availableCapacity = 118'111'600'640;
        stats.availableImportant = 131'000'000'000;
        return stats;
    };
    environment.trashSize = [] { return qint64(2'147'483'648); };
    environment.recordScanStarted = [] {};
    environment.clearSimulatorAvailability = [] {};
    return environment;
}

namespace ScreenshotDetail {
// The window with the service it shows: the window goes first.
struct ServiceHolder {
    std::unique_ptr<ScanService> service;
};
} // namespace ScreenshotDetail

class ScreenshotWindow : private ScreenshotDetail::ServiceHolder, public MainWindow {
public:
    explicit ScreenshotWindow(std::unique_ptr<ScanService> scan)
        : ScreenshotDetail::ServiceHolder{std::move(scan)}, MainWindow(service.get())
    {
        resize(1180, 760);
    }
    ~ScreenshotWindow() override
    {
        service->stop();
        QThreadPool::globalInstance()->waitForDone();
    }
};

