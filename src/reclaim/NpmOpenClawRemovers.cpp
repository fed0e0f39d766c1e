/*
 * Uninstalls a global npm package in process, and clears away OpenClaw's user services, home
 * folders, application and npm package. `uninstall` finds npm, checks the name and looks for the
 * package before it runs "npm rm -g", and it waits for npm to end. `removeLeftovers` stops
 * services before their files go to the Trash, leaves npm for last, and gathers the outcomes in
 * one RemovalSummary, so a missing part doesn't keep the later ones from being tried.
 */
#include "reclaim/NpmOpenClawRemovers.h"

#include "platform/DirectoryReader.h"
#include "platform/EntryValues.h"
#include "platform/NameCheck.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/ProcessRunner.h"
#include "platform/SystemPaths.h"
#include "reclaim/BackgroundItems.h"
#include "reclaim/ExecutableLocator.h"
#include "reclaim/RemovalSummary.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <sys/stat.h>

namespace {
// Five minutes, granted to each npm run on its own. `uninstall` can use it twice: for "npm root
// -g" and for "npm rm -g".
constexpr int kNpmTimeoutMs = 300'000;

bool isFolder(const QString &path)
{
    struct stat st {};
    // `lstat` doesn't follow links, so a link to a folder is not a folder here.
    return ::lstat(NativeName::bytes(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString decodedTrimmed(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of keeping it for a next
    // call. The error flag is valid only once the text has been converted, so `hasError` must come
    // after the assignment to `text`.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text.trimmed();
}

// A package name becomes one argument of npm and one path component: no
// option-like start, no way out of the modules folder.
bool isPackageName(const QString &package)
{
    if (package.isEmpty() || package.startsWith(QLatin1Char('-')) || package.startsWith(QLatin1Char('.')))
        return false;
    // Empty parts catch "/a", "a/" and "a//b".
    for (const QString &part : package.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    if (hasControlCharacters(package))
        return false;
    // Only a scoped name may hold a slash, and only one: "@scope/name" passes, "a/b" (1 > 0) and
    // "@a/b/c" (2 > 1) don't.
    return package.count(QLatin1Char('/')) <= (package.startsWith(QLatin1Char('@')) ? 1 : 0);
}

std::optional<QString> npmPath()
{
    if (auto found = ExecutableLocator::find(QStringLiteral("npm"), homeFolderPath(), {}))
        return found;
    return NpmGlobalRemover::which(QStringLiteral("npm"));
}

bool isInstalled(const QString &package)
{
    const QStringList folders{
        homeFolderPath() + QStringLiteral("/.npm-global/lib/node_modules"),
        SystemPaths::location(SystemPaths::HomebrewArm) + QStringLiteral("/lib/node_modules"),
        SystemPaths::location(SystemPaths::UsrLocal) + QStringLiteral("/lib/node_modules"),
    };
    // The fixed folders are looked at first because they need no child process. Links aren't
    // followed, so a package linked in from elsewhere counts even if its target is gone.
    for (const QString &folder : folders)
        if (existsNoFollow(folder + QLatin1Char('/') + package))
            return true;
    const std::optional<QString> root = NpmGlobalRemover::globalRoot();
    // When npm can't tell its root, the package is taken as installed, so that "npm rm" itself
    // gives the verdict.
    return !root || existsNoFollow(*root + QLatin1Char('/') + package);
}
} // namespace

namespace NpmGlobalRemover {

std::optional<QString> which(const QString &name)
{
    return ExecutableLocator::whichLookup(SystemPaths::tool(SystemPaths::Which), {}, name);
}

std::optional<QString> globalRoot()
{
    const std::optional<QString> npm = npmPath();
    if (!npm)
        return std::nullopt;
    ProcessRequest request;
    request.program = *npm;
    request.arguments = {QStringLiteral("root"), QStringLiteral("-g")};
    request.timeoutMs = kNpmTimeoutMs;
    const ProcessResult result = ProcessRunner::shared().run(request);
    // A failed run, output that isn't UTF-8 and blank output all come back as no root, just like a
    // missing npm.
    if (!result.succeeded())
        return std::nullopt;
    const QString root = decodedTrimmed(result.standardOutput);
    return root.isEmpty() ? std::nullopt : std::optional<QString>(root);
}

UninstallerActionResult uninstall(const QString &package)
{
    const std::optional<QString> npm = npmPath();
    if (!npm)
        return UninstallerActionResult::failed(QStringLiteral("Could not find npm"));
    const QString notInstalled = QStringLiteral("npm package ") + package + QStringLiteral(" not installed");
    // The name is checked first because `isInstalled` builds paths from it. Both failures give the
    // same message.
    if (!isPackageName(package) || !isInstalled(package))
        return UninstallerActionResult::failed(notInstalled);

    const QString command = QStringLiteral("npm rm -g ") + package;
    ProcessRequest request;
    request.program = *npm;
    request.arguments = {QStringLiteral("rm"), QStringLiteral("-g"), package};
    request.timeoutMs = kNpmTimeoutMs;
    const ProcessResult result = ProcessRunner::shared().run(request);
    if (!result.started)
        return UninstallerActionResult::failed(command + QStringLiteral(" failed to start: ") + result.errorText);
    if (result.succeeded())
        return UninstallerActionResult::completedInProcess(command);
    const QString errorText = decodedTrimmed(result.standardError);
    // npm's own wording for a missing package is turned into the "not installed" message, which
    // `removeLeftovers` looks for.
    if (errorText.contains(QLatin1String("not found"), Qt::CaseInsensitive)
        || errorText.contains(QLatin1String("enoent"), Qt::CaseInsensitive))
        return UninstallerActionResult::failed(notInstalled);
    if (!errorText.isEmpty())
        return UninstallerActionResult::failed(errorText);
    // Also reached when npm's error output couldn't be decoded, since that comes back empty.
    return UninstallerActionResult::failed(command + QStringLiteral(" failed (exit ")
                                           + QString::number(result.exitCode) + QLatin1Char(')'));
}

} // namespace NpmGlobalRemover

namespace OpenClawRemover {

UninstallerActionResult removeLeftovers()
{
    BackgroundItems &items = BackgroundItems::shared();
    RemovalSummary summary;

    const QStringList agents = items.userAgentsNamed(QStringLiteral("openclaw"));
    // Called even when no agent file was found, so a service that is still loaded without its file
    // is asked to stop too.
    items.stopLabel(QStringLiteral("ai.openclaw.gateway"));
    if (agents.isEmpty())
        summary.done.append(QStringLiteral("No OpenClaw user service found"));
    for (const QString &agent : agents) {
        // Stopping comes first, while the agent's file is still in its place.
        items.stopAgent(agent);
        summary.trash(agent, lastPathComponent(agent));
    }

    const QString home = homeFolderPath();
    QStringList homeFolders;
    for (const QString &name : DirectoryReader::entryNames(home).value_or(QStringList())) {
        // The hyphen belongs to the prefix: ".openclaw-dev" matches, ".openclawx" doesn't.
        const bool named = name == QLatin1String(".openclaw") || name.startsWith(QLatin1String(".openclaw-"));
        if (named && isFolder(home + QLatin1Char('/') + name))
            homeFolders.append(home + QLatin1Char('/') + name);
    }
    // Sorting makes the order of the summary independent of the directory listing.
    std::sort(homeFolders.begin(), homeFolders.end());
    for (const QString &folder : homeFolders)
        summary.trash(folder, lastPathComponent(folder));

    for (const QString &applications :
         {SystemPaths::location(SystemPaths::Applications), home + QStringLiteral("/Applications")}) {
        const QString app = applications + QStringLiteral("/OpenClaw.app");
        // Links aren't followed, so a link whose target is gone is still moved to the Trash.
        if (existsNoFollow(app))
            summary.trash(app, QStringLiteral("OpenClaw.app"));
    }

    const UninstallerActionResult npm = NpmGlobalRemover::uninstall(QStringLiteral("openclaw"));
    // Failures are told apart by their text, so the wordings "not installed" and "Could not find
    // npm" in `uninstall` must stay in step with the tests below. An absent package counts as
    // done, and a missing npm adds nothing to the summary.
    const QString message = npm.message();
    if (npm.kind == UninstallerActionResult::Kind::completedInProcess)
        summary.done.append(message);
    else if (message.contains(QLatin1String("not installed"), Qt::CaseInsensitive))
        summary.done.append(QStringLiteral("No global npm openclaw package"));
    else if (!message.contains(QLatin1String("could not find npm"), Qt::CaseInsensitive))
        summary.errors.append(message);

    return summary.result(QString());
}

} // namespace OpenClawRemover
