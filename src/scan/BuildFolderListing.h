#pragma once
#include <QList>
#include <QString>

// The direct entries of a build folder with their allocated sizes, read now
// and without the size cache: the breakdown of a build folder that the space
// map did not descend into.
namespace BuildFolderListing {

struct Entry {
    QString name;
    qint64 size = 0;
};

// In listing order, symbolic links left out; empty when the folder cannot be
// listed. Subfolders are measured in full.
QList<Entry> entries(const QString &folderPath);

} // namespace BuildFolderListing
