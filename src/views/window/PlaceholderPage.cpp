#include "views/window/PlaceholderPage.h"

#include "views/shared/ViewStyle.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(QWidget *parent)
    : QWidget(parent), m_icon(new QLabel(this)), m_title(new QLabel(this)), m_message(new QLabel(this))
{
    m_title->setObjectName(QStringLiteral("placeholderTitle"));
    m_message->setObjectName(QStringLiteral("placeholderMessage"));
    for (QLabel *label : {m_icon, m_title, m_message}) {
        label->setAlignment(Qt::AlignHCenter);
        label->setTextFormat(Qt::PlainText);
    }
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_message->setWordWrap(true);
    m_message->setForegroundRole(QPalette::PlaceholderText);
    m_message->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->addStretch(1);
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    // Full width, so the wrapped message gets the height it needs.
    layout->addWidget(m_message);
    layout->addStretch(1);
}

void PlaceholderPage::setContent(const QString &title, const QString &symbol, const QString &message)
{
    m_icon->setPixmap(ViewStyle::symbolPixmap(symbol, ViewStyle::Tone::secondary, 40));
    setProperty("symbolName", symbol);
    m_title->setText(title);
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

QString PlaceholderPage::title() const { return m_title->text(); }
QString PlaceholderPage::message() const { return m_message->text(); }
