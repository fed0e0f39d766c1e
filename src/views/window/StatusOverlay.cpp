#include "views/window/StatusOverlay.h"

#include <QEvent>

StatusOverlay::StatusOverlay(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("statusOverlay"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A translucent rounded panel in the window's own colours.
    setStyleSheet(QStringLiteral("QLabel#statusOverlay { background: palette(window); color: palette(window-text);"
                                 " border: 1px solid palette(mid); border-radius: 8px; padding: 8px; }"));
    parent->installEventFilter(this);
    hide();
}

void StatusOverlay::setMessage(const std::optional<QString> &message)
{
    setText(message.value_or(QString()));
    setVisible(message.has_value());
    if (message) {
        place();
        raise();
    }
}

bool StatusOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QLabel::eventFilter(watched, event);
}

void StatusOverlay::place()
{
    const QWidget *host = parentWidget();
    const int margin = 16;
    const int maxWidth = std::max(120, std::min(640, host->width() - 2 * margin));
    const int textWidth = fontMetrics().horizontalAdvance(text()) + 2 * 8 + 4;
    const int width = std::min(maxWidth, textWidth);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((host->width() - width) / 2, host->height() - height - margin, width, height);
}
