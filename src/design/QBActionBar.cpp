#include "design/QBActionBar.h"

#include <QHBoxLayout>

QBActionBar::QBActionBar(QWidget *parent) : QWidget(parent), m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 4, 0, 0);
    m_row->setSpacing(8);
}

void QBActionBar::addWidget(QWidget *widget) { m_row->addWidget(widget, 0, Qt::AlignVCenter); }

void QBActionBar::addStretch() { m_row->addStretch(1); }
