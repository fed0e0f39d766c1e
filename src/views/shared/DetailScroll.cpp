#include "views/shared/DetailScroll.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace DetailScroll {

void replace(QScrollArea *scroll, QWidget *view, bool keepPosition)
{
    const int position = scroll->verticalScrollBar()->value();
    if (QWidget *old = scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    if (!view)
        return;
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(view, 1, Qt::AlignTop | Qt::AlignLeft);
    scroll->setWidget(holder);
    if (keepPosition)
        scroll->verticalScrollBar()->setValue(position);
}

} // namespace DetailScroll
