/*
 * Builds the conda entry from two lists: environments, which become the runtimes, and roots, the
 * folders taken as installations. The registry fills both first; the fixed candidates and
 * ~/.conda/envs then add what it did not name. A last loop drops repeats, then names and measures
 * each environment. Roots keep their order of discovery, and the first one supplies both the data
 * path and the first commands looked for, so the order of these steps decides the result.
 */
#include "inventories/ToolInventory.h"

#include "inventories/ToolInventoryFiles.h"
#include "model/ToolInventoryOrder.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"

#include <QSet>

namespace ToolInventory {

namespace {
using namespace ToolInventoryFiles;

// For /opt/miniconda3/envs/ml this gives "envs", the test by which a named environment is told
// from a root.
QString parentFolderName(const QString &path) { return lastPathComponent(deletingLastPathComponent(path)); }

void addUnlessPresent(QStringList &list, const QString &path)
{
    if (!list.contains(path))
        list.append(path);
}

// The registry is written by conda but lives in the user's home where
// anything may edit it: a line counts only when it names a conda
// environment (it holds "conda-meta") and is neither "/" nor the home
// folder nor one of its ancestors. Such a line would otherwise be measured
// as a whole disk or offered to the Trash as an environment.
std::optional<QString> registeredEnvironment(const QString &line, const QString &home)
{
    // The path is standardised first because the checks after it compare paths. With the home
    // /home/me, "/home" and "/home/me" are refused while "/home/me/miniconda3" goes on: the
    // question is whether the home lies in the path, not the reverse.
    const QString path = standardizePath(line);
    if (!path.startsWith(QLatin1Char('/')) || path == QLatin1String("/") || PathMatch::isSameOrInside(home, path))
        return std::nullopt;
    if (!isFolder(path) || !isFolder(joined(path, QStringLiteral("conda-meta"))))
        return std::nullopt;
    return path;
}

// The order counts: when the registry yields no root, the first of these that exists becomes the
// data path and the one whose "bin" is searched.
QStringList candidateRoots(const QString &home)
{
    const QString opt = SystemPaths::location(SystemPaths::Opt);
    const QString usrLocal = SystemPaths::location(SystemPaths::UsrLocal);
    const QString brew = SystemPaths::location(SystemPaths::HomebrewArm);
    return {
        opt + QStringLiteral("/anaconda3"),
        opt + QStringLiteral("/miniconda3"),
        opt + QStringLiteral("/miniforge3"),
        opt + QStringLiteral("/mambaforge"),
        usrLocal + QStringLiteral("/anaconda3"),
        usrLocal + QStringLiteral("/miniconda3"),
        home + QStringLiteral("/miniconda3"),
        home + QStringLiteral("/anaconda3"),
        home + QStringLiteral("/mambaforge"),
        home + QStringLiteral("/miniforge3"),
        home + QStringLiteral("/micromamba"),
        brew + QStringLiteral("/Caskroom/miniconda/base"),
        usrLocal + QStringLiteral("/Caskroom/miniconda/base"),
        brew + QStringLiteral("/Caskroom/anaconda/base"),
        usrLocal + QStringLiteral("/Caskroom/anaconda/base"),
    };
}

QStringList commandCandidates(const QStringList &roots, const QString &home)
{
    QStringList candidates;
    // Only the first root is searched for its own commands, and constFirst() must not be called on
    // an empty list.
    if (!roots.isEmpty()) {
        candidates.append(joined(roots.constFirst(), QStringLiteral("bin/conda")));
        candidates.append(joined(roots.constFirst(), QStringLiteral("bin/mamba")));
    }
    candidates.append(home + QStringLiteral("/.local/bin/micromamba"));
    for (const QString &prefix : {SystemPaths::location(SystemPaths::Linuxbrew), home + QStringLiteral("/.linuxbrew"),
                                  SystemPaths::location(SystemPaths::HomebrewArm),
                                  SystemPaths::location(SystemPaths::UsrLocal)})
        candidates.append(joined(prefix, QStringLiteral("bin/micromamba")));
    const QString opt = SystemPaths::location(SystemPaths::Opt);
    candidates.append(opt + QStringLiteral("/anaconda3/bin/conda"));
    candidates.append(opt + QStringLiteral("/miniconda3/bin/conda"));
    return candidates;
}

// The folders directly inside `folder` whose names do not start with ".".
QStringList environmentFolders(const QString &folder)
{
    QStringList paths;
    const std::optional<QStringList> names = entryNames(folder);
    // A folder that cannot be listed gives no environments, so callers need not check that a root
    // has an "envs" folder.
    if (!names)
        return paths;
    for (const QString &name : *names)
        if (!name.startsWith(QLatin1Char('.')) && isFolder(joined(folder, name)))
            paths.append(joined(folder, name));
    return paths;
}

// A root's own bytes: its entries but "envs" (the named environments are
// measured on their own) and hidden ones.
qint64 baseEnvironmentSize(const QString &root, const CancelToken &cancel)
{
    const std::optional<QStringList> names = entryNames(root);
    // Without a listing there is nothing to leave out, so the root is measured whole.
    if (!names)
        return measuredSize(root, cancel);
    qint64 total = 0;
    // A root holding "lib" of 300 bytes, "pkgs" of 200 and "envs" of 900 counts 500 here; the 900
    // come in through the named environments, so the sum holds them once.
    for (const QString &name : *names)
        if (name != QLatin1String("envs") && !name.startsWith(QLatin1Char('.')))
            total += measuredSize(joined(root, name), cancel);
    return total;
}
} // namespace

InstallInfo detectConda(const QString &homeFolder, const CancelToken &cancel)
{
    const QString home = standardizePath(homeFolder);
    QStringList environments, roots;

    if (const std::optional<QString> registry = readText(home + QStringLiteral("/.conda/environments.txt"))) {
        for (const QString &rawLine : splitLines(*registry)) {
            const QString line = rawLine.trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const std::optional<QString> environment = registeredEnvironment(line, home);
            if (!environment)
                continue;
            // Repeated lines may go in here, since the last loop skips paths it has seen.
            environments.append(*environment);
            // The line /opt/miniconda3 adds a root as well as an environment;
            // /opt/miniconda3/envs/ml adds an environment alone.
            if (parentFolderName(*environment) != QLatin1String("envs"))
                addUnlessPresent(roots, *environment);
        }
    }

    // Runs after the registry so that registered roots keep the first places. Environments in a
    // candidate's "envs" are found even when the registry does not list them.
    for (const QString &candidate : candidateRoots(home)) {
        if (!exists(candidate))
            continue;
        addUnlessPresent(roots, candidate);
        addUnlessPresent(environments, candidate);
        for (const QString &named : environmentFolders(joined(candidate, QStringLiteral("envs"))))
            addUnlessPresent(environments, named);
    }
    for (const QString &named : environmentFolders(home + QStringLiteral("/.conda/envs")))
        addUnlessPresent(environments, named);

    InstallInfo info;
    // Without this set a path listed twice would appear as two runtimes and its bytes would count
    // twice.
    QSet<QString> seen;
    qint64 environmentBytes = 0;
    for (const QString &environment : std::as_const(environments)) {
        const QString path = standardizePath(environment);
        if (seen.contains(path))
            continue;
        seen.insert(path);
        const bool named = parentFolderName(path) == QLatin1String("envs");
        const QString name = named ? lastPathComponent(path) : QStringLiteral("base");
        const qint64 size = named ? measuredSize(path, cancel) : baseEnvironmentSize(path, cancel);
        environmentBytes += size;
        // The path is part of the identifier because names repeat: two roots are both "base", and
        // each may hold an environment "ml".
        info.runtimes.append(InstalledRuntime{QStringLiteral("conda|env|") + name + QLatin1Char('|') + path,
                                              ToolManager::conda, QStringLiteral("env"), name, path, size});
    }
    ToolInventoryOrder::sortCondaEnvironments(info.runtimes);

    info.binaryPath = firstExistingPath(commandCandidates(roots, home));
    // With environments in ~/.conda/envs alone there is no root, and the data path stays unset.
    if (!roots.isEmpty())
        info.dataPath = roots.constFirst();
    // Either a command or an environment is enough; the program counts as missing when only
    // environments were found.
    info.isInstalled = info.binaryPath.has_value() || !info.runtimes.isEmpty();
    info.programMissing = info.isInstalled && !info.binaryPath;
    // Each root is also in the environments, so with a data path set the second branch is reached
    // only when all the sizes came to 0.
    if (environmentBytes > 0)
        info.dataSize = environmentBytes;
    else if (info.dataPath && exists(*info.dataPath))
        info.dataSize = measuredSize(*info.dataPath, cancel);
    return info;
}

} // namespace ToolInventory
