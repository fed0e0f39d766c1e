/*
 * Switches one column between a placeholder and a scroll area, both kept in a stacked layout; only
 * the scroll area's content is exchanged, through DetailScroll::replace().
 */
#include "views/shared/DetailColumn.h"

#include "design/QBEmptyState.h"
#include "views/shared/DetailScroll.h"

#include <QScrollArea>
#include <QStackedLayout>

DetailColumn::DetailColumn(const QString &title, const QString &symbol, const QString &message,
                           const QString &placeholderName, QWidget *parent)
    : QWidget(parent)
{
    m_stack = new QStackedLayout(this);
    m_placeholder = new QBEmptyState(title, symbol, message, std::nullopt, nullptr, this);
    m_placeholder->setObjectName(placeholderName);
    // The first widget added to a stacked layout becomes the current one, so a new column starts
    // on its placeholder.
    m_stack->addWidget(m_placeholder);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stack->addWidget(m_scroll);
}

void DetailColumn::showPlaceholder()
{
    // Null removes the old view without a successor.
    DetailScroll::replace(m_scroll, nullptr, false);
    m_stack->setCurrentWidget(m_placeholder);
}

void DetailColumn::showView(QWidget *view, bool keepPosition)
{
    DetailScroll::replace(m_scroll, view, keepPosition);
    m_stack->setCurrentWidget(m_scroll);
}
