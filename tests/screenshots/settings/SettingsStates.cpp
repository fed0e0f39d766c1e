// The Settings window's four tabs and the support contact form.
#include "model/IgnoreStore.h"
#include "model/ProjectSearchRoots.h"
#include "scan/ScanService.h"
#include "screenshots/ScreenshotState.h"
#include "views/dialogs/support/SupportContactView.h"
#include "views/settings/SettingsView.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUrl>

namespace {
// Shows the settings tabs and the support form without measuring the machine or running a real
// scan. The scan service gets an environment of fixed answers and a pipeline that does nothing;
// settingsAt builds the view on it and picks a tab by position. Anything a tab should list is
// saved or added before the view is constructed. Ownership runs from the view to a plain QObject
// to the service, so deleting the view is enough to free them all.
ScanService *quietScan(QObject *owner)
{
    ScanServiceEnvironment environment;
    environment.currentVolumeStats = [] { return VolumeStats::empty(); };
    environment.trashSize = [] { return qint64(0); };
    environment.recordScanStarted = [] {};
    environment.clearSimulatorAvailability = [] {};
    auto *scan = new ScanService(environment, [](ScanRun &, const ScanInputs &) {});
    scan->setParent(owner);
    return scan;
}

QWidget *settingsAt(int tab, const std::function<void(ScanService &)> &prepare = {})
{
    // The view needs the service in its constructor, so the service cannot start out as the view's
    // child. This object holds it in the meantime and is then parented to the view.
    auto *owner = new QObject;
    ScanService *scan = quietScan(owner);
    // The default is an empty std::function, and calling that would throw.
    if (prepare)
        prepare(*scan);
    auto *view = new SettingsView(*scan);
    owner->setParent(view);
    view->setCurrentIndex(tab);
    return view;
}

QWidget *folders()
{
    const QString home = QDir::homePath();
    for (const char *name : {"Developer", "Projects", "src"})
        QDir(home).mkpath(QString::fromLatin1(name));
    // Saved before settingsAt runs, so the custom folders are stored by the time the view is
    // built. The second path is long on purpose, to show how the row copes with it.
    ProjectSearchRoots::saveCustom({home + "/Dropbox/monorepo", "/srv/work/a-rather-long-folder-name/with/several/levels/of/nesting"});
    return settingsAt(2, [home](ScanService &scan) {
        scan.ignore(home + "/Downloads/old-isos");
        scan.ignore(home + "/.cache/huggingface/hub/models--example--a-very-long-model-name");
    });
}

QWidget *supportForm()
{
    auto *form = new SupportContactView;
    // The fields are found by object name and used without a null check, so these names have to
    // match the ones the form sets. Index 1 picks the second category.
    form->findChild<QComboBox *>("supportCategory")->setCurrentIndex(1);
    form->findChild<QLineEdit *>("supportSubject")->setText("The scan stops at “Scanning known caches”");
    form->findChild<QLineEdit *>("supportReplyEmail")->setText("dev@example.org");
    form->findChild<QPlainTextEdit *>("supportMessage")
        ->setPlainText("Every scan stops after a minute.\n1. Start a scan\n2. Wait for the third phase");
    form->resize(520, 720);
    return form;
}
} // namespace

// The numbers are tab positions: 0 to 3 match scan, personal files, folders and about. Moving a
// tab changes what these states draw.
static const ScreenshotState scanTab("settings-scan", ColorScheme::light, [] { return settingsAt(0); });
static const ScreenshotState personalTab("settings-personal-files", ColorScheme::light, [] { return settingsAt(1); });
static const ScreenshotState personalTabDark("settings-personal-files-dark", ColorScheme::dark,
                                             [] { return settingsAt(1); });
static const ScreenshotState foldersTab("settings-folders", ColorScheme::light, folders);
static const ScreenshotState foldersTabDark("settings-folders-dark", ColorScheme::dark, folders);
static const ScreenshotState aboutTab("settings-about", ColorScheme::light, [] { return settingsAt(3); });
static const ScreenshotState support("support-form", ColorScheme::light, supportForm);
static const ScreenshotState supportDark("support-form-dark", ColorScheme::dark, supportForm);
