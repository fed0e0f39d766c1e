#include "app/AppShell.h"

#include "app/AppMenus.h"
#include "app/SettingsWindow.h"
#include "app/ShellGate.h"
#include "app/SingleInstance.h"
#include "app/UpdateNotice.h"
#include "design/QBAppearance.h"
#include "design/QBControlStyle.h"
#include "design/QBFocusRing.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/MediaBackend.h"
#include "platform/NativeName.h"
#include "reclaim/ReclaimJournal.h"
#include "scan/BackgroundWrites.h"
#include "scan/FullScanPipeline.h"
#include "scan/ScanService.h"
#include "views/shell/InstallStatsStore.h"
#include "views/shell/InstallStatsUploader.h"
#include "views/window/ReclaimController.h"
#include "views/window/MainWindow.h"

#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace AppShell {

ScanServiceEnvironment scanEnvironment()
{
    ScanServiceEnvironment environment = ScanServiceEnvironment::defaults();
    environment.recordScanStarted = [] { InstallStatsStore::shared().recordScanStarted(); };
    return environment;
}

ScanPipelineServices pipelineServices(QObject *guiContext)
{
    ScanPipelineServices services = ScanPipelineServices::defaults();
    const auto writeKeys = services.recordScanCompleted;
    QPointer<QObject> context(guiContext);
    // The keys are written on the background writer; the funnel event and
    // the forced upload belong to the GUI thread.
    services.recordScanCompleted = [writeKeys, context](const ScanCompletionStatistics &statistics) {
        if (writeKeys)
            writeKeys(statistics);
        if (context)
            QMetaObject::invokeMethod(context, [] { InstallStatsStore::shared().recordScanCompleted(); },
                                      Qt::QueuedConnection);
    };
    return services;
}

QIcon windowIcon()
{
    QIcon bundled(QStringLiteral(":/app/sweepstead.svg"));
    bundled.addFile(QStringLiteral(":/app/sweepstead-256.png"), QSize(256, 256));
    return QIcon::fromTheme(QStringLiteral("sweepstead"), bundled);
}

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

void removeLeftoverSaves()
{
    // Every file we keep in the data folder is JSON.
    removeLeftoverSiblings(AppPaths::applicationDataFolder(),
                           [](const QString &name) { return name.endsWith(QLatin1String(".json")); });
}

void removeRetiredFiles()
{
    const QString folder = AppPaths::applicationDataFolder();
    BackgroundWrites::post([folder] {
        for (const char *name : {"path-size-cache.json"}) {
            const QString path = folder + QLatin1Char('/') + QLatin1String(name);
            const QByteArray bytes = NativeName::bytes(path);
            struct stat st {};
            // Only our own file, never what a link there points to.
            if (::lstat(bytes.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
                continue;
            if (::unlink(bytes.constData()) == 0)
                qInfo("Removed %s, which this version no longer uses", qUtf8Printable(path));
        }
    });
}

} // namespace AppShell

int runSweepstead(int argc, char **argv)
{
    AppShell::ignoreFileSizeSignal();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Sweepstead"));
    QCoreApplication::setApplicationName(QStringLiteral("Sweepstead"));
    QApplication::setApplicationDisplayName(QStringLiteral("Sweepstead"));
    QApplication::setDesktopFileName(QStringLiteral("sweepstead"));
    QApplication::setWindowIcon(AppShell::windowIcon());
    // Check boxes with outlines that show in the dark scheme too.
    QApplication::setStyle(new QBControlStyle);
    // Before anything reads or writes our files: a second start hands over
    // to the running one and ends.
    SingleInstance instance(AppPaths::privateRuntimeFolder(), QDBusConnection::sessionBus());
    if (instance.start() == SingleInstance::Start::alreadyRunning)
        QMessageBox::information(nullptr, QApplication::applicationDisplayName(), SingleInstance::alreadyRunningText);
    if (instance.start() != SingleInstance::Start::first)
        return 0;
    if (instance.isAlone()) {
        AppShell::removeLeftoverSaves();
        AppShell::removeRetiredFiles();
    }
    QBAppearance::instance().followDesktop();
    QBFocusRing::install();
    // Before the preview player can load the media backend.
    MediaBackend::keepFilesInOurCache();
    // The uploader exists from the start; it sends nothing before the terms
    // are accepted.
    InstallStatsUploader::shared();
    // Loading the journal turns a move that a crash cut short into a
    // restorable entry.
    ReclaimJournalStore::shared();
    // The one scan service, with the full pipeline; it reads the last scan's
    // results on a worker, and the window shows them when they arrive.
    ScanService scan(AppShell::scanEnvironment(), FullScanPipeline::make(AppShell::pipelineServices(&app)));
    MainWindow window(&scan);
    // What was reclaimed counts in the install statistics (kept locally until
    // the terms are accepted).
    window.reclaim().setRecordReclaim(
        [](qint64 bytes, const QString &kind) { InstallStatsStore::shared().recordReclaim(bytes, kind); });
    QPointer<SettingsWindow> settings;
    auto *gate = new ShellGate(window);
    QObject::connect(gate, &ShellGate::quitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    UpdateNotice::install(&window);
    installAppMenus(window, scan,
                    {.openSettings =
                         [&settings, &app, &scan] {
                             if (!settings) {
                                 settings = new SettingsWindow(scan);
                                 settings->setAttribute(Qt::WA_DeleteOnClose);
                                 QObject::connect(settings, &SettingsWindow::quitRequested, &app,
                                                  &QCoreApplication::quit, Qt::QueuedConnection);
                             }
                             settings->show();
                             settings->raise();
                             settings->activateWindow();
                         },
                     .quit = {}});
    instance.serve(&window);
    if (const QScreen *screen = window.screen())
        window.placeOnScreen(screen->availableGeometry());
    window.show();
    const int status = app.exec();
    delete settings;
    return status;
}
