#include "views/window/HomebrewKegSnapshot.h"

#include "platform/DirectoryReader.h"
#include "platform/NativeName.h"

namespace HomebrewKegSnapshot {

QSet<QString> visibleChildNames(const QString &folder)
{
    QSet<QString> names;
    if (folder.isEmpty())
        return names;
    DirectoryReader reader = DirectoryReader::open(folder, true);
    DirectoryReader::Entry entry;
    while (reader && reader.next(entry))
        if (entry.name[0] != '.')
            names.insert(NativeName::text(entry.name));
    return names;
}

} // namespace HomebrewKegSnapshot
