/*
 * Builds fixed inventory values in memory, so a view can be given a known case without a scan.
 * Small builders derive the ids and fill the common fields, and the named entries start from the
 * basic entry and add the paths, pins or runtimes that set them apart. The paths are plain text
 * under /home/u; no function here creates them.
 */
#pragma once
// Small inventory entries for the version-manager view tests.
#include "model/ToolInventory.h"
#include "model/ToolRemoval.h"

namespace ToolTestData {

// The id joins project, evidence and version, so "api", ".python-version" and "3.12" give
// "api:.python-version:3.12"; without a version it ends in a colon. Tool and manager are not part
// of it, so pins that differ only in those share an id.
inline ProjectToolPin pin(ToolManager manager, const QString &tool, const std::optional<QString> &version,
                          const QString &project, const QString &evidence = QStringLiteral(".tool-versions"))
{
    const QString path = QStringLiteral("/home/u/src/") + project;
    return ProjectToolPin{project + QLatin1Char(':') + evidence + QLatin1Char(':') + version.value_or(QString()),
                          manager, tool, version, evidence, path, project, path};
}

// The path and size stay out of the id: the same manager, tool and version in two folders get
// equal ids.
inline InstalledRuntime runtime(ToolManager manager, const QString &tool, const QString &version, const QString &path,
                                qint64 size)
{
    return InstalledRuntime{rawValue(manager) + QLatin1Char(':') + tool + QLatin1Char(':') + version,
                            manager, tool, version, path, size};
}

inline ToolInventoryEntry entry(ToolManager manager, bool installed, qint64 dataSize = 0)
{
    ToolInventoryEntry e;
    e.id = rawValue(manager);
    e.manager = manager;
    e.isInstalled = installed;
    e.dataSize = dataSize;
    return e;
}

// The data nvm left behind (its nvm.sh gone), without pins: an orphan.
inline ToolInventoryEntry orphanNvm(qint64 dataSize = 1'500'000'000)
{
    ToolInventoryEntry e = entry(ToolManager::nvm, true, dataSize);
    e.dataPath = QStringLiteral("/home/u/.nvm");
    e.programMissing = true;
    return e;
}

// A working pyenv (its program in ~/.pyenv/bin) whose global Python is
// 3.11.7; no project pins it.
inline ToolInventoryEntry globalPyenv()
{
    ToolInventoryEntry e = entry(ToolManager::pyenv, true, 2'480'000'000);
    e.binaryPath = QStringLiteral("/home/u/.pyenv/bin/pyenv");
    e.dataPath = QStringLiteral("/home/u/.pyenv");
    // Built apart from the list because runtime() does not set isDefault. It goes in second, so
    // the first runtime of this entry is not the default one.
    InstalledRuntime global = runtime(ToolManager::pyenv, QStringLiteral("python"), QStringLiteral("3.11.7"),
                                      QStringLiteral("/home/u/.pyenv/versions/3.11.7"), 300'000'000);
    global.isDefault = true;
    e.runtimes = {runtime(ToolManager::pyenv, QStringLiteral("python"), QStringLiteral("3.12.1"),
                          QStringLiteral("/home/u/.pyenv/versions/3.12.1"), 300'000'000),
                  global};
    return e;
}

// A pyenv that a project pins but that is not installed.
inline ToolInventoryEntry pinnedPyenv()
{
    ToolInventoryEntry e = entry(ToolManager::pyenv, false);
    e.pins = {pin(ToolManager::pyenv, QStringLiteral("python"), QStringLiteral("3.12"), QStringLiteral("api"),
                  QStringLiteral(".python-version"))};
    return e;
}

// An installed conda with a named environment and no pins.
inline ToolInventoryEntry condaWithEnvs()
{
    ToolInventoryEntry e = entry(ToolManager::conda, true, 3'000'000'000);
    e.dataPath = QStringLiteral("/home/u/miniconda3");
    // The base environment's path is the data folder itself, and "ml" lies inside it. Their sizes,
    // 2 and 1 billion, add up to the entry's 3 billion.
    e.runtimes = {runtime(ToolManager::conda, QStringLiteral("python"), QStringLiteral("base"),
                          QStringLiteral("/home/u/miniconda3"), 2'000'000'000),
                  runtime(ToolManager::conda, QStringLiteral("python"), QStringLiteral("ml"),
                          QStringLiteral("/home/u/miniconda3/envs/ml"), 1'000'000'000)};
    return e;
}

// The command line is given twice, as one text and as a program path with its arguments, so a
// change to one needs the same change in the other.
inline ToolPreferredUninstall rustupSelfUninstall()
{
    return ToolPreferredUninstall::shell(QStringLiteral("rustup self uninstall"), QStringLiteral("/home/u/.cargo/bin/rustup"),
                                         {QStringLiteral("self"), QStringLiteral("uninstall")});
}

} // namespace ToolTestData
