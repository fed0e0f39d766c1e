#pragma once
#include <QString>

// The outcome of an uninstall or remover action.
struct UninstallerActionResult {
    enum class Case {
        opened,               // `text`: the path that was opened
        openedBrewInTerminal, // `text`: the command's label; `completionMarker`: its status file
        completedInProcess,   // `text`: what was done
        failed,               // `text`: why not
    };

    Case kind = Case::failed;
    QString text;
    QString completionMarker;

    static UninstallerActionResult opened(const QString &path) { return {Case::opened, path, {}}; }
    static UninstallerActionResult openedBrewInTerminal(const QString &command, const QString &marker)
    {
        return {Case::openedBrewInTerminal, command, marker};
    }
    static UninstallerActionResult completedInProcess(const QString &message) { return {Case::completedInProcess, message, {}}; }
    static UninstallerActionResult failed(const QString &message) { return {Case::failed, message, {}}; }

    bool operator==(const UninstallerActionResult &) const = default;
};
