#pragma once
#include "inventories/ToolInventory.h"
#include "model/Project.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The Python environments a scan can see and the runtimes they were made
// from. An environment (`python -m venv`, virtualenv, Poetry, pipenv, pipx,
// hatch, pdm, uv …) says in its "pyvenv.cfg" which Python it was made from;
// removing that Python breaks it, wherever the environment lies. So every
// environment found holds the runtime its base lies in, of whichever manager
// (pyenv, mise, asdf, a conda environment), unless it lies inside that
// runtime and goes with it.
//
// Environments are found without a list where possible: the volume walk
// notes every folder holding a pyvenv.cfg as it passes (MeasuredFolders).
// A list of places stands in where the walk did not go (a cache folder on a
// disk the map does not enter): each project's own folders, the runtimes'
// folders, and the folders where the usual tools keep environments apart
// from projects, at their default places and where their settings and
// environment variables move them.
//
// Reads only small files (pyvenv.cfg, ".project", Poetry's config.toml)
// through BoundedFile, and lists folders through DirectoryReader: nothing is
// written and no access date moves. Runs on the scan's worker thread.
namespace PythonEnvironments {

// One environment and what it was made from.
struct Environment {
    QString path;
    // What its pyvenv.cfg names as its base ("home", "base-prefix",
    // "base-executable", "executable"): absolute paths.
    QStringList bases;
    std::optional<QString> projectName;
    bool projectGone = false;

    bool operator==(const Environment &) const = default;
};

// A folder where a tool keeps environments apart from projects, and how
// deep below it they lie (hatch nests them by project).
struct ToolFolder {
    enum class Tool { poetry, workon, pipx, hatch, pdm, uv };
    Tool tool;
    QString path;
    int depth = 1;

    bool operator==(const ToolFolder &) const = default;
};

// The tools' folders that may exist, from the environment variables, the
// XDG folders and Poetry's settings, each once. Reads only Poetry's
// config.toml.
QList<ToolFolder> toolFolders();

// Every environment: those the walk saw (`seenFolders`), each project's
// direct subfolders (".venv", "venv", "env" or any other), the runtimes'
// own folders (a virtualenv among pyenv's versions) and the tools' folders.
// Each once, with the project it serves where that is known.
QList<Environment> find(const QList<Project> &projects, const QStringList &seenFolders,
                        const QHash<ToolManager, ToolInventory::InstallInfo> &detected);

// Adds each environment to the runtime its base lies in, of every manager
// that has one (the innermost of each), unless the environment lies inside
// that runtime.
void attach(QHash<ToolManager, ToolInventory::InstallInfo> &detected, const QList<Environment> &environments);

// The environment at `folder` (which holds a pyvenv.cfg): its bases and the
// project it serves; none when its pyvenv.cfg cannot be read.
std::optional<Environment> read(const QString &folder, const QList<Project> &projects,
                                const QList<ToolFolder> &tools);

} // namespace PythonEnvironments
