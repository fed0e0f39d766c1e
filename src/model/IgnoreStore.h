#pragma once
#include <QString>
#include <QStringList>

// The paths the user asked never to see again. A path is ignored when it is
// an entry or lies inside one. Kept by the scan service on the GUI thread and
// handed to scanners as a value; every change is saved at once.
struct IgnoreStore {
    // Standardised when added, in the order added.
    QStringList paths;

    bool operator==(const IgnoreStore &) const = default;

    // The list stored under "sweepstead.ignoredPaths"; empty when the value is
    // missing or does not decode (the stored value is left as it is).
    static IgnoreStore load();
    // Replaces the stored value with the current list.
    void save() const;
    // Appends the standardised path unless it is already listed (then
    // nothing is saved).
    void add(const QString &path);
    // Removes every entry equal to the standardised path; saves only when
    // one went.
    void remove(const QString &path);
    bool isIgnored(const QString &path) const;
};

namespace PathMatch {
// The user's Downloads folder (the desktop's download folder, and ~/Downloads), or
// anything inside it.
bool isInDownloads(const QString &path);
} // namespace PathMatch
