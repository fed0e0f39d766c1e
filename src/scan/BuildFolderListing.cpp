/*
 * Sizes each direct entry of a folder by the disk blocks it occupies: a regular file by its own
 * lstat, a subfolder by summing the regular files below it.
 */
#include "scan/BuildFolderListing.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <sys/stat.h>

namespace BuildFolderListing {

namespace {

qint64 allocatedBytes(const QString &path, struct stat &st)
{
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // Blocks count in units of 512 bytes, so a one-byte file occupying 8 blocks adds 4096. Folders
    // and links add 0.
    return S_ISREG(st.st_mode) ? qint64(st.st_blocks) * 512 : 0;
}

qint64 treeSize(const QString &folder)
{
    qint64 total = 0;
    struct stat st;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        total += allocatedBytes(it.next(), st);
    return total;
}

} // namespace

QList<Entry> entries(const QString &folderPath)
{
    QList<Entry> out;
    const QDir folder(folderPath);
    for (const QFileInfo &info :
         folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // isDir() follows links, so a link to a folder would otherwise have its target's tree
        // measured.
        if (info.isSymLink())
            continue;
        struct stat st;
        const qint64 own = allocatedBytes(info.absoluteFilePath(), st);
        out.append({info.fileName(), info.isDir() ? treeSize(info.absoluteFilePath()) : own});
    }
    return out;
}

} // namespace BuildFolderListing
