#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

struct RunningApplication;

// Which processes still hold items open before they go to the Trash, and
// which running applications the user should quit. No state; runs lsof and
// ps (from SystemPaths) and waits for them: call it off the GUI thread.
namespace TrashOccupancy {

struct QuitTarget {
    QString id; // the bundle identifier, else "pid:<pid>"
    QString displayName;
    qint32 pid = 0;
    std::optional<QString> bundleIdentifier;

    static QuitTarget make(const QString &displayName, qint32 pid, const std::optional<QString> &bundleIdentifier);
    bool operator==(const QuitTarget &) const = default;
};

struct Report {
    QList<QuitTarget> appsToQuit;
    QStringList samplePaths;
    bool involvesICloud = false;
    bool hasOpaqueSystemHold = false;

    QString userMessage() const;
    bool operator==(const Report &) const = default;
};

// None when nothing holds the items (nor is any hinted application running).
std::optional<Report> report(const QStringList &paths);

bool isICloudRelated(const QString &path);
QStringList probePaths(const QString &path);
// The same for a standardised path, with the simulators' devices folder
// worked out once by the caller (a batch asks for every item).
QStringList probePathsBelow(const QString &standardized, const QString &devicesFolder);
// The process ids "lsof -t <path>" prints; empty when lsof is missing.
QList<qint32> pidsHoldingOpen(const QString &path);
// The ids of an lsof -t output: whole signed 32-bit decimal lines only.
QList<qint32> parsePids(const QByteArray &output);
// The command name "ps -p <pid> -o comm=" prints, last path component.
std::optional<QString> processName(qint32 pid);
void addHeuristicTargets(const QStringList &paths, QList<QuitTarget> &targets, QSet<QString> &seenIds,
                         const QList<RunningApplication> &running);

} // namespace TrashOccupancy
