/*
 * Turns points into device pixels with a scale looked up afresh on each call, from the replaceable
 * provider when one is set, else from the primary screen.
 */
#include "views/shared/ScreenScale.h"

#include <QGuiApplication>
#include <QScreen>

namespace ScreenScale {
namespace {

std::function<std::optional<double>()> &provider()
{
    static std::function<std::optional<double>()> instance;
    return instance;
}

std::optional<double> primaryScale()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->devicePixelRatio();
    return std::nullopt;
}

} // namespace

double current()
{
    const std::optional<double> scale = provider() ? provider()() : primaryScale();
    // A missing, zero or negative scale falls back to 2, so 40 points become 80 pixels.
    return scale && *scale > 0 ? *scale : 2.0;
}

double pixels(double points) { return points * current(); }

void setProviderForTesting(std::function<std::optional<double>()> testProvider) { provider() = std::move(testProvider); }

} // namespace ScreenScale
