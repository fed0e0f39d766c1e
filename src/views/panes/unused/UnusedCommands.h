#pragma once
#include "model/PersonalFiles.h"

#include <QStringList>

class WindowController;

// The unused files' operations on the window and the scan service.
namespace UnusedCommands {

// The Trash request: the visible files named by `paths`, the pin guard on
// them, then the pending Trash and its alert; nothing when none is visible.
void requestTrashUnusedFiles(WindowController &controller, const QStringList &paths);
// The detail's and the bulk bar's request for the whole selection.
void requestTrashSelection(WindowController &controller);
// Ignores the file's path; its id leaves the selection and the focus.
void ignoreUnusedFile(WindowController &controller, const UnusedFile &file);
// "Old files" / "All files": the preferences are stored and the selection cleared.
void setShowAllFiles(WindowController &controller, bool showAllFiles);

void open(const UnusedFile &file);
void reveal(const UnusedFile &file);

} // namespace UnusedCommands
