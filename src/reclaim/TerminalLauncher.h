#pragma once
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Opens a script in the desktop's terminal window and returns without
// waiting for it. The first terminal found among $TERMINAL,
// x-terminal-emulator, gnome-terminal, konsole, xfce4-terminal and xterm is
// started detached; "opened" means it started. Tests inject a launcher that
// runs the script headless.
class TerminalLauncher {
public:
    virtual ~TerminalLauncher() = default;
    virtual bool open(const QString &scriptPath);
    // The name of the terminal `open` starts, as its makers write it
    // ("GNOME Terminal", "Konsole", "XTerm"; another program by its file
    // name), x-terminal-emulator by the program it stands for; empty when
    // none is found. Looks at the file system only.
    virtual QString name() const;
    // That name for a sentence ("Sweepstead will open Konsole and run"):
    // "a terminal" when none is found.
    static QString nameInSentence();
    // The makers' name of a terminal program, by its file name (a
    // ".wrapper" or ".real" ending dropped); the file name when unknown.
    static QString knownName(const QString &program);

    // The environment the terminal starts with: `from`, with a UTF-8
    // character type where `from`'s locale names another (or none), so a
    // terminal that follows the locale (xterm) shows the script's dashes and
    // ellipses and the item names as they are.
    static QProcessEnvironment environmentFor(const QProcessEnvironment &from);

    // The terminals tried, in order: each a program name (or path) followed
    // by the option after which the command to run is given.
    static QList<QStringList> candidates();

    static TerminalLauncher &shared();
    static void setSharedForTesting(TerminalLauncher *launcher); // nullptr restores the real one
};
