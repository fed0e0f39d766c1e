#pragma once

class ConfirmationPresenter;
class QStackedWidget;
class ConfirmationActions;
class ReclaimJournalStore;
class WindowController;

// Puts the reclaim views into the window: Recently Reclaimed in place of
// its placeholder pages, the in-use sheet for the window's flag, and a
// journal save that failed in the status line.
namespace ReclaimWiring {
void install(WindowController *window, ConfirmationActions *actions, ConfirmationPresenter *confirmations,
             QStackedWidget *contentStack, QStackedWidget *detailStack, ReclaimJournalStore *journal);
} // namespace ReclaimWiring
