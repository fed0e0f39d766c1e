#pragma once
#include <QString>
#include <QStringList>

// The folder names that hold a build's products or a bundler's cache: the
// Biggest-wins ranking, its texts and the space-map guidance all treat a
// folder with one of these names as regenerable output. Names are compared
// exactly (case-sensitive) with a folder's last path component.

// The nineteen names, in their fixed order.
const QStringList &buildProductFolderNames();

bool isBuildProductFolderName(const QString &name);

// The home folder's own ".cache" (the desktop's cache folder): every
// application's cache, not one tool's build output, so never a build
// product itself; the caches inside it are judged one by one. `home` is
// standardised.
bool isApplicationCacheFolder(const QString &path, const QString &home);

// A ".cache" folder is a bundler's cache only inside a project; elsewhere
// (~/Pictures/.cache, ~/snap/<app>/common/.cache) it is an application's
// cache folder, of thumbnails, downloads and working files, whatever tool
// made it.
bool isCacheFolderName(const QString &name);
// `path` (named as a build product) holds a build's products or a bundler's
// cache: everywhere for the other names, inside a project for ".cache".
bool isBuildProductFolder(const QString &path, const QString &home, bool insideProject);
