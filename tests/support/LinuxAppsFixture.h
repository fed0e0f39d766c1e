#pragma once
// Flatpak installations and AppImages laid out on disk as their tools leave
// them, for the inventories, the removers and the window's tests.
#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

namespace LinuxAppsFixture {

inline QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

inline void symlinkAt(const QString &path, const QString &target)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path);
    [[maybe_unused]] const int linked = ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData());
}

// Each regular file of a deployment is a second link of an object in the
// installation's repository ("repo/objects/<2 hex>/<62 hex>.file"), as
// flatpak checks deployments out of its repository.
inline void linkIntoRepository(const QString &installation, const QString &deployment)
{
    QDirIterator files(deployment, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1)
            continue;
        const QByteArray hash = QCryptographicHash::hash(file.toUtf8(), QCryptographicHash::Sha256).toHex();
        const QString object = installation + "/repo/objects/" + hash.left(2) + "/" + hash.mid(2) + ".file";
        QDir().mkpath(QFileInfo(object).path());
        [[maybe_unused]] const int linked = ::link(QFile::encodeName(file).constData(), QFile::encodeName(object).constData());
    }
}

// What `flatpak uninstall` of `folders` leaves: the folders gone, and the
// repository's objects that no deployment uses any more pruned.
inline void uninstall(const QString &installation, const QStringList &folders)
{
    for (const QString &folder : folders)
        QDir(folder).removeRecursively();
    QDirIterator objects(installation + "/repo/objects", QDir::Files, QDirIterator::Subdirectories);
    while (objects.hasNext()) {
        const QString object = objects.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(object).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1)
            QFile::remove(object);
    }
}

// A deployment of `kind` ("app" or "runtime") with its "active" link; the
// metadata file when `metadata` is not empty. Returns the deployment folder.
inline QString deploy(const QString &installation, const QString &kind, const QString &id, const QString &arch,
                      const QString &branch, const QByteArray &metadata, qint64 bytes)
{
    const QString ref = installation + "/" + kind + "/" + id + "/" + arch + "/" + branch;
    const QString deployment = ref + "/0123abcd";
    writeFile(deployment + "/files/payload.bin", QByteArray(bytes, 'p'));
    if (!metadata.isEmpty())
        writeFile(deployment + "/metadata", metadata);
    symlinkAt(ref + "/active", "0123abcd");
    return deployment;
}

// An application with its "current" link, a desktop entry naming it and,
// when given, an AppStream release version. `runtime` and `sdk` are refs
// ("org.example.Platform/x86_64/24"); `extra` is appended to the metadata.
inline QString app(const QString &installation, const QString &id, const QString &name, const QString &version,
                   const QString &runtime, qint64 bytes = 8192, const QByteArray &extra = {})
{
    const QByteArray metadata = "[Application]\nname=" + id.toUtf8() + "\nruntime=" + runtime.toUtf8() + "\nsdk="
                              + runtime.toUtf8() + "\ncommand=run\n" + extra;
    const QString deployment = deploy(installation, "app", id, "x86_64", "stable", metadata, bytes);
    symlinkAt(installation + "/app/" + id + "/current", "x86_64/stable");
    writeFile(deployment + "/files/share/applications/" + id + ".desktop",
              "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=run\n");
    if (!version.isEmpty())
        writeFile(deployment + "/files/share/metainfo/" + id + ".metainfo.xml",
                  "<component><id>" + id.toUtf8() + "</id><releases><release version=\"" + version.toUtf8()
                      + "\" date=\"2024-01-01\"/><release version=\"0.9\"/></releases></component>\n");
    linkIntoRepository(installation, deployment);
    return installation + "/app/" + id;
}

// A runtime "<id>/<arch>/<branch>" with `extra` metadata ("[ExtensionOf]\nref=…").
inline QString runtime(const QString &installation, const QString &ref, qint64 bytes = 16384,
                       const QByteArray &extra = {})
{
    const QStringList parts = ref.split('/');
    const QByteArray metadata = "[Runtime]\nname=" + parts.at(0).toUtf8() + "\nruntime=" + ref.toUtf8() + "\n" + extra;
    linkIntoRepository(installation,
                       deploy(installation, "runtime", parts.at(0), parts.at(1), parts.at(2), metadata, bytes));
    return installation + "/runtime/" + ref;
}

// ~/.var/app/<id> with a file of the given bytes in each of cache, config
// and data (a folder is left out for 0).
inline void homeData(const QString &home, const QString &id, qint64 cache, qint64 config, qint64 data)
{
    const QString root = home + "/.var/app/" + id;
    if (cache > 0)
        writeFile(root + "/cache/fontconfig/cache.bin", QByteArray(cache, 'c'));
    if (config > 0)
        writeFile(root + "/config/settings.ini", QByteArray(config, 'k'));
    if (data > 0)
        writeFile(root + "/data/library.db", QByteArray(data, 'd'));
}

// An executable AppImage file.
inline QString appImage(const QString &path, qint64 bytes = 8192)
{
    writeFile(path, "\x7f" "ELF" + QByteArray(bytes - 4, 'a'));
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

// A desktop entry in $XDG_DATA_HOME/applications that starts `program`.
inline QString desktopEntry(const QString &dataHome, const QString &fileName, const QString &name,
                            const QString &program)
{
    return writeFile(dataHome + "/applications/" + fileName,
                     "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=\"" + program.toUtf8()
                         + "\" %U\nTerminal=false\n");
}

} // namespace LinuxAppsFixture
