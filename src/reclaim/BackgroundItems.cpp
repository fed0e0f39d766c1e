/*
 * Removes login items and stops background agents, in one variant through autostart entries and
 * `systemctl`, in the other through `osascript` and `launchctl`. `shared` picks the variant at
 * build time unless a replacement is set. The XDG side works on files: it lists a configuration
 * folder, checks each name before joining it to a path or passing it to a tool, and moves entries
 * to the Trash. The launchd side works by name and label, which it derives from paths or from the
 * agent's property list. Stopping an agent leaves its definition file in place and reports
 * nothing.
 */
#include "reclaim/BackgroundItems.h"

#include "platform/BoundedFile.h"
#include "platform/DirectoryReader.h"
#include "platform/EntryValues.h"
#include "platform/NameCheck.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/ProcessRunner.h"
#include "platform/PropertyList.h"
#include "platform/SystemPaths.h"
#include "reclaim/DesktopShell.h"
#include "reclaim/ReclaimError.h"
#include "reclaim/Reclaimer.h"

#include <QFile>
#include <QUrl>
#include <atomic>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Null means the platform's own provider; the pointer is borrowed, so whoever sets it must keep
// the object alive.
std::atomic<BackgroundItems *> g_shared{nullptr};
constexpr int kToolTimeoutMs = 30'000;

// One plain file name: no folder part, no "." or "..", no option-like start,
// no control characters. Unlike isPlainName, "a..b" is allowed.
bool isEntryName(const QString &name)
{
    // A name gets joined to a folder path and may end up as an argument of `systemctl`, so a slash
    // could lead out of the folder and a leading dash would be taken for an option.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.startsWith(QLatin1Char('-')))
        return false;
    return !hasControlCharacters(name);
}

QString configHome()
{
    // A relative or empty value is ignored, as the XDG specification asks, and the default folder
    // applies.
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    if (xdg.startsWith('/'))
        return standardizePath(QString::fromLocal8Bit(xdg));
    return homeFolderPath() + QStringLiteral("/.config");
}

// The entries of `folder` other than folders (a link counts by what it
// reaches), by name.
QStringList entriesOf(const QString &folder)
{
    QStringList names = DirectoryReader::entryNames(folder).value_or(QStringList());
    // An entry whose `stat` fails stays in the list, so a link leading nowhere can still be found
    // by its name.
    names.removeIf([&](const QString &name) {
        struct stat st {};
        return ::stat(NativeName::bytes(folder + QLatin1Char('/') + name).constData(), &st) == 0 && S_ISDIR(st.st_mode);
    });
    std::sort(names.begin(), names.end());
    return names;
}

// Turns a `ReclaimError` into false, so one entry that can't be moved doesn't break off a caller's
// loop.
bool trashOne(const QString &path)
{
    try {
        return !Reclaimer::moveToTrash({path}).isEmpty();
    } catch (const ReclaimError &) {
        return false;
    }
}

// The program an autostart entry's Exec= line starts.
QString autostartProgram(const QString &entryPath)
{
    const BoundedFile::Result read = BoundedFile::read(entryPath, BoundedFile::kToolSettings, BoundedFile::Links::follow);
    if (!read.ok())
        return QString();
    bool inDesktopEntry = false;
    for (const QString &rawLine : QString::fromUtf8(read.bytes).split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Each group header switches this on or off, so an `Exec` line in another group, such
            // as `[Desktop Action New]`, isn't taken for the program that starts at login.
            inDesktopEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inDesktopEntry || !line.startsWith(QLatin1String("Exec")))
            continue;
        // The prefix test above also lets through keys such as `ExecFoo`, so the whole key is
        // compared here. Only the first `=` splits the line; later ones, as in `Exec=tool
        // --mode=x`, stay in the command.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || line.left(eq).trimmed() != QLatin1String("Exec"))
            continue;
        const QStringList command = DesktopShell::launchCommand(line.mid(eq + 1).trimmed(), QString());
        return command.isEmpty() ? QString() : command.first();
    }
    return QString();
}

// Waits for the tool, up to the timeout, and drops its result.
void runQuietly(const QString &program, const QStringList &arguments)
{
    ProcessRequest request;
    request.program = program;
    request.arguments = arguments;
    request.timeoutMs = kToolTimeoutMs;
    ProcessRunner::shared().run(request);
}
} // namespace

BackgroundItems &BackgroundItems::shared()
{
#ifdef Q_OS_MACOS
    static LaunchdBackgroundItems real;
#else
    static XdgBackgroundItems real;
#endif
    BackgroundItems *items = g_shared.load();
    return items ? *items : real;
}

void BackgroundItems::setSharedForTesting(BackgroundItems *items) { g_shared.store(items); }

// MARK: XDG

QString XdgBackgroundItems::autostartFolder() { return configHome() + QStringLiteral("/autostart"); }
QString XdgBackgroundItems::userUnitFolder() { return configHome() + QStringLiteral("/systemd/user"); }

bool XdgBackgroundItems::removeLoginItem(const QString &name)
{
    if (!isEntryName(name) || !name.endsWith(QLatin1String(".desktop")))
        return false;
    const QString path = autostartFolder() + QLatin1Char('/') + name;
    return existsNoFollow(path) && trashOne(path);
}

// Matches by the program an entry starts, not by the entry's name: for the helper /opt/App, an
// entry running /opt/App/bin/run is removed. A bare command name such as `run` is passed over,
// since it can't be tied to a place.
void XdgBackgroundItems::removeLoginItemsOf(const QString &helperPath)
{
    const QString helper = standardizePath(helperPath);
    if (!helper.startsWith(QLatin1Char('/')))
        return;
    const QString folder = autostartFolder();
    for (const QString &name : entriesOf(folder)) {
        if (!name.endsWith(QLatin1String(".desktop")))
            continue;
        const QString program = autostartProgram(folder + QLatin1Char('/') + name);
        if (program.startsWith(QLatin1Char('/')) && PathMatch::isSameOrInside(standardizePath(program), helper))
            removeLoginItem(name);
    }
}

// The file must lie directly in the unit folder. A drop-in such as foo.service.d/extra.conf has
// another parent folder and is refused.
bool XdgBackgroundItems::isUserAgent(const QString &path) const
{
    const QString standard = standardizePath(path);
    return deletingLastPathComponent(standard) == userUnitFolder() && isEntryName(lastPathComponent(standard));
}

void XdgBackgroundItems::stopAgent(const QString &path)
{
    if (!isUserAgent(path))
        return;
    // `--now` stops the running unit along with disabling it; `--user` addresses the user's own
    // service manager, not the system's.
    runQuietly(SystemPaths::tool(SystemPaths::Systemctl),
               {QStringLiteral("--user"), QStringLiteral("disable"), QStringLiteral("--now"),
                lastPathComponent(standardizePath(path))});
}

// The label `foo` stands for the unit foo.service; when the user has no such file, no tool is run.
void XdgBackgroundItems::stopLabel(const QString &label)
{
    const QString unit = label + QStringLiteral(".service");
    if (!isEntryName(label) || !existsNoFollow(userUnitFolder() + QLatin1Char('/') + unit))
        return;
    stopAgent(userUnitFolder() + QLatin1Char('/') + unit);
}

// Only the file name is lowered, so `fragment` must already be in lower case to match.
QStringList XdgBackgroundItems::userAgentsNamed(const QString &fragment) const
{
    const QString folder = userUnitFolder();
    QStringList found;
    for (const QString &name : entriesOf(folder))
        if (name.toLower().contains(fragment))
            found.append(folder + QLatin1Char('/') + name);
    return found;
}

// MARK: launchd

QString LaunchdBackgroundItems::deleteLoginItemScript(const QString &name)
{
    QString escaped = name;
    // Backslashes must be doubled before quotes are escaped. `a"b` becomes `a\"b`; the other way
    // round, the backslash just added would be doubled too, and the quote would end the
    // AppleScript string early.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QStringLiteral("tell application \"System Events\" to delete login item \"") + escaped
        + QLatin1Char('"');
}

// A file that can't be read, or whose label is missing, empty or not a text, falls back on the
// name: com.example.agent.plist gives com.example.agent. A name whose only dot comes first is kept
// whole.
QString LaunchdBackgroundItems::launchAgentLabel(const QString &path)
{
    const QString standard = standardizePath(path);
    if (const auto plist = PropertyList::readFile(standard)) {
        const QVariant label = plist->toMap().value(QStringLiteral("Label"));
        if (label.typeId() == QMetaType::QString && !label.toString().isEmpty())
            return label.toString();
    }
    const QString name = lastPathComponent(standard);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

bool LaunchdBackgroundItems::removeLoginItem(const QString &name)
{
    ProcessRequest request;
    request.program = SystemPaths::tool(SystemPaths::Osascript);
    request.arguments = {QStringLiteral("-e"), deleteLoginItemScript(name)};
    request.timeoutMs = kToolTimeoutMs;
    return ProcessRunner::shared().run(request).succeeded();
}

// System Events is asked by item name, not by path, so the helper's file name without its
// extension has to serve: /Applications/Foo.app gives `Foo`.
void LaunchdBackgroundItems::removeLoginItemsOf(const QString &helperPath)
{
    const QString name = lastPathComponent(standardizePath(helperPath));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    if (!stem.isEmpty())
        removeLoginItem(stem);
}

// The label is read from the definition, so call this before the file is moved away; afterwards
// only the file name would be left to go by.
void LaunchdBackgroundItems::stopAgent(const QString &path) { stopLabel(launchAgentLabel(path)); }

void LaunchdBackgroundItems::stopLabel(const QString &label)
{
    // `bootout` takes a target made of domain and label: for user id 501 and the label
    // com.example.agent, gui/501/com.example.agent, in that user's graphical session.
    runQuietly(SystemPaths::tool(SystemPaths::Launchctl),
               {QStringLiteral("bootout"), QStringLiteral("gui/") + QString::number(::getuid()) + QLatin1Char('/') + label});
}

QStringList LaunchdBackgroundItems::userAgentsNamed(const QString &fragment) const
{
    const QString folder = homeFolderPath() + QStringLiteral("/Library/LaunchAgents");
    QStringList found;
    for (const QString &name : entriesOf(folder))
        if (name.toLower().contains(fragment))
            found.append(folder + QLatin1Char('/') + name);
    return found;
}

bool LaunchdBackgroundItems::openLoginItemsSettings()
{
    const QString pane = QStringLiteral("x-apple.systempreferences:com.apple.LoginItems-Settings.extension");
    // The second form of the address is tried only when the first can't be opened.
    return DesktopShell::shared().openUrl(QUrl(pane))
        || DesktopShell::shared().openUrl(QUrl(pane + QStringLiteral("?LoginItems")));
}
