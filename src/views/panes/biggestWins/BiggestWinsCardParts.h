#pragma once
#include "views/panes/biggestWins/ScanCompleteCardPresenter.h"

#include <functional>

class QPushButton;
class QWidget;

// What the scan-complete card and the compact safe-junk card share: their
// actions, the Review button and the Also note with its links.
namespace BiggestWinsCardParts {

struct Actions {
    std::function<void()> reviewSafeJunk;
    std::function<void()> openSafeRegenerable;
    std::function<void()> openNeedsReview;
    std::function<void()> dismiss;
};

QPushButton *reviewButton(bool enabled, const Actions &actions, QWidget *parent);
// None when the note is not shown.
QWidget *alsoNote(const ScanCompleteCardPresenter::AlsoNote &note, const Actions &actions, QWidget *parent);

} // namespace BiggestWinsCardParts
