// Recently Reclaimed with a small journal and without one, and the in-use
// sheet with applications to quit and with only system services.
#include "platform/PathUtils.h"
#include "reclaim/FreedesktopTrash.h"
#include "reclaim/ReclaimJournal.h"
#include "reclaim/Reclaimer.h"
#include "scan/ScanService.h"
#include "screenshots/ScreenshotState.h"
#include "screenshots/ScreenshotScan.h"
#include "views/dialogs/TrashInUseSheet.h"
#include "views/window/MainWindow.h"
#include "views/window/WindowController.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QThreadPool>
#include <QTimer>

namespace {

// Fills reclaim journals, partly by recording entries and partly by moving real files to the
// Trash, and shows them in a main window; two further states build the in-use sheet from a
// hand-made report. A journal state creates its store under the temporary folder, makes it the
// shared one, fills it, and passes ownership to a JournalWindow. The order matters: Reclaimer is
// not handed a store, so the shared one has to be set before a move. This struct is a separate
// base so that the store and service exist before MainWindow is constructed and are destroyed
// after it.
struct Holder {
    std::unique_ptr<ReclaimJournalStore> journal;
    std::unique_ptr<ScanService> service;
};
// Bases are constructed in the order written here, so Holder has to stay ahead of MainWindow,
// whose constructor is given the service.
class JournalWindow : private Holder, public MainWindow {
public:
    // The comma expression makes the store shared while the parameter still owns it, then moves it
    // into the holder. The move leaves the object at its address, so the shared pointer stays
    // valid. Braces evaluate left to right, so the service is made after the store is shared.
    explicit JournalWindow(std::unique_ptr<ReclaimJournalStore> store)
        : Holder{(ReclaimJournalStore::setSharedForTesting(store.get()), std::move(store)),
                 std::make_unique<ScanService>(ScreenshotScan::fixedVolume(131'000'000'000, 0), ScanPipeline())},
          MainWindow(service.get())
    {
        resize(1180, 760);
    }
    ~JournalWindow() override
    {
        // This body runs before either base is torn down, so pool tasks finish while the store and
        // the service still exist. The shared pointer is then cleared, because Holder is about to
        // delete the store it points to.
        QThreadPool::globalInstance()->waitForDone();
        ReclaimJournalStore::setSharedForTesting(nullptr);
    }
};

// Creates a file of exactly the given size under the home folder, making its parent folders first,
// and returns the full path to pass on to Reclaimer. The path comes back even if the file could
// not be opened.
QString writeFile(const QString &relative, qint64 bytes)
{
    const QString path = appendingPath(homeFolderPath(), relative);
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(bytes, 'x'));
    return path;
}

// Mixes two kinds of entry: the first two are only recorded, with no file behind them, while the
// last two are real files moved to the Trash.
std::unique_ptr<ReclaimJournalStore> filledJournal()
{
    auto store = std::make_unique<ReclaimJournalStore>(
        appendingPath(QDir::tempPath(), QStringLiteral("screenshot-journal/ReclaimJournal.json")));
    ReclaimJournalStore::setSharedForTesting(store.get());
    const QString python = appendingPath(homeFolderPath(), QStringLiteral(".pyenv/versions/3.9.18"));
    store->recordPermanent(QStringLiteral("pyenv uninstall -f 3.9.18"), python, 314'572'800,
                           QStringLiteral("pyenv uninstall -f 3.9.18 — ") + ReclaimJournalStore::permanentNote);
    // Nothing writes a file at this Trash path, so the entry describes an item that is no longer
    // there, as after the Trash was emptied.
    TrashedItem emptied{appendingPath(homeFolderPath(), QStringLiteral("Downloads/old-installer.AppImage")),
                        appendingPath(homeFolderPath(), QStringLiteral(".local/share/Trash/files/old-installer.AppImage")),
                        734'003'200};
    store->recordTrash({emptied}, std::nullopt);
    Reclaimer::moveToTrash({writeFile(QStringLiteral(".cache/pip/http-v2/previous-build.log"), 1'200'000)});
    Reclaimer::moveToTrash(
        {writeFile(QStringLiteral("Projects/shop-app/build/intermediates/merged_res/debug.ap_"), 2'400'000)});
    // Delivers events still queued from the moves before the store is handed on.
    QCoreApplication::processEvents();
    return store;
}

// Recently Reclaimed with the newest entry (else the oldest) selected.
JournalWindow *showingEntry(std::unique_ptr<ReclaimJournalStore> store, bool newest)
{
    // The store is empty after this move, so the entries are read through shared(), which the
    // window's constructor has just pointed at the same journal.
    auto *window = new JournalWindow(std::move(store));
    const auto &entries = ReclaimJournalStore::shared().entries();
    window->controller().update([&](WindowState &state) {
        state.filter = SidebarFilter::recentlyReclaimed();
        // An empty journal keeps its selection unset, as first() and last() need at least one
        // entry. The newest entry is at the front of the list.
        if (!entries.isEmpty())
            state.reclaimJournalSelection = newest ? entries.first().id : entries.last().id;
    });
    return window;
}

const ScreenshotState withEntries("recently-reclaimed", ColorScheme::light,
                                  [] { return showingEntry(filledJournal(), true); });

const ScreenshotState withoutEntries("recently-reclaimed-empty", ColorScheme::dark, [] {
    auto store = std::make_unique<ReclaimJournalStore>(
        appendingPath(QDir::tempPath(), QStringLiteral("screenshot-empty-journal/ReclaimJournal.json")));
    auto *window = new JournalWindow(std::move(store));
    // Only the filter is set, since this journal has no entry to select.
    window->controller().update([](WindowState &state) { state.filter = SidebarFilter::recentlyReclaimed(); });
    return window;
});

// An AppImage moved with the desktop entry that starts it: the detail says
// Put Back brings both back.
const ScreenshotState movedAsOne("recently-reclaimed-moved-as-one", ColorScheme::dark, [] {
    auto store = std::make_unique<ReclaimJournalStore>(
        appendingPath(QDir::tempPath(), QStringLiteral("screenshot-group-journal/ReclaimJournal.json")));
    ReclaimJournalStore::setSharedForTesting(store.get());
    const QString image = writeFile(QStringLiteral("Applications/Imager-1.2-x86_64.AppImage"), 3'100'000);
    const QString entry = writeFile(QStringLiteral(".local/share/applications/appimagekit-imager.desktop"), 180);
    // Both paths go in a single call, and the last argument asks for them to be treated as one
    // move.
    Reclaimer::moveToTrash({image, entry}, std::nullopt, true);
    QCoreApplication::processEvents();
    return showingEntry(std::move(store), false);
});

// A module cache another Trash program emptied only in part: its record
// gone, some of its files left. The detail says what is left and where, and
// offers Put Back.
const ScreenshotState leftInTrash("recently-reclaimed-left-in-trash", ColorScheme::light, [] {
    auto store = std::make_unique<ReclaimJournalStore>(
        appendingPath(QDir::tempPath(), QStringLiteral("screenshot-left-journal/ReclaimJournal.json")));
    ReclaimJournalStore::setSharedForTesting(store.get());
    // The two files add up to 60.7 MB under go/pkg/mod, 24 MB of it below cache. Removing cache
    // from the trashed folder later leaves the 36.7 MB source file, which is what the detail can
    // report as left.
    writeFile(QStringLiteral("go/pkg/mod/cache/download/example.com/lib/@v/v1.2.0.zip"), 24'000'000);
    writeFile(QStringLiteral("go/pkg/mod/example.com/lib@v1.2.0/lib.go"), 36'700'000);
    const QList<TrashedItem> moved
        = Reclaimer::moveToTrash({appendingPath(homeFolderPath(), QStringLiteral("go/pkg/mod"))});
    QCoreApplication::processEvents();
    // If the move gave no item or no Trash path, the steps below are skipped and the journal is
    // shown as it stands.
    if (!moved.isEmpty() && moved.first().trashPath) {
        // As a Trash program that could remove only part of it leaves it.
        QDir(*moved.first().trashPath + QStringLiteral("/cache")).removeRecursively();
        // The info file is what a freedesktop Trash uses to remember where an item came from;
        // without it the leftover files have no record there.
        if (const auto info = FreedesktopTrash::infoPathFor(*moved.first().trashPath))
            QFile::remove(*info);
        // The connection is in place before refreshStatuses asks for the leftovers to be measured,
        // and the picture waits for that result. The timer ends the wait after ten seconds if the
        // signal does not come.
        QEventLoop wait;
        QObject::connect(store.get(), &ReclaimJournalStore::leftoversMeasured, &wait, &QEventLoop::quit);
        QTimer::singleShot(10'000, &wait, &QEventLoop::quit);
        store->refreshStatuses();
        wait.exec();
    }
    return showingEntry(std::move(store), true);
});

const ScreenshotState withApps("trash-in-use-apps", ColorScheme::light, [] {
    TrashOccupancy::Report report;
    // The last target passes nullopt as its third value, so the sheet is also drawn for an
    // application without one.
    report.appsToQuit = {
        TrashOccupancy::QuitTarget::make(QStringLiteral("Visual Studio Code"), 4211, QStringLiteral("code")),
        TrashOccupancy::QuitTarget::make(QStringLiteral("Android Studio"), 5120, QStringLiteral("android-studio")),
        TrashOccupancy::QuitTarget::make(QStringLiteral("qemu-system-x86_64"), 6001, std::nullopt),
    };
    report.samplePaths = {appendingPath(homeFolderPath(), QStringLiteral("Android/Sdk/system-images"))};
    return new TrashInUseSheet(report, {}, {});
});

const ScreenshotState servicesOnly("trash-in-use-services", ColorScheme::dark, [] {
    // appsToQuit stays empty and the system hold is flagged instead, so the sheet has nothing to
    // offer for quitting.
    TrashOccupancy::Report report;
    report.samplePaths = {appendingPath(homeFolderPath(), QStringLiteral("Nextcloud/Notes/notes.sqlite"))};
    report.hasOpaqueSystemHold = true;
    return new TrashInUseSheet(report, {}, {});
});

} // namespace
