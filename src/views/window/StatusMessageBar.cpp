/*
 * Shows one message with either a Cancel or a close button, and hides itself when there is none.
 * The buttons and Esc only emit cancelRequested or dismissRequested; the bar stays as it is until
 * setMessage is called again, which sets text, buttons, shortcut and visibility together.
 */
#include "views/window/StatusMessageBar.h"

#include "design/QBAppearance.h"
#include "design/QBColor.h"
#include "design/QBSymbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

StatusMessageBar::StatusMessageBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("statusMessageBar"));
    auto *row = new QHBoxLayout(this);
    // paintEvent draws a line in the top pixel row, so 7 above leaves 6 clear pixels, the same as
    // below.
    row->setContentsMargins(12, 7, 8, 6);
    row->setSpacing(10);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("statusMessageText"));
    // Plain text keeps an angle bracket in a path or label from being read as rich text.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_label, 1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("statusCancelButton"));
    m_cancel->setAutoDefault(false);
    m_cancel->hide();
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("statusCloseButton"));
    m_close->setAutoRaise(true);
    m_close->setProperty("symbolName", QStringLiteral("xmark.circle.fill"));
    styleCloseButton();
    // The icon is made with the colour current at that moment, so it is rebuilt when the
    // appearance changes.
    connect(&QBAppearance::instance(), &QBAppearance::changed, this, &StatusMessageBar::styleCloseButton);
    m_close->setToolTip(QStringLiteral("Dismiss (Esc)"));
    m_close->setAccessibleName(QStringLiteral("Dismiss message"));
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    connect(m_cancel, &QPushButton::clicked, this, &StatusMessageBar::cancelRequested);
    connect(m_close, &QToolButton::clicked, this, &StatusMessageBar::dismissRequested);
    // Esc dismisses the message from anywhere in the window, only while one shows.
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), parent);
    m_escape->setContext(Qt::WindowShortcut);
    // The shortcut belongs to the parent, so hiding the bar does not switch it off; left enabled,
    // it would take Esc from the rest of the window.
    m_escape->setEnabled(false);
    connect(m_escape, &QShortcut::activated, this, &StatusMessageBar::dismissRequested);
    hide();
}

QString StatusMessageBar::text() const { return m_label->text(); }

void StatusMessageBar::styleCloseButton()
{
    m_close->setIcon(QBSymbols::icon(QStringLiteral("xmark.circle.fill"), QBColor::secondaryText()));
}

void StatusMessageBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.fillRect(QRect(0, 0, width(), 1), palette().color(QPalette::Mid));
}

void StatusMessageBar::setMessage(const std::optional<QString> &message, bool cancellable)
{
    m_label->setText(message.value_or(QString()));
    // A cancellable message can't be dismissed: Cancel replaces the close button and Esc is off.
    // An empty string still counts as a message and shows the bar; only nullopt hides it.
    const bool showCancel = message.has_value() && cancellable;
    m_cancel->setVisible(showCancel);
    m_close->setVisible(!showCancel);
    m_escape->setEnabled(message.has_value() && !showCancel);
    setVisible(message.has_value());
}
