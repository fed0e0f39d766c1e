#pragma once
#include <QDateTime>
#include <QString>

// Small file-system questions of the phases; none follows a symbolic link
// unless it says so.
namespace ScanFiles {
// Something exists at the path (a link is followed, as an existence test does).
bool exists(const QString &path);
bool isFolder(const QString &path);
bool isSymbolicLink(const QString &path);
// The content-modification date; the distant past when it cannot be read.
QDateTime modificationDate(const QString &path);
} // namespace ScanFiles
