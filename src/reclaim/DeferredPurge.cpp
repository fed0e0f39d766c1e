#include "reclaim/DeferredPurge.h"

#include "platform/AppPaths.h"
#include "platform/DirectoryReader.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "reclaim/ReclaimError.h"

#include <QFile>
#include <QList>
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
    const QByteArray stagedName = newStagedName();
    if (!staging || ::renameat(folderFd, name.constData(), staging.fd(), stagedName.constData()) != 0) {
        const int error = staging ? errno : (staging.openError() ? staging.openError() : EPERM);
        throw ReclaimError::posix(error, QStringLiteral("Could not stage “%1”").arg(lastPathComponent(shownPath)));
    }
    return folder + QLatin1Char('/') + QString::fromLatin1(stagedName);
}

void purgeAll()
{
    DirectoryReader staging = openStaging(stagingDirectory());
    if (!staging)
        return;
    for (const QByteArray &name : entryNames(staging))
        removeAt(staging.fd(), name.constData()); // what stays is tried again next time
}

void adoptTrashLeftovers()
{
    {
        DirectoryReader files = DirectoryReader::open(native(AppPaths::trashFilesFolder()).constData());
        const DirectoryReader info = DirectoryReader::open(native(AppPaths::trashInfoFolder()).constData());
        const DirectoryReader staging = openStaging(stagingDirectory());
        if (files && staging) {
            for (const QByteArray &name : entryNames(files)) {
                if (!name.startsWith(kPrefix))
                    continue;
                QByteArray target = name;
                struct stat st {};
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
