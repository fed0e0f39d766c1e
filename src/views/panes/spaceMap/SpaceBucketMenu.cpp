/*
 * Builds the context menu of one space-map folder and carries out the entry the user picks. The
 * entries come from the presenter, which is told beforehand whether trashing may be offered. The
 * handler of each entry then maps its action to the desktop shell, the folder listing or the trash
 * request.
 */
#include "views/panes/spaceMap/SpaceBucketMenu.h"

#include "reclaim/DesktopShell.h"
#include "scan/ScanService.h"
#include "views/panes/spaceMap/SpaceMapPresenter.h"
#include "views/shared/SpaceBucketTrash.h"
#include "views/shared/TrashPinGuard.h"
#include "views/window/WindowController.h"

#include <QMenu>
#include <QPointer>

namespace SpaceBucketMenu {

void browseAllContents(WindowController &controller, const SpaceBucket &bucket)
{
    // Held by value, so the callback below reads one fixed list of roots while the state is being
    // changed.
    const QList<SpaceBucket> roots = controller.scan().spaceMap().roots;
    controller.update([&](WindowState &state) { SpaceMapPresenter::browseAllContents(state, bucket, roots); });
    controller.scan().browse(bucket.path);
}

QMenu *create(WindowController &controller, const SpaceBucket &bucket, QWidget *parent)
{
    using Action = SpaceMapPresenter::MenuItem::Action;
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("spaceBucketMenu"));
    // The guard's answer as the window holds it (asked on a worker); a
    // folder not asked yet is probed again before any confirmation. A folder
    // a project pin or a global default keeps is not offered either.
    const bool offersTrash
        = SpaceBucketTrash::offersTrash(bucket, controller.state().trashRefusals.contains(bucket.path))
       && !TrashPinGuard::blockMessage({bucket.path}, controller.scan().toolInventory().entries);
    // The handlers can run after the controller is destroyed; the pointer is null by then and the
    // click does nothing.
    QPointer<WindowController> guard(&controller);
    for (const auto &item : SpaceMapPresenter::contextMenu(offersTrash)) {
        QAction *action = menu->addAction(item.title);
        // The bucket is copied because the caller's reference may be gone when the entry is
        // triggered. With the menu as context object, the connection ends with the menu.
        QObject::connect(action, &QAction::triggered, menu, [guard, bucket, kind = item.action] {
            if (!guard)
                return;
            switch (kind) {
            case Action::open:
                DesktopShell::shared().open(bucket.path);
                break;
            case Action::reveal:
                DesktopShell::shared().reveal(bucket.path);
                break;
            case Action::browse:
                browseAllContents(*guard, bucket);
                break;
            case Action::trash:
                SpaceBucketTrash::requestTrashSpaceBucket(*guard, bucket);
                break;
            }
        });
    }
    return menu;
}

} // namespace SpaceBucketMenu
