#include "reclaim/TerminalLauncher.h"

#include "reclaim/ExecutableLocator.h"

#include <QProcess>
#include <atomic>

namespace {
std::atomic<TerminalLauncher *> g_shared{nullptr};
}

QList<QStringList> TerminalLauncher::candidates()
{
    QList<QStringList> list;
    const QString terminal = QString::fromLocal8Bit(qgetenv("TERMINAL")).trimmed();
    if (!terminal.isEmpty())
        list.append({terminal, QStringLiteral("-e")});
    list.append({QStringLiteral("x-terminal-emulator"), QStringLiteral("-e")});
    list.append({QStringLiteral("gnome-terminal"), QStringLiteral("--")});
    list.append({QStringLiteral("konsole"), QStringLiteral("-e")});
    list.append({QStringLiteral("xfce4-terminal"), QStringLiteral("-x")});
    list.append({QStringLiteral("xterm"), QStringLiteral("-e")});
    return list;
}

bool TerminalLauncher::open(const QString &scriptPath)
{
    for (const QStringList &candidate : candidates()) {
        const std::optional<QString> program = ExecutableLocator::findInSearchPath(candidate.first());
        if (!program)
            continue;
        // The script is the one argument after the option, so it is never
        // split or read by a shell on its way.
        if (QProcess::startDetached(*program, {candidate.at(1), scriptPath}))
            return true;
    }
    return false;
}

TerminalLauncher &TerminalLauncher::shared()
{
    static TerminalLauncher real;
    TerminalLauncher *launcher = g_shared.load();
    return launcher ? *launcher : real;
}

void TerminalLauncher::setSharedForTesting(TerminalLauncher *launcher) { g_shared.store(launcher); }
