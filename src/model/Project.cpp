/*
 * Answers questions about a project folder: how to show it, how long it has been untouched, which
 * search root holds it and how it nests with other projects or a Flutter SDK. Paths are
 * standardised and then compared as text, with a slash added to the container so that only whole
 * folder names match. Some answers also depend on the current time, the configured search roots or
 * the disk, so the same project value can give different results later.
 */
#include "model/Project.h"

#include "model/AgeLabel.h"
#include "model/Hashing.h"
#include "model/ProjectSearchRoots.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/NaturalCompare.h"
#include "platform/PathUtils.h"

#include <QFileInfo>
#include <algorithm>

namespace {
// Compared with whole days, so a project becomes idle on day 180 itself.
constexpr qint64 kIdleDays = 180;

// "~" for the home folder, the rest after "home/" inside it, else the path.
QString homeRelativeDisplay(const QString &path)
{
    // With the home folder /home/dev, "/home/dev/code/app" is shown as "code/app". The slash in
    // the prefix test keeps "/home/dev2/app" from counting as inside it, and the extra 1 in mid()
    // skips that slash.
    const QString standardized = standardizePath(path);
    const QString home = homeFolderPath();
    if (standardized == home)
        return QStringLiteral("~");
    if (standardized.startsWith(home + QLatin1Char('/')))
        return standardized.mid(home.size() + 1);
    return standardized;
}

// Follows symbolic links, so a link whose target is gone counts as absent.
bool entryExists(const QString &path) { return QFileInfo::exists(path); }
} // namespace

Project Project::withSize(std::optional<qint64> newSize) const
{
    // Passing no size clears the one the copy had.
    Project copy = *this;
    copy.size = newSize;
    return copy;
}

bool Project::isWorkspace() const { return markers.contains(QStringLiteral("workspace")); }

bool Project::isIdle() const
{
    // Without a usable date the project is never called idle.
    if (!lastModified || !lastModified->isValid())
        return false;
    return wholeDaysBetween(*lastModified, Clock::current().now()) >= kIdleDays;
}

QString Project::activityLabel() const
{
    if (!lastModified)
        return QStringLiteral("Activity unknown");
    const qint64 n = ageInDays(lastModified, Clock::current().now());
    // Everything up to 7 days counts as recent, so no day count is shown for it; 12 days gives
    // "Touched 12d ago".
    if (n <= 7)
        return QStringLiteral("Active recently");
    if (n < LongAgeTexts::kFirstMonthDay)
        return QStringLiteral("Touched %1d ago").arg(n);
    static const LongAgeTexts texts{QStringLiteral("Idle ~1 month"), QStringLiteral("Idle ~%1 months"),
                                    QStringLiteral("Idle ~1 year"), QStringLiteral("Idle ~%1 years")};
    return texts.forDays(n);
}

QString Project::displayPath() const { return homeRelativeDisplay(rootPath); }

QString Project::parentDisplayPath() const
{
    // A project directly in the home folder gets "~" here, which subtitle() turns into "in ~".
    return homeRelativeDisplay(deletingLastPathComponent(standardizePath(rootPath)));
}

QString Project::subtitle() const
{
    // An empty summary is treated like a missing one.
    if (readmeSummary && !readmeSummary->isEmpty())
        return *readmeSummary;
    const QString in = QStringLiteral("in ") + parentDisplayPath();
    if (isWorkspace())
        return QStringLiteral("Workspace · ") + in;
    // The only step here that reads the disk, reached only without a README summary and for a
    // project that is not a workspace.
    if (FlutterSDK::isSDKRoot(rootPath))
        return QStringLiteral("Flutter runtime · ") + in;
    return in;
}

ProjectKind Project::primaryKind() const
{
    if (isWorkspace())
        return ProjectKind::unknown;
    // The set of kinds has no order of its own, so the priority list decides: its first kind that
    // the project has wins.
    for (ProjectKind kind : ProjectKinds::priorityOrder())
        if (kinds.contains(kind))
            return kind;
    return ProjectKind::unknown;
}

std::optional<QString> Project::searchRoot() const { return searchRoot(ProjectSearchRoots::effective()); }

std::optional<QString> Project::searchRoot(const QStringList &searchRoots) const
{
    const QString root = standardizePath(rootPath);
    std::optional<QString> best;
    // Starting at -1 lets the first match win whatever its length; the strict comparison below
    // then keeps the earlier of equally long roots.
    qsizetype bestLength = -1;
    for (const QString &candidate : searchRoots) {
        const QString standardized = standardizePath(candidate);
        // For the project /w/clients/app, the roots "/w" and "/w/clients" both pass and the longer
        // one is chosen, while "/w/cli" fails because of the added slash.
        if (root != standardized && !root.startsWith(standardized + QLatin1Char('/')))
            continue;
        if (candidate.size() > bestLength) {
            best = candidate;
            bestLength = candidate.size();
        }
    }
    return best;
}

std::optional<QString> Project::pathInSearchRoot() const
{
    return pathInSearchRoot(ProjectSearchRoots::effective());
}

std::optional<QString> Project::pathInSearchRoot(const QStringList &searchRoots) const
{
    // The root comes back as the list spells it, so it is standardised again below before its
    // length is used to cut the path. The root "/w" and the project "/w/clientA/app" give
    // "clientA/app".
    const std::optional<QString> found = searchRoot(searchRoots);
    if (!found)
        return std::nullopt;
    const QString root = standardizePath(rootPath);
    const QString container = standardizePath(*found);
    if (root == container)
        return name;
    if (root.startsWith(container + QLatin1Char('/')))
        return root.mid(container.size() + 1);
    return std::nullopt;
}

bool Project::pathLooksInsideFlutterSDK() const
{
    // The forms without a leading slash are needed because displayPath() drops the home folder: an
    // SDK directly inside it is shown as "flutter/examples/app". The closing slash means a project
    // must lie below such a folder, not be that folder.
    static const char *const kSdkFolders[] = {"/flutter/examples/", "/flutter/packages/", "/flutter/dev/",
                                               "/flutter/engine/",   "flutter/examples/",  "flutter/packages/",
                                               "flutter/dev/",       "flutter/engine/"};
    const QString shown = displayPath().toLower();
    for (const char *folder : kSdkFolders)
        if (shown.contains(QLatin1String(folder)))
            return true;
    return false;
}

bool Project::isInsideFlutterSDK() const
{
    // The text test comes first because it can spare the two disk lookups.
    if (pathLooksInsideFlutterSDK())
        return true;
    // The project folder itself is not tested here; an SDK one or two levels above it is enough.
    const QString parent = deletingLastPathComponent(standardizePath(rootPath));
    const QString grandparent = deletingLastPathComponent(parent);
    return entryExists(appendingPath(parent, QStringLiteral("bin/flutter")))
        || entryExists(appendingPath(grandparent, QStringLiteral("bin/flutter")));
}

namespace {
// True when `path` is at or inside the root of another project of the list.
bool insideAnother(const Project &project, const QList<Project> &projects)
{
    const QString path = standardizePath(project.rootPath);
    return std::any_of(projects.begin(), projects.end(), [&](const Project &other) {
        // The id test keeps a project from counting as inside itself, which would leave topLevel()
        // with nothing.
        return other.id != project.id && PathMatch::isSameOrInside(path, standardizePath(other.rootPath));
    });
}
} // namespace

QList<Project> Project::topLevel(const QList<Project> &projects)
{
    // Compares each project with the others, so the work grows with the square of the list's
    // length.
    QList<Project> out;
    for (const Project &project : projects)
        if (!insideAnother(project, projects))
            out.append(project);
    return out;
}

QList<Project> Project::directSubprojects(const Project &parent, const QList<Project> &projects)
{
    const QString parentRoot = standardizePath(parent.rootPath);
    QList<Project> candidates;
    // The parent must be left out: were it among the candidates, topLevel() would drop everything
    // below it. For the parent /w with /w/a and /w/a/b, both are candidates, and topLevel() then
    // leaves only /w/a.
    for (const Project &project : projects)
        if (project.id != parent.id && PathMatch::isSameOrInside(standardizePath(project.rootPath), parentRoot))
            candidates.append(project);
    QList<Project> direct = topLevel(candidates);
    std::stable_sort(direct.begin(), direct.end(), [](const Project &a, const Project &b) {
        // An unknown size sorts as 0, after the projects with a measured size above that.
        const qint64 sizeA = a.size.value_or(0), sizeB = b.size.value_or(0);
        if (sizeA != sizeB)
            return sizeA > sizeB;
        return naturalCompare(a.name, b.name) < 0;
    });
    return direct;
}

size_t qHash(const Project &project, size_t seed)
{
    // Includes every field that equality compares, size among them, so the value withSize()
    // returns can hash differently from its source.
    return hashFields(seed, project.id, project.name, project.rootPath, project.kinds, project.markers,
                      project.readmeSummary, project.size, project.lastModified);
}

namespace FlutterSDK {

// Tests only that the entry exists, not what type it has or whether it can be run.
bool isSDKRoot(const QString &folder) { return entryExists(appendingPath(folder, QStringLiteral("bin/flutter"))); }

std::optional<QString> enclosingRoot(const QString &path)
{
    constexpr int kFoldersTested = 8; // the starting folder and up to seven ancestors
    QString current = standardizePath(path);
    for (int tested = 0; tested < kFoldersTested; ++tested) {
        if (isSDKRoot(current))
            return current;
        const QString parent = deletingLastPathComponent(current);
        // At the top of the file system there is no further parent, so the search ends before its
        // eight tries are used up.
        if (parent.isEmpty() || parent == current)
            break;
        current = parent;
    }
    return std::nullopt;
}

} // namespace FlutterSDK
