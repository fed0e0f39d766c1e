#pragma once
class QScrollArea;
class QWidget;

// The detail columns' scroll view: a detail view at the top left, replaced
// whole when what it shows changes.
namespace DetailScroll {

// Puts `view` in place of the scroll area's content (none: empties it). The
// old content goes after the current event, since a button of it may be the
// one being clicked. `keepPosition` keeps the vertical scroll position.
void replace(QScrollArea *scroll, QWidget *view, bool keepPosition);

} // namespace DetailScroll
