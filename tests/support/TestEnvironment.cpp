/*
 * Gives a test a throw-away folder tree, points the process environment into it and takes both
 * away again. `isolateProcess` does this once for the whole process; each TestEnvironment then
 * saves the variables, builds its own tree and puts the values back at the end. The environment
 * and the system-path table belong to the whole process, so two environments can only nest, not
 * run side by side. FakeTool scripts stand in for outside programs, and their log files carry the
 * calls back to the test. The last two functions measure disk blocks rather than file lengths.
 */
#include "support/TestEnvironment.h"

#include "platform/AppPaths.h"
#include "platform/MachineIdentity.h"
#include "platform/SystemPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <ftw.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Saved and restored around each test. A variable that `pointAt` or the constructor sets must be
// listed here, or its value leaks into the next test.
const char *const kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR", "PATH", "XDG_RUNTIME_DIR"};
// Where the machine's Python tools keep their environments: unset, so that
// no test reads the machine's folders through them.
const char *const kToolVariables[] = {"WORKON_HOME",     "PIPX_HOME",       "POETRY_VIRTUALENVS_PATH",
                                      "POETRY_CACHE_DIR", "POETRY_CONFIG_DIR", "HATCH_DATA_DIR",
                                      "UV_TOOL_DIR"};

// Removes a test's folder by its bytes: QTemporaryDir's own clean-up skips
// names that are not UTF-8 and folders a test left without write or search
// permission, and every such leftover stays in the machine's temp folder.
void removeTree(const QString &root)
{
    const QByteArray path = QFile::encodeName(root);
    // QTemporaryDir gives an empty path when it could not create its folder.
    if (path.isEmpty())
        return;
    // Open every folder first (again while one could not be read), then
    // remove the tree deepest first.
    static bool closedFolder;
    // A closed folder hides what lies below it, so each pass opens one more level. With a/b both
    // closed, pass one opens a, pass two opens b and pass three finds nothing closed. Eight passes
    // bound the loop when a chmod keeps failing.
    for (int pass = 0; pass < 8; ++pass) {
        closedFolder = false;
        ::nftw(path.constData(), [](const char *entry, const struct stat *info, int type, struct FTW *) {
            if (type == FTW_DNR)
                closedFolder = true;
            // Owner access is added to the mode the folder has. Links are never changed here,
            // since FTW_PHYS reports them as links and not as the folders they name.
            if (type == FTW_D || type == FTW_DNR)
                ::chmod(entry, (info->st_mode & 07777) | S_IRWXU);
            // Anything but 0 would end the walk early.
            return 0;
        }, 64, FTW_PHYS);
        if (!closedFolder)
            break;
    }
    ::nftw(path.constData(), [](const char *entry, const struct stat *, int type, struct FTW *) {
        // FTW_DEPTH reports a folder after its contents, so it is empty by the time of rmdir.
        // Links are unlinked themselves and their targets stay.
        if (type == FTW_DP || type == FTW_DNR)
            ::rmdir(entry);
        else
            ::unlink(entry);
        return 0;
    }, 64, FTW_PHYS | FTW_DEPTH);
}

void pointAt(const QString &root)
{
    QDir().mkpath(root + "/home");
    QDir().mkpath(root + "/home/.config");
    QDir().mkpath(root + "/home/.local/share");
    QDir().mkpath(root + "/home/.cache");
    QDir().mkpath(root + "/tmp");
    QDir().mkpath(root + "/bin");
    QDir().mkpath(root + "/run");
    // Mode 0700, as the XDG rules ask of a runtime folder.
    QFile::setPermissions(root + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", QFile::encodeName(root + "/home"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/home/.config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/home/.local/share"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + "/home/.cache"));
    qputenv("TMPDIR", QFile::encodeName(root + "/tmp"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + "/run"));
    for (const char *name : kToolVariables)
        qunsetenv(name);
}
} // namespace

void TestEnvironment::isolateProcess()
{
    struct ProcessRoot {
        QTemporaryDir dir{QDir::tempPath() + "/sweepstead-test-XXXXXX"};
        ~ProcessRoot() { removeTree(dir.path()); }
    };
    // Static, so the folder is made on the first call and lasts until the process exits. Its
    // template reads the temp path before `pointAt` moves TMPDIR; later environments therefore
    // land inside this tree.
    static ProcessRoot processRoot;
    pointAt(processRoot.dir.path());
}

TestEnvironment::TestEnvironment()
{
    // Must come before `pointAt`, which overwrites or unsets these.
    for (const char *name : kVariables)
        m_saved.append({QByteArray(name), qgetenv(name)});
    for (const char *name : kToolVariables)
        m_saved.append({QByteArray(name), qgetenv(name)});
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/sweepstead-env-XXXXXX");
    // The canonical path, so tests compare with what the code standardises.
    pointAt(root());
    // The test's folder comes first, so a fake found there wins over a machine tool of the same
    // name.
    qputenv("PATH", QFile::encodeName(binFolder()) + ":" + qgetenv("PATH"));
    SystemPaths::reset();
    // A re-rooted test without a dpkg database never asks the machine's rpm.
    SystemPaths::setTool(SystemPaths::Rpm, binFolder() + "/no-rpm");
    // Nor does a test run the real video-frame helper unless it asks for it.
    SystemPaths::setTool(SystemPaths::MediaFrame, binFolder() + "/no-media-frame");
    // Nor a scan the machine's own Flatpak installation, nor a remover its flatpak.
    SystemPaths::setLocation(SystemPaths::FlatpakSystem, root() + "/var/lib/flatpak");
    // A test can put a fake at this very path with FakeTool::create(binFolder(), "flatpak", ...).
    SystemPaths::setTool(SystemPaths::Flatpak, binFolder() + "/flatpak");
    // Nor the desktop's opener: an open goes unanswered unless a test fakes one.
    SystemPaths::setTool(SystemPaths::XdgOpen, binFolder() + "/no-xdg-open");
    MachineIdentity::resetForTesting();
    AppPaths::setResourceFolderForTesting(QString());
}

TestEnvironment::~TestEnvironment()
{
    // Done in the body, while `m_dir` still holds the path; its own clean-up runs afterwards.
    removeTree(m_dir->path());
    for (const auto &[name, value] : m_saved)
        qputenv(name.constData(), value);
    SystemPaths::reset();
    MachineIdentity::resetForTesting();
}

// Resolved on each call, and empty once the folder is gone, so take no path from here after
// removal.
QString TestEnvironment::root() const { return QFileInfo(m_dir->path()).canonicalFilePath(); }
QString TestEnvironment::home() const { return root() + "/home"; }
QString TestEnvironment::configHome() const { return home() + "/.config"; }
QString TestEnvironment::dataHome() const { return home() + "/.local/share"; }
QString TestEnvironment::cacheHome() const { return home() + "/.cache"; }
QString TestEnvironment::tempFolder() const { return root() + "/tmp"; }
QString TestEnvironment::binFolder() const { return root() + "/bin"; }
QString TestEnvironment::path(const QString &relative) const { return root() + "/" + relative; }

QString TestEnvironment::makeFolder(const QString &relative)
{
    const QString p = path(relative);
    QDir().mkpath(p);
    return p;
}

QString TestEnvironment::makeFile(const QString &relative, qint64 bytes)
{
    const QString p = path(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly)) {
        // Real bytes are written instead of a sparse length, so the file takes up disk blocks. For
        // 150000 bytes the writes are 65536, 65536 and 18928; for 0 the file is just created
        // empty.
        const QByteArray chunk(64 * 1024, 'x');
        qint64 left = bytes;
        while (left > 0) {
            const qint64 n = std::min<qint64>(left, chunk.size());
            f.write(chunk.constData(), n);
            left -= n;
        }
    }
    return p;
}

QString TestEnvironment::writeText(const QString &relative, const QByteArray &text)
{
    const QString p = path(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
    return p;
}

QString TestEnvironment::writeScript(const QString &relative, const QByteArray &body)
{
    const QString p = writeText(relative, "#!/bin/bash\n" + body);
    QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                 | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return p;
}

// Makes one bash word of any path. Only the quote itself is special between single quotes, so it
// closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
static QByteArray shellQuote(const QByteArray &s)
{
    QByteArray out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// The recorded output goes into files beside the script, which the script prints with cat, so its
// bytes need no quoting. Creating a tool again at the same path replaces script and output but
// keeps the log of earlier calls.
QString FakeTool::create(const QString &folder, const QString &name, const FakeToolScript &recorded)
{
    QDir().mkpath(folder);
    const QString path = folder + "/" + name;
    const QString outFile = path + ".stdout";
    const QString errFile = path + ".stderr";
    {
        QFile f(outFile);
        f.open(QIODevice::WriteOnly);
        f.write(recorded.standardOutput);
    }
    {
        QFile f(errFile);
        f.open(QIODevice::WriteOnly);
        f.write(recorded.standardError);
    }
    QByteArray script = "#!/bin/bash\n";
    // The call's line is written at once, so calls made side by side never
    // interleave in the log.
    script += "line='>'; first=1; for a in \"$@\"; do if [ $first = 1 ]; then first=0; else line+=$'\\t'; fi; "
              "line+=\"$a\"; done; printf '%s\\n' \"$line\" >> "
            + shellQuote(QFile::encodeName(path + ".args.log")) + "\n";
    script += "cat " + shellQuote(QFile::encodeName(outFile)) + "\n";
    script += "cat " + shellQuote(QFile::encodeName(errFile)) + " >&2\n";
    // The sleep follows the output, so a caller can read everything while the tool is still
    // running.
    if (recorded.sleepSeconds > 0)
        script += "sleep " + QByteArray::number(recorded.sleepSeconds) + "\n";
    script += "exit " + QByteArray::number(recorded.exitCode) + "\n";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(script);
    // Closing flushes the buffered script to the file before anything can run it.
    f.close();
    ::chmod(QFile::encodeName(path).constData(), 0755);
    return path;
}

// Reads the log back: ">a", a tab and "b" give {"a", "b"}, and a lone ">" is a run without
// arguments. No log yet means no runs.
QList<QStringList> FakeTool::calls(const QString &toolPath)
{
    QList<QStringList> out;
    QFile f(toolPath + ".args.log");
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // Passes over the empty piece after the last newline and the further lines of an argument
        // that holds line breaks.
        if (!line.startsWith('>'))
            continue;
        const QString args = QString::fromUtf8(line.mid(1));
        out.append(args.isEmpty() ? QStringList() : args.split('\t'));
    }
    return out;
}

qint64 diskUseOf(const QString &root)
{
    // Device and inode together, because inode numbers repeat between file systems.
    std::set<std::pair<dev_t, ino_t>> seen;
    qint64 bytes = 0;
    // A second link to a counted inode fails the insert and adds nothing: two names for a file of
    // 16 blocks give 8192 bytes, not 16384.
    const auto count = [&](const QString &path) {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)
            && seen.insert({st.st_dev, st.st_ino}).second)
            bytes += qint64(st.st_blocks) * 512;
    };
    // Covers a `root` that is a single file; a folder is not a regular file and adds nothing here.
    count(root);
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        count(it.next());
    return bytes;
}

qint64 allocatedBytesOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // st_blocks counts units of 512 bytes whatever the file system's block size: one byte stored
    // in a 4096-byte block gives 8 * 512 = 4096.
    return qint64(st.st_blocks) * 512;
}
