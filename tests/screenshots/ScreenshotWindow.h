#pragma once
// The main window of the screenshot states, with the scan service it shows
// and fixed volume figures.
#include "scan/ScanService.h"
#include "screenshots/ScreenshotScan.h"
#include "views/window/MainWindow.h"

#include <QThreadPool>
#include <memory>

using ScreenshotScan::fixedVolume;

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

