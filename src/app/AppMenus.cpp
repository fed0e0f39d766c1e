#include "app/AppMenus.h"

#include "scan/ScanService.h"
#include "views/window/AppNotifications.h"
#include "views/window/MainWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

void installAppMenus(MainWindow &window, ScanService &scan)
{
    QMenuBar *bar = window.menuBar();

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    QAction *exportJson = file->addAction(QStringLiteral("Export JSON\u2026"));
    QAction *exportMarkdown = file->addAction(QStringLiteral("Export Markdown\u2026"));
    QObject::connect(exportJson, &QAction::triggered,
                     [] { AppNotifications::shared().post(AppNotifications::exportJSON); });
    QObject::connect(exportMarkdown, &QAction::triggered,
                     [] { AppNotifications::shared().post(AppNotifications::exportMarkdown); });
    file->addSeparator();
    QAction *quit = file->addAction(QStringLiteral("Quit"));
    quit->setShortcut(QKeySequence::Quit);
    QObject::connect(quit, &QAction::triggered, &window, &QWidget::close);

    QMenu *scanMenu = bar->addMenu(QStringLiteral("&Scan"));
    scanMenu->setObjectName(QStringLiteral("scanMenu"));
    scanMenu->addAction(window.startScanAction());
    QAction *pause = scanMenu->addAction(QStringLiteral("Pause Scan"));
    pause->setObjectName(QStringLiteral("pauseScanAction"));
    QAction *stop = scanMenu->addAction(QStringLiteral("Stop Scan"));
    stop->setObjectName(QStringLiteral("stopScanAction"));
    stop->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period));
    QObject::connect(pause, &QAction::triggered, &scan, [&scan] {
        if (scan.isPaused())
            scan.resume();
        else
            scan.pause();
    });
    QObject::connect(stop, &QAction::triggered, &scan, &ScanService::stop);
    auto follow = [&scan, pause, stop] {
        pause->setText(scan.isPaused() ? QStringLiteral("Resume Scan") : QStringLiteral("Pause Scan"));
        pause->setEnabled(scan.isScanning());
        stop->setEnabled(scan.isScanning());
    };
    QObject::connect(&scan, &ScanService::isScanningChanged, pause, follow);
    QObject::connect(&scan, &ScanService::isPausedChanged, pause, follow);
    follow();

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    QAction *fda = help->addAction(QStringLiteral("Full Disk Access Help\u2026"));
    QObject::connect(fda, &QAction::triggered, [] { AppNotifications::shared().post(AppNotifications::showFDAHelp); });
}
