#pragma once
// The main window of the screenshot states, with the scan service it shows
// and fixed volume figures.
#include "scan/ScanFixture.h"
#include "scan/ScanService.h"
#include "screenshots/ScreenshotScan.h"
#include "views/window/MainWindow.h"
#include "views/window/WindowController.h"

#include <QThreadPool>
#include <functional>
#include <memory>
#include <vector>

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
    // Run first when the window closes: a state holding work open for as
    // long as it is shown lets it go here.
    std::vector<std::function<void()>> beforeClose;
    ~ScreenshotWindow() override
    {
        for (const std::function<void()> &release : beforeClose)
            release();
        service->stop();
        QThreadPool::globalInstance()->waitForDone();
    }
};


namespace ScreenshotStates {

// The Linux developer home most states start from.
inline ScanFixture::Results fixture() { return ScanFixture::load(QStringLiteral("linux-home.json")); }
// The home of the other system, for the states that exist only there
// (its Xcode and simulator findings, its sealed system volumes).
inline ScanFixture::Results macFixture() { return ScanFixture::load(QStringLiteral("developer-home.json")); }

// The id of the fixture's finding of `ruleId`, if it has one.
inline std::optional<QUuid> idOf(const ScanFixture::Results &results, const QString &ruleId)
{
    for (const Finding &finding : results.findings)
        if (finding.ruleId == ruleId)
            return finding.id;
    return std::nullopt;
}

// The window over a service filled with `results`, its state then changed by
// `change`.
inline ScreenshotWindow *windowWith(const ScanFixture::Results &results,
                                    const std::function<void(WindowState &)> &change)
{
    auto scan = std::make_unique<ScanService>(fixedVolume(), ScanPipeline());
    ScanFixture::fill(*scan, results);
    auto *window = new ScreenshotWindow(std::move(scan));
    window->controller().update(change);
    return window;
}

} // namespace ScreenshotStates
