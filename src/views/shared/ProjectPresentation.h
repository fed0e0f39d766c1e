#pragma once
#include "model/Project.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// A project with the answers that need the file system, asked once per
// change of the results rather than on every paint.
struct ProjectFacts {
    Project project;
    bool isFlutterSDKRoot = false;   // the folder holds bin/flutter
    bool isInsideFlutterSDK = false; // an SDK's samples, packages or engine
    std::optional<QString> pathInSearchRoot;

    bool operator==(const ProjectFacts &) const = default;
};

// The probes behind ProjectFacts, remembered per path until `clear` (the
// owner clears them when the scan publishes new projects).
class ProjectProbes {
public:
    bool isFlutterSDKRoot(const QString &rootPath);
    bool isInsideFlutterSDK(const Project &project);
    ProjectFacts facts(const Project &project, const QStringList &searchRoots);
    void clear();

    // Both probes for every project of a list, asked in one go off the GUI
    // thread (no state: any thread), then adopted by the view that wants them.
    struct Answers {
        QHash<QString, bool> sdkRoots;
        QHash<QString, bool> insideSDK;
    };
    static Answers probe(const QList<Project> &projects);
    void adopt(const Answers &answers);
    // What is known without the disk: an adopted or remembered answer, else
    // what the path alone says (an SDK root is not assumed).
    bool knownFlutterSDKRoot(const QString &rootPath) const;
    bool knownInsideFlutterSDK(const Project &project) const;

private:
    QHash<QString, bool> m_sdkRoots;
    QHash<QString, bool> m_insideSDK;
};

// How every project view names, sizes, draws and tints a project.
namespace ProjectPresentation {

inline const QString kFlutterSDK = QStringLiteral("Flutter SDK");
inline const QString kNoSize = QStringLiteral("\u2014");

QString kindSymbol(ProjectKind kind);
QColor kindColor(ProjectKind kind);

// "Flutter SDK" for an SDK root, else the project's name.
QString displayName(const ProjectFacts &facts);
// The size from 1 byte on, else "—".
QString sizeText(const Project &project);
// The review colour while idle, else the colour of the main kind.
QColor tint(const Project &project);
// Sidebar and detail: a workspace's folder first, then the idle moon, then
// the main kind's symbol.
QString symbol(const Project &project);
// Summary row: the idle moon first (a workspace too), then the main kind's.
QString summarySymbol(const Project &project);
// The README summary, else "in <parent>" led by "Workspace · " or
// "Flutter runtime · " where it applies.
QString subtitle(const ProjectFacts &facts);
// "workspace" for a workspace, else the kinds' raw values ascending.
QStringList sortedKindNames(const Project &project);

} // namespace ProjectPresentation
