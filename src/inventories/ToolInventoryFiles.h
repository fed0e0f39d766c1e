#pragma once
#include "platform/Cancel.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// File-system reads shared by the version-manager detection and the project
// pins. None of them fails: what cannot be read answers none, false or 0.
namespace ToolInventoryFiles {

// Something exists at the path (a link counts by what it points to).
bool exists(const QString &path);
// A folder, or a link to one.
bool isFolder(const QString &path);
// The folder's entry names in listing order ("." and ".." left out); none
// when it cannot be listed.
std::optional<QStringList> entryNames(const QString &folder);

// The text of a regular file (a link to one counts) within the bound of
// tools' settings, decoded as UTF-8; none when it is anything else, cannot be
// read or is not valid UTF-8. Pipes and devices never block the read.
std::optional<QString> readText(const QString &path);

// The runs between separators, empty ones dropped.
QStringList splitWhere(const QString &text, const std::function<bool(QChar)> &isSeparator);
// Cut at every newline character (LF, CR, VT, FF, NEL, LS, PS), empty
// lines dropped.
QStringList splitLines(const QString &text);

// Allocated bytes below a folder, packages not entered; 0 when it cannot be
// measured (a cancelled measurement included).
qint64 measuredSize(const QString &path, const CancelToken &cancel);

} // namespace ToolInventoryFiles
