#include "reclaim/DeferredPurge.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/BoundedFile.h"
#include "platform/DirectoryReader.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "reclaim/ReclaimError.h"

#include <QFile>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DeferredPurge {
namespace {

const QByteArray kPrefix = QByteArrayLiteral("CoreSimulator-MobileDocuments-");

QByteArray native(const QString &path) { return NativeName::bytes(path); }

QByteArray newStagedName() { return kPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1(); }

// Our own staged trees are known by a record, never by their name: any
// file, a user's own Trash item included, may carry a staged tree's name.
// Before an item is staged its device and inode go into a list beside the
// staging folder ("DeferredPurge.records", one "<device> <inode>" a line);
// a rename keeps both, so a staged tree is recognised wherever it went on
// its file system. A record goes once its tree is gone from the staging
// folder.
struct StagedId {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const StagedId &) const = default;
};
size_t qHash(const StagedId &id, size_t seed = 0) { return qHashMulti(seed, id.device, id.inode); }

StagedId idOf(const struct stat &st) { return {quint64(st.st_dev), quint64(st.st_ino)}; }

// Staging and the launch sweep may run on two workers at once.
QMutex &recordsMutex()
{
    static QMutex mutex;
    return mutex;
}

QString recordsPath(const QString &stagingFolder) { return stagingFolder + QStringLiteral(".records"); }

QSet<StagedId> readRecords(const QString &stagingFolder)
{
    QSet<StagedId> records;
    const std::optional<QByteArray> text = BoundedFile::readStored(recordsPath(stagingFolder), BoundedFile::kStoredCache);
    if (!text)
        return records;
    for (const QByteArray &line : text->split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        bool deviceOk = false, inodeOk = false;
        if (fields.size() != 2)
            continue;
        const StagedId id{fields.at(0).toULongLong(&deviceOk), fields.at(1).toULongLong(&inodeOk)};
        if (deviceOk && inodeOk)
            records.insert(id);
    }
    return records;
}

bool writeRecords(const QString &stagingFolder, const QSet<StagedId> &records)
{
    if (records.isEmpty() && !QFile::exists(recordsPath(stagingFolder)))
        return true;
    QByteArray text;
    for (const StagedId &id : records)
        text += QByteArray::number(id.device) + ' ' + QByteArray::number(id.inode) + '\n';
    return writeFileAtomically(recordsPath(stagingFolder), text);
}

// The staging folder at `folder`, open when it is a real folder of ours.
DirectoryReader openStaging(const QString &folder)
{
    DirectoryReader staging = DirectoryReader::open(native(folder).constData());
    struct stat st {};
    if (staging && (::fstat(staging.fd(), &st) != 0 || st.st_uid != ::getuid()))
        staging.close();
    return staging;
}

// Every entry name of an open folder, read before any of them is touched.
QList<QByteArray> entryNames(DirectoryReader &folder)
{
    QList<QByteArray> names;
    DirectoryReader::Entry entry;
    while (folder.next(entry))
        names.append(QByteArray(entry.name));
    return names;
}

// Removes the entry `name` of the folder open at `folderFd`, depth first. A
// folder is opened by name without following a link, so a link (or one
// swapped in for a folder meanwhile) is unlinked, never entered.
bool removeAt(int folderFd, const char *name)
{
    if (::unlinkat(folderFd, name, 0) == 0 || errno == ENOENT)
        return true;
    if (errno != EISDIR && errno != EPERM)
        return false;
    bool ok = true;
    {
        DirectoryReader folder = DirectoryReader::openAt(folderFd, name);
        if (!folder)
            return false;
        for (const QByteArray &child : entryNames(folder))
            ok = removeAt(folder.fd(), child.constData()) && ok;
    }
    return ::unlinkat(folderFd, name, AT_REMOVEDIR) == 0 && ok;
}

} // namespace

QString stagingDirectory()
{
    QString base = AppPaths::ensureApplicationDataFolder();
    if (base.isEmpty())
        base = AppPaths::privateTempFolder();
    const QString folder = base + QStringLiteral("/DeferredPurge");
    ::mkdir(native(folder).constData(), 0700);
    return folder;
}

QString stage(int folderFd, const QByteArray &name, const QString &shownPath)
{
    struct stat st {};
    if (::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        throw ReclaimError::app(ReclaimError::NothingToStage, QStringLiteral("Nothing to stage at ") + shownPath);
    const QString folder = stagingDirectory();
    const DirectoryReader staging = openStaging(folder);
    if (staging) {
        // Without its record a staged tree that turned up in the Trash would
        // stay there, which keeps a user's item safe; the staging itself
        // goes ahead.
        const QMutexLocker locker(&recordsMutex());
        QSet<StagedId> records = readRecords(folder);
        records.insert(idOf(st));
        writeRecords(folder, records);
    }
    const QByteArray stagedName = newStagedName();
    if (!staging || ::renameat(folderFd, name.constData(), staging.fd(), stagedName.constData()) != 0) {
        const int error = staging ? errno : (staging.openError() ? staging.openError() : EPERM);
        throw ReclaimError::posix(error, QStringLiteral("Could not stage “%1”").arg(lastPathComponent(shownPath)));
    }
    return folder + QLatin1Char('/') + QString::fromLatin1(stagedName);
}

void purgeAll()
{
    const QString folder = stagingDirectory();
    DirectoryReader staging = openStaging(folder);
    if (!staging)
        return;
    for (const QByteArray &name : entryNames(staging))
        removeAt(staging.fd(), name.constData()); // what stays is tried again next time

    // Keep the records of what stayed, and of a tree whose staging is under
    // way (its record is written before it arrives).
    const QMutexLocker locker(&recordsMutex());
    const QSet<StagedId> records = readRecords(folder);
    if (records.isEmpty())
        return;
    QSet<StagedId> kept;
    DirectoryReader left = DirectoryReader::openAt(staging.fd(), ".");
    DirectoryReader::Entry entry;
    while (left && left.next(entry)) {
        struct stat st {};
        if (left.statEntry(entry.name, st) && records.contains(idOf(st)))
            kept.insert(idOf(st));
    }
    if (kept != records)
        writeRecords(folder, kept);
}

void adoptTrashLeftovers()
{
    {
        DirectoryReader files = DirectoryReader::open(native(AppPaths::trashFilesFolder()).constData());
        const DirectoryReader info = DirectoryReader::open(native(AppPaths::trashInfoFolder()).constData());
        const QString folder = stagingDirectory();
        const DirectoryReader staging = openStaging(folder);
        QSet<StagedId> records;
        if (files && staging) {
            const QMutexLocker locker(&recordsMutex());
            records = readRecords(folder);
        }
        if (files && staging && !records.isEmpty()) {
            for (const QByteArray &name : entryNames(files)) {
                struct stat st {};
                if (!files.statEntry(name.constData(), st) || !records.contains(idOf(st)))
                    continue;
                QByteArray target = name.startsWith(kPrefix) ? name : newStagedName();
                if (::fstatat(staging.fd(), target.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                    target = newStagedName();
                if (::renameat(files.fd(), name.constData(), staging.fd(), target.constData()) == 0 && info)
                    ::unlinkat(info.fd(), (name + ".trashinfo").constData(), 0);
            }
        }
    }
    purgeAll();
}

void scheduleLaunchPurge()
{
    (void)QtConcurrent::run([] { adoptTrashLeftovers(); });
}

} // namespace DeferredPurge
