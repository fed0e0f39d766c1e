// The Find pane on the developer-home fixture: a list of mixed hits, no
// matches, the generic detail of a space-map folder and a finding's own
// detail under the Find strip.
#include "scan/ScanFixture.h"
#include "scan/ScanService.h"
#include "screenshots/ScreenshotState.h"
#include "screenshots/ScreenshotWindow.h"
#include "views/window/WindowController.h"

namespace {

// The scan is filled before it is moved, since the local pointer is null afterwards. The find text
// is set before pick runs, because pick chooses from the hits the controller then holds.
ScreenshotWindow *findWindow(const QString &text, const std::function<std::optional<QString>(const QList<GlobalSearchHit> &)> &pick = {})
{
    auto scan = std::make_unique<ScanService>(fixedVolume(), ScanPipeline());
    ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
    auto *window = new ScreenshotWindow(std::move(scan));
    window->controller().setFindText(text);
    if (pick) {
        const std::optional<QString> id = pick(window->controller().globalSearchHits());
        // This runs only when a pick was given. A pick that finds nothing returns nullopt, which
        // is still written, so searchSelection then holds no id.
        window->controller().update([&](WindowState &s) { s.searchSelection = id; });
    }
    return window;
}

// The order of the hits decides: with two hits of the wanted kind the earlier one wins, and a list
// without that kind, or an empty one, gives nullopt.
std::optional<QString> firstOf(const QList<GlobalSearchHit> &hits, GlobalSearchHit::Kind kind)
{
    for (const GlobalSearchHit &hit : hits)
        if (hit.kind == kind)
            return hit.id;
    return std::nullopt;
}

QWidget *results() { return findWindow(QStringLiteral("library")); }
QWidget *noMatches() { return findWindow(QStringLiteral("  zq  ")); }
QWidget *genericSpace()
{
    return findWindow(QStringLiteral("downloads"),
                      [](const QList<GlobalSearchHit> &hits) { return firstOf(hits, GlobalSearchHit::Kind::space); });
}
QWidget *findingDetail()
{
    return findWindow(QStringLiteral("node_modules"),
                      [](const QList<GlobalSearchHit> &hits) { return firstOf(hits, GlobalSearchHit::Kind::finding); });
}

// Each entry passes the function itself, not a finished window, so a light and a dark entry can
// share one builder.
const ScreenshotState a("find-results", ColorScheme::light, results);
const ScreenshotState b("find-results-dark", ColorScheme::dark, results);
const ScreenshotState c("find-no-matches", ColorScheme::light, noMatches);
const ScreenshotState d("find-generic-space", ColorScheme::light, genericSpace);
const ScreenshotState e("find-generic-space-dark", ColorScheme::dark, genericSpace);
const ScreenshotState f("find-finding-detail", ColorScheme::light, findingDetail);

} // namespace
