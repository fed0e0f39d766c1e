#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

// The desktop's file manager and launcher. None of these calls waits for the
// application it starts; all may be called on the GUI thread. Opens go
// through the desktop's opener (`SystemPaths::XdgOpen`, else Qt's own), whose
// exit status is awaited off the GUI thread: a failure is reported then, and
// the file or folder that did not open gets back the access date it had (an
// opener that finds no application may have read it first).
class DesktopShell {
public:
    virtual ~DesktopShell() = default;

    // Shows the item selected in the file manager (FileManager1.ShowItems
    // over D-Bus), else opens its parent folder; a failure names the item.
    virtual void reveal(const QString &path);
    // Opens the file with its default application. False only when that is
    // known at once; a failure found later is reported.
    virtual bool open(const QString &path);
    // Opens the file with the application of the desktop id (the name of
    // its .desktop file without the suffix) when one is installed, else with
    // the default application.
    virtual bool openWith(const QString &path, const QString &desktopId);
    virtual bool openUrl(const QUrl &url);

    static DesktopShell &shared();
    static void setSharedForTesting(DesktopShell *shell); // nullptr restores the real one

    // Told when nothing answered: no file manager showed an item (`reveal`),
    // no application opened a file or a link (`target`: the name of the item
    // the user asked about, or the link). The window says so in its status
    // line; without a handler nothing is said. Reports are delivered on the
    // GUI thread.
    using FailureHandler = std::function<void(const QString &target, bool reveal)>;
    static void setFailureHandler(FailureHandler handler);
    static void reportFailure(const QString &target, bool reveal = false);

    // The .desktop file of `desktopId` in the XDG applications folders; none
    // for an id that is no plain name or is not installed.
    static std::optional<QString> desktopFileFor(const QString &desktopId);
    // The program and arguments that an Exec= line runs for `path`: field
    // codes %f %F %u %U become the file (or its URL), other field codes are
    // dropped, and the file is appended when the line names none.
    static QStringList launchCommand(const QString &exec, const QString &path);
};
