#pragma once

class ConfirmationPresenter;
class ConfirmationActions;
class ReclaimJournalStore;
class WindowController;

// Puts the reclaim sheets into the window: the in-use sheet for the window's
// flag, and a journal save that failed in the status line.
namespace ReclaimWiring {
void install(WindowController *window, ConfirmationActions *actions, ConfirmationPresenter *confirmations,
             ReclaimJournalStore *journal);
} // namespace ReclaimWiring
