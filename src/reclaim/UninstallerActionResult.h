#pragma once
#include <QString>

// What an official remover did: opened an uninstaller, opened a terminal
// running a command, finished in process, or failed. The window shows
// `message()` as its status line.
struct UninstallerActionResult {
    enum class Kind { opened, openedBrewInTerminal, completedInProcess, failed };

    Kind kind = Kind::failed;
    QString path;             // opened
    QString command;          // openedBrewInTerminal, noTerminal: the label shown to the user
    QString completionMarker; // openedBrewInTerminal: the marker the script writes
    QString text;             // completedInProcess, failed
    QString manualCommand;    // failed for want of a terminal: the command line to run by hand

    static UninstallerActionResult opened(const QString &path);
    static UninstallerActionResult openedBrewInTerminal(const QString &command, const QString &completionMarker);
    static UninstallerActionResult completedInProcess(const QString &message);
    static UninstallerActionResult failed(const QString &message);
    // No terminal could be opened for `label`: failed, with the exact
    // command line (every value quoted) for the user to run themselves.
    static UninstallerActionResult noTerminal(const QString &label, const QString &commandLine);

    QString message() const;
    bool operator==(const UninstallerActionResult &) const = default;
};
