/*
 * Builds easing curves and runs two motions: folding a widget out of a box layout, and a bounce
 * whose value goes to a callback. Both ask enabled() and return null when nothing will move, so
 * callers can't count on an animation. A widget given to collapseOut is hidden and deleted either
 * way; only a picture of it is animated.
 */
#include "design/QBMotion.h"

#include "design/QBAppearance.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <cmath>

namespace QBMotion {

namespace {

std::optional<bool> &forcedForTesting()
{
    static std::optional<bool> forced;
    return forced;
}

QEasingCurve cubicBezier(QPointF first, QPointF second)
{
    // The curve starts at (0, 0) by itself and has to end at (1, 1), so only the two control
    // points vary.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(first, second, QPointF(1, 1));
    return curve;
}

// The picture of a leaving widget: drawn shifted up by the part of its
// height already closed, at the remaining opacity.
class LeavingSnapshot : public QWidget {
public:
    LeavingSnapshot(const QPixmap &picture, int height, QWidget *parent)
        : QWidget(parent), m_picture(picture), m_height(height)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setFixedHeight(height);
    }

    void setProgress(qreal progress)
    {
        // Clamped because an easing curve may overshoot, which would give a negative height or
        // opacity.
        m_progress = std::clamp(progress, 0.0, 1.0);
        // Worked out from the full height, not the current one, which shrinks. At 0.25 a 40-pixel
        // picture gets 30 pixels and is drawn 10 higher, so its top is cut off first.
        setFixedHeight(int(std::lround(m_height * (1 - m_progress))));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(1 - m_progress);
        painter.drawPixmap(QPointF(0, -m_height * m_progress), m_picture);
    }

private:
    QPixmap m_picture;
    int m_height;
    qreal m_progress = 0;
};

} // namespace

Animation easeOut(int milliseconds) { return {milliseconds, cubicBezier(QPointF(0, 0), QPointF(0.58, 1))}; }

Animation easeInOut(int milliseconds) { return {milliseconds, cubicBezier(QPointF(0.42, 0), QPointF(0.58, 1))}; }

bool enabled()
{
    // Asked before the platform, so a test can run motions offscreen too.
    if (forcedForTesting())
        return *forcedForTesting();
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    return !QBAppearance::instance().prefersReducedMotion();
}

void setEnabledForTesting(std::optional<bool> enabled) { forcedForTesting() = enabled; }

QAbstractAnimation *collapseOut(QWidget *widget, const Animation &animation)
{
    if (!widget)
        return nullptr;
    QWidget *parent = widget->parentWidget();
    auto *layout = parent ? qobject_cast<QBoxLayout *>(parent->layout()) : nullptr;
    const int index = layout ? layout->indexOf(widget) : -1;
    const int height = widget->height();
    // The index is -1 unless the widget sits directly in its parent's box layout, the one place
    // where a picture can stand in for it.
    const bool animate = enabled() && index >= 0 && height > 0 && !widget->isHidden() && animation.milliseconds > 0;
    QPixmap picture;
    if (animate)
        picture = widget->grab();
    widget->hide();
    // Deletion waits for the event loop, so the object name can still be read below.
    widget->deleteLater();
    if (!animate)
        return nullptr;

    auto *snapshot = new LeavingSnapshot(picture, height, parent);
    snapshot->setObjectName(widget->objectName() + QStringLiteral(".leaving"));
    // Takes the place of the widget, which is hidden and needs no room, so the items below don't
    // jump before the motion starts.
    layout->insertWidget(index, snapshot);
    // Owned by the snapshot and deleted with it once finished; a caller that keeps the returned
    // pointer longer needs a guarded one.
    auto *motion = new QVariantAnimation(snapshot);
    motion->setStartValue(0.0);
    motion->setEndValue(1.0);
    motion->setDuration(animation.milliseconds);
    motion->setEasingCurve(animation.curve);
    QObject::connect(motion, &QVariantAnimation::valueChanged, snapshot,
                     [snapshot](const QVariant &value) { snapshot->setProgress(value.toReal()); });
    QObject::connect(motion, &QAbstractAnimation::finished, snapshot, [snapshot] {
        snapshot->hide();
        snapshot->deleteLater();
    });
    motion->start();
    return motion;
}

QVariantAnimation *bounce(QObject *owner, const std::function<void(qreal)> &apply)
{
    if (!enabled() || !owner)
        return nullptr;
    auto *motion = new QVariantAnimation(owner);
    motion->setDuration(420);
    // Up, a little below rest, back.
    motion->setKeyValueAt(0.0, 1.0);
    motion->setKeyValueAt(0.35, 1.2);
    motion->setKeyValueAt(0.65, 0.94);
    motion->setKeyValueAt(0.85, 1.03);
    motion->setKeyValueAt(1.0, 1.0);
    // Eases the run as a whole, not each stretch between key values: the peak at 0.35 comes after
    // about 169 of the 420 ms, not 147.
    motion->setEasingCurve(QEasingCurve::InOutSine);
    QObject::connect(motion, &QVariantAnimation::valueChanged, owner,
                     [apply](const QVariant &value) { apply(value.toReal()); });
    // Ends exactly at rest. Stopping the motion early does not emit this signal, so the last value
    // applied would stay.
    QObject::connect(motion, &QAbstractAnimation::finished, owner, [apply] { apply(1.0); });
    motion->start(QAbstractAnimation::DeleteWhenStopped);
    return motion;
}

} // namespace QBMotion
