#pragma once
#include <QList>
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

    // The terminals tried, in order: each a program name (or path) followed
    // by the option after which the command to run is given.
    static QList<QStringList> candidates();

    static TerminalLauncher &shared();
    static void setSharedForTesting(TerminalLauncher *launcher); // nullptr restores the real one
};
