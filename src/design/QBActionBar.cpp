/*
 * Wraps a flow layout with fixed spacing; its line break serves as the stretch between left and
 * right actions.
 */
#include "design/QBActionBar.h"

#include "design/QBFlowLayout.h"

QBActionBar::QBActionBar(QWidget *parent) : QWidget(parent), m_row(new QBFlowLayout(this))
{
    m_row->setContentsMargins(0, 4, 0, 0);
    m_row->setSpacing(8);
    m_row->setLineSpacing(8);
}

void QBActionBar::addWidget(QWidget *widget) { m_row->addWidget(widget); }

void QBActionBar::addStretch() { m_row->addBreak(); }
