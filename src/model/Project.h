#pragma once
#include "model/ProjectKind.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// One developer project folder found under the project search roots. A plain
// value: giving it a size makes a new value.
struct Project {
    QString id;                   // the standardised folder path (= rootPath)
    QString name;                 // last component of rootPath
    QString rootPath;             // standardised absolute folder path
    QSet<ProjectKind> kinds;      // empty for a workspace
    QStringList markers;          // evidence in detection order; {"workspace"} for a workspace
    std::optional<QString> readmeSummary;
    std::optional<qint64> size;   // absent until the project sizes are filled in
    std::optional<QDateTime> lastModified;

    bool operator==(const Project &) const = default;

    // A copy with the size given and every other field kept.
    Project withSize(std::optional<qint64> newSize) const;

    bool isWorkspace() const;
    // Untouched for at least 180 whole days.
    bool isIdle() const;
    // "Active recently", "Touched 12d ago", "Idle ~1 month", … or "Activity unknown".
    QString activityLabel() const;
    // The folder path shown against the home folder: "~" for the home folder
    // itself, the part after "home/" inside it (no "~/" in front), else the
    // full standardised path.
    QString displayPath() const;
    QString parentDisplayPath() const;
    // The README summary, else "in <parent>" with a "Workspace · " or
    // "Flutter runtime · " lead where it applies. Looks at the file system.
    QString subtitle() const;
    ProjectKind primaryKind() const;
    // The longest effective project search root that holds the project (the
    // first of equally long ones), as the list spells it. Reads the roots
    // afresh; the overload takes roots the caller already has.
    std::optional<QString> searchRoot() const;
    std::optional<QString> searchRoot(const QStringList &searchRoots) const;
    // The project's path relative to that root ("clientA/app"), or its name
    // when it is the root itself.
    std::optional<QString> pathInSearchRoot() const;
    std::optional<QString> pathInSearchRoot(const QStringList &searchRoots) const;
    // Lies in a Flutter SDK's own tree (its examples, packages, dev or engine
    // folders, or right below an SDK root). Looks at the file system.
    bool isInsideFlutterSDK() const;
    // The part of that test its path alone answers (an SDK's examples,
    // packages, dev or engine folders); never touches the disk.
    bool pathLooksInsideFlutterSDK() const;

    // The projects not inside another project, in their given order.
    static QList<Project> topLevel(const QList<Project> &projects);
    // The projects nested directly in `parent` (not two levels down), largest
    // first, equal sizes by name.
    static QList<Project> directSubprojects(const Project &parent, const QList<Project> &projects);
};

size_t qHash(const Project &project, size_t seed = 0);

namespace FlutterSDK {
// An entry "bin/flutter" exists in the folder.
bool isSDKRoot(const QString &folder);
// The Flutter SDK root at or above `path`: the folder itself and up to seven
// ancestors are tried.
std::optional<QString> enclosingRoot(const QString &path);
} // namespace FlutterSDK
