#pragma once
#include "model/ProjectKind.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// Finds a picture that can stand for a project folder: the application it
// builds, an app-icon image in its sources, a desktop or web icon, a logo,
// or for Flutter and Dart projects the Flutter logo. Answers a path (a
// regular image file, or an ".app" bundle folder whose own icon the caller
// shows); never opens a file. No state; unlistable folders count as empty.
namespace ProjectIconLocator {
std::optional<QString> icon(const QString &folder, const QSet<ProjectKind> &kinds);
std::optional<QString> nativeAppIcon(const QString &folder);
std::optional<QString> desktopAppIcon(const QString &folder);
std::optional<QString> webAppIcon(const QString &folder);
std::optional<QString> bestImageInFolder(const QString &folder, bool preferIconPrefix);
std::optional<QString> bestAppIconSetImage(const QString &folder);
std::optional<QString> firstExisting(const QString &folder, const QStringList &names);
std::optional<QString> flutterSDKIcon(const QString &folder);
bool isIconLikeFileName(const QString &name);
// An icon is a regular file reached without a link: a pipe, a device or a
// link named like an icon is never offered, so nothing ever opens it.
bool isIconFile(const QString &path);
// `folderName` is the lower- or mixed-case relative folder the name was
// found in ("" for the project folder itself).
int iconScore(const QString &name, const QString &folderName, bool preferIconPrefix);
} // namespace ProjectIconLocator
