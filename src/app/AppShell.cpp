#include "app/AppShell.h"

#include "app/AppMenus.h"
#include "design/QBAppearance.h"
#include "reclaim/DeferredPurge.h"
#include "reclaim/ReclaimJournal.h"
#include "scan/ScanService.h"
#include "views/window/MainWindow.h"

#include <QApplication>

int runSweepstead(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Sweepstead"));
    QCoreApplication::setApplicationName(QStringLiteral("Sweepstead"));
    QApplication::setApplicationDisplayName(QStringLiteral("Sweepstead"));
    QBAppearance::instance().followDesktop();
    // Loading the journal turns a move that a crash cut short into a
    // restorable entry; simulator data staged by an earlier run is deleted on
    // a worker.
    ReclaimJournalStore::shared();
    DeferredPurge::scheduleLaunchPurge();
    // The one scan service, with the full pipeline; it restores the last
    // scan's results before the window shows them.
    ScanService scan;
    MainWindow window(&scan);
    installAppMenus(window, scan);
    window.show();
    return app.exec();
}
