/*
 * Fills the page with one empty state and swaps in a fresh one when its texts change.
 */
#include "views/window/PlaceholderPage.h"

#include "design/QBEmptyState.h"

#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void PlaceholderPage::setContent(const QString &title, const QString &symbol, const QString &message)
{
    // The first call builds a state even for three empty texts, since m_state is still null; later
    // calls with equal texts keep the widget.
    if (m_state && title == m_title && symbol == m_symbol && message == m_message)
        return;
    m_title = title;
    m_symbol = symbol;
    m_message = message;
    auto *state = new QBEmptyState(title, symbol, message, std::nullopt, nullptr, this);
    if (m_state) {
        layout()->replaceWidget(m_state, state);
        delete m_state;
    } else {
        layout()->addWidget(state);
    }
    m_state = state;
}
