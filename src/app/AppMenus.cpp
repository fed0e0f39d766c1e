/*
 * Builds the window's menu bar and keeps its items in step with the terms and the scan. Triggers
 * go out by several routes: notifications for exports and folder access help, direct calls to the
 * scan, the window or the updater, caller-supplied functions for quitting and settings, and sheets
 * for the rest. State comes back through one closure, follow, which recomputes the command states
 * from scratch whenever the terms store or the scan signals a change. It also runs once at the end
 * of the set-up.
 */
#include "app/AppMenus.h"

#include "app/AppCommandStates.h"
#include "design/QBDialogKeys.h"
#include "scan/ScanService.h"
#include "views/dialogs/FolderAccessHelp.h"
#include "views/settings/SettingsAboutModel.h"
#include "views/shell/AppUpdateController.h"
#include "views/shell/TermsAcceptanceStore.h"
#include "views/shell/WhatsNewView.h"
#include "views/window/AppNotifications.h"
#include "views/window/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace {
// Every item's title marks its mnemonic, one letter per menu (the desktop
// guidelines ask it of every item).
QAction *namedAction(QMenu *menu, const QString &title, const char *name)
{
    QAction *action = menu->addAction(title);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// The text is captured by value because the connection outlives this call, and with it the
// reference passed in.
void postOnTrigger(QAction *action, const QString &notification)
{
    QObject::connect(action, &QAction::triggered, [notification] { AppNotifications::shared().post(notification); });
}

// A sheet over the window that deletes itself when closed; never blocks.
void openSheet(QDialog *sheet)
{
    // Each trigger creates a new dialog with the window as parent. Without this attribute, closed
    // ones would pile up until the window itself is destroyed.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}

// Returns the box unshown and owned by parent; openSheet shows it and arranges its deletion.
QDialog *aboutBox(QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("aboutBox"));
    QBDialogKeys::enterFollowsFocus(box);
    box->setWindowTitle(QStringLiteral("About Sweepstead"));
    box->setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    box->setText(QStringLiteral("Sweepstead ") + SettingsAboutModel::versionText());
    box->setInformativeText(
        QStringLiteral("Shows where your disk space goes and reclaims it safely, through the Trash."));
    box->setStandardButtons(QMessageBox::Close);
    return box;
}
} // namespace

// Call once per window, as a second call would add all the menus again. The connections made here
// keep references to window and scan, so both must outlive the menu actions.
void installAppMenus(MainWindow &window, ScanService &scan, AppMenuActions actions)
{
    QMenuBar *bar = window.menuBar();
    TermsAcceptanceStore &terms = TermsAcceptanceStore::shared();

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    QAction *exportJson = namedAction(file, QStringLiteral("Export &JSON\u2026"), "exportJSONAction");
    QAction *exportMarkdown = namedAction(file, QStringLiteral("Export &Markdown\u2026"), "exportMarkdownAction");
    postOnTrigger(exportJson, AppNotifications::exportJSON);
    postOnTrigger(exportMarkdown, AppNotifications::exportMarkdown);
    file->addSeparator();
    QAction *quit = namedAction(file, QStringLiteral("&Quit"), "quitAction");
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Qt's default role guesses from an item's text and may move it to the application menu on
    // macOS. NoRole keeps it in the menu built here.
    quit->setMenuRole(QAction::NoRole);
    // Triggering an empty std::function would throw std::bad_function_call, so quitting the
    // application stands in when the caller gives none.
    QObject::connect(quit, &QAction::triggered,
                     actions.quit ? actions.quit : std::function<void()>([] { QCoreApplication::quit(); }));

    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    QAction *find = namedAction(edit, QStringLiteral("&Find"), "findAction");
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    QObject::connect(find, &QAction::triggered, &window, &MainWindow::focusFindField);
    edit->addSeparator();
    // The Settings window shows the terms gate itself until acceptance.
    QAction *settings = namedAction(edit, QStringLiteral("&Settings\u2026"), "settingsAction");
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settings->setMenuRole(QAction::NoRole);
    // Without a function from the caller the item is left unconnected and triggering it does
    // nothing.
    if (actions.openSettings)
        QObject::connect(settings, &QAction::triggered, actions.openSettings);

    QMenu *scanMenu = bar->addMenu(QStringLiteral("S&can"));
    scanMenu->setObjectName(QStringLiteral("scanMenu"));
    // This action comes from the window, and follow does not enable or disable it directly: it
    // only tells the window whether the terms are accepted.
    scanMenu->addAction(window.startScanAction());
    QAction *pause = namedAction(scanMenu, QStringLiteral("&Pause Scan"), "pauseScanAction");
    QAction *stop = namedAction(scanMenu, QStringLiteral("S&top Scan"), "stopScanAction");
    stop->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period));
    // The choice is made from the scan's state at the moment of the trigger, not from the title
    // shown.
    QObject::connect(pause, &QAction::triggered, &scan, [&scan] {
        if (scan.isPaused())
            scan.resume();
        else
            scan.pause();
    });
    QObject::connect(stop, &QAction::triggered, &scan, &ScanService::stop);

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    QAction *updates = namedAction(help, QStringLiteral("Check for &Updates\u2026"), "checkForUpdatesAction");
    QObject::connect(updates, &QAction::triggered, [] { AppUpdateController::shared().checkForUpdates(); });
    QAction *whatsNew = namedAction(help, QStringLiteral("&What\u2019s New"), "whatsNewAction");
    QObject::connect(whatsNew, &QAction::triggered, &window, [&window] { openSheet(new WhatsNewView(&window)); });
    QAction *fda = namedAction(help, QStringLiteral("&") + FolderAccessHelp::kCommand, "fdaHelpAction");
    postOnTrigger(fda, AppNotifications::showFDAHelp);
    help->addSeparator();
    QAction *about = namedAction(help, QStringLiteral("&About Sweepstead"), "aboutAction");
    about->setMenuRole(QAction::NoRole);
    QObject::connect(about, &QAction::triggered, &window, [&window] { openSheet(aboutBox(&window)); });

    // Copied into each connection and run long after this function returns, so the local action
    // pointers are captured by value. Only scan, terms and window, which are not locals of this
    // function, are held by reference.
    auto follow = [&scan, &terms, &window, updates, exportJson, exportMarkdown, pause, stop, fda, find, whatsNew,
                   about] {
        const AppCommandStates states = AppCommandStates::make(
            terms.hasAcceptedCurrentTerms(), scan.isScanning(), scan.isPaused(),
            AppCommandStates::hasExportableResults(scan));
        updates->setEnabled(states.checkForUpdates);
        exportJson->setEnabled(states.exportReports);
        exportMarkdown->setEnabled(states.exportReports);
        window.setCommandsAllowed(terms.hasAcceptedCurrentTerms());
        // setText replaces the whole title with its mnemonic, and the plain title has none, so the
        // ampersand is added again each time.
        pause->setText(QStringLiteral("&") + states.pauseTitle); // "&Pause Scan", "&Resume Scan"
        pause->setEnabled(states.pauseScan);
        stop->setEnabled(states.stopScan);
        fda->setEnabled(states.fdaHelp);
        for (QAction *command : {find, whatsNew, about})
            command->setEnabled(states.otherCommands);
    };
    // With pause as the context object, Qt drops these connections when that action is destroyed,
    // so follow stops running once the menu is gone.
    QObject::connect(&terms, &TermsAcceptanceStore::hasAcceptedCurrentTermsChanged, pause, follow);
    // Besides scanning and pausing, the list has a signal for each of the seven results
    // hasExportableResults reads. A result added there needs its signal here too, or the export
    // items keep their old state until another signal arrives. The signals must share one member
    // function type for the list to compile.
    for (auto signal : {&ScanService::isScanningChanged, &ScanService::isPausedChanged, &ScanService::findingsChanged,
                        &ScanService::largeUnknownChanged, &ScanService::toolInventoryChanged,
                        &ScanService::installedItemsChanged, &ScanService::unusedFilesChanged,
                        &ScanService::similarPhotoGroupsChanged, &ScanService::spaceMapChanged})
        QObject::connect(&scan, signal, pause, follow);
    // Signals report only later changes, and new actions start out enabled. Without this first
    // call, commands would be available before the terms are accepted.
    follow();
}
