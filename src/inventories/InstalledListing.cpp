/*
 * Lists a folder's names in a locale-independent order and decides which names may become a path
 * component; an unreadable folder and an empty one both give an empty list.
 */
#include "inventories/InstalledListing.h"

#include "platform/DirectoryReader.h"
#include "platform/NameCheck.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"

#include <QFile>
#include <algorithm>

namespace InstalledListing {

QStringList names(const QString &folder, bool includeHidden)
{
    QStringList result;
    // The home folder is the user's place whoever made a link to it.
    DirectoryReader reader = standardizePath(folder) == homeFolderPath() ? DirectoryReader::open(folder, true)
                                                                         : DirectoryReader::openFollowingOwnLink(folder);
    if (!reader)
        return result;
    DirectoryReader::Entry entry;
    while (reader.next(entry)) {
        if (!includeHidden && entry.name[0] == '.')
            continue;
        result.append(NativeName::text(entry.name));
    }
    // QString's own comparison goes by code units, so "B" sorts before "a".
    std::sort(result.begin(), result.end());
    return result;
}

bool isUsableName(const QString &name)
{
    // "." and ".." pass the character test below, yet would lead to the folder itself or its
    // parent.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !hasControlCharacters(name);
}

} // namespace InstalledListing
