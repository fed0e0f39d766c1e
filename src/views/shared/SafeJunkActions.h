#pragma once
#include "design/QBMotion.h"
#include "model/Finding.h"
#include "views/window/WindowState.h"

#include <QList>
#include <QString>

class WindowController;

// The safe-junk shortcuts of the window: the one-click Trash of every Safe
// regenerable System Junk and browser-cache finding, the jump to the Safe
// junk list and the links to the Safe regenerable and Needs review lists.
// Builders on the state, then commands on the controller.
namespace SafeJunkActions {

// The one-click confirmation's note for `items` (in their order), with the
// other Safe regenerable (dev) bytes and the Needs review bytes.
QString oneClickNote(const QList<Finding> &items, qint64 devCacheBytes, qint64 reviewBytes);
// Resets the Trash group, marks the request as the one-click one and raises
// "Move to Trash?" for the items the Trash guard does not refuse
// (`WindowState::trashRefusals`); false, state unchanged, when none is left.
bool prepareOneClickSafeTrash(WindowState &state, const QList<Finding> &items, qint64 devCacheBytes,
                              qint64 reviewBytes);
// Hides the scan-complete card and opens the Safe junk list, nothing selected.
void reviewSafeJunk(WindowState &state);
// Opens a safety list with its first finding (of `listed`) selected.
void openSafetyList(WindowState &state, Safety safety, const QList<Finding> &listed);

// How the scan-complete card goes when the user hides it (Dismiss, Review
// safe junk): a short ease-out. Starting a scan hides it without animation.
inline QBMotion::Animation cardHideAnimation() { return QBMotion::easeOut(200); }

// The commands: the one-click request (pin guard first), Dismiss, the review
// and the two links.
void prepareOneClickSafeTrash(WindowController &controller);
void dismissScanCompleteCard(WindowController &controller);
void reviewSafeJunk(WindowController &controller);
void openSafeRegenerableList(WindowController &controller);
void openNeedsReviewList(WindowController &controller);

} // namespace SafeJunkActions
