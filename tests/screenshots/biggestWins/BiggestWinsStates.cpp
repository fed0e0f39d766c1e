// Biggest wins from the developer-home fixture: the empty pane, the
// scan-complete card, the compact safe-junk card, and the detail of a Review
// win with a breakdown and of a win with an official remover.
#include "scan/ScanFixture.h"
#include "scan/ScanService.h"
#include "screenshots/ScreenshotState.h"
#include "screenshots/ScreenshotWindow.h"
#include "views/window/MainWindow.h"
#include "views/window/WindowController.h"

namespace {

using ScreenshotStates::fixture;
using ScreenshotStates::windowWith;

// Builds the window directly, since there are no results to hand to windowWith. The filter goes
// through the controller's update, as a state change and not as a constructor argument.
QWidget *empty()
{
    auto *window = new ScreenshotWindow(std::make_unique<ScanService>(fixedVolume(), ScanPipeline()));
    window->controller().update([](WindowState &s) { s.filter = SidebarFilter::biggestWins(); });
    return window;
}

// The lambda borrows `results`, so it has to run before this function returns. The first insight
// is selected, which needs a fixture with at least one.
QWidget *card()
{
    const auto results = fixture();
    return windowWith(results, [&](WindowState &s) {
        s.showScanCompleteCard = true;
        s.scanCompleteSafeBytes = 11'000'000'000;
        s.scanCompleteInsightBytes = 15'000'000'000;
        s.insightSelection = results.insights.first().id;
    });
}

// The same fixture as card, but with the last insight selected and the card's flag and byte counts
// left at their defaults.
QWidget *compactCard()
{
    const auto results = fixture();
    return windowWith(results, [&](WindowState &s) { s.insightSelection = results.insights.last().id; });
}

// Adds one win to the fixture. Its three parts add up to its size: 2 GiB + 0.75 GiB + 0.25 GiB = 3
// GiB, or 3'221'225'472 bytes; change them together.
ScanFixture::Results withReviewWin()
{
    auto results = fixture();
    ReclaimInsight idle;
    idle.id = QStringLiteral("project:legacy-dashboard");
    idle.kind = ReclaimInsightKind::idleProject;
    idle.title = QStringLiteral("legacy-dashboard");
    idle.headline = QStringLiteral("legacy-dashboard has not been opened for 14 months");
    idle.whatItIs = QStringLiteral("A Flutter project with its build products, tool caches and dependencies.");
    idle.explanation = QStringLiteral("Nothing in it changed for 14 months, and its build folders alone take 3 GB.");
    idle.safetyVerdict = QStringLiteral("Source files may be unique. Check that the project is pushed before you "
                                        "remove it.");
    idle.actionHint = QStringLiteral("Clean the build products first; move the whole folder only if it is archived "
                                     "elsewhere.");
    idle.path = homeFolderPath() + QStringLiteral("/Projects/legacy-dashboard");
    idle.size = 3'221'225'472;
    idle.safety = Safety::review;
    idle.breakdown = {{QStringLiteral("build"), 2'147'483'648, QStringLiteral("Rebuilt by flutter build")},
                      {QStringLiteral(".dart_tool"), 805'306'368, QStringLiteral("Recreated by flutter pub get")},
                      {QStringLiteral("lib"), 268'435'456, QString()}};
    idle.projectId = QStringLiteral("legacy-dashboard");
    // Takes second place and moves the later insights down by one, so the list must already hold
    // at least one.
    results.insights.insert(1, idle);
    return results;
}

// The id repeats the literal in withReviewWin; if the two differ, the selection names no insight.
QWidget *detailReview()
{
    const auto results = withReviewWin();
    return windowWith(results, [](WindowState &s) { s.insightSelection = QStringLiteral("project:legacy-dashboard"); });
}

QWidget *detailRemover()
{
    auto results = fixture();
    // The Slack win: no finding with listed children stands in front of it.
    ReclaimInsight &slack = results.insights[2];
    // `slack` refers into `results`, so these edits change the list that is handed to the window
    // below.
    slack.safety = Safety::review;
    slack.reclaimShell = ReclaimShellAction{QStringLiteral("slack-cleanup --caches"), QStringLiteral("slack-cleanup"),
                                            {QStringLiteral("--caches")}};
    // 150 MiB and 50 MiB, 200 MiB in all. The insight's own size is left as the fixture has it.
    slack.breakdown = {{QStringLiteral("Cache"), 157'286'400, QStringLiteral("Images and code Slack fetches again")},
                       {QStringLiteral("Service Worker"), 52'428'800, QStringLiteral("Offline copies of workspaces")}};
    // Copied out and captured by value, so the lambda depends on neither the reference nor the
    // local list.
    const QString id = slack.id;
    return windowWith(results, [id](WindowState &s) { s.insightSelection = id; });
}

// The builders are passed, not called: these constants are set up before main runs, when no
// QApplication exists yet and no widget may be created. A light and a dark state can therefore
// share one builder.
const ScreenshotState emptyLight("biggest-wins-empty", ColorScheme::light, empty);
const ScreenshotState cardLight("biggest-wins-card", ColorScheme::light, card);
const ScreenshotState cardDark("biggest-wins-card-dark", ColorScheme::dark, card);
const ScreenshotState compactLight("biggest-wins-compact-card", ColorScheme::light, compactCard);
const ScreenshotState reviewLight("biggest-win-detail-review", ColorScheme::light, detailReview);
const ScreenshotState reviewDark("biggest-win-detail-review-dark", ColorScheme::dark, detailReview);
const ScreenshotState removerLight("biggest-win-detail-remover", ColorScheme::light, detailRemover);

} // namespace
