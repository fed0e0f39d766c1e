#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// One running process of the user, as the desktop knows it: an application
// when it matches a .desktop file of the XDG applications folders (its Name=
// as the name, the desktop id as the bundle identifier), else a plain
// process under its command name.
struct RunningApplication {
    enum class ActivationPolicy { Regular, Accessory, Prohibited };

    qint32 pid = 0;
    QString localizedName;
    QString bundleIdentifier; // the desktop id; empty when none matched
    ActivationPolicy activationPolicy = ActivationPolicy::Prohibited;
    bool terminated = false;
    QString executablePath;
    quint64 startTime = 0; // since boot, in clock ticks: tells a reused pid apart

    bool operator==(const RunningApplication &) const = default;
};

class RunningApps {
public:
    virtual ~RunningApps() = default;
    // The user's running processes, in pid order. Reads /proc: safe on any
    // thread, cheap enough for the GUI thread but meant for workers.
    virtual QList<RunningApplication> applications() const = 0;
    // SIGTERM (quit) or SIGKILL (force quit), sent only while the pid still
    // names the same process (same start time). False when it does not, or
    // when the signal could not be sent.
    virtual bool terminate(const RunningApplication &app) = 0;
    virtual bool forceTerminate(const RunningApplication &app) = 0;

    static RunningApps &shared();
    static void setSharedForTesting(RunningApps *apps); // nullptr restores the real one
};

// The real list: /proc (`SystemPaths::ProcFolder`) and the .desktop files of
// $XDG_DATA_HOME/applications and $XDG_DATA_DIRS/applications.
class ProcRunningApps : public RunningApps {
public:
    QList<RunningApplication> applications() const override;
    bool terminate(const RunningApplication &app) override;
    bool forceTerminate(const RunningApplication &app) override;

    // The XDG applications folders, the user's first: $XDG_DATA_HOME and
    // each of $XDG_DATA_DIRS (else /usr/local/share and /usr/share), with
    // "/applications" appended.
    static QStringList applicationFolders();
    // The start time (field 22) of a /proc/<pid>/stat text; 0 when malformed.
    static quint64 startTimeFromStat(const QByteArray &stat);
    // The command name (in parentheses) of a /proc/<pid>/stat text.
    static QString commandFromStat(const QByteArray &stat);
};
