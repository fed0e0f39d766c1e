// Moves a data set to the Trash and puts it back, through the application's
// own Trash, journal and Put Back, timing each step.
//   trash_roundtrip move <root>     the files of <root>/small (one batch),
//                                   then the folder <root>/big
//   trash_roundtrip restore         puts back every item of the home Trash,
//                                   whoever moved it there
// HOME and XDG_DATA_HOME must point at a throw-away folder on the same
// device as <root> (bench/trash-bench.sh sets them up).
#include "platform/AppPaths.h"
#include "reclaim/FreedesktopTrash.h"
#include "reclaim/ReclaimJournal.h"
#include "reclaim/Reclaimer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

// One batch through moveToTrash, and the journal's record of it; `guiMs`
// gets the time the record took on the GUI thread (the queued call).
qint64 moveTimed(const QStringList &paths, qsizetype *moved, qint64 *guiMs)
{
    QElapsedTimer timer;
    timer.start();
    const QList<TrashedItem> items = Reclaimer::moveToTrash(paths);
    QElapsedTimer gui;
    gui.start();
    QCoreApplication::processEvents(); // the queued journal record
    *guiMs = gui.elapsed();
    *moved = items.size();
    return timer.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return fail(QStringLiteral("usage: trash_roundtrip move <root> | restore"));
    try {
        if (args[1] == QLatin1String("move") && args.size() == 3) {
            const QString root = args[2];
            QStringList files;
            for (const QString &name : QDir(root + QStringLiteral("/small")).entryList(QDir::Files, QDir::Name))
                files << root + QStringLiteral("/small/") + name;
            qsizetype movedFiles = 0, movedFolder = 0;
            qint64 filesGuiMs = 0, folderGuiMs = 0;
            const qint64 filesMs = moveTimed(files, &movedFiles, &filesGuiMs);
            const qint64 folderMs = moveTimed({root + QStringLiteral("/big")}, &movedFolder, &folderGuiMs);
            if (movedFiles != files.size() || movedFolder != 1)
                return fail(QStringLiteral("moved %1 of %2 files, %3 folders").arg(movedFiles).arg(files.size()).arg(movedFolder));
            const int entries = int(ReclaimJournalStore::shared().entries().size());
            std::printf("files_ms=%lld folder_ms=%lld journal_entries=%d files_gui_ms=%lld\n", (long long)filesMs,
                        (long long)folderMs, entries, (long long)filesGuiMs);
            return entries > 0 && ReclaimJournalStore::shared().lastSaveSucceeded() ? 0 : fail("journal not saved");
        }
        if (args[1] == QLatin1String("restore")) {
            const QString trash = AppPaths::trashFilesFolder();
            const QStringList names = QDir(trash).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            QElapsedTimer timer;
            timer.start();
            for (const QString &name : names) {
                const QString item = trash + QLatin1Char('/') + name;
                const auto original = FreedesktopTrash::recordedOriginalPath(item);
                if (!original)
                    return fail(QStringLiteral("no .trashinfo for ") + item);
                Reclaimer::putBack(item, *original);
            }
            std::printf("restore_ms=%lld items=%lld\n", (long long)timer.elapsed(), (long long)names.size());
            return 0;
        }
    } catch (const ReclaimError &error) {
        return fail(error.description());
    }
    return fail(QStringLiteral("usage: trash_roundtrip move <root> | restore"));
}
