/*
 * Prepares scroll areas, builds padded pages of limited width and exchanges the view inside a
 * scroll area, keeping the scroll position on request.
 */
#include "views/shared/DetailScroll.h"

#include "design/QBFocusHold.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace DetailScroll {

void replace(QScrollArea *scroll, QWidget *view, bool keepPosition)
{
    // Read before the old view is taken out, since the bar's range and value depend on the
    // content.
    const int position = scroll->verticalScrollBar()->value();
    // A focus in the old view stays in the column.
    const QBFocusHold focus(scroll);
    if (QWidget *old = scroll->takeWidget()) {
        // Hiding acts at once, while deletion waits for the event loop, because the call may come
        // from a handler of a widget inside the old view.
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

void setUp(QScrollArea *scroll, const QString &name)
{
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

Page makePage(QScrollArea *scroll, const QString &pageName, int columnWidth)
{
    auto *page = new QWidget(scroll);
    if (!pageName.isEmpty())
        page->setObjectName(pageName);
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(page);
    column->setMaximumWidth(columnWidth);
    // Once the column has reached columnWidth, the empty stretch item beside it takes the
    // remaining width, which keeps the column at the left.
    outer->addWidget(column, 1);
    outer->addStretch(0);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    return {page, column, layout};
}

} // namespace DetailScroll
