#pragma once
#include "platform/PathUtils.h"

#include <QString>

namespace EditorStorage {

// Whether `path` lies in the storage of an editor (Cursor, VS Code) whose
// state databases the space map never offers for the Trash. Case-sensitive,
// as the editors name their folders.
inline bool isEditorStoragePath(const QString &path)
{
    const QString standard = standardizePath(path);
    return standard.contains(QLatin1String("/Application Support/Cursor/"))
        || standard.contains(QLatin1String("/Application Support/Code/"));
}

} // namespace EditorStorage
