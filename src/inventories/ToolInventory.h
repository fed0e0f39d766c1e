#pragma once
#include "model/Project.h"
#include "model/ToolInventory.h"
#include "platform/Cancel.h"
#include "rules/MeasuredFolders.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The version-manager inventory: which managers this machine has, what they
// installed, what the projects pin, and the report of one scan. Reads only
// the file system (runs no command) and never fails: whatever cannot be read
// is passed over and sizes that cannot be measured count 0. Runs on the
// scan's worker thread.
namespace ToolInventory {

// What detection found for one manager.
struct InstallInfo {
    bool isInstalled = false;
    std::optional<QString> binaryPath;
    std::optional<QString> dataPath;
    qint64 dataSize = 0;
    QList<InstalledRuntime> runtimes; // already in their final order
    // Found by its data folder alone (see ToolInventoryEntry::programMissing).
    bool programMissing = false;

    bool operator==(const InstallInfo &) const = default;
};

// The tool names of a pin from a version file that could not be read: a
// mise.toml's "(declared)" and an .sdkmanrc's "jvm" stand for every tool of
// their manager.
inline constexpr QLatin1StringView kAnyMiseTool{"(declared)"};
inline constexpr QLatin1StringView kAnySdkmanCandidate{"jvm"};

// All thirteen managers, each with what was found of it.
QHash<ToolManager, InstallInfo> detectManagers(const CancelToken &cancel = CancelToken::never());

// The manager whose version folder `path` (standardised) is, by its place
// alone: a folder directly in a manager's versions folder in the home
// (~/.pyenv/versions/3.12.1, ~/.rustup/toolchains/stable-…), two levels down
// where the manager keeps a folder per tool (~/.asdf/installs/nodejs/20.11.0),
// or a named conda environment in ~/.conda/envs. Reads nothing.
std::optional<ToolManager> managerOfRuntimeFolder(const QString &path);

// The first path at which something exists (a link counts by what it
// points to); none when nothing does. Resolves nothing.
std::optional<QString> firstExistingPath(const QStringList &paths);

// The folders inside `folder` (names starting with "." and plain files left
// out, links to folders kept unless they lead into another of those folders:
// a link is then a name of that version, not one of its own), each one
// runtime of `toolName`; without a tool name every folder is a tool folder
// whose folders are the runtimes. Sized and sorted, newest version first.
QList<InstalledRuntime> listRuntimes(const QString &folder, ToolManager manager,
                                     const std::optional<QString> &toolName,
                                     const CancelToken &cancel = CancelToken::never());

// Marks the runtimes `manager` uses where no project says otherwise, as its
// own files in `dataFolder` (and the home's global version files) name them:
// pyenv, rbenv and jenv "version", rustup's "settings.toml", nvm's and fnm's
// default alias, SDKMAN's "current" links, RVM's default alias, asdf's and
// mise's global tool versions. Each name is resolved as the manager resolves
// it (ToolVersionResolver): a version that is not installed marks nothing;
// one that could not be resolved marks every version it could mean with
// `unresolvedDefault`.
void markDefaultRuntimes(ToolManager manager, const QString &dataFolder, QList<InstalledRuntime> &runtimes);

// Marks as the default each runtime whose folder a link (SDKMAN's
// "current", fnm's default alias, RVM's "default", jenv's name of a JDK)
// leads to or into.
void markLinkedDefault(QList<InstalledRuntime> &runtimes, const QString &link);

// The conda family, found from its environments: the registry
// ~/.conda/environments.txt, the usual installation roots and ~/.conda/envs.
InstallInfo detectConda(const QString &homeFolder, const CancelToken &cancel = CancelToken::never());

// (The icon of a Java runtime, `javaRuntimeIconName`, is a pure function of
// its texts and lives with the records, in model/ToolInventory.h.)

// The pins a project's root folder declares in its version files, each
// attributed to the installed managers that can serve it (to all candidate
// managers when none of them is installed). What each pin holds is resolved
// later, by the report (resolvePins).
QList<ProjectToolPin> projectPins(const Project &project, const QSet<ToolManager> &installed);

// The folders rustup's directory overrides name (`rustup override set`, the
// "[overrides]" table of its settings.toml in `rustupFolder`), each a pin of
// its toolchain by that folder, as a rust-toolchain file there would pin it:
// the project's name where a project has that root, else the folder's. A
// folder that no longer exists pins nothing.
QList<ProjectToolPin> rustupOverridePins(const QString &rustupFolder, const QList<Project> &projects);

// One entry per manager that is installed or pinned, in report order, and
// every pin in project order. `projects` may hold folders that pin by a
// version file alone (ProjectDiscovery::Result), after the projects.
// Folders in `measured` take their sizes from there instead of being walked,
// and the Python environments its walk met hold the versions they were made
// from (PythonEnvironments), as do those of the usual places.
ToolInventoryReport buildReport(const QList<Project> &projects, const CancelToken &cancel = CancelToken::never(),
                                const MeasuredFolders &measured = {});

} // namespace ToolInventory

// The tools table of a mise configuration.
namespace MiseToml {
// (tool, version) per entry of "[tools]" and "[tools.*]" tables, in file
// order; the version absent when empty. Values are taken literally.
QList<std::pair<QString, std::optional<QString>>> parseTools(const QString &text);
} // namespace MiseToml

namespace CondaEnvironmentFile {
// The value of the first "name:" line, unquoted; none when absent or empty.
std::optional<QString> name(const QString &text);
} // namespace CondaEnvironmentFile

namespace RustupSettings {
// (folder, toolchain) per entry of the "[overrides]" table, in file order;
// keys and values are TOML strings (quoted, escapes read) or bare keys.
QList<std::pair<QString, QString>> overrides(const QString &text);
} // namespace RustupSettings

namespace RustToolchainFile {
// The channel of "rust-toolchain.toml" or of a one-line "rust-toolchain".
std::optional<QString> channel(const QString &text);
} // namespace RustToolchainFile
