#pragma once
// The one switch and the shared timings of the interface's animations.
// Animations run only when motion is enabled: never on the offscreen and
// minimal platforms (tests, screenshots), never when the desktop asks for
// reduced motion; there the end state is shown at once. Every animation runs
// on the GUI thread.
#include <QEasingCurve>
#include <functional>
#include <optional>

class QAbstractAnimation;
class QObject;
class QVariantAnimation;
class QWidget;

namespace QBMotion {

struct Animation {
    int milliseconds = 0;
    QEasingCurve curve;
};

// The usual timing curves: ease-out starts fast and settles, ease-in-out
// starts and ends slowly.
Animation easeOut(int milliseconds);
Animation easeInOut(int milliseconds);

bool enabled();
// Tests turn motion on or off; nullopt follows the platform again.
void setEnabledForTesting(std::optional<bool> enabled);

// Takes `widget` out of its parent's box layout: a picture of it slides up
// to the top edge and fades while the space it took closes. The widget
// itself is hidden and deleted at once. Without motion, or outside a box
// layout, the widget just goes; the answer is then none. The animation
// belongs to the picture (named after the widget + ".leaving").
QAbstractAnimation *collapseOut(QWidget *widget, const Animation &animation);

// A short bounce of a scale: `apply` receives scales around 1 and finally 1.
// None without motion. The animation belongs to `owner`.
QVariantAnimation *bounce(QObject *owner, const std::function<void(qreal)> &apply);

} // namespace QBMotion
