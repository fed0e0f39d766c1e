/*
 * Builds the context menu of one finding row. The presenter decides which items appear, given
 * whether a reclaim command is running and which paths the Trash refuses; this code ties each
 * action to its FindingCommands call and RowMenu adds the item.
 */
#include "views/shared/FindingContextMenu.h"

#include "views/shared/FindingCommands.h"
#include "views/shared/FindingRowPresenter.h"
#include "views/shared/RowMenu.h"
#include "views/window/WindowController.h"

#include <QMenu>

namespace FindingContextMenu {

QMenu *build(WindowController &controller, const Finding &finding, QWidget *parent)
{
    using Item = FindingRowPresenter::MenuItem;
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("finding.menu"));
    // The handlers run after this function has returned, so they hold this pointer and their own
    // copy of the finding. The controller must outlive the menu.
    WindowController *c = &controller;
    for (const Item &item : FindingRowPresenter::menu(finding, controller.state().reclaimShellRunning,
                                                          controller.state().trashRefusals)) {
        std::function<void()> run;
        switch (item.action) {
        case Item::Action::reveal:
            run = [finding] { FindingCommands::revealFinding(finding); };
            break;
        case Item::Action::ignore:
            run = [c, finding] { FindingCommands::ignoreFinding(*c, finding); };
            break;
        case Item::Action::officialRemover:
            // Dereferences the optional remover, so the presenter must list this action only for
            // findings that have one.
            run = [c, finding] { FindingCommands::requestOfficialRemover(*c, *finding.reclaimShell, finding); };
            break;
        case Item::Action::trash:
            run = [c, finding] { FindingCommands::requestTrashFinding(*c, finding); };
            break;
        }
        RowMenu::add(menu, item, run);
    }
    return menu;
}

QMenu *buildFor(WindowController &controller, const QList<Finding> &listed, const QUuid &id, QWidget *parent)
{
    // Returns null when the id is not listed, so callers must test the result.
    for (const Finding &finding : listed)
        if (finding.id == id)
            return build(controller, finding, parent);
    return nullptr;
}

} // namespace FindingContextMenu
