// The version managers from the developer-home fixture: the list in its three
// sections, an orphan with its official uninstall, a manager that a project
// needs but that is not installed, and versions of which one is pinned.
#include "scan/ScanFixture.h"
#include "scan/ScanService.h"
#include "screenshots/ScreenshotState.h"
#include "screenshots/ScreenshotWindow.h"
#include "views/window/WindowController.h"

#include <QDir>
#include <QFile>

namespace {

// The folders and commands that make the fixture's versions removable.
void prepareHome()
{
    const QString home = homeFolderPath();
    for (const char *folder : {".nvm/versions/node/v18.19.0", ".nvm/versions/node/v20.11.0", ".rbenv/versions/3.2.2",
                               ".rbenv/versions/2.7.8", "miniconda3/envs/ml", ".cargo/bin"})
        QDir().mkpath(home + QLatin1Char('/') + QLatin1String(folder));
    for (const char *script : {".nvm/nvm.sh", ".cargo/bin/rustup"}) {
        QFile file(home + QLatin1Char('/') + QLatin1String(script));
        if (file.open(QIODevice::WriteOnly)) {
            file.write("#!/bin/sh\n");
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        }
    }
}

QWidget *toolsWindow(const std::function<void(WindowState &)> &change)
{
    prepareHome();
    auto scan = std::make_unique<ScanService>(fixedVolume(), ScanPipeline());
    ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
    auto *window = new ScreenshotWindow(std::move(scan));
    window->controller().update(change);
    return window;
}

QWidget *sections()
{
    return toolsWindow([](WindowState &s) { s.filter = SidebarFilter::tools(); });
}

QWidget *orphan()
{
    return toolsWindow([](WindowState &s) {
        s.filter = SidebarFilter::tool(QStringLiteral("rustup"));
        s.toolSelection = QStringLiteral("rustup");
    });
}

QWidget *pinned()
{
    return toolsWindow([](WindowState &s) {
        s.filter = SidebarFilter::tool(QStringLiteral("pyenv"));
        s.toolSelection = QStringLiteral("pyenv");
    });
}

QWidget *versionsBlocked()
{
    return toolsWindow([](WindowState &s) {
        s.filter = SidebarFilter::tools();
        s.toolSelection = QStringLiteral("nvm");
    });
}

const ScreenshotState list("tools-list-sections", ColorScheme::light, sections);
const ScreenshotState orphanState("tool-detail-orphan", ColorScheme::light, orphan);
const ScreenshotState pinnedState("tool-detail-pinned", ColorScheme::light, pinned);
const ScreenshotState blocked("tool-detail-versions-blocked", ColorScheme::light, versionsBlocked);
const ScreenshotState blockedDark("tool-detail-versions-blocked-dark", ColorScheme::dark, versionsBlocked);

} // namespace
