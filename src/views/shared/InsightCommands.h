#pragma once
#include "model/Insight.h"

#include <QStringList>
#include <functional>

class BiggestWinDetailView;
class QWidget;
class WindowController;

// The operations on one Biggest win, shared by the Biggest-wins list, its
// detail and the Find pane: reveal and open run at once, the destructive ones
// check their guards and raise a confirmation through InsightActions.
namespace InsightCommands {

void revealInsightPath(const ReclaimInsight &insight);
void openInsightPath(const ReclaimInsight &insight);
void requestInsightReclaimShell(WindowController &controller, const ReclaimShellAction &action,
                                const ReclaimInsight &insight);
// The similar-photo removal or the move of the win's path, or nothing.
void requestTrashInsight(WindowController &controller, const ReclaimInsight &insight);
void openInsightRelatedList(WindowController &controller, const ReclaimInsight &insight);
void clearInsightSelection(WindowController &controller);
// Whether the win's Trash leads anywhere with the current results.
bool offersTrash(const WindowController &controller, const ReclaimInsight &insight);

// The removal of some photos of a similar-photo group (ids as the group
// lists them), prepared by the similar-photos pane's request. The window
// installs it; without it a similar-photo win offers no removal.
using RemoveSimilar = std::function<void(WindowController &, const QStringList &photoIds)>;
void setRemoveSimilar(RemoveSimilar removeSimilar);

// The detail of a win, wired to these operations.
BiggestWinDetailView *detailView(WindowController &controller, const ReclaimInsight &insight, QWidget *parent);

} // namespace InsightCommands
