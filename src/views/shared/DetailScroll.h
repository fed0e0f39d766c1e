#pragma once
class QScrollArea;
class QString;
class QVBoxLayout;
class QWidget;

// The detail columns' scroll view: a detail view at the top left, replaced
// whole when what it shows changes.
namespace DetailScroll {

// Puts `view` in place of the scroll area's content (none: empties it). The
// old content goes after the current event, since a button of it may be the
// one being clicked. `keepPosition` keeps the vertical scroll position.
void replace(QScrollArea *scroll, QWidget *view, bool keepPosition);

// A detail view that is its own scroll area: named `name`, its page resized
// with it, no frame, never scrolled sideways.
void setUp(QScrollArea *scroll, const QString &name);

// What such a view lays its parts in: the page (the scroll area's widget,
// which the view sets once it is filled), a column at the page's left at
// most `columnWidth` wide, and the column's layout (24-point margins, parts
// 16 points apart).
struct Page {
    QWidget *page;
    QWidget *column;
    QVBoxLayout *layout;
};
// `pageName` names the page (none: unnamed).
Page makePage(QScrollArea *scroll, const QString &pageName, int columnWidth);

} // namespace DetailScroll
