/*
 * Connects the journal, the scan and the window, and registers the builder of the in-use sheet. A
 * Trash size change makes the journal refresh its statuses; when the journal reports a change, the
 * scan is handed its current entries. A null journal skips these connections but still installs
 * the sheet. The builder keeps plain pointers to window and actions, so both must outlive its use.
 */
#include "views/window/ReclaimWiring.h"

#include "reclaim/ReclaimJournal.h"
#include "scan/ScanService.h"
#include "views/dialogs/TrashInUseSheet.h"
#include "views/window/ConfirmationPresenter.h"
#include "views/window/ConfirmationActions.h"
#include "views/window/ReclaimController.h"
#include "views/window/ReclaimStatusTexts.h"
#include "views/window/WindowController.h"

namespace ReclaimWiring {

void install(WindowController *window, ConfirmationActions *actions, ConfirmationPresenter *confirmations,
             ReclaimJournalStore *journal)
{
    if (journal) {
        QObject::connect(journal, &ReclaimJournalStore::saveFailed, window, [window](const QString &reason) {
            const ReclaimStatusTexts::Timed status = ReclaimStatusTexts::journalNotSaved(reason);
            window->showStatus(status.text, status.seconds);
        });
        // What another program emptied from the Trash leaves the journal's
        // entries and the session's Trash figure as soon as a measurement
        // of the Trash sees it go.
        ScanService *scan = &window->scan();
        QObject::connect(scan, &ScanService::trashSizeChanged, journal,
                         &ReclaimJournalStore::refreshStatusesInBackground);
        QObject::connect(journal, &ReclaimJournalStore::changed, scan,
                         [scan, journal] { scan->followTrashContents(journal->entries()); });
    }

    confirmations->setBuilder(
        ConfirmationPresenter::Kind::trashInUse,
        [window, actions](ConfirmationPresenter::Kind, const WindowState &state, QWidget *parent) -> QDialog * {
            auto shown = state.trashInUseReport;
            // Without a report in the state, the sheet opens on the controller's opaque one; shown
            // stays empty, so the first real report replaces it.
            const TrashOccupancy::Report report
                = shown ? *shown : ReclaimController::opaqueHoldReport(QString());
            auto *sheet = new TrashInUseSheet(
                report, [actions] { actions->cancelTrash(); }, [actions] { actions->startConfirmedTrash(); },
                parent);
            // The sheet is the context object, so the connection ends with it. Only a report that
            // differs from the last one reaches the sheet, and a cleared report leaves the old one
            // up.
            QObject::connect(window, &WindowController::stateChanged, sheet, [window, sheet, shown]() mutable {
                const auto now = window->state().trashInUseReport;
                if (now && now != shown) {
                    shown = now;
                    sheet->setReport(*now);
                }
            });
            return sheet;
        });
}

} // namespace ReclaimWiring
