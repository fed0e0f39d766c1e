// An official remover run in the terminal: the status line while it is
// followed (with its Cancel), after it exited leaving its folder or failing,
// and the alert when no terminal could be opened.
#include "platform/PathUtils.h"
#include "screenshots/ScreenshotState.h"
#include "screenshots/ScreenshotWindow.h"
#include "views/dialogs/NoTerminalAlert.h"
#include "views/window/ReclaimStatusTexts.h"

namespace {

ScreenshotWindow *toolsWindow(const QString &message, bool waiting)
{
    return ScreenshotStates::windowWith(ScreenshotStates::fixture(), [&](WindowState &s) {
        s.filter = SidebarFilter::tools();
        s.statusMessage = message;
        if (waiting)
            s.statusWait = WindowState::StatusWait{1, message};
    });
}

const ScreenshotState waiting("window-remover-waiting", ColorScheme::light, [] {
    return toolsWindow(ReclaimStatusTexts::waiting(QStringLiteral("pyenv uninstall 3.11.4")), true);
});

const ScreenshotState stillThere("window-remover-still-there", ColorScheme::dark, [] {
    return toolsWindow(
        ReclaimStatusTexts::stillThere(appendingPath(homeFolderPath(), QStringLiteral(".pyenv/versions/3.11.4"))).text,
        false);
});

const ScreenshotState failed("window-remover-failed", ColorScheme::light, [] {
    return toolsWindow(ReclaimStatusTexts::exitedWithStatus(QStringLiteral("pyenv uninstall 3.11.4"), 1).text, false);
});

const ScreenshotState noTerminal("alert-no-terminal", ColorScheme::light, [] {
    const QString pyenv = appendingPath(homeFolderPath(), QStringLiteral(".pyenv/bin/pyenv"));
    return new NoTerminalAlert(QStringLiteral("pyenv uninstall 3.11.4"), "'" + pyenv + "' 'uninstall' '-f' '3.11.4'");
});

} // namespace
