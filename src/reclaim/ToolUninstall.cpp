/*
 * Works out how a version manager, or one runtime it installed, can be removed, and returns
 * commands and paths for the caller to act on. For a single runtime, uninstallCommand checks
 * isRemovable and the arguments, then builds the manager's own command. For a whole manager,
 * preferredUninstall tries Homebrew before the manager's own remover, trashablePaths lists its
 * folders, and canRemoveManager combines the two into a yes or no. No state is kept, but the file
 * system is consulted on each call, so an answer holds only for the moment it is given.
 */
#include "reclaim/ToolUninstall.h"

#include "platform/LinkTarget.h"
#include "platform/NameCheck.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"
#include "reclaim/ExecutableLocator.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace ToolUninstall {

namespace {
bool exists(const QString &path)
{
    // stat follows links, so a link whose target is gone counts as absent.
    struct stat st { };
    return !path.isEmpty() && ::stat(NativeName::bytes(path).constData(), &st) == 0;
}

// Present, an executable file for this user, and safe to run.
bool runnable(const std::optional<QString> &path)
{
    if (!path || path->isEmpty())
        return false;
    const QFileInfo info(*path);
    return info.isFile() && info.isExecutable() && ExecutableLocator::isSafeToRun(*path, {});
}

// A value that goes into a command as one argument: an option-like start or
// a control character could change what the command does.
bool isSafeArgument(const QString &value)
{
    // "-rf" and a value with a line break are refused, "3.12.1" passes. Spaces and quotes may pass
    // because the value travels as a separate argument or is quoted for bash.
    return !value.startsWith(QLatin1Char('-')) && !hasControlCharacters(value);
}

QString home() { return homeFolderPath(); }

// The fallback is relative to the home folder, while a data folder known from the entry is used as
// it stands.
QString folderOr(const std::optional<QString> &dataPath, const QString &fallback)
{
    return dataPath ? *dataPath : home() + QLatin1Char('/') + fallback;
}

QStringList homebrewPrefixes()
{
    return {SystemPaths::location(SystemPaths::Linuxbrew), home() + QStringLiteral("/.linuxbrew"),
            SystemPaths::location(SystemPaths::HomebrewArm), SystemPaths::location(SystemPaths::UsrLocal)};
}

// The link's own text (possibly relative), or the path itself.
QString linkTextOr(const QString &path)
{
    return readLinkTarget(path).value_or(path);
}

std::optional<ToolPreferredUninstall> direct(const std::optional<QString> &binary, const QString &label,
                                             const QStringList &arguments)
{
    // runnable also refuses an unset path, which is what makes the dereference below valid.
    if (!runnable(binary))
        return std::nullopt;
    return ToolPreferredUninstall::shell(label, *binary, arguments);
}

// For managers whose command is a shell function, which exists only after their script has been
// sourced. commandText is pasted into the bash line, so the caller must already have quoted the
// values in it.
std::optional<ToolPreferredUninstall> throughBash(const QString &script, const QString &label,
                                                  const QString &commandText)
{
    const QString bash = SystemPaths::tool(SystemPaths::Bash);
    if (!exists(script) || !runnable(bash))
        return std::nullopt;
    // "&&" keeps the command from running when sourcing fails. For nvm the text reads: source
    // '/home/u/.nvm/nvm.sh' && nvm uninstall 'v20.1.0'.
    return ToolPreferredUninstall::shell(label, bash,
                                         {QStringLiteral("-lc"), QStringLiteral("source ") + shellQuoted(script)
                                                                     + QStringLiteral(" && ") + commandText});
}

// "env remove -n" finds an environment by name in the envs folders of the
// conda that runs it; only when the name is unambiguous and the folder is one
// of those is the command sure to remove this environment and no other.
bool condaRemovesByName(const InstalledRuntime &runtime, const ToolInventoryEntry &entry, const QString &conda)
{
    const QString path = standardizePath(runtime.path);
    // Another environment with the same name in a different folder makes the name ambiguous, so
    // neither is offered. Paths are standardized first so that two spellings of one folder do not
    // count as two.
    for (const InstalledRuntime &other : entry.runtimes)
        if (other.version == runtime.version && standardizePath(other.path) != path)
            return false;
    const QString envsFolder = deletingLastPathComponent(path);
    // The per-user envs folder is accepted whichever conda was found.
    if (envsFolder == home() + QStringLiteral("/.conda/envs"))
        return true;
    // Otherwise the folder must belong to this conda: /home/u/miniconda3/bin/conda accepts only
    // environments directly in /home/u/miniconda3/envs. A program outside a "bin" folder gives no
    // root to compare with, so it is refused.
    const QString binFolder = deletingLastPathComponent(standardizePath(conda));
    if (lastPathComponent(binFolder) != QLatin1String("bin"))
        return false;
    return envsFolder == deletingLastPathComponent(binFolder) + QStringLiteral("/envs");
}
} // namespace

QString shellQuoted(const QString &value)
{
    // Ends the quoted text, adds an escaped quote and starts again: a'b becomes 'a'\''b'.
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The runtime must belong to this very entry's manager, be a named environment, not be marked as
// system packages and still exist on disk. uninstallCommand relies on this before it builds
// anything.
bool isRemovable(const InstalledRuntime &runtime, const ToolInventoryEntry &entry)
{
    return runtime.manager == entry.manager && runtime.isNamedEnvironment() && !runtime.systemPackages
        && exists(runtime.path);
}

// No value means that no command can be offered, for example because the program is not runnable
// or the manager has no uninstall command. Labels hold the plain values for reading; the arguments
// are what goes into the command.
std::optional<ToolPreferredUninstall> uninstallCommand(const InstalledRuntime &runtime,
                                                       const ToolInventoryEntry &entry)
{
    if (!isRemovable(runtime, entry))
        return std::nullopt;
    const QString &t = runtime.toolName, &v = runtime.version;
    // Both values are checked for each manager, including those whose command uses only the
    // version.
    if (!isSafeArgument(t) || !isSafeArgument(v))
        return std::nullopt;
    const std::optional<QString> &b = entry.binaryPath;
    const QString space = QStringLiteral(" ");
    switch (entry.manager) {
    case ToolManager::mise:
        return direct(b, QStringLiteral("mise uninstall ") + t + QLatin1Char('@') + v,
                      {QStringLiteral("uninstall"), t + QLatin1Char('@') + v});
    case ToolManager::asdf:
        return direct(b, QStringLiteral("asdf uninstall ") + t + space + v, {QStringLiteral("uninstall"), t, v});
    case ToolManager::nvm:
        return throughBash(folderOr(entry.dataPath, QStringLiteral(".nvm")) + QStringLiteral("/nvm.sh"),
                           QStringLiteral("nvm uninstall ") + v, QStringLiteral("nvm uninstall ") + shellQuoted(v));
    case ToolManager::fnm: return direct(b, QStringLiteral("fnm uninstall ") + v, {QStringLiteral("uninstall"), v});
    case ToolManager::rbenv:
        // "-f" makes rbenv, and pyenv below, remove the version without asking for confirmation.
        return direct(b, QStringLiteral("rbenv uninstall -f ") + v,
                      {QStringLiteral("uninstall"), QStringLiteral("-f"), v});
    case ToolManager::rvm:
        return direct(b, QStringLiteral("rvm remove ") + v + QStringLiteral(" --force"),
                      {QStringLiteral("remove"), v, QStringLiteral("--force")});
    case ToolManager::pyenv:
        return direct(b, QStringLiteral("pyenv uninstall -f ") + v,
                      {QStringLiteral("uninstall"), QStringLiteral("-f"), v});
    case ToolManager::conda: {
        // The same program is used for the check and for the command, because the envs folders
        // searched depend on which conda runs.
        const std::optional<QString> conda = condaExecutable(entry);
        if (!conda || !condaRemovesByName(runtime, entry, *conda))
            return std::nullopt;
        // The label names the program that was found, so it can read "mamba env remove -n data".
        // "-y" answers the confirmation in advance.
        return ToolPreferredUninstall::shell(lastPathComponent(*conda) + QStringLiteral(" env remove -n ") + v, *conda,
                                             {QStringLiteral("env"), QStringLiteral("remove"), QStringLiteral("-n"),
                                              v, QStringLiteral("-y")});
    }
    case ToolManager::rustup:
        return direct(b, QStringLiteral("rustup toolchain uninstall ") + v,
                      {QStringLiteral("toolchain"), QStringLiteral("uninstall"), v});
    case ToolManager::sdkman:
        return throughBash(folderOr(entry.dataPath, QStringLiteral(".sdkman")) + QStringLiteral("/bin/sdkman-init.sh"),
                           QStringLiteral("sdk uninstall ") + t + space + v,
                           QStringLiteral("printf 'Y\\n' | sdk uninstall ") + shellQuoted(t) + space
                               + shellQuoted(v));
    case ToolManager::jenv: return direct(b, QStringLiteral("jenv remove ") + v, {QStringLiteral("remove"), v});
    // These two have no command for removing a single version.
    case ToolManager::chruby:
    case ToolManager::java: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> condaExecutable(const ToolInventoryEntry &entry)
{
    // The entry's own program wins. The data folder is searched only when that one is unset or not
    // runnable.
    if (runnable(entry.binaryPath))
        return entry.binaryPath;
    if (!entry.dataPath)
        return std::nullopt;
    // The order is the preference: the first runnable candidate is returned.
    for (const char *name : {"bin/conda", "bin/mamba", "bin/micromamba"}) {
        const QString candidate = *entry.dataPath + QLatin1Char('/') + QLatin1String(name);
        if (runnable(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> brewFormula(const ToolInventoryEntry &entry)
{
    if (!entry.binaryPath)
        return std::nullopt;
    const QString &binary = *entry.binaryPath;
    const QStringList prefixes = homebrewPrefixes();
    // The added "/" makes the match end at a folder name: with the prefix /home/u/.linuxbrew,
    // /home/u/.linuxbrew/bin/mise matches and /home/u/.linuxbrew-old/bin/mise does not.
    if (std::none_of(prefixes.begin(), prefixes.end(),
                     [&binary](const QString &prefix) { return binary.startsWith(prefix + QLatin1Char('/')); }))
        return std::nullopt;
    switch (entry.manager) {
    case ToolManager::chruby: return QStringLiteral("chruby");
    case ToolManager::rustup:
        return linkTextOr(binary).contains(QLatin1String("/Cellar/rustup")) ? QStringLiteral("rustup-init")
                                                                             : QStringLiteral("rust");
    case ToolManager::mise:
    case ToolManager::asdf:
    case ToolManager::fnm:
    case ToolManager::rbenv:
    case ToolManager::pyenv:
    // For these managers the formula has the same name as the manager.
    case ToolManager::jenv: return rawValue(entry.manager);
    case ToolManager::nvm:
    case ToolManager::rvm:
    case ToolManager::conda:
    case ToolManager::sdkman:
    case ToolManager::java: return std::nullopt;
    }
    return std::nullopt;
}

// Finds the command that removes the manager itself, or nothing when there is none.
std::optional<ToolPreferredUninstall> preferredUninstall(const ToolInventoryEntry &entry)
{
    if (!entry.isInstalled)
        return std::nullopt;
    // Homebrew goes first because it keeps its own record of what it installed, which a manager's
    // self-removal would not update.
    if (const std::optional<QString> formula = brewFormula(entry))
        return ToolPreferredUninstall::brew(*formula);
    if (entry.manager == ToolManager::rvm) {
        // The path is fixed in the home folder; the entry's binaryPath plays no part for rvm.
        const QString rvm = home() + QStringLiteral("/.rvm/bin/rvm");
        if (runnable(rvm))
            return ToolPreferredUninstall::shell(QStringLiteral("rvm implode"), rvm, {QStringLiteral("implode")});
    }
    if (entry.manager == ToolManager::rustup && runnable(entry.binaryPath))
        return ToolPreferredUninstall::shell(QStringLiteral("rustup self uninstall"), *entry.binaryPath,
                                             {QStringLiteral("self"), QStringLiteral("uninstall")});
    return std::nullopt;
}

QStringList trashablePaths(const ToolInventoryEntry &entry)
{
    QStringList paths;
    if (!entry.isInstalled)
        return paths;
    const QString homeFolder = home();
    // Accepts a path only when it exists and lies strictly inside the home folder, so neither the
    // home folder itself nor anything outside it is listed. The checks use the standardized form,
    // but the path is stored, and compared for duplicates, as it was given.
    const auto offer = [&paths, &homeFolder](const QString &path) {
        const QString standard = standardizePath(path);
        if (standard != homeFolder && PathMatch::isSameOrInside(standard, homeFolder) && exists(path)
            && !paths.contains(path))
            paths.append(path);
    };
    if (entry.dataPath)
        offer(*entry.dataPath);
    if (entry.manager == ToolManager::rustup) {
        const QString cargo = homeFolder + QStringLiteral("/.cargo");
        // The cargo folder is offered when the program lies inside it or no program is known. A
        // rustup found elsewhere leaves it out.
        if (!entry.binaryPath || entry.binaryPath->startsWith(cargo + QLatin1Char('/')))
            offer(cargo);
    }
    // These three managers handle Ruby, so the user's gem folder is offered too, after the data
    // folder.
    if (entry.manager == ToolManager::rbenv || entry.manager == ToolManager::chruby
        || entry.manager == ToolManager::rvm)
        offer(homeFolder + QStringLiteral("/.gem"));
    return paths;
}

bool canRemoveManager(const ToolInventoryEntry &entry)
{
    // A runtime in use or a named conda environment blocks the removal even when an uninstall
    // command exists. After that a command is enough; without one, the entry must be a leftover
    // with at least one folder to offer.
    if (!entry.isInstalled || entry.hasRuntimeInUse() || entry.hasNamedCondaEnvironments())
        return false;
    // A working manager's folders are never offered whole: only its own uninstall.
    return preferredUninstall(entry).has_value() || (entry.isLeftover() && !trashablePaths(entry).isEmpty());
}

} // namespace ToolUninstall
