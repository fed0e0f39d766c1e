/*
 * Turns an uninstaller record or a tool's own uninstall into one result: a bundle opened, a script
 * revealed, or a brew, flatpak or tool command handed to a terminal. `run` picks the route by
 * kind. The brew and flatpak routes check the name first, then locate the program, then call
 * TerminalRunner, so a refused name or a program that isn't found ends in a failed result before
 * any terminal is involved. The locators try fixed paths before they start a child process, and
 * nothing here keeps state between calls.
 */
#include "reclaim/HomebrewUninstall.h"

#include "inventories/FlatpakInventory.h"
#include "platform/NameCheck.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"
#include "reclaim/DesktopShell.h"
#include "reclaim/ExecutableLocator.h"
#include "reclaim/TerminalRunner.h"

#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A token becomes one argument of brew: one that starts like an option
// would change what brew does.
bool isUsableToken(const QString &token)
{
    // Of these two tests, "--force" and "-f" fail the second and "node@18" passes both. The empty
    // token is refused because it would still reach brew as an argument.
    if (token.isEmpty() || token.startsWith(QLatin1Char('-')))
        return false;
    return !hasControlCharacters(token);
}

UninstallerActionResult invalidToken(const QString &token)
{
    return UninstallerActionResult::failed(QStringLiteral("Not a valid Homebrew name: ") + token);
}
} // namespace

namespace BrewLocator {

QStringList fixedCandidates()
{
    // The order is the priority: `find` returns the first entry that is executable, so moving a
    // line changes which brew runs on a machine that has two.
    return {
        SystemPaths::location(SystemPaths::Linuxbrew) + QStringLiteral("/bin/brew"),
        homeFolderPath() + QStringLiteral("/.linuxbrew/bin/brew"),
        SystemPaths::location(SystemPaths::HomebrewArm) + QStringLiteral("/bin/brew"),
        SystemPaths::location(SystemPaths::UsrLocal) + QStringLiteral("/bin/brew"),
    };
}

std::optional<QString> find()
{
    for (const QString &candidate : fixedCandidates())
        if (ExecutableLocator::isExecutableFile(candidate))
            return candidate;
    // `which` is itself an argument of env, so env finds it on PATH and no fixed place for it is
    // needed.
    return ExecutableLocator::whichLookup(SystemPaths::tool(SystemPaths::Env), {QStringLiteral("which")},
                                          QStringLiteral("brew"));
}

} // namespace BrewLocator

namespace FlatpakLocator {

std::optional<QString> find()
{
    const QString fixed = SystemPaths::tool(SystemPaths::Flatpak);
    // The fixed path is tried first, so no child process is started when flatpak is there.
    if (ExecutableLocator::isExecutableFile(fixed))
        return fixed;
    return ExecutableLocator::whichLookup(SystemPaths::tool(SystemPaths::Env), {QStringLiteral("which")},
                                          QStringLiteral("flatpak"));
}

} // namespace FlatpakLocator

namespace UninstallerActions {

UninstallerActionResult run(const Uninstaller &uninstaller)
{
    // There is no default case: a kind that isn't listed leaves the switch and ends in
    // `runBrewCommand`, so a new kind that isn't Homebrew's needs its own case here.
    switch (uninstaller.kind) {
    case UninstallerKind::bundle:
        if (DesktopShell::shared().open(uninstaller.pathOrToken))
            return UninstallerActionResult::opened(uninstaller.pathOrToken);
        return UninstallerActionResult::failed(QStringLiteral("Could not open ") + uninstaller.pathOrToken);
    case UninstallerKind::script:
        // Opening a script may run it in place; showing it lets the user
        // read it first.
        if (!QFile::exists(uninstaller.pathOrToken))
            return UninstallerActionResult::failed(QStringLiteral("Could not open ") + uninstaller.pathOrToken);
        DesktopShell::shared().reveal(uninstaller.pathOrToken);
        // A revealed script gives the same `opened` result as an opened bundle. The failure is
        // decided by the existence check above, which follows links, so a link to a missing script
        // fails too.
        return UninstallerActionResult::opened(uninstaller.pathOrToken);
    case UninstallerKind::brewFormula:
    case UninstallerKind::brewCask:
    case UninstallerKind::brewCleanup:
    case UninstallerKind::brewUpgrade:
        break;
    case UninstallerKind::flatpakUser:
    case UninstallerKind::flatpakSystem:
    case UninstallerKind::flatpakUnused:
        return runFlatpakCommand(uninstaller);
    }
    return runBrewCommand(uninstaller);
}

UninstallerActionResult runFlatpakCommand(const Uninstaller &uninstaller)
{
    // This guards direct callers. `runBrewCommand` forwards here only when `isFlatpak()` holds and
    // nothing here forwards back, so the two can't call each other in a loop.
    if (!uninstaller.isFlatpak())
        return UninstallerActionResult::failed(QStringLiteral("Not a Flatpak uninstaller"));
    const std::optional<QStringList> arguments = uninstaller.arguments();
    const std::optional<QString> command = uninstaller.commandText();
    // The unused-runtimes kind names no application, so its `pathOrToken` isn't held to the id
    // rules.
    const bool validToken
        = uninstaller.kind == UninstallerKind::flatpakUnused || FlatpakInventory::isValidId(uninstaller.pathOrToken);
    if (!arguments || !command || !validToken)
        return UninstallerActionResult::failed(QStringLiteral("Not a valid Flatpak name: ")
                                               + NativeName::readable(uninstaller.pathOrToken));
    // The lookup may start a child process, so it waits until the request itself has been
    // accepted.
    const std::optional<QString> flatpak = FlatpakLocator::find();
    if (!flatpak)
        return UninstallerActionResult::failed(kFlatpakNotFound);
    return TerminalRunner::runInTerminal(*command, *flatpak, *arguments, TerminalRunner::kFlatpakTag,
                                         TerminalRunner::DoneNote::installGone);
}

UninstallerActionResult runBrewCommand(const Uninstaller &uninstaller)
{
    if (uninstaller.isFlatpak())
        return runFlatpakCommand(uninstaller);
    const std::optional<QStringList> arguments = uninstaller.arguments();
    const std::optional<QString> command = uninstaller.commandText();
    if (!arguments || !command)
        return UninstallerActionResult::failed(QStringLiteral("Not a Homebrew uninstaller"));
    // Cleanup and upgrade pass through this check as well, so their uninstallers too must carry a
    // non-empty token.
    if (!isUsableToken(uninstaller.pathOrToken))
        return invalidToken(uninstaller.pathOrToken);
    const std::optional<QString> brew = BrewLocator::find();
    if (!brew)
        return UninstallerActionResult::failed(kBrewNotFound);
    // Cleanup and upgrade leave the formula installed, so their closing note must not say that the
    // install is gone.
    const bool refreshes
        = uninstaller.kind == UninstallerKind::brewCleanup || uninstaller.kind == UninstallerKind::brewUpgrade;
    // Only a formula removal passes its token on, as `runToolBrewUninstallInTerminal` does. Casks,
    // cleanup and upgrade pass none.
    const std::optional<QString> token = uninstaller.kind == UninstallerKind::brewFormula
        ? std::optional<QString>(uninstaller.pathOrToken)
        : std::nullopt;
    return TerminalRunner::runInTerminal(*command, *brew, *arguments, TerminalRunner::kBrewTag,
                                         refreshes ? TerminalRunner::DoneNote::refreshFormula
                                                   : TerminalRunner::DoneNote::installGone,
                                         token);
}

UninstallerActionResult runToolCommandInTerminal(const QString &label, const QString &executable,
                                                 const QStringList &arguments)
{
    // Label, program and arguments go on as given, so the caller must have settled them before
    // this call.
    return TerminalRunner::runInTerminal(label, executable, arguments, TerminalRunner::kToolTag,
                                         TerminalRunner::DoneNote::installGone);
}

UninstallerActionResult runToolBrewUninstallInTerminal(const QString &token)
{
    // The check comes first because the token goes into both the label and the arguments: "wget"
    // gives the label "brew uninstall wget" and the arguments "uninstall" and "wget".
    if (!isUsableToken(token))
        return invalidToken(token);
    const std::optional<QString> brew = BrewLocator::find();
    if (!brew)
        return UninstallerActionResult::failed(kBrewNotFound);
    return TerminalRunner::runInTerminal(QStringLiteral("brew uninstall ") + token, *brew,
                                         {QStringLiteral("uninstall"), token}, TerminalRunner::kBrewTag,
                                         TerminalRunner::DoneNote::installGone, token);
}

UninstallerActionResult runInTerminal(const ToolPreferredUninstall &uninstall)
{
    // Any kind other than brew takes the second route, which reads the label, program and
    // arguments and ignores the token.
    if (uninstall.kind == ToolPreferredUninstall::Kind::brew)
        return runToolBrewUninstallInTerminal(uninstall.token);
    return runToolCommandInTerminal(uninstall.label, uninstall.executable, uninstall.arguments);
}

} // namespace UninstallerActions
