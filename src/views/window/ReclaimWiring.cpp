#include "views/window/ReclaimWiring.h"

#include "reclaim/ReclaimJournal.h"
#include "views/dialogs/TrashInUseSheet.h"
#include "views/panes/recentlyReclaimed/RecentlyReclaimedDetail.h"
#include "views/panes/recentlyReclaimed/RecentlyReclaimedPane.h"
#include "views/window/ConfirmationPresenter.h"
#include "views/window/ContentRouting.h"
#include "views/window/ConfirmationActions.h"
#include "views/window/ReclaimController.h"
#include "views/window/ReclaimStatusTexts.h"
#include "views/window/WindowController.h"

#include <QStackedWidget>

namespace ReclaimWiring {

namespace {

void replacePage(QStackedWidget *stack, int index, QWidget *page)
{
    QWidget *old = stack->widget(index);
    page->setObjectName(old->objectName());
    stack->insertWidget(index, page);
    stack->removeWidget(old);
    old->hide();
    old->deleteLater();
}

} // namespace

void install(WindowController *window, ConfirmationActions *actions, ConfirmationPresenter *confirmations,
             QStackedWidget *contentStack, QStackedWidget *detailStack, ReclaimJournalStore *journal)
{
    const int index = int(ContentRouting::ContentMode::recentlyReclaimed);
    if (contentStack)
        replacePage(contentStack, index, new RecentlyReclaimedPane(journal, window, contentStack));
    if (detailStack)
        replacePage(detailStack, index, new RecentlyReclaimedDetail(journal, window, detailStack));

    if (journal)
        QObject::connect(journal, &ReclaimJournalStore::saveFailed, window, [window](const QString &reason) {
            const ReclaimStatusTexts::Timed status = ReclaimStatusTexts::journalNotSaved(reason);
            window->showStatus(status.text, status.seconds);
        });

    confirmations->setBuilder(
        ConfirmationPresenter::Kind::trashInUse,
        [window, actions](ConfirmationPresenter::Kind, const WindowState &state, QWidget *parent) -> QDialog * {
            auto shown = state.trashInUseReport;
            const TrashOccupancy::Report report
                = shown ? *shown : ReclaimController::opaqueHoldReport(QString());
            auto *sheet = new TrashInUseSheet(
                report, [actions] { actions->resetPendingTrash(); }, [actions] { actions->startConfirmedTrash(); },
                parent);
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
