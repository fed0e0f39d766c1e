/*
 * Joins two sources into one list of the user's processes: a table built from .desktop files, and
 * the numbered folders under the proc location. Each listing rebuilds the table, then looks up a
 * process's exe link in it by full path and then by file name; without a match the process keeps
 * its command name. The pid and start time noted there are checked again before a signal goes out,
 * so a listed process can be acted on later. The override pointer is the only state kept between
 * calls.
 */
#include "platform/DirectoryReader.h"
#include "platform/RunningApps.h"

#include "platform/BoundedFile.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr BoundedFile::Limit kDesktopFileLimit{256 * 1024, true};

// What a matching process takes over. The table holds copies, so one entry can stand under both
// its Exec and its TryExec program.
struct DesktopEntry {
    QString id;
    QString name;
    bool noDisplay = false;
};

// The program an Exec= line starts: its first word, past "env" and VAR=value.
QString execProgram(const QString &exec)
{
    // Splitting respects double quotes, so a quoted path with blanks stays one word. "env LANG=C
    // /usr/bin/foo %U" skips two words and gives "/usr/bin/foo".
    const QStringList words = QProcess::splitCommand(exec);
    for (const QString &word : words) {
        if (word == QLatin1String("env") || word.endsWith(QLatin1String("/env")) || word.contains(QLatin1Char('=')))
            continue;
        return word;
    }
    // An empty command, or one made only of skipped words, names no program; the caller drops the
    // empty string.
    return QString();
}

// Executable name or path -> entry, the first folder winning for each id.
struct DesktopTable {
    QHash<QString, DesktopEntry> byPath;
    // Programs given without a leading slash. The first entry read keeps the name, so one from the
    // user's folder wins over a system one.
    QHash<QString, DesktopEntry> byName;
};

// The desktop entries below `folder`, depth first in listing order; a link
// to a file counts, a folder reached through a link is not entered.
QStringList desktopFilesBelow(const QString &folder)
{
    QStringList files;
    // A folder that gives no listing counts as empty, so a missing applications folder is no
    // error.
    for (const QString &name : DirectoryReader::entryNames(folder).value_or(QStringList())) {
        const QString path = folder + QLatin1Char('/') + name;
        const QFileInfo info(path);
        // isDir() looks through links, hence the second test: a link back to a parent folder would
        // otherwise recurse without end.
        if (info.isDir() && !info.isSymLink())
            files += desktopFilesBelow(path);
        else if (info.isFile() && name.endsWith(QLatin1String(".desktop")))
            files.append(path);
    }
    return files;
}

DesktopTable readDesktopTable()
{
    DesktopTable table;
    QSet<QString> seenIds;
    for (const QString &folder : ProcRunningApps::applicationFolders()) {
        for (const QString &file : desktopFilesBelow(folder)) {
            // Builds the desktop id: "/usr/share/applications/kde/foo.desktop" loses the folder
            // and its slash, then the 8 characters of ".desktop", and "kde/foo" becomes "kde-foo".
            QString id = file.mid(folder.size() + 1);
            id.chop(8);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seenIds.contains(id))
                continue;
            // Noted before the file is read or judged, so a hidden or unreadable entry in the
            // user's folder still masks the same id in later folders.
            seenIds.insert(id);
            const BoundedFile::Result content = BoundedFile::read(file, kDesktopFileLimit, BoundedFile::Links::follow);
            if (!content.ok())
                continue;
            bool inEntry = false;
            DesktopEntry entry{id, {}, false};
            QString exec, tryExec, type;
            bool hidden = false;
            for (const QByteArray &raw : content.bytes.split('\n')) {
                const QString line = QString::fromUtf8(raw).trimmed();
                if (line.startsWith(QLatin1Char('['))) {
                    // Any other group header ends the entry, which keeps the Name= and Exec= of a
                    // "[Desktop Action …]" group from overwriting the main ones.
                    inEntry = line == QLatin1String("[Desktop Entry]");
                    continue;
                }
                if (!inEntry)
                    continue;
                const int eq = line.indexOf(QLatin1Char('='));
                if (eq <= 0)
                    continue;
                // The key is compared whole, so a translated "Name[de]" matches nothing below and
                // the untranslated name stays.
                const QString key = line.left(eq).trimmed();
                const QString value = line.mid(eq + 1).trimmed();
                if (key == QLatin1String("Name"))
                    entry.name = value;
                else if (key == QLatin1String("Exec"))
                    exec = value;
                else if (key == QLatin1String("TryExec"))
                    tryExec = value;
                else if (key == QLatin1String("Type"))
                    type = value;
                else if (key == QLatin1String("NoDisplay"))
                    entry.noDisplay = value == QLatin1String("true");
                else if (key == QLatin1String("Hidden"))
                    hidden = value == QLatin1String("true");
            }
            // A missing Type is accepted as an application; another type, such as Link, is
            // dropped.
            if (hidden || (type != QLatin1String("Application") && !type.isEmpty()))
                continue;
            for (const QString &program : {execProgram(exec), tryExec}) {
                if (program.isEmpty())
                    continue;
                if (program.startsWith(QLatin1Char('/')))
                    table.byPath.insert(program, entry);
                else if (!table.byName.contains(program))
                    table.byName.insert(program, entry);
            }
        }
    }
    return table;
}

// The result's status is not looked at here: the stat parsers answer text they cannot parse with 0
// or an empty string.
QByteArray readSmallFile(const QString &path)
{
    return BoundedFile::read(path, {4096, true}).bytes;
}

// Gives a descriptor the caller must close, or -1 with errno set; ENOSYS when the build's headers
// lack the call.
int pidfdOpen(qint32 pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid);
    errno = ENOSYS;
    return -1;
#endif
}

bool signalSameProcess(const RunningApplication &app, int signal)
{
    // A start time of 0 means it could not be parsed. Without this test, a second failed parse
    // would compare equal to it and let the signal through.
    if (app.pid <= 0 || app.startTime == 0)
        return false;
    const int fd = pidfdOpen(app.pid);
    if (fd < 0)
        return false;
    // The pidfd now pins the process: if the start time still matches, the
    // signal reaches the very process we listed, not a newcomer with its pid.
    const QString statPath = SystemPaths::location(SystemPaths::ProcFolder) + QLatin1Char('/')
        + QString::number(app.pid) + QStringLiteral("/stat");
    // Stays false when the start time differs, when the kernel refuses the signal, or when the
    // build lacks the send call; the descriptor is closed in each case.
    bool sent = false;
    if (ProcRunningApps::startTimeFromStat(readSmallFile(statPath)) == app.startTime) {
#ifdef SYS_pidfd_send_signal
        sent = ::syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0) == 0;
#endif
    }
    ::close(fd);
    return sent;
}

// Null selects the real list. The pointer is not owned, so whoever sets it must keep the object
// alive until it is replaced.
std::atomic<RunningApps *> overrideApps{nullptr};

} // namespace

QStringList ProcRunningApps::applicationFolders()
{
    QStringList folders;
    // Must stay first: the table keeps the first file seen for an id, which lets the user's entry
    // replace a system one.
    folders << dataHomePath() + QStringLiteral("/applications");
    const QByteArray dirs = qgetenv("XDG_DATA_DIRS");
    QStringList dataDirs;
    for (const QByteArray &d : dirs.split(':')) {
        // Relative and empty pieces are dropped. An unset variable splits into one empty piece, so
        // it too ends in the defaults below.
        if (d.startsWith('/'))
            dataDirs << QString::fromLocal8Bit(d);
    }
    if (dataDirs.isEmpty())
        dataDirs << SystemPaths::location(SystemPaths::UsrLocal) + QStringLiteral("/share")
                 << SystemPaths::location(SystemPaths::Usr) + QStringLiteral("/share");
    for (const QString &d : dataDirs)
        folders << standardizePath(d) + QStringLiteral("/applications");
    return folders;
}

quint64 ProcRunningApps::startTimeFromStat(const QByteArray &stat)
{
    // The command name may itself hold blanks and parentheses, so only the last ")" marks where
    // the plain fields begin.
    const int close = stat.lastIndexOf(')');
    if (close < 0)
        return 0;
    // Simplifying removes the blank after ")" and the final line feed; otherwise an empty first
    // piece would shift every index by one.
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    // After the command: field 3 (state) is index 0, field 22 is index 19.
    if (fields.size() < 20)
        return 0;
    bool ok = false;
    const quint64 value = fields.at(19).toULongLong(&ok);
    return ok ? value : 0;
}

QString ProcRunningApps::commandFromStat(const QByteArray &stat)
{
    // Outermost parentheses: "42 (my (x) app) S" gives "my (x) app". The test below also covers a
    // missing ")", where close is -1.
    const int open = stat.indexOf('(');
    const int close = stat.lastIndexOf(')');
    if (open < 0 || close <= open)
        return QString();
    return QString::fromUtf8(stat.mid(open + 1, close - open - 1));
}

QList<RunningApplication> ProcRunningApps::applications() const
{
    const QString proc = SystemPaths::location(SystemPaths::ProcFolder);
    const DesktopTable table = readDesktopTable();
    QList<RunningApplication> apps;
    QList<qint32> pids;
    for (const QString &name : DirectoryReader::entryNames(proc).value_or(QStringList())) {
        bool ok = false;
        // Keeps the process folders only; names such as "self" or "meminfo" do not convert.
        const qint32 pid = name.toInt(&ok);
        if (ok && pid > 0)
            pids.append(pid);
    }
    // Sorted as numbers, so 9 comes before 10, which an order by name would reverse.
    std::sort(pids.begin(), pids.end());
    for (const qint32 pid : pids) {
        const QString folder = proc + QLatin1Char('/') + QString::number(pid);
        struct stat st {};
        // Passes over other users' processes, and those that ended since the folder was listed.
        if (::stat(NativeName::bytes(folder).constData(), &st) != 0 || st.st_uid != ::getuid())
            continue;
        const QByteArray stat = readSmallFile(folder + QStringLiteral("/stat"));
        RunningApplication app;
        app.pid = pid;
        app.startTime = startTimeFromStat(stat);
        // Empty when the link cannot be read; the lookup is then skipped and the command name
        // serves.
        QString exe = QFile::symLinkTarget(folder + QStringLiteral("/exe"));
        // Linux adds this 10-character suffix once the running binary has been removed or
        // replaced, as by an update; without the cut, neither lookup would match.
        if (exe.endsWith(QLatin1String(" (deleted)")))
            exe.chop(10);
        app.executablePath = exe;
        const DesktopEntry *entry = nullptr;
        if (!exe.isEmpty()) {
            // The full path goes first as the more exact match. An entry with Exec=foo is found
            // through the last component of "/usr/bin/foo".
            if (auto it = table.byPath.constFind(exe); it != table.byPath.constEnd())
                entry = &*it;
            else if (auto byName = table.byName.constFind(lastPathComponent(exe)); byName != table.byName.constEnd())
                entry = &*byName;
        }
        if (entry) {
            app.localizedName = entry->name;
            app.bundleIdentifier = entry->id;
            app.activationPolicy = entry->noDisplay ? RunningApplication::ActivationPolicy::Accessory
                                                    : RunningApplication::ActivationPolicy::Regular;
        } else {
            // Without an entry the identifier stays empty and the policy stays at its default,
            // Prohibited.
            app.localizedName = commandFromStat(stat);
        }
        apps.append(app);
    }
    return apps;
}

bool ProcRunningApps::terminate(const RunningApplication &app) { return signalSameProcess(app, SIGTERM); }
bool ProcRunningApps::forceTerminate(const RunningApplication &app) { return signalSameProcess(app, SIGKILL); }

RunningApps &RunningApps::shared()
{
    static ProcRunningApps real;
    RunningApps *apps = overrideApps.load();
    return apps ? *apps : real;
}

void RunningApps::setSharedForTesting(RunningApps *apps) { overrideApps.store(apps); }
