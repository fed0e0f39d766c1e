#include "design/QBFocusHold.h"

#include <QApplication>
#include <algorithm>

namespace {

// The area's property naming a control the focus waits for: it was there
// but disabled ("Refresh contents" while a listing runs).
constexpr char kAwaited[] = "qbFocusHoldAwaits";

// Made but not on screen yet: its layout shows it on a later turn. A
// control of an old view was hidden on purpose and never comes back.
bool comingUp(const QWidget *widget, const QWidget *area)
{
    for (const QWidget *w = widget; w && w != area; w = w->parentWidget())
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return false;
    return !widget->isVisibleTo(area);
}

bool takesKeyboard(const QWidget *widget, const QWidget *area)
{
    return widget->isEnabled() && widget->isVisibleTo(area) && (widget->focusPolicy() & Qt::TabFocus);
}

void settle(QWidget *area, const QString &name, int turns)
{
    if (QApplication::focusWidget() != area)
        return; // the user moved it meanwhile
    const QList<QWidget *> controls = area->findChildren<QWidget *>();
    if (turns > 0 && std::any_of(controls.cbegin(), controls.cend(), [area](const QWidget *control) {
            return (control->focusPolicy() & Qt::TabFocus) && comingUp(control, area);
        })) {
        QMetaObject::invokeMethod(
            area, [area, name, turns] { settle(area, name, turns - 1); }, Qt::QueuedConnection);
        return;
    }
    bool awaited = false;
    if (!name.isEmpty())
        for (QWidget *control : controls) {
            if (control->objectName() != name || !control->isVisibleTo(area))
                continue;
            if (takesKeyboard(control, area)) {
                area->setProperty(kAwaited, QVariant());
                control->setFocus(Qt::OtherFocusReason);
                return;
            }
            awaited = true;
        }
    if (awaited) {
        // Back on it once it is enabled again: the next hold of the area
        // looks for it.
        area->setProperty(kAwaited, name);
        return;
    }
    area->setProperty(kAwaited, QVariant());
    for (QWidget *control : controls)
        if (takesKeyboard(control, area)) {
            control->setFocus(Qt::OtherFocusReason);
            return;
        }
}

} // namespace

QBFocusHold::QBFocusHold(QWidget *area)
{
    QWidget *focused = QApplication::focusWidget();
    if (!area || !focused)
        return;
    if (focused == area) {
        // Waiting on the area for a control that was disabled.
        const QVariant awaited = area->property(kAwaited);
        if (awaited.isValid()) {
            m_area = area;
            m_name = awaited.toString();
        }
        return;
    }
    if (!area->isAncestorOf(focused))
        return;
    m_area = area;
    m_name = focused->objectName();
    area->setFocus(Qt::OtherFocusReason);
}

QBFocusHold::~QBFocusHold()
{
    if (!m_area)
        return;
    // After the new controls are shown: their layouts queue that, so the
    // settling waits a few turns while any is still to come up.
    QMetaObject::invokeMethod(
        m_area,
        [area = m_area, name = m_name] {
            if (area)
                settle(area, name, 4);
        },
        Qt::QueuedConnection);
}
