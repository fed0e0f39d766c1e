#pragma once
#include "model/Finding.h"
#include "reclaim/ReclaimJournal.h"
#include "views/window/StatusTimes.h"

#include <QStringList>

class WindowController;

// The finding operations of the main window: reveal and ignore run at once;
// the others check the pin guard and raise a confirmation through the
// builders of FindingActions. Shared by every list that shows findings.
namespace FindingCommands {

inline constexpr double reclaimedStatusSeconds = StatusTimes::note;

void revealFinding(const Finding &finding);
void ignoreFinding(WindowController &controller, const Finding &finding);
void requestTrashFinding(WindowController &controller, const Finding &finding);
void requestOfficialRemover(WindowController &controller, const ReclaimShellAction &action, const Finding &finding);
void requestFindingReclaimShell(WindowController &controller, const Finding &finding);
void requestTrashChildren(WindowController &controller, const QStringList &paths, const Finding &finding);
void requestNativeReclaim(WindowController &controller, const QList<FindingChild> &children, const Finding &finding);
// An app or data item was removed from the device at `devicePath`
// (`uninstalled`: by the device's own uninstall) or only moved to the
// Trash; what was left of it on disk went to the Trash (`trashed`).
void emulatorItemRemoved(WindowController &controller, const QString &devicePath, qint64 bytes,
                         const QList<TrashedItem> &trashed, bool uninstalled, const Finding &finding);

} // namespace FindingCommands
