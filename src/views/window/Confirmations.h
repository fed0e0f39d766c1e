#pragma once
#include "platform/PlatformTerms.h"
#include "reclaim/TrashOccupancy.h"
#include "views/window/ConfirmationPresenter.h"
#include "views/window/ReclaimExecutors.h"
#include "views/window/WindowState.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The four groups of destructive actions (Trash, Homebrew command,
// version-manager removal, official remover) as functions of the window
// state: a request fills its group's pending fields and note and raises the
// group's flag; the confirmation takes the fields out for an executor; a
// cancel clears them. Pure: no file system, no executor, no timer.
namespace Confirmations {

inline const QString kPermanentLine = QStringLiteral("Permanent \u2014 cannot be restored by Sweepstead.");
inline const QString kTrashRestoreLine
    = QStringLiteral("Restorable from Recently Reclaimed / ") + PlatformTerms::trash
                                      + QStringLiteral(" until you empty Trash.");
// A remover some of whose steps move files to the Trash and others cannot
// be undone: the Trash line for the moved files, then the permanent steps.
inline const QString kTrashedStepsLine = QStringLiteral("What it moves to the ") + PlatformTerms::trash
                                       + QStringLiteral(" is restorable from Recently Reclaimed / ")
                                       + PlatformTerms::trash + QStringLiteral(" until you empty Trash.");
inline const QString kOpenClawPermanentLine = QStringLiteral(
    "Permanent \u2014 steps 1 and 5 (systemctl --user disable --now, npm rm -g openclaw) cannot be undone from the ")
    + PlatformTerms::trash + QStringLiteral(".");
inline const QString kUserUnitsPermanentLine = QStringLiteral(
    "Permanent \u2014 disabling the user units (systemctl --user disable --now): Put Back restores their files but "
    "does not enable them again.");
inline const QString kPhotosLine = QStringLiteral(
    "Photos library items go to Photos \u2192 Recently Deleted (~30 days), then are permanently gone.");

// "Not counted: about <size> shared through hard links with files outside
// it, which stays on disk." (the Trash alert's headline is what it frees;
// <size> is what stays: each such file whole, not the item's share of it)
QString hardLinkSharedLine(qint64 bytes);

// Empties the whole pending Trash group, closes the Trash alert and the
// in-use sheet and starts a new request generation; the note stays. Every
// Trash request, here and in the panes, starts with it.
void resetPendingTrash(WindowState &state);

// What `requestUninstaller` asks of the window.
enum class UninstallerRequest {
    nothing,     // a Homebrew uninstaller without a command
    alertRaised, // the Homebrew alert is up
    openAtOnce,  // a bundle or script: open it now, no alert
};
UninstallerRequest requestUninstaller(WindowState &state, const Uninstaller &uninstaller, const InstalledItem &item);
// "Sweepstead will open <terminal> and run:\n\n" + command + the kind's
// paragraph; none for bundle and script uninstallers.
std::optional<QString> brewConfirmNote(const Uninstaller &uninstaller, const InstalledItem &item);

// Each returns false, and changes nothing, when there is nothing to move.
bool requestTrashInstall(WindowState &state, const InstalledItem &item);
bool requestTrashLeftovers(WindowState &state, const InstalledItem &item);
bool requestTrashCleanup(WindowState &state, const InstalledItem &item);

// The alert messages.
QString trashConfirmationText(const WindowState &state);
// The Trash note as the alert shows it: where its first line names an
// added-up figure and what moving the items together frees has been
// measured, the latter.
QString trashHeadline(const WindowState &state);
QString trashAlertMessage(const WindowState &state);
QString brewAlertMessage(const WindowState &state);
QString toolUninstallAlertMessage(const WindowState &state);
QString reclaimShellAlertMessage(const WindowState &state);
// The message of any kind ("" for the sheets).
// The pending official remover is the in-process removal of orphan
// autostart entries, user units and helpers, which moves them to the Trash.
bool reclaimShellMovesToTrash(const WindowState &state);

QString alertMessage(ConfirmationPresenter::Kind kind, const WindowState &state);
// "Move to Trash", "Upgrade" or "Remove"; "" for the sheets.
QString destructiveLabel(ConfirmationPresenter::Kind kind, const WindowState &state);

// The status line's word when a confirmation closes without acting (its
// Cancel, Escape or the window's close button), so the user knows nothing
// happened.
inline const QString kCancelledStatus = QStringLiteral("Cancelled");

// The cancels. The Trash alert's Cancel clears nothing.
void cancelBrewCommand(WindowState &state);
void cancelToolUninstall(WindowState &state);
void cancelReclaimShell(WindowState &state);

// The confirmations: take the pending fields out, clear them, set the
// running flag and "Opening Terminal for " + label + "…". None (and no
// change) when nothing is pending. The Homebrew run's keg snapshot is left
// empty: the caller lists the install folder off the GUI thread.
std::optional<BrewUninstallRun> takeBrewCommand(WindowState &state, const QList<InstalledItem> &installedItems);
std::optional<ToolUninstallRun> takeToolUninstall(
    WindowState &state, const QList<ToolInventoryEntry> &entries,
    const std::function<QStringList(const std::optional<ToolInventoryEntry> &)> &toolUninstallPaths);
std::optional<ReclaimShellRun> takeReclaimShell(WindowState &state);

// "brew uninstall " + token, or the command's own label.
QString toolUninstallLabel(const ToolPreferredUninstall &uninstall);

// The report the in-use sheet shows: the held one, else one with nothing to
// quit and an opaque system hold.
TrashOccupancy::Report trashInUseReport(const WindowState &state);

} // namespace Confirmations
