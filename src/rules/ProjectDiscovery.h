#pragma once
#include "model/ScanProgress.h"
#include "model/Project.h"
#include "platform/Cancel.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Finds the developer projects below the project search roots: a bounded
// walk that recognises project folders by their marker files, then the
// workspaces that group projects two levels below a root. No stored state;
// file-system failures are absorbed (an unreadable folder contributes
// nothing). Symbolic links inside a root are never followed.
namespace ProjectDiscovery {

using ProgressFunction = std::function<void(const ScanProgress &)>;

// The files a version manager reads a pin from (".nvmrc", ".python-version",
// ".tool-versions", …), wherever they lie: a folder the walk visits that
// holds one pins what it names, whether or not a marker makes it a project.
const QStringList &versionFileNames();

// What one discovery found: the projects, and the folders that no marker
// makes a project but that hold a version file. Each folder is given as a
// `Project` without kinds or markers, named by its path ("~/code/jsvc"), so
// that its pins read like a project's; it is never listed as a project.
struct Result {
    Result(QList<Project> projects = {}, QList<Project> versionFileFolders = {})
        : projects(std::move(projects)), versionFileFolders(std::move(versionFileFolders))
    {
    }
    QList<Project> projects;
    QList<Project> versionFileFolders;
};

// The projects and workspaces below `roots`, each reported once, sorted by
// name. Folders deeper than `maxDepth` below a root are never tested. The
// progress function, when given, is called on this thread once per project
// and per workspace. Throws CancelledError only when `cancel` is raised.
QList<Project> discover(const QStringList &roots, int maxDepth, const ProgressFunction &progress = {},
                        const CancelToken &cancel = CancelToken::never());
// The same walk, with the folders that hold a version file as well (in the
// order visited, each once).
Result discoverWithVersionFiles(const QStringList &roots, int maxDepth, const CancelToken &cancel = CancelToken::never());

// Tests `path` at `depth` and walks on into its subfolders, appending to
// `result` and remembering reported folders in `found`; with
// `versionFileFolders`, a folder that is no project but holds a version file
// is appended there.
void walk(const QString &path, int depth, QList<Project> &result, QSet<QString> &found,
          const ProgressFunction &progress, int maxDepth, const CancelToken &cancel = CancelToken::never(),
          QList<Project> *versionFileFolders = nullptr);

// The project in `folder`, when its marker files make it one.
std::optional<Project> detectProject(const QString &folder);

// Some name in the folder (hidden ones included) ends with `suffix`; false
// when the folder cannot be listed.
bool hasEntryWithSuffix(const QString &folder, const QString &suffix);

// Appends the workspaces: folders two levels below a search root that hold
// projects further down and are no project themselves.
void detectWorkspaces(QList<Project> &result, const ProgressFunction &progress);

// By name, case-insensitively; equal names keep the order they were found in.
void sortByName(QList<Project> &result);

} // namespace ProjectDiscovery
