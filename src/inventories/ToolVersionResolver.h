#pragma once
#include "inventories/ToolInventory.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// Which installed runtimes a version name selects, resolved the way its
// manager resolves it: nvm's alias files ("lts/*", "lts/hydrogen", its
// user's own), "node" and partial versions ("20" is the newest 20.x); fnm's
// alias links; pyenv's virtualenv links and prefixes ("3.12" is the newest
// 3.12.x); mise's partial-version links; rustup's channels with the host
// triple ("stable" is "stable-x86_64-unknown-linux-gnu"); SDKMAN's and
// asdf's exact folders; a JDK through jenv's alias links. A virtualenv
// selects the version it was made from as well (the "home" of its
// pyvenv.cfg).
//
// A name the manager would not resolve to one installed version (an alias
// whose file is missing, a name this inventory does not understand, a
// partial version where the manager takes only exact ones) is not resolved:
// the choice is then every installed version it could mean. A version that
// is simply not installed selects nothing.
//
// Reads only files (alias files, links, pyvenv.cfg); runs no tool. Runs on
// the scan's worker thread.
class ToolVersionResolver {
public:
    struct Choice {
        QList<qsizetype> runtimes; // indexes into the runtimes given, ascending
        bool resolved = true;

        bool operator==(const Choice &) const = default;
    };

    // `dataFolder`: the manager's own folder (its alias files, settings).
    ToolVersionResolver(ToolManager manager, const std::optional<QString> &dataFolder,
                        const QList<InstalledRuntime> &runtimes);

    // What `name` selects among the runtimes of `toolName` (the tool a
    // version file or a manager's default names: "node", "python", a
    // ".tool-versions" plugin). An absent name (the file naming it could not
    // be read) could mean any version of the tool; an empty one ("" from an
    // empty file) selects nothing.
    Choice choose(const QString &toolName, const std::optional<QString> &name) const;

    // The runtime whose folder holds `path` (links resolved), the innermost.
    std::optional<qsizetype> holding(const QString &path) const;

private:
    enum class Partial { newest, anyOf };

    Choice resolveName(const QString &tool, const QString &name, int hops) const;
    Choice resolveNvm(const QString &name, int hops) const;
    Choice resolveFnm(const QString &name) const;
    Choice resolveMise(const QString &tool, const QString &name) const;
    Choice resolveRustup(const QString &name) const;
    Choice resolveRvm(const QString &name, int hops) const;
    Choice resolveChruby(const QString &name) const;
    Choice resolveJdk(const QString &name) const;

    QList<qsizetype> ofTool(const QString &tool) const;
    QString toolFolder(const QString &tool) const;
    // The runtime `name` names inside the tool's versions folder: a version
    // folder of that name, or the one a link of that name leads into.
    std::optional<qsizetype> byFolder(const QString &tool, const QString &name) const;
    Choice byPrefix(const QString &tool, const QString &prefix, Partial partial) const;
    Choice newestOf(const QList<qsizetype> &candidates) const;
    // Every version of the tool whose major version is `major` ("hydrogen"
    // is 18), or every version when there is none: not resolved.
    Choice couldMean(const QString &tool, std::optional<int> major = std::nullopt) const;
    Choice withBases(Choice choice) const;

    ToolManager m_manager;
    QString m_dataFolder;
    QList<InstalledRuntime> m_runtimes;
    QString m_host;                        // rustup's host triple, when its settings name it
    QHash<QString, QString> m_rvmAliases;  // RVM's alias names → what they name
    QStringList m_canonical;               // each runtime's folder, links resolved
    QHash<qsizetype, qsizetype> m_baseOf; // a virtualenv's runtime → the one it was made from
};

namespace ToolInventory {

// Resolves every pin against what detection found of its manager (see
// ToolVersionResolver): `heldRuntimeIds` and `unresolved` are set on each.
void resolvePins(QList<ProjectToolPin> &pins, const QHash<ToolManager, InstallInfo> &detected);

} // namespace ToolInventory
