/*
 * Builds the outcome of an uninstaller action and words it for display. Each factory sets the kind
 * and just the fields that kind uses, and message() picks its text by kind, so results should be
 * made through the factories.
 */
#include "reclaim/UninstallerActionResult.h"

#include "platform/PathUtils.h"
#include "platform/PlatformTerms.h"

UninstallerActionResult UninstallerActionResult::opened(const QString &path)
{
    UninstallerActionResult result;
    result.kind = Kind::opened;
    result.path = path;
    return result;
}

UninstallerActionResult UninstallerActionResult::openedBrewInTerminal(const QString &command,
                                                                      const QString &completionMarker)
{
    UninstallerActionResult result;
    result.kind = Kind::openedBrewInTerminal;
    result.command = command;
    result.completionMarker = completionMarker;
    return result;
}

UninstallerActionResult UninstallerActionResult::completedInProcess(const QString &message)
{
    UninstallerActionResult result;
    result.kind = Kind::completedInProcess;
    result.text = message;
    return result;
}

UninstallerActionResult UninstallerActionResult::failed(const QString &message)
{
    UninstallerActionResult result;
    result.kind = Kind::failed;
    result.text = message;
    return result;
}

// Starts from failed(), so the kind and the displayed text are those of any other failure. A
// filled manualCommand is what sets this case apart; message() does not include it.
UninstallerActionResult UninstallerActionResult::noTerminal(const QString &label, const QString &commandLine)
{
    UninstallerActionResult result = failed(QStringLiteral("Could not open ") + PlatformTerms::terminal + QStringLiteral(" for ") + label);
    result.command = label;
    result.manualCommand = commandLine;
    return result;
}

QString UninstallerActionResult::message() const
{
    switch (kind) {
    case Kind::opened:
        return QStringLiteral("Opened ") + lastPathComponent(path);
    case Kind::openedBrewInTerminal:
        return QStringLiteral("Opened ") + PlatformTerms::terminal + QStringLiteral(" for ") + command
            + QStringLiteral(" — enter your password if prompted; Sweepstead updates when it finishes");
    case Kind::completedInProcess:
    case Kind::failed:
        return text;
    }
    // Reached only if the kind holds a value outside the enumeration; it also gives every path a
    // return value.
    return text;
}
