/*
 * Draws an outline around the widget that last took the focus by the keyboard. An application-wide
 * event filter records how the focus arrives; the focusChanged handler then releases the ring of
 * the window that lost it and, for keyboard arrivals, finds or makes the ring of the new window. A
 * ring watches its target and the target's parents, and places itself again when one of them
 * moves, resizes, shows or hides. install() needs an existing QApplication, since it hangs
 * everything on qApp.
 */
#include "design/QBFocusRing.h"

#include "design/QBColor.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>

namespace {

// Whether the focus last moved by the keyboard: set by the focus-in event's
// reason, which arrives before QApplication::focusChanged's listeners run.
class FocusReasonWatch : public QObject {
public:
    bool byKeyboard = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Other reasons, such as a closing popup or a window becoming active, leave the flag
            // as it was, so focus that comes back from a menu keeps its ring.
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                || reason == Qt::ShortcutFocusReason)
                byKeyboard = true;
            else if (reason == Qt::MouseFocusReason)
                byKeyboard = false;
        } else if (event->type() == QEvent::MouseButtonPress) {
            byKeyboard = false;
        }
        return false;
    }
};

FocusReasonWatch *watch = nullptr;

} // namespace

QBFocusRing::QBFocusRing(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void QBFocusRing::install()
{
    if (watch)
        return;
    watch = new FocusReasonWatch;
    watch->setParent(qApp);
    qApp->installEventFilter(watch);
    // The two widgets may lie in different windows, each with its own ring, so the old window's
    // ring is released separately.
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *old, QWidget *now) {
        if (old)
            if (QBFocusRing *ring = of(old->window()))
                ring->follow(nullptr);
        if (!now || !watch->byKeyboard || now->inherits("QBFocusRing"))
            return;
        QWidget *window = now->window();
        QBFocusRing *ring = of(window);
        if (!ring)
            ring = new QBFocusRing(window);
        ring->follow(now);
    });
}

QBFocusRing *QBFocusRing::of(const QWidget *window)
{
    return window ? window->findChild<QBFocusRing *>(QStringLiteral("focusRing"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void QBFocusRing::follow(QWidget *target)
{
    // Widgets destroyed meanwhile read as null here and are skipped.
    for (const QPointer<QWidget> &watched : std::as_const(m_watched))
        if (watched)
            watched->removeEventFilter(this);
    m_watched.clear();
    m_target = target;
    if (!m_target) {
        hide();
        return;
    }
    // The target and the widgets it lies in: a layout that moves one of
    // them (a toolbar shown above the columns, a splitter dragged) moves the
    // target in the window without a move of its own.
    for (QWidget *w = m_target; w && w != parentWidget(); w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
    }
    place();
}

void QBFocusRing::place()
{
    if (!m_target || !m_target->isVisible()) {
        hide();
        return;
    }
    // With a margin of 3, a 100 by 30 button at (10, 10) gets a ring of 106 by 36 at (7, 7). At
    // (0, 0) the window's edge cuts it to 103 by 33.
    const QRect inWindow(m_target->mapTo(parentWidget(), QPoint(0, 0)), m_target->size());
    const int margin = ringWidth + 1;
    setGeometry(inWindow.adjusted(-margin, -margin, margin, margin).intersected(parentWidget()->rect()));
    raise();
    show();
    update();
}

bool QBFocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (m_target && watched->isWidgetType() && m_watched.contains(static_cast<QWidget *>(watched))) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide: place(); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QBFocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QBColor::accent(), ringWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path: insetting by half its width, 1 pixel, keeps the whole stroke
    // inside the widget.
    const qreal inset = ringWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 4, 4);
}
