// The confirmations of destructive actions, each as the window opens it.
#include "screenshots/ScreenshotState.h"
#include "views/dialogs/ConfirmationAlert.h"
#include "views/shared/FindingActions.h"
#include "views/window/Confirmations.h"
#include "views/window/ReclaimStatusTexts.h"

namespace {

using Kind = ConfirmationPresenter::Kind;

// The states below are locals of their builders and end when those return, so whatever the alert
// shows must be taken from the state by then.
QWidget *alertFor(Kind kind, const WindowState &state) { return ConfirmationAlert::forState(kind, state); }

// An installed app with three leftovers of 1834, 96.4 and 512.3 MB, 2442.7 MB together. Two are
// regenerable and one needs review, so the alert has a mixed selection to present.
InstalledItem chromium()
{
    InstalledItem item;
    item.id = item.primaryPath = QStringLiteral("/opt/chromium.org/chromium");
    item.displayName = QStringLiteral("Chromium");
    item.primarySize = 412'000'000;
    // The first argument of each suggestion is the id by which the trash state below selects it;
    // renaming one here empties that part of the selection.
    item.cleanupSuggestions = {
        CleanupSuggestion::make(QStringLiteral("cache"), QStringLiteral("Browser cache"), QString(),
                                Safety::safeRegenerable, 1'834'000'000,
                                {QStringLiteral("/home/dev/.cache/chromium/Default/Cache")}),
        CleanupSuggestion::make(QStringLiteral("gpu"), QStringLiteral("GPU shader cache"), QString(),
                                Safety::safeRegenerable, 96'400'000,
                                {QStringLiteral("/home/dev/.config/chromium/Default/GPUCache")}),
        CleanupSuggestion::make(QStringLiteral("sw"), QStringLiteral("Service worker storage"), QString(),
                                Safety::review, 512'300'000,
                                {QStringLiteral("/home/dev/.config/chromium/Default/Service Worker")}),
    };
    return item;
}

// Goes through the same request function as the window. The selection has to be in the state
// before the call, because the request is what turns it into a pending confirmation.
const ScreenshotState trash("confirm-trash", ColorScheme::light, [] {
    WindowState state;
    state.cleanupSelection = {QStringLiteral("cache"), QStringLiteral("gpu"), QStringLiteral("sw")};
    Confirmations::requestTrashCleanup(state, chromium());
    return alertFor(Kind::trash, state);
});

// A project's node_modules linked into a package store: what stays on disk.
const ScreenshotState trashHardLinks("confirm-trash-hard-links", ColorScheme::dark, [] {
    WindowState state;
    // Filled by hand instead of through a request, so the note and the byte counts must agree by
    // themselves: of the 16.5 MB named in the note, 16.3 MB are shared, which leaves about 0.2 MB.
    state.pendingTrash = {QStringLiteral("/home/dev/Projects/blog/node_modules")};
    state.trashNote = QStringLiteral("Move to Trash:\n/home/dev/Projects/blog/node_modules\n(16.5 MB)");
    state.pendingTrashSharedBytes = 16'300'000;
    state.confirmTrash = true;
    return alertFor(Kind::trash, state);
});

// Two node_modules folders whose files are links of each other: each alone
// frees little, together they free the linked files too.
const ScreenshotState trashTogether("confirm-trash-together", ColorScheme::light, [] {
    WindowState state;
    state.pendingTrash = {QStringLiteral("/home/dev/Projects/blog/node_modules"),
                          QStringLiteral("/home/dev/Projects/docs/node_modules")};
    state.trashNote = QStringLiteral("Move 2 items to Trash (8 KB).\n\nblog\ndocs\n\nParent folder "
                                     "/home/dev/Projects is kept.");
    // The headline is the 8 KB that the note names, while the freed amount is 16.4 MB. Nothing is
    // counted as shared, because both holders of the links go together.
    state.pendingTrashHeadlineBytes = 8'192;
    state.pendingTrashFreedBytes = 16'400'000;
    state.pendingTrashSharedBytes = 0;
    state.confirmTrash = true;
    return alertFor(Kind::trash, state);
});

// The item's source marks it as a Homebrew formula, and the uninstaller's kind asks for a cleanup
// and not for the removal of node itself.
const ScreenshotState brewCleanup("confirm-brew-cleanup", ColorScheme::dark, [] {
    WindowState state;
    InstalledItem node;
    node.id = node.primaryPath = QStringLiteral("/home/linuxbrew/.linuxbrew/Cellar/node");
    node.displayName = QStringLiteral("node");
    node.source = InstalledSource::homebrewFormula;
    Confirmations::requestUninstaller(
        state, Uninstaller::make(UninstallerKind::brewCleanup, QStringLiteral("node"), QStringLiteral("Clean up")),
        node);
    return alertFor(Kind::brew, state);
});

const ScreenshotState toolRuntime("confirm-tool-runtime", ColorScheme::light, [] {
    WindowState state;
    // The state holds this through a shared pointer to const, so copies of the state share one
    // uninstall description that none of them can alter.
    state.pendingToolUninstall = std::make_shared<const ToolPreferredUninstall>(ToolPreferredUninstall::shell(
        QStringLiteral("nvm uninstall 18.19.0"), QStringLiteral("/bin/bash"), {}));
    state.pendingToolUninstallEntryId = QStringLiteral("nvm");
    state.pendingToolUninstallRuntimePath = QStringLiteral("/home/dev/.nvm/versions/node/v18.19.0");
    // 187'000'000 bytes is the "187 MB" written out in the note below. The note is plain text and
    // does not follow the field, nor the path and version it repeats.
    state.pendingToolUninstallRuntimeSize = 187'000'000;
    state.toolUninstallNote = ReclaimStatusTexts::willRun(QStringLiteral("nvm uninstall 18.19.0"))
                            + QStringLiteral("\n\nThis removes node 18.19.0 (187 MB) from "
                                             "/home/dev/.nvm/versions/node/v18.19.0. No project pins this version.");
    state.confirmToolUninstall = true;
    return alertFor(Kind::toolUninstall, state);
});

// The command appears twice: once as a line to read, with quotes because a shell would split at
// the semicolons, and once as a program with separate arguments, which need no quotes.
const ScreenshotState reclaimShell("confirm-reclaim-shell", ColorScheme::dark, [] {
    WindowState state;
    state.pendingReclaimShell = ReclaimShellAction{QStringLiteral("sdkmanager --uninstall \"system-images;android-34;google_apis;x86_64\""),
                                                   QStringLiteral("/home/dev/Android/Sdk/cmdline-tools/latest/bin/sdkmanager"),
                                                   {QStringLiteral("--uninstall"),
                                                    QStringLiteral("system-images;android-34;google_apis;x86_64")}};
    state.pendingReclaimShellPath
        = QStringLiteral("/home/dev/Android/Sdk/system-images/android-34/google_apis/x86_64");
    // The first half comes from the shared status texts and the literal continues that sentence,
    // hence its leading blank.
    state.reclaimShellNote = ReclaimStatusTexts::willOpenTerminalAndRun()
                           + QStringLiteral(" the official remover:\n\nsdkmanager --uninstall "
                                            "\"system-images;android-34;google_apis;x86_64\"\n\nFrees about 6.8 GB. "
                                            "Emulators that use this image stop working until it is installed again.");
    state.confirmReclaimShell = true;
    return alertFor(Kind::reclaimShell, state);
});

// Go's module cache removed by its own command: the path starts its line
// whole, at 1x and at 1.5x text.
QWidget *goModules()
{
    WindowState state;
    state.pendingReclaimShell = ReclaimShellAction{QStringLiteral("go clean -modcache"), QStringLiteral("/usr/bin/go"),
                                                   {QStringLiteral("clean"), QStringLiteral("-modcache")}};
    state.pendingReclaimShellPath = QStringLiteral("/home/ux5/go/pkg/mod");
    // The note is generated from the two fields set above, so they must be assigned first: both
    // are dereferenced here, and dereferencing an empty optional is undefined.
    state.reclaimShellNote = FindingActions::officialRemoverNote(*state.pendingReclaimShell, *state.pendingReclaimShellPath);
    state.confirmReclaimShell = true;
    return alertFor(Kind::reclaimShell, state);
}
// A named function and not a lambda, because two states use it: one at the default text size and
// one at 1.5 times.
const ScreenshotState goModulesState("confirm-go-modules", ColorScheme::light, goModules);
const ScreenshotState goModulesLarge("confirm-go-modules-large", ColorScheme::dark, goModules, 1.5);

const ScreenshotState inUse("trash-in-use", ColorScheme::light, [] {
    TrashOccupancy::Report report;
    report.appsToQuit = {TrashOccupancy::QuitTarget::make(QStringLiteral("Chromium"), 4242, std::nullopt)};
    report.samplePaths = {QStringLiteral("/home/dev/.cache/chromium/Default/Cache/Cache_Data/data_1")};
    WindowState state;
    // Copies the finished report into shared, read-only storage. A change to the local report
    // after this line would not reach the alert.
    state.trashInUseReport = std::make_shared<const TrashOccupancy::Report>(report);
    state.confirmTrashInUse = true;
    return alertFor(Kind::trashInUse, state);
});

} // namespace
