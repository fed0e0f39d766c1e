/*
 * Connects an installed item's detail pane to the window in both directions. The pane's buttons
 * and checkboxes act through callbacks on the controller, the confirmation requests or the file
 * manager. A ticked box writes its new set into the window state, and on `stateChanged` the pane
 * reads both selections back from there.
 */
#include "views/shared/InstalledDetailWiring.h"

#include "reclaim/DesktopShell.h"
#include "scan/ScanService.h"
#include "views/shared/InstalledItemDetailView.h"
#include "views/window/ConfirmationActions.h"
#include "views/window/WindowController.h"

#include <QPointer>

namespace InstalledDetailWiring {

InstalledItemDetailView *installedDetailView(WindowController &controller, ConfirmationActions &actions,
                                             const InstalledItem &item, QWidget *parent,
                                             std::function<void()> onIgnore)
{
    // Controller and actions outlive every pane; the item is copied so each
    // callback acts on what the pane showed.
    WindowController *c = &controller;
    // Turns null once the object is destroyed, so each request below tests it first and a late
    // click does nothing.
    QPointer<ConfirmationActions> a = &actions;
    InstalledItemDetailView::Callbacks callbacks;
    callbacks.onReveal = [item] { revealInstalledItem(item); };
    if (onIgnore)
        callbacks.onIgnore = std::move(onIgnore);
    else
        callbacks.onIgnore = [c, item] { ignoreInstalledItem(*c, item); };
    callbacks.onUninstaller = [a, item](const Uninstaller &uninstaller) {
        if (a)
            a->requestUninstaller(uninstaller, item);
    };
    callbacks.onTrashInstall = [a, item] {
        if (a)
            a->requestTrashInstall(item);
    };
    callbacks.onTrashLeftovers = [a, item] {
        if (a)
            a->requestTrashLeftovers(item);
    };
    callbacks.onTrashCleanup = [a, item] {
        if (a)
            a->requestTrashCleanup(item);
    };
    // Replaces the whole stored set; the pane sends the complete selection, not a difference.
    callbacks.setLeftoverSelection = [c](const QSet<QString> &ids) {
        c->update([&](WindowState &state) { state.leftoverSelection = ids; });
    };
    callbacks.setCleanupSelection = [c](const QSet<QString> &ids) {
        c->update([&](WindowState &state) { state.cleanupSelection = ids; });
    };
    // `brewRunning` is read once, here; the connection below refreshes only the selections.
    auto *view = new InstalledItemDetailView(item, std::move(callbacks), controller.state().brewRunning, parent);
    // The constructor leaves both selections empty, so the window's current ones are applied
    // before any signal arrives.
    view->setSelections(controller.state().leftoverSelection, controller.state().cleanupSelection);
    // With the view as context, Qt drops the connection when the view is destroyed, so the
    // captured pointer is not used afterwards.
    QObject::connect(c, &WindowController::stateChanged, view, [c, view] {
        view->setSelections(c->state().leftoverSelection, c->state().cleanupSelection);
    });
    return view;
}

void revealInstalledItem(const InstalledItem &item) { DesktopShell::shared().reveal(item.primaryPath); }

void ignoreInstalledItem(WindowController &controller, const InstalledItem &item)
{
    controller.scan().ignore(item.primaryPath);
    controller.update([](WindowState &state) { state.installedSelection.reset(); });
}

} // namespace InstalledDetailWiring
