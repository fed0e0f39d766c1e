#pragma once
#include "model/Finding.h"
#include "model/TrashRefusal.h"

#include <functional>

class FindingDetailController;
class FindingDetailView;
class QWidget;
class WindowController;

// The window's finding detail: a FindingDetailView whose callbacks go to the
// window's finding operations. The findings list clears its selection after
// an ignore; other lists give their own after-ignore action.
namespace FindingDetailWiring {

FindingDetailView *findingDetailView(WindowController &controller, FindingDetailController *state,
                                     const Finding &finding, std::function<void()> afterIgnore, QWidget *parent);

// Ignores the finding's path, then runs `afterIgnore`.
void ignoreFindingFromDetail(WindowController &controller, const Finding &finding,
                             const std::function<void()> &afterIgnore);
void clearFindingSelection(WindowController &controller);
// Why the Trash guard refuses the finding's path, when it does.
std::optional<TrashRefusal> trashRefusalOf(const WindowController &controller, const Finding &finding);

} // namespace FindingDetailWiring
