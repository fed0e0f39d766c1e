#pragma once
#include "model/Finding.h"
#include "views/window/StatusTimes.h"
#include "views/window/WindowState.h"

#include <QList>
#include <QString>
#include <QStringList>

// The window's builders for the destructive actions on a finding: each one
// checks its preconditions, fills the pending fields and the note, and raises
// the confirmation; nothing runs from here. Pure functions of the state, so
// the commands (FindingCommands) add only the pin guard and the status line.
namespace FindingActions {

// Where the OpenClaw leftovers note sends the user for the tool's own
// uninstall instructions. A search page rather than a guessed documentation
// address; builds may point it elsewhere.
#ifndef SWEEPSTEAD_OPENCLAW_UNINSTALL_ADDRESS
#define SWEEPSTEAD_OPENCLAW_UNINSTALL_ADDRESS "https://duckduckgo.com/?q=OpenClaw+uninstall"
#endif
inline constexpr const char *openClawUninstallAddress = SWEEPSTEAD_OPENCLAW_UNINSTALL_ADDRESS;

// The in-process remover of OpenClaw leftovers.
inline constexpr const char *openClawExecutable = "sweepstead-openclaw-leftovers";
QString openClawLeftoversNote();

QString noOfficialRemoverMessage();
// A refusal: it stays as long as failures do.
inline constexpr double noOfficialRemoverSeconds = StatusTimes::failure;

// The Trash of a finding's whole path: false, with the state unchanged, for
// a protected finding or a rule whose folder is kept.
bool prepareTrashFinding(WindowState &state, const Finding &finding);

// The children of `finding` whose paths match `paths` once standardised, in
// the finding's order; none for a protected finding.
QList<FindingChild> childrenToTrash(const QStringList &paths, const Finding &finding);
// False, state unchanged, when `selected` is empty or the finding protected.
bool prepareTrashChildren(WindowState &state, const QList<FindingChild> &selected, const Finding &finding);

// The note of the official remover's confirmation: the OpenClaw leftovers
// note for the in-process remover, else the Terminal note naming `path`.
QString officialRemoverNote(const ReclaimShellAction &action, const QString &path);
void prepareOfficialRemover(WindowState &state, const ReclaimShellAction &action, const Finding &finding);
// False, state unchanged, for a finding without an official remover.
bool prepareFindingReclaimShell(WindowState &state, const Finding &finding);

// The official removers of children: the label of the pseudo action, and
// whether every token names a login item, agent or helper.
QString nativeReclaimLabel(const QStringList &tokens);
bool nativeReclaimLoginOnly(const QStringList &tokens);
// False, state unchanged, when no child carries a reclaim token.
bool prepareNativeReclaim(WindowState &state, const QList<FindingChild> &children, const Finding &finding);

} // namespace FindingActions
