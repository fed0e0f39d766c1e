#pragma once

class ConfirmationPresenter;
class QStackedWidget;
class ReclaimController;
class ReclaimJournalStore;
class WindowController;

// Puts the reclaim views into the window: Recently Reclaimed in place of
// its placeholder pages, and the in-use sheet for the window's flag.
namespace ReclaimWiring {
void install(WindowController *window, ReclaimController *reclaim, ConfirmationPresenter *confirmations,
             QStackedWidget *contentStack, QStackedWidget *detailStack, ReclaimJournalStore *journal);
} // namespace ReclaimWiring
