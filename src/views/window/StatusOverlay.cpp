/*
 * Shows a text panel over its parent widget, at the bottom centre, with an optional Cancel button.
 * setMessage drives it: it fills the label, decides on the button and mouse handling, then places
 * and raises the panel. An event filter on the parent repeats the placement when the parent
 * changes size. The constructor uses the parent at once, so it must not be null.
 */
#include "views/window/StatusOverlay.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

StatusOverlay::StatusOverlay(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("statusOverlay"));
    // A translucent rounded panel in the window's own colours.
    setStyleSheet(QStringLiteral("QFrame#statusOverlay { background: palette(window); color: palette(window-text);"
                                 " border: 1px solid palette(mid); border-radius: 8px; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(10);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("statusOverlayText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    row->addWidget(m_label, 1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("statusCancelButton"));
    m_cancel->hide();
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    connect(m_cancel, &QPushButton::clicked, this, &StatusOverlay::cancelRequested);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    parent->installEventFilter(this);
    hide();
}

QString StatusOverlay::text() const { return m_label->text(); }

void StatusOverlay::setMessage(const std::optional<QString> &message, bool cancellable)
{
    m_label->setText(message.value_or(QString()));
    const bool showCancel = message.has_value() && cancellable;
    m_cancel->setVisible(showCancel);
    // The attribute covers child widgets too, so Cancel could not be clicked while it is set.
    setAttribute(Qt::WA_TransparentForMouseEvents, !showCancel);
    setVisible(message.has_value());
    if (message) {
        // Comes after the button's visibility is settled, because place() adds the button's width.
        place();
        raise();
    }
}

bool StatusOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden panel is left alone; setMessage places it afresh when it next shows.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QFrame::eventFilter(watched, event);
}

void StatusOverlay::place()
{
    const QWidget *host = parentWidget();
    const int margin = 16;
    // A host 1000 wide allows min(640, 968) = 640; one 130 wide leaves 98, which is raised to 120.
    const int maxWidth = std::max(120, std::min(640, host->width() - 2 * margin));
    // isVisibleTo(this) also works while the panel itself is hidden; the 10 repeats the row's
    // spacing.
    const int buttonWidth = m_cancel->isVisibleTo(this) ? m_cancel->sizeHint().width() + 10 : 0;
    const int textWidth = m_label->fontMetrics().horizontalAdvance(m_label->text()) + 2 * 8 + 4 + buttonWidth;
    const int width = std::min(maxWidth, textWidth);
    // A wrapped label grows taller as the width shrinks; sizeHint serves when the layout gives no
    // height for a width.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((host->width() - width) / 2, host->height() - height - margin, width, height);
}
