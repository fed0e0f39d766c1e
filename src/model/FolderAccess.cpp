/*
 * Answers whether a folder can be listed and remembers the answer, so that a folder is not probed
 * again and again. An in-memory table holds both outcomes, while the preferences hold only
 * failures, which are loaded into the table before the first lookup. The denials reported by a
 * scan are kept apart under their own preference keys and never enter the table. The two sources
 * meet only in the list made for the help.
 */
#include "model/FolderAccess.h"

#include "model/TextRules.h"
#include "platform/DirectoryReader.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/Preferences.h"
#include "platform/XdgUserDirs.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <dirent.h>

namespace {

const QString kPreferenceKey = QStringLiteral("FolderAccess.decisions");
const QString kScanKey = QStringLiteral("FolderAccess.lastScanSkipped");
const QString kScanMoreKey = QStringLiteral("FolderAccess.lastScanSkippedMore");
// Earlier versions kept the user's own disks here: the help now keeps the
// folders that are the user's own instead, and the old key is dropped.
const QString kScanOwnDisksKey = QStringLiteral("FolderAccess.lastScanSkippedOwnDisks");
const QString kScanOwnFoldersKey = QStringLiteral("FolderAccess.lastScanSkippedOwnFolders");

// Both outcomes live in `decisions`; `loaded` tells whether the stored failures have been merged
// in. An empty `lister` means the real listing is used.
struct State {
    QHash<QString, bool> decisions;
    bool loaded = false;
    FolderAccess::Lister lister;
};

State &state()
{
    // Lives on the GUI thread only; no lock of its own.
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    static State s;
    return s;
}

// A folder can be read when its direct entries can be listed to the end.
bool listsWithoutError(const QString &folder)
{
    DirectoryReader reader = DirectoryReader::open(folder, true);
    if (!reader)
        return false;
    DirectoryReader::Entry entry;
    // The entries themselves don't matter; reading to the end brings out errors that occur after a
    // successful open.
    while (reader.next(entry)) {
    }
    return reader.readError() == 0;
}

QStringList storedFailures() { return Preferences::stringList(kPreferenceKey).value_or(QStringList()); }

} // namespace

namespace FolderAccess {

void loadDecisions()
{
    State &s = state();
    if (s.loaded)
        return;
    s.loaded = true;
    // Only failures are ever stored, so each path read back means not readable.
    for (const QString &path : storedFailures())
        s.decisions.insert(path, false);
}

void record(const QString &path, bool readable, bool store)
{
    state().decisions.insert(path, readable);
    // A readable answer stays in memory and leaves the stored failures as they are.
    if (!store || readable)
        return;
    QStringList stored = storedFailures();
    if (!stored.contains(path))
        stored.append(path);
    std::sort(stored.begin(), stored.end(), TextRules::codePointLess);
    Preferences::setStringList(kPreferenceKey, stored);
}

// The path is standardised first, so different spellings of one folder share an entry. A stored
// failure is answered from the table without a new listing, even in later runs, until reset() is
// called.
bool canRead(const QString &path)
{
    loadDecisions();
    const QString folder = standardizePath(path);
    State &s = state();
    const auto known = s.decisions.constFind(folder);
    if (known != s.decisions.cend())
        return *known;
    if (QFileInfo(folder).isDir()) {
        const bool readable = s.lister ? s.lister(folder) : listsWithoutError(folder);
        record(folder, readable, !readable);
        return readable;
    }
    // Remembered for this process only, so a folder created later is probed in the next run.
    s.decisions.insert(folder, false);
    return false;
}

QStringList readableHomeFolders()
{
    loadDecisions();
    QStringList readable;
    for (const QString &folder : XdgUserDirs::personalFilesFolders()) {
        if (canRead(folder))
            readable.append(folder);
    }
    return readable;
}

int deniedFolderCount() { return int(deniedFolders().size()); }

// Reads the preferences rather than the table, which also holds missing paths and plain files as
// not readable.
QStringList deniedFolders()
{
    loadDecisions();
    return storedFailures();
}

void setScanDenials(const QStringList &folders, int more, const QStringList &ownFolders)
{
    Preferences::remove(kScanOwnDisksKey);
    // The count belongs to the list: without folders both keys are removed, whatever `more` says.
    if (folders.isEmpty()) {
        Preferences::remove(kScanKey);
        Preferences::remove(kScanMoreKey);
    } else {
        Preferences::setStringList(kScanKey, folders);
        Preferences::setInteger(kScanMoreKey, std::max(more, 0));
    }
    if (ownFolders.isEmpty())
        Preferences::remove(kScanOwnFoldersKey);
    else
        Preferences::setStringList(kScanOwnFoldersKey, ownFolders);
}

QStringList scanDenials() { return Preferences::stringList(kScanKey).value_or(QStringList()); }

// A missing or negative stored number counts as 0.
int scanDenialsBeyondList() { return int(std::max<qint64>(0, Preferences::integer(kScanMoreKey).value_or(0))); }

QStringList scanDenialOwnFolders() { return Preferences::stringList(kScanOwnFoldersKey).value_or(QStringList()); }

QStringList helpFolders()
{
    // The scan's order comes first and is kept; a folder in both lists appears once, at its place
    // in the scan's list.
    QStringList folders = scanDenials();
    for (const QString &folder : deniedFolders())
        if (!folders.contains(folder))
            folders.append(folder);
    return folders;
}

void reset()
{
    State &s = state();
    s.decisions.clear();
    Preferences::remove(kPreferenceKey);
    Preferences::remove(kScanKey);
    Preferences::remove(kScanMoreKey);
    Preferences::remove(kScanOwnDisksKey);
    Preferences::remove(kScanOwnFoldersKey);
    // The preferences have just been emptied, so there is nothing left to load.
    s.loaded = true;
}

void setListerForTesting(Lister lister) { state().lister = std::move(lister); }

// Leaves the preferences and a replaced lister in place, so the next lookup reads the stored
// failures again.
void forgetForTesting()
{
    State &s = state();
    s.decisions.clear();
    s.loaded = false;
}

} // namespace FolderAccess

