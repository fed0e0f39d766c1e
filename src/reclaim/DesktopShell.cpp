#include "reclaim/DesktopShell.h"

#include "platform/BoundedFile.h"
#include "platform/NameCheck.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/RunningApps.h"
#include "platform/SystemPaths.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

extern char **environ;

namespace {

std::atomic<DesktopShell *> overrideShell{nullptr};

DesktopShell::FailureHandler &failureHandler()
{
    static DesktopShell::FailureHandler handler;
    return handler;
}

// The access date of the item an opener is handed (a link followed, as the
// opener follows it), to put back when nothing opened it: an opener that
// finds no application may still have read the file or listed the folder,
// and a failed open must not make an unused file look used.
struct AccessDate {
    QByteArray path;
    struct stat before {};
    bool known = false;
};

AccessDate accessDateOf(const QByteArray &path)
{
    AccessDate date;
    date.path = path;
    date.known = !path.isEmpty() && ::stat(path.constData(), &date.before) == 0
              && (S_ISREG(date.before.st_mode) || S_ISDIR(date.before.st_mode));
    return date;
}

// Puts the access date back on the very item it was taken from, unless
// that item was changed meanwhile (then it was used after all).
void putBack(const AccessDate &date)
{
    struct stat now {};
    if (!date.known || ::stat(date.path.constData(), &now) != 0 || now.st_dev != date.before.st_dev
        || now.st_ino != date.before.st_ino || now.st_mtim.tv_sec != date.before.st_mtim.tv_sec
        || now.st_mtim.tv_nsec != date.before.st_mtim.tv_nsec)
        return;
    if (now.st_atim.tv_sec == date.before.st_atim.tv_sec && now.st_atim.tv_nsec == date.before.st_atim.tv_nsec)
        return;
    const timespec times[2] = {date.before.st_atim, {0, UTIME_OMIT}};
    ::utimensat(AT_FDCWD, date.path.constData(), times, 0);
}

// Runs the desktop's opener on `argument` (a path's bytes or a link) and
// says so when it exits with a failure: xdg-open returns at once when the
// desktop hands the file over, but with some desktops it runs the
// application itself and returns only when that ends. So the wait is a
// thread of its own, and nothing is ever killed: the window goes on meanwhile.
// What failed to open gets its access date back (`kept`).
bool startOpener(const QString &opener, const QByteArray &argument, const QString &target, bool reveal,
                 const AccessDate &kept)
{
    const QByteArray program = QFile::encodeName(opener);
    pid_t pid = -1;
    char *argv[] = {const_cast<char *>(program.constData()), const_cast<char *>(argument.constData()), nullptr};
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, environ) != 0)
        return false;
    std::thread([pid, target, reveal, kept] {
        int status = 0;
        pid_t waited;
        do
            waited = waitpid(pid, &status, 0);
        while (waited < 0 && errno == EINTR);
        if (waited == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            putBack(kept);
            DesktopShell::reportFailure(target, reveal);
        }
    }).detach();
    return true;
}

// Opens a folder, file or link with the desktop's default application, and
// says so when none answered. `argument` is what the opener is given: a
// path's own bytes, or the link; `target` what the failure names, and
// `reveal` whether the folder opens to show an item in it; `item` the path's
// bytes of a file or folder it opens (empty for a link), whose access date a
// failure leaves as it was.
bool openOrReport(const QUrl &url, const QByteArray &argument, const QString &target, const QByteArray &item,
                  bool reveal = false)
{
    const QString opener = SystemPaths::tool(SystemPaths::XdgOpen);
    const QFileInfo info(opener);
    // Started from a worker: the GUI thread never starts a process, nor
    // waits for a disk.
    if (info.isFile() && info.isExecutable()) {
        (void)QtConcurrent::run([opener, argument, target, item, reveal] {
            if (!startOpener(opener, argument, target, reveal, accessDateOf(item)))
                DesktopShell::reportFailure(target, reveal);
        });
        return true;
    }
    if (QDesktopServices::openUrl(url))
        return true;
    DesktopShell::reportFailure(target, reveal);
    return false;
}

QString execOf(const QString &desktopFile)
{
    const BoundedFile::Result content
        = BoundedFile::read(desktopFile, BoundedFile::Limit{256 * 1024, true}, BoundedFile::Links::follow);
    if (!content.ok())
        return QString();
    bool inEntry = false;
    for (const QByteArray &raw : content.bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec=")))
            return line.mid(5).trimmed();
    }
    return QString();
}

// The file URL of `path` with the path's own bytes: QUrl::fromLocalFile
// spells a name that is not UTF-8 with U+FFFD, which names another file.
QUrl fileUrl(const QString &path)
{
    if (!NativeName::hasUndecodedBytes(path))
        return QUrl::fromLocalFile(path);
    return QUrl::fromEncoded("file://" + NativeName::bytes(path).toPercentEncoding("/"), QUrl::StrictMode);
}

} // namespace

void DesktopShell::reveal(const QString &path)
{
    const QString parent = deletingLastPathComponent(path);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{fileUrl(path).toString()} << QString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a file manager that selects items, the folder opens; a
    // failure still names the item the user asked to see, not that folder.
    const QString itemName = NativeName::readable(lastPathComponent(path));
    if (!bus.isConnected()) {
        openOrReport(fileUrl(parent), NativeName::bytes(parent), itemName, NativeName::bytes(parent), true);
        return;
    }
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, parent, itemName] {
        if (watcher->isError())
            openOrReport(fileUrl(parent), NativeName::bytes(parent), itemName, NativeName::bytes(parent), true);
        watcher->deleteLater();
    });
}

bool DesktopShell::open(const QString &path)
{
    return openOrReport(fileUrl(path), NativeName::bytes(path), NativeName::readable(lastPathComponent(path)),
                        NativeName::bytes(path));
}

bool DesktopShell::openWith(const QString &path, const QString &desktopId)
{
    // A program's arguments are text: a name that is not UTF-8 reaches the
    // program only inside a file URL, so such a file opens with its default.
    if (NativeName::hasUndecodedBytes(path))
        return open(path);
    if (const auto file = desktopFileFor(desktopId)) {
        const QStringList command = launchCommand(execOf(*file), path);
        if (!command.isEmpty()) {
            // Started from a worker: the GUI thread never starts a process.
            const QString name = NativeName::readable(lastPathComponent(path));
            (void)QtConcurrent::run([command, name] {
                if (!QProcess::startDetached(command.first(), command.mid(1)))
                    DesktopShell::reportFailure(name);
            });
            return true;
        }
    }
    return open(path);
}

bool DesktopShell::openUrl(const QUrl &url)
{
    const QByteArray argument = url.isLocalFile() ? NativeName::bytes(url.toLocalFile()) : url.toEncoded();
    return openOrReport(url, argument, url.toDisplayString(), url.isLocalFile() ? argument : QByteArray());
}

void DesktopShell::setFailureHandler(FailureHandler handler) { failureHandler() = std::move(handler); }

void DesktopShell::reportFailure(const QString &target, bool reveal)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // From a worker, the report waits for the GUI thread.
    QMetaObject::invokeMethod(app, [target, reveal] {
        if (const FailureHandler &handler = failureHandler())
            handler(target, reveal);
    }, Qt::AutoConnection);
}

DesktopShell &DesktopShell::shared()
{
    static DesktopShell real;
    DesktopShell *shell = overrideShell.load();
    return shell ? *shell : real;
}

void DesktopShell::setSharedForTesting(DesktopShell *shell) { overrideShell.store(shell); }

std::optional<QString> DesktopShell::desktopFileFor(const QString &desktopId)
{
    if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/')) || desktopId.startsWith(QLatin1Char('-'))
        || desktopId.startsWith(QLatin1Char('.')) || hasControlCharacters(desktopId))
        return std::nullopt;
    for (const QString &folder : ProcRunningApps::applicationFolders()) {
        // "a-b.desktop" may also live at "a/b.desktop".
        QString relative = desktopId + QStringLiteral(".desktop");
        for (int i = 0; i <= desktopId.count(QLatin1Char('-')); ++i) {
            const QString candidate = folder + QLatin1Char('/') + relative;
            if (QFileInfo(candidate).isFile())
                return candidate;
            const int dash = relative.indexOf(QLatin1Char('-'));
            if (dash < 0)
                break;
            relative[dash] = QLatin1Char('/');
        }
    }
    return std::nullopt;
}

QStringList DesktopShell::launchCommand(const QString &exec, const QString &path)
{
    const QStringList words = QProcess::splitCommand(exec);
    if (words.isEmpty())
        return {};
    QStringList command;
    bool named = false;
    for (const QString &word : words) {
        if (word == QLatin1String("%f") || word == QLatin1String("%F")) {
            command << path;
            named = true;
        } else if (word == QLatin1String("%u") || word == QLatin1String("%U")) {
            command << fileUrl(path).toString(QUrl::FullyEncoded);
            named = true;
        } else if (word.size() == 2 && word.startsWith(QLatin1Char('%'))) {
            continue; // %i %c %k and the deprecated codes
        } else {
            QString plain = word;
            plain.replace(QStringLiteral("%%"), QStringLiteral("%"));
            command << plain;
        }
    }
    if (!named)
        command << path;
    return command;
}
