/*
 * Starts the services that wait for accepted terms, then opens the What's New sheet if its store
 * asks for it. Nothing here remembers an earlier run, so the called classes must cope with being
 * started again.
 */
#include "app/StartupSequence.h"

#include "reclaim/DeferredPurge.h"
#include "views/shell/AppUpdateController.h"
#include "views/shell/InstallStatsStore.h"
#include "views/shell/InstallStatsUploader.h"
#include "views/shell/WhatsNewStore.h"
#include "views/shell/WhatsNewView.h"

namespace StartupSequence {

void run(QWidget *window)
{
    AppUpdateController::shared().start();
    InstallStatsStore::shared();
    InstallStatsUploader::shared().scheduleUpload(true);
    DeferredPurge::scheduleLaunchPurge();
    if (WhatsNewStore::shouldPresentAtLaunch()) {
        auto *sheet = new WhatsNewView(window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setWindowModality(Qt::WindowModal);
        sheet->open();
    }
}

} // namespace StartupSequence
