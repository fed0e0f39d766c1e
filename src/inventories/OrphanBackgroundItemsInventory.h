#pragma once
#include "model/Finding.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// Login items and background agents whose program is gone, as one finding of
// rule "system.orphan_background_items" with one child per leftover. Linux:
// XDG autostart entries (the user's and the system's) and systemd user
// units; macOS: System Events login items and launchd property lists (through
// osascript and folders from SystemPaths, which find nothing here). Only
// reads; never throws.
namespace OrphanBackgroundItemsInventory {

struct LoginItem {
    QString name;
    std::optional<QString> path;
    bool operator==(const LoginItem &) const = default;
};

struct OrphanPlist {
    QString plistPath;
    QString label;
    QString missingProgram;
    bool operator==(const OrphanPlist &) const = default;
};

// An autostart entry or user unit whose program is missing.
struct OrphanEntry {
    QString path;     // standardised path of the entry or unit file
    QString fileName; // "foo.desktop", "foo.service"
    QString name;     // Name=, else the file name without its extension
    QString missingProgram;
    bool operator==(const OrphanEntry &) const = default;
};

// The finding; none when its folder is ignored or nothing is left behind.
std::optional<Finding> finding(const QStringList &ignoredPaths);

// ---- macOS ----
QList<LoginItem> loginItems();
std::optional<QString> runOsascript(const QString &script);
QList<OrphanPlist> orphanPlists(const QStringList &folders);
QList<OrphanPlist> userOrphanPlists();
// "Program", then the first of "ProgramArguments" when different.
QStringList programPaths(const QVariantMap &plist);

// ---- Linux ----
// The user's autostart entries whose program is missing (deleted ones,
// Hidden=true, left out), and the system's that no user entry of the same
// file name hides.
QList<OrphanEntry> userOrphanAutostartEntries();
QList<OrphanEntry> systemOrphanAutostartEntries();
// The user's systemd units (*.service) whose ExecStart program is missing.
QList<OrphanEntry> userOrphanUnits();
// TryExec, then the first word of Exec (Desktop Entry quoting); none for a
// deleted (Hidden=true) entry.
std::optional<QStringList> autostartProgramPaths(const QByteArray &entryText);
// The first word of the first ExecStart without systemd's prefixes, "%h" as
// the home folder; empty when there is none or it holds another specifier.
QStringList unitProgramPaths(const QByteArray &unitText);

// Whether a program exists: an absolute path as written; a bare name on PATH,
// the system's bin folders or ~/.local/bin. A relative path is not judged
// (it counts as existing).
bool programExists(const QString &program);

// Appends the child unless one of its keys (trimmed, lower-cased) was seen.
void appendUnlessSeen(const FindingChild &child, const QStringList &keys, QSet<QString> &seen,
                      QList<FindingChild> &children);
// Larger first, then by name ignoring case; stable.
void sortChildren(QList<FindingChild> &children);

} // namespace OrphanBackgroundItemsInventory
