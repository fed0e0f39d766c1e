#pragma once
#include "model/InstalledItem.h"

#include <functional>

class ConfirmationActions;
class InstalledItemDetailView;
class QWidget;
class WindowController;

// The installed item's detail wired to the window: its selections are the
// window's `leftoverSelection` and `cleanupSelection`, its removers and
// Trash buttons are the window's requests, and `brewRunning` disables its
// removers. Shared by every column that shows an installed item.
namespace InstalledDetailWiring {

// `onIgnore`, when given, replaces the list's own ignore (Find clears its
// own selection instead).
InstalledItemDetailView *installedDetailView(WindowController &controller, ConfirmationActions &actions,
                                             const InstalledItem &item, QWidget *parent,
                                             std::function<void()> onIgnore = {});

// The file manager with the item's primary path selected.
void revealInstalledItem(const InstalledItem &item);
// Ignores the item's primary path and clears `installedSelection`, whichever
// item it named.
void ignoreInstalledItem(WindowController &controller, const InstalledItem &item);

} // namespace InstalledDetailWiring
