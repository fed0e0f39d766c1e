/*
 * Opens a script in a terminal window and finds a readable name for that terminal. Both open and
 * name walk the same list of candidates in order of preference and look each one up in the search
 * path, so they normally agree on the terminal. Before the start, the environment is adjusted so
 * that the terminal runs with a UTF-8 character type. Callers that want the common launcher get it
 * from shared, which a test can redirect to its own object.
 */
#include "reclaim/TerminalLauncher.h"

#include "platform/PathUtils.h"
#include "platform/PlatformTerms.h"
#include "reclaim/ExecutableLocator.h"

#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <atomic>

namespace {
// Null means that the real launcher is used. The pointer does not own its object.
std::atomic<TerminalLauncher *> g_shared{nullptr};
}

// The order is the order of preference, with the user's own choice first. An entry must hold
// exactly a program and the option that comes before the command, since open reads both by
// position. That option differs between terminals: "-e", "--" or "-x".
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

QProcessEnvironment TerminalLauncher::environmentFor(const QProcessEnvironment &from)
{
    // Accepts both common spellings in any case, such as "en_US.UTF-8" and "de_DE.utf8".
    const auto isUtf8 = [](const QString &locale) {
        const QString lower = locale.toLower();
        return lower.contains(QLatin1String("utf-8")) || lower.contains(QLatin1String("utf8"));
    };
    QProcessEnvironment env = from;
    const QString all = from.value(QStringLiteral("LC_ALL"));
    if (!all.isEmpty()) {
        // LC_ALL wins over every other setting: only it can change the
        // character type.
        if (!isUtf8(all))
            env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        return env;
    }
    // LC_CTYPE goes before LANG, as in the system's own lookup, and an empty value counts as not
    // set.
    QString ctype = from.value(QStringLiteral("LC_CTYPE"));
    if (ctype.isEmpty())
        ctype = from.value(QStringLiteral("LANG"));
    // Only the character type changes, so the language stays. LANG=de_DE.ISO-8859-1 keeps its
    // German messages and gets LC_CTYPE=C.UTF-8. With neither variable set, the text is empty and
    // the same value is added.
    if (!isUtf8(ctype))
        env.insert(QStringLiteral("LC_CTYPE"), QStringLiteral("C.UTF-8"));
    return env;
}

bool TerminalLauncher::open(const QString &scriptPath)
{
    for (const QStringList &candidate : candidates()) {
        const std::optional<QString> program = ExecutableLocator::findInSearchPath(candidate.first());
        if (!program)
            continue;
        // The script is the one argument after the option, so it is never
        // split or read by a shell on its way.
        QProcess process;
        process.setProgram(*program);
        process.setArguments({candidate.at(1), scriptPath});
        process.setProcessEnvironment(environmentFor(QProcessEnvironment::systemEnvironment()));
        // True means that the terminal was started, not that the script succeeded. The terminal
        // runs on its own and outlives this object. If the start fails, the next candidate is
        // tried.
        if (process.startDetached())
            return true;
    }
    return false;
}

// Stops at the first program found and starts nothing. The result is empty when no candidate is
// installed.
QString TerminalLauncher::name() const
{
    for (const QStringList &candidate : candidates()) {
        const std::optional<QString> program = ExecutableLocator::findInSearchPath(candidate.first());
        if (!program)
            continue;
        // The Debian alternative is a link to the terminal chosen for it.
        const QString resolved = QFileInfo(*program).canonicalFilePath();
        // The resolved path is empty if the file cannot be resolved, and then the path as found
        // gives the name.
        return knownName(resolved.isEmpty() ? *program : resolved);
    }
    return {};
}

QString TerminalLauncher::nameInSentence()
{
    // Goes through shared, so a launcher set by a test also decides the name shown here.
    const QString found = shared().name();
    return found.isEmpty() ? PlatformTerms::terminal : found;
}

QString TerminalLauncher::knownName(const QString &program)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("gnome-terminal"), QStringLiteral("GNOME Terminal")},
        {QStringLiteral("gnome-console"), QStringLiteral("Console")},
        {QStringLiteral("kgx"), QStringLiteral("Console")},
        {QStringLiteral("ptyxis"), QStringLiteral("Ptyxis")},
        {QStringLiteral("konsole"), QStringLiteral("Konsole")},
        {QStringLiteral("xfce4-terminal"), QStringLiteral("Xfce Terminal")},
        {QStringLiteral("mate-terminal"), QStringLiteral("MATE Terminal")},
        {QStringLiteral("lxterminal"), QStringLiteral("LXTerminal")},
        {QStringLiteral("qterminal"), QStringLiteral("QTerminal")},
        {QStringLiteral("terminator"), QStringLiteral("Terminator")},
        {QStringLiteral("tilix"), QStringLiteral("Tilix")},
        {QStringLiteral("alacritty"), QStringLiteral("Alacritty")},
        {QStringLiteral("wezterm"), QStringLiteral("WezTerm")},
        {QStringLiteral("xterm"), QStringLiteral("XTerm")},
        {QStringLiteral("uxterm"), QStringLiteral("XTerm")},
        {QStringLiteral("lxterm"), QStringLiteral("XTerm")},
        {QStringLiteral("koi8rxterm"), QStringLiteral("XTerm")},
        {QStringLiteral("urxvt"), QStringLiteral("rxvt-unicode")},
    };
    QString file = lastPathComponent(program);
    // Wrapper scripts carry an extra ending: "gnome-terminal.wrapper" is cut to "gnome-terminal"
    // and found in the table as "GNOME Terminal".
    for (const char *ending : {".wrapper", ".real"})
        if (file.endsWith(QLatin1String(ending)))
            file.chop(qsizetype(qstrlen(ending)));
    // A program that is not in the table is shown by its file name.
    return names.value(file, file);
}

// The real launcher is built on the first call and stays for the rest of the program.
TerminalLauncher &TerminalLauncher::shared()
{
    static TerminalLauncher real;
    TerminalLauncher *launcher = g_shared.load();
    return launcher ? *launcher : real;
}

// Null brings the real launcher back. The object passed in must stay alive for as long as it is
// set.
void TerminalLauncher::setSharedForTesting(TerminalLauncher *launcher) { g_shared.store(launcher); }
