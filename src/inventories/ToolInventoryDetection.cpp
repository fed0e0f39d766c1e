#include "inventories/ToolInventory.h"

#include "inventories/ToolInventoryFiles.h"
#include "model/ToolInventoryOrder.h"
#include "platform/LinkTarget.h"
#include "platform/NameCheck.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"

#include <QFileInfo>
#include <QSet>

namespace ToolInventory {

namespace {
using namespace ToolInventoryFiles;

// The Homebrew prefixes, the Linux ones first.
QStringList homebrewPrefixes(const QString &home)
{
    return {SystemPaths::location(SystemPaths::Linuxbrew), home + QStringLiteral("/.linuxbrew"),
            SystemPaths::location(SystemPaths::HomebrewArm), SystemPaths::location(SystemPaths::UsrLocal)};
}

// `relative` inside each prefix, in prefix order; `withoutUsrLocal` leaves the
// last prefix out where the manager is not looked for there.
QStringList inPrefixes(const QString &home, const QString &relative, bool withoutUsrLocal = false)
{
    QStringList paths;
    QStringList prefixes = homebrewPrefixes(home);
    if (withoutUsrLocal)
        prefixes.removeLast();
    for (const QString &prefix : prefixes)
        paths.append(joined(prefix, relative));
    return paths;
}

struct ManagerPlaces {
    ToolManager manager;
    QStringList commands;
    QStringList dataFolders;       // the first existing one is the data folder
    QString runtimesRelative;      // inside the data folder; empty: the folder itself
    std::optional<QString> toolName; // none: two levels of folders
    // Besides the commands, what shows the manager can still be used: the
    // script a shell loads it through (inside the data folder) and the
    // program a distribution's package puts under /usr. Only looked for.
    QStringList loaders = {};
    QStringList otherPrograms = {};
};

QList<ManagerPlaces> managerPlaces(const QString &home)
{
    const auto h = [&home](const char *relative) { return joined(home, QString::fromUtf8(relative)); };
    const QString usrLocal = SystemPaths::location(SystemPaths::UsrLocal);
    const auto tool = [](const char *name) { return std::optional<QString>(QString::fromUtf8(name)); };
    const auto usr = [](const char *relative) {
        return joined(SystemPaths::location(SystemPaths::Usr), QString::fromUtf8(relative));
    };
    return {
        {ToolManager::mise, QStringList{h(".local/bin/mise")} + inPrefixes(home, QStringLiteral("bin/mise")),
         {h(".local/share/mise")}, QStringLiteral("installs"), std::nullopt, {}, {usr("bin/mise")}},
        {ToolManager::asdf, QStringList{h(".asdf/bin/asdf")} + inPrefixes(home, QStringLiteral("bin/asdf")),
         {h(".asdf")}, QStringLiteral("installs"), std::nullopt, {QStringLiteral("asdf.sh")}, {usr("bin/asdf")}},
        {ToolManager::nvm, {}, {h(".nvm")}, QStringLiteral("versions/node"), tool("node"), {QStringLiteral("nvm.sh")}},
        {ToolManager::fnm, QStringList{h(".local/bin/fnm")} + inPrefixes(home, QStringLiteral("bin/fnm")),
         {h(".local/share/fnm"), h("Library/Application Support/fnm")}, QStringLiteral("node-versions"),
         tool("node"), {QStringLiteral("fnm")}, {usr("bin/fnm")}},
        {ToolManager::rbenv, QStringList{h(".rbenv/bin/rbenv")} + inPrefixes(home, QStringLiteral("bin/rbenv")),
         {h(".rbenv")}, QStringLiteral("versions"), tool("ruby"), {QStringLiteral("libexec/rbenv")}, {usr("bin/rbenv")}},
        {ToolManager::chruby,
         inPrefixes(home, QStringLiteral("bin/chruby-exec")) + inPrefixes(home, QStringLiteral("share/chruby/chruby.sh")),
         {h(".rubies")}, QString(), tool("ruby"), {}, {usr("share/chruby/chruby.sh")}},
        {ToolManager::rvm, {h(".rvm/bin/rvm"), joined(usrLocal, QStringLiteral("rvm/bin/rvm"))}, {h(".rvm")},
         QStringLiteral("rubies"), tool("ruby"), {QStringLiteral("scripts/rvm")}, {usr("share/rvm/bin/rvm")}},
        {ToolManager::pyenv, QStringList{h(".pyenv/bin/pyenv")} + inPrefixes(home, QStringLiteral("bin/pyenv")),
         {h(".pyenv")}, QStringLiteral("versions"), tool("python"), {QStringLiteral("libexec/pyenv")}, {usr("bin/pyenv")}},
        {ToolManager::rustup,
         QStringList{h(".cargo/bin/rustup")} + inPrefixes(home, QStringLiteral("bin/rustup"), true), {h(".rustup")},
         QStringLiteral("toolchains"), tool("rust"), {}, {usr("bin/rustup")}},
        {ToolManager::sdkman, {}, {h(".sdkman")}, QStringLiteral("candidates"), std::nullopt,
         {QStringLiteral("bin/sdkman-init.sh")}},
        {ToolManager::jenv, QStringList{h(".jenv/bin/jenv")} + inPrefixes(home, QStringLiteral("bin/jenv"), true),
         {h(".jenv")}, QStringLiteral("versions"), tool("java"), {QStringLiteral("libexec/jenv")}, {usr("bin/jenv")}},
    };
}

InstallInfo detectManager(const ManagerPlaces &places, const CancelToken &cancel)
{
    InstallInfo info;
    info.binaryPath = firstExistingPath(places.commands);
    // fnm's data folder is the first of its two that exists; the others have
    // one, which may not exist.
    std::optional<QString> dataFolder = firstExistingPath(places.dataFolders);
    info.isInstalled = info.binaryPath.has_value() || dataFolder.has_value();
    if (!dataFolder)
        return info;
    info.dataPath = dataFolder;
    info.dataSize = measuredSize(*dataFolder, cancel);
    const QString runtimesFolder
        = places.runtimesRelative.isEmpty() ? *dataFolder : joined(*dataFolder, places.runtimesRelative);
    info.runtimes = listRuntimes(runtimesFolder, places.manager, places.toolName, cancel);
    // Whatever PATH this session has: a manager is used through its own
    // program or loader, which its home holds.
    QStringList programs = places.otherPrograms;
    for (const QString &loader : places.loaders)
        programs.append(joined(*dataFolder, loader));
    info.programMissing = !info.binaryPath && !firstExistingPath(programs);
    markDefaultRuntimes(places.manager, *dataFolder, info.runtimes);
    return info;
}

// The names of the folders inside `folder` that are not hidden, in listing
// order. Links to folders count unless `linksCount` is false (the Debian JDK
// folder, whose links are only aliases of the real installs); a link into
// another listed folder (SDKMAN's "current", a pyenv virtualenv's name, mise's
// "20" for the newest 20.x, RVM's "default") is a name of that version, never
// a version of its own.
QStringList runtimeFolderNames(const QString &folder, bool linksCount = true)
{
    QStringList names, links;
    const std::optional<QStringList> listed = entryNames(folder);
    if (!listed)
        return names;
    for (const QString &name : *listed) {
        if (name.startsWith(QLatin1Char('.')))
            continue;
        const QString path = joined(folder, name);
        if (!isFolder(path))
            continue;
        if (QFileInfo(path).isSymLink()) {
            if (linksCount)
                links.append(name);
            continue;
        }
        names.append(name);
    }
    if (links.isEmpty())
        return names;
    QStringList folders;
    for (const QString &name : std::as_const(names))
        folders.append(QFileInfo(joined(folder, name)).canonicalFilePath());
    for (const QString &link : std::as_const(links)) {
        const QString target = QFileInfo(joined(folder, link)).canonicalFilePath();
        const bool intoAVersion = std::any_of(folders.cbegin(), folders.cend(), [&target](const QString &version) {
            return !version.isEmpty() && PathMatch::isSameOrInside(target, version);
        });
        if (!intoAVersion)
            names.append(link);
    }
    return names;
}

InstalledRuntime makeRuntime(ToolManager manager, const QString &toolName, const QString &version,
                             const QString &path, const CancelToken &cancel)
{
    InstalledRuntime runtime{rawValue(manager) + QLatin1Char('|') + toolName + QLatin1Char('|') + version, manager,
                             toolName, version, path, measuredSize(path, cancel), std::nullopt};
    // No package manager installs inside the home folder.
    if (!PathMatch::isSameOrInside(standardizePath(path), homeFolderPath()))
        runtime.systemPackages = PackageOwnership::owners(path);
    return runtime;
}

QString javaVirtualMachinesFolder()
{
    return SystemPaths::location(SystemPaths::Library) + QStringLiteral("/Java/JavaVirtualMachines");
}

QString debianJvmFolder() { return SystemPaths::location(SystemPaths::Usr) + QStringLiteral("/lib/jvm"); }

bool isJdkFormula(const QString &name)
{
    return name.startsWith(QLatin1String("openjdk")) || name == QLatin1String("temurin")
        || name.startsWith(QLatin1String("zulu"));
}

// The JDK that "java" on the system's path is, through the alternatives'
// links (/usr/bin/java → /etc/alternatives/java → /usr/lib/jvm/…/bin/java):
// the global default, in use wherever no project says otherwise.
void markSystemJava(QList<InstalledRuntime> &runtimes)
{
    const std::optional<QString> java
        = resolvedInRoot(SystemPaths::location(SystemPaths::Usr) + QStringLiteral("/bin/java"),
                         SystemPaths::location(SystemPaths::VolumeRoot));
    if (!java)
        return;
    for (InstalledRuntime &runtime : runtimes) {
        const std::optional<QString> folder
            = resolvedInRoot(runtime.path, SystemPaths::location(SystemPaths::VolumeRoot));
        if (folder && *java != *folder && PathMatch::isSameOrInside(*java, *folder)) {
            runtime.isDefault = true;
            return;
        }
    }
}

// The JDK jenv's global version leads to through its alias link
// (~/.jenv/versions/17 → /usr/lib/jvm/java-17-openjdk-amd64): the user's
// default java wherever jenv is loaded.
void markJenvDefault(const QString &home, QList<InstalledRuntime> &runtimes)
{
    const QString jenv = joined(home, QStringLiteral(".jenv"));
    const QStringList words = splitWhere(readText(joined(jenv, QStringLiteral("version"))).value_or(QString()),
                                         [](QChar c) { return c.isSpace(); });
    if (!words.isEmpty() && isPlainName(words.first()))
        markLinkedDefault(runtimes, joined(jenv, QStringLiteral("versions/") + words.first()));
}

InstallInfo detectJdks(const QString &home, const CancelToken &cancel)
{
    const QString jdk = QStringLiteral("jdk");
    QList<InstalledRuntime> collected = listRuntimes(javaVirtualMachinesFolder(), ToolManager::java, jdk, cancel);
    // The JDK packages put other folders there too (one holding only a
    // link to the sources): a folder without bin/java is no JDK.
    for (const QString &name : runtimeFolderNames(debianJvmFolder(), false))
        if (exists(joined(debianJvmFolder(), name) + QStringLiteral("/bin/java")))
            collected.append(makeRuntime(ToolManager::java, jdk, name, joined(debianJvmFolder(), name), cancel));
    for (const QString &prefix : homebrewPrefixes(home)) {
        const QString cellar = joined(prefix, QStringLiteral("Cellar"));
        const std::optional<QStringList> formulas = entryNames(cellar, FolderLink::followed);
        if (!formulas)
            continue;
        for (const QString &formula : *formulas)
            if (isJdkFormula(formula))
                collected += listRuntimes(joined(cellar, formula), ToolManager::java, formula, cancel);
    }

    InstallInfo info;
    QSet<QString> seenPaths;
    for (const InstalledRuntime &runtime : std::as_const(collected)) {
        if (seenPaths.contains(runtime.path))
            continue;
        seenPaths.insert(runtime.path);
        info.runtimes.append(runtime);
        info.dataSize += runtime.size;
    }
    info.isInstalled = !info.runtimes.isEmpty();
    if (exists(javaVirtualMachinesFolder()))
        info.dataPath = javaVirtualMachinesFolder();
    else if (exists(debianJvmFolder()))
        info.dataPath = debianJvmFolder();
    else if (!info.runtimes.isEmpty())
        info.dataPath = info.runtimes.constFirst().path;
    ToolInventoryOrder::sortRuntimes(info.runtimes);
    markSystemJava(info.runtimes);
    markJenvDefault(home, info.runtimes);
    return info;
}
} // namespace

std::optional<ToolManager> managerOfRuntimeFolder(const QString &path)
{
    const QString home = homeFolderPath();
    const QString parent = deletingLastPathComponent(path);
    if (parent == joined(home, QStringLiteral(".conda/envs")))
        return ToolManager::conda;
    for (const ManagerPlaces &places : managerPlaces(home)) {
        for (const QString &data : places.dataFolders) {
            if (!PathMatch::isSameOrInside(data, home))
                continue;
            const QString runtimes = places.runtimesRelative.isEmpty() ? data : joined(data, places.runtimesRelative);
            // One folder per version, or one per tool holding its versions.
            const QString versionsFolder = places.toolName ? parent : deletingLastPathComponent(parent);
            if (versionsFolder == runtimes && path != runtimes)
                return places.manager;
        }
    }
    return std::nullopt;
}

std::optional<QString> firstExistingPath(const QStringList &paths)
{
    for (const QString &path : paths)
        if (exists(path))
            return path;
    return std::nullopt;
}

QList<InstalledRuntime> listRuntimes(const QString &folder, ToolManager manager,
                                     const std::optional<QString> &toolName, const CancelToken &cancel)
{
    QList<InstalledRuntime> runtimes;
    if (folder.isEmpty())
        return runtimes;
    for (const QString &name : runtimeFolderNames(folder)) {
        const QString path = joined(folder, name);
        if (toolName) {
            runtimes.append(makeRuntime(manager, *toolName, name, path, cancel));
            continue;
        }
        for (const QString &version : runtimeFolderNames(path))
            runtimes.append(makeRuntime(manager, name, version, joined(path, version), cancel));
    }
    ToolInventoryOrder::sortRuntimes(runtimes);
    return runtimes;
}

QHash<ToolManager, InstallInfo> detectManagers(const CancelToken &cancel)
{
    const QString home = homeFolderPath();
    QHash<ToolManager, InstallInfo> detected;
    for (const ManagerPlaces &places : managerPlaces(home)) {
        detected.insert(places.manager, detectManager(places, cancel));
        if (places.manager == ToolManager::pyenv)
            detected.insert(ToolManager::conda, detectConda(home, cancel));
    }
    detected.insert(ToolManager::java, detectJdks(home, cancel));
    return detected;
}

} // namespace ToolInventory
