#pragma once
#include <QString>

// What an official remover did: opened an uninstaller, opened a terminal
// running a command, finished in process, or failed. The window shows
// `message()` as its status line.
struct UninstallerActionResult {
    enum class Kind { opened, openedBrewInTerminal, completedInProcess, failed };

    Kind kind = Kind::failed;
    QString path;             // opened
    QString command;          // openedBrewInTerminal: the label shown to the user
    QString completionMarker; // openedBrewInTerminal: the marker the script writes
    QString text;             // completedInProcess, failed

    static UninstallerActionResult opened(const QString &path);
    static UninstallerActionResult openedBrewInTerminal(const QString &command, const QString &completionMarker);
    static UninstallerActionResult completedInProcess(const QString &message);
    static UninstallerActionResult failed(const QString &message);

    QString message() const;
    bool operator==(const UninstallerActionResult &) const = default;
};
