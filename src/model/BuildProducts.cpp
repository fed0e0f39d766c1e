/*
 * Decides from a folder's last path component whether it holds build output, with a fixed name
 * list as the base and a narrower rule for ".cache".
 */
#include "model/BuildProducts.h"

#include "platform/PathUtils.h"

#include <QSet>

const QStringList &buildProductFolderNames()
{
    static const QStringList names = {
        QStringLiteral("build"),         QStringLiteral(".build"),        QStringLiteral("DerivedData"),
        QStringLiteral("dist"),          QStringLiteral("target"),        QStringLiteral(".gradle"),
        QStringLiteral("vendor"),        QStringLiteral("checkpoints"),   QStringLiteral(".next"),
        QStringLiteral("out"),           QStringLiteral(".turbo"),        QStringLiteral(".cache"),
        QStringLiteral(".parcel-cache"), QStringLiteral("coverage"),      QStringLiteral("__pycache__"),
        QStringLiteral(".tox"),          QStringLiteral("Carthage"),      QStringLiteral("CoreSimulator"),
        QStringLiteral("iOS DeviceSupport"),
    };
    return names;
}

// The set is filled from the list on the first call, so a name added there is recognised here too.
bool isBuildProductFolderName(const QString &name)
{
    static const QSet<QString> set(buildProductFolderNames().cbegin(), buildProductFolderNames().cend());
    return set.contains(name);
}

bool isApplicationCacheFolder(const QString &path, const QString &home)
{
    return standardizePath(path) == appendingPath(home, QStringLiteral(".cache"));
}

bool isCacheFolderName(const QString &name) { return name == QLatin1String(".cache"); }

// With home "/home/u", "/home/u/.cache" is refused even when insideProject is true,
// "/home/u/app/.cache" passes only with insideProject, and "/home/u/app/dist" passes either way.
bool isBuildProductFolder(const QString &path, const QString &home, bool insideProject)
{
    const QString name = lastPathComponent(standardizePath(path));
    if (!isBuildProductFolderName(name) || isApplicationCacheFolder(path, home))
        return false;
    return insideProject || !isCacheFolderName(name);
}
