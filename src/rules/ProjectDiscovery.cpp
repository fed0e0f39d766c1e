/*
 * Walks down from each given root, testing folders for marker files and collecting a project for
 * every match, then derives workspace folders from the collected paths and sorts the list by name.
 * Both public entry points go through discoverInto, which hands one result list and one set of
 * found paths to the recursive walk for all roots. Workspaces are worked out only after the last
 * root is walked, because a candidate has to be compared with the complete set of project roots.
 * Sorting comes last so that the appended workspaces fall into place too.
 */
#include "rules/ProjectDiscovery.h"

#include "model/ProjectSearchRoots.h"
#include "platform/DirectoryReader.h"
#include "platform/NativeName.h"
#include "platform/NaturalCompare.h"
#include "platform/PathUtils.h"
#include "rules/ReadmeSummary.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Passed to ReadmeSummary::read, which measures it in user-perceived characters, not in UTF-16
// units.
constexpr int kSummaryLength = 140;
// Path components between a search root and a workspace. A project needs more components than this
// to give rise to one.
constexpr qsizetype kWorkspaceDepth = 2;

// Shown in progress text instead of the folder name; the project itself keeps its folder name.
const QString kFlutterSdkName = QStringLiteral("Flutter SDK");
const QString kWorkspaceMarker = QStringLiteral("workspace");

// Bundle-like folders are never projects and never entered.
const QStringList kBundleSuffixes = {
    QStringLiteral(".xcodeproj"),
    QStringLiteral(".xcworkspace"),
    QStringLiteral(".playground"),
    QStringLiteral(".xcframework"),
};

// Heavy or generated folders the walk never enters.
const QSet<QString> kSkippedFolders = {
    QStringLiteral("node_modules"), QStringLiteral("Pods"),   QStringLiteral("build"), QStringLiteral(".git"),
    QStringLiteral("DerivedData"),  QStringLiteral("engine"), QStringLiteral("bin"),   QStringLiteral(".venv"),
    QStringLiteral("venv"),         QStringLiteral("__pycache__"),
};

// A Flutter project's platform runners, skipped right below the project.
const QSet<QString> kFlutterPlatformFolders = {
    QStringLiteral("ios"),   QStringLiteral("macos"),   QStringLiteral("android"),
    QStringLiteral("linux"), QStringLiteral("windows"), QStringLiteral("web"),
};

// Each of these that exists adds a marker under its own name. Podfile is tested again for the
// xcode kind, so a Podfile alone yields both ruby and xcode.
const QStringList kRubyMarkers = {
    QStringLiteral("Gemfile"),   QStringLiteral(".ruby-version"), QStringLiteral("mise.toml"),
    QStringLiteral(".mise.toml"), QStringLiteral("Podfile"),
};

// One of these is enough, and however many exist they add the single marker "python".
const QStringList kPythonFiles = {
    QStringLiteral("requirements.txt"), QStringLiteral("pyproject.toml"), QStringLiteral("setup.py"),
    QStringLiteral("environment.yml"),  QStringLiteral("environment.yaml"), QStringLiteral("Pipfile"),
    QStringLiteral("poetry.lock"),      QStringLiteral("app.py"),          QStringLiteral("main.py"),
};

// Case-sensitive, and meant for a bare folder name: "App.xcodeproj" matches, "App.XCODEPROJ" does
// not. The walk asks it before entering a subfolder; detectProject asks again because a root
// reaches it without that check.
bool hasBundleSuffix(const QString &name)
{
    for (const QString &suffix : kBundleSuffixes)
        if (name.endsWith(suffix))
            return true;
    return false;
}

// Uses lstat, so for a symbolic link the time is the link's own. On failure the project is still
// made, only without a date.
std::optional<QDateTime> modificationDate(const QString &path)
{
    struct stat st {};
    if (::lstat(NativeName::bytes(path).constData(), &st) != 0)
        return std::nullopt;
    // Widening to qint64 comes before the multiplication so the product has 64 bits. Nanoseconds
    // are cut, not rounded: 12 s and 345,678,901 ns give 12,345 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000, Qt::UTC);
}

// Serves projects and workspaces alike. It touches the disk for the README and the folder's time,
// so it is called only once a folder has qualified. The path doubles as the id, so `rootPath`
// should already be standardised.
Project makeProject(const QString &rootPath, const QSet<ProjectKind> &kinds, const QStringList &markers)
{
    Project project;
    project.id = rootPath;
    project.name = lastPathComponent(rootPath);
    project.rootPath = rootPath;
    project.kinds = kinds;
    project.markers = markers;
    project.readmeSummary = ReadmeSummary::read(rootPath, kSummaryLength);
    project.lastModified = modificationDate(rootPath);
    return project;
}

// Call it after appending to `result`: the list's size is sent as filesVisited, which here counts
// projects and workspaces found so far, not files.
void report(const ProjectDiscovery::ProgressFunction &progress, const QList<Project> &result, const QString &path,
            const QString &lead, const QString &name, bool isFlutterSdk)
{
    if (!progress)
        return;
    ScanProgress record;
    record.filesVisited = int(result.size());
    record.bytesSeen = 0;
    record.currentPath = path;
    record.phase = lead + (isFlutterSdk ? kFlutterSdkName : name);
    progress(record);
}

// The subfolders to walk into: hidden entries and symbolic links left out,
// in name order so repeated scans agree.
QStringList subfolderNames(const QString &folder)
{
    QStringList names;
    DirectoryReader reader = DirectoryReader::open(folder, true);
    DirectoryReader::Entry entry;
    while (reader.next(entry)) {
        // Some file systems give no type in the directory entry, and only such DT_UNKNOWN entries
        // cost an extra stat. An entry reported as a link is neither type and is left out.
        struct stat st {};
        if (entry.name[0] != '.'
            && (entry.type == DT_DIR
                || (entry.type == DT_UNKNOWN && reader.statEntry(entry.name, st) && S_ISDIR(st.st_mode))))
            names.append(NativeName::text(entry.name));
    }
    // Compares UTF-16 units, so "Zeta" comes before "alpha". The order still shows in the final
    // list, where projects with equal names stay as they were found.
    std::sort(names.begin(), names.end());
    return names;
}

// Tests existence only and stops at the first hit. stat follows links, so a linked version file
// counts and a dangling link does not.
bool holdsVersionFile(const QString &folder)
{
    const QStringList &names = ProjectDiscovery::versionFileNames();
    return std::any_of(names.begin(), names.end(), [&folder](const QString &name) {
        struct stat st {};
        return ::stat(NativeName::bytes(folder + QLatin1Char('/') + name).constData(), &st) == 0;
    });
}

// A folder that pins by its version files alone, named by its path.
Project versionFileFolder(const QString &path)
{
    Project folder;
    folder.id = folder.rootPath = path;
    folder.name = tildePath(path);
    return folder;
}

// A null `versionFileFolders` turns the version file tests off, which spares plain discovery up to
// one stat per name in every folder that is no project.
QList<Project> discoverInto(const QStringList &roots, int maxDepth, const ProjectDiscovery::ProgressFunction &progress,
                            const CancelToken &cancel, QList<Project> *versionFileFolders)
{
    QList<Project> result;
    QSet<QString> found;
    for (const QString &root : roots)
        ProjectDiscovery::walk(root, 0, result, found, progress, maxDepth, cancel, versionFileFolders);
    // The walk checks for cancellation only on entering a folder, so a request raised during the
    // last one is caught here, before the workspace step reads more files.
    cancel.throwIfCancelled();
    ProjectDiscovery::detectWorkspaces(result, progress);
    ProjectDiscovery::sortByName(result);
    return result;
}

} // namespace

namespace ProjectDiscovery {

const QStringList &versionFileNames()
{
    static const QStringList names = {
        QStringLiteral("mise.toml"),           QStringLiteral(".mise.toml"),       QStringLiteral(".tool-versions"),
        QStringLiteral(".ruby-version"),       QStringLiteral(".nvmrc"),           QStringLiteral(".node-version"),
        QStringLiteral(".python-version"),     QStringLiteral("environment.yml"),  QStringLiteral("environment.yaml"),
        QStringLiteral("rust-toolchain.toml"), QStringLiteral("rust-toolchain"),   QStringLiteral(".sdkmanrc"),
        QStringLiteral(".java-version"),
    };
    return names;
}

QList<Project> discover(const QStringList &roots, int maxDepth, const ProgressFunction &progress,
                        const CancelToken &cancel)
{
    return discoverInto(roots, maxDepth, progress, cancel, nullptr);
}

Result discoverWithVersionFiles(const QStringList &roots, int maxDepth, const CancelToken &cancel)
{
    Result found;
    found.projects = discoverInto(roots, maxDepth, {}, cancel, &found.versionFileFolders);
    // Overlapping roots visit a folder more than once.
    QSet<QString> seen;
    // The walk remembers only projects in `found`, so other folders are tested again under each
    // overlapping root: with "/code" and "/code/web" as roots, "/code/web/tool" can be appended
    // twice. The first occurrence stays, which keeps the order of the visit.
    found.versionFileFolders.removeIf([&seen](const Project &folder) {
        if (seen.contains(folder.rootPath))
            return true;
        seen.insert(folder.rootPath);
        return false;
    });
    return found;
}

// Depth-first, with a folder appended before anything below it. The two lists and the set are
// shared by the whole recursion, while the platform-folder flag belongs to one call and so affects
// direct children only.
void walk(const QString &rawPath, int depth, QList<Project> &result, QSet<QString> &found,
          const ProgressFunction &progress, int maxDepth, const CancelToken &cancel,
          QList<Project> *versionFileFolders)
{
    cancel.throwIfCancelled();
    // `found` is keyed by standardised paths; without this step two spellings of one folder would
    // be reported twice.
    const QString path = standardizePath(rawPath);
    if (found.contains(path))
        return;

    bool skipPlatformFolders = false;
    const std::optional<Project> project = detectProject(path);
    if (!project && versionFileFolders && holdsVersionFile(path))
        versionFileFolders->append(versionFileFolder(path));
    // A project does not end the descent: nested projects, such as the packages of one repository,
    // are found as well.
    if (project) {
        found.insert(path);
        result.append(*project);
        const bool isFlutterSdk = FlutterSDK::isSDKRoot(path);
        report(progress, result, path, QStringLiteral("Found project "), project->name, isFlutterSdk);
        if (isFlutterSdk)
            return; // an SDK holds examples and packages, not the user's projects
        skipPlatformFolders = project->kinds.contains(ProjectKind::flutter);
    }
    // Checked after the test above, so folders at exactly `maxDepth` are tested but not listed.
    // With a `maxDepth` of 0 only the roots themselves are tested.
    if (depth >= maxDepth)
        return;

    for (const QString &name : subfolderNames(path)) {
        // Applies to children only: a root that is itself called "build" is still walked.
        if (kSkippedFolders.contains(name) || hasBundleSuffix(name))
            continue;
        if (skipPlatformFolders && kFlutterPlatformFolders.contains(name))
            continue;
        walk(appendingPath(path, name), depth + 1, result, found, progress, maxDepth, cancel, versionFileFolders);
    }
}

// Every test runs, so a folder can have several kinds, and markers are listed in the order of the
// tests. A folder with Gemfile and Podfile becomes ruby and xcode with the markers "Gemfile",
// "Podfile" and "xcode".
std::optional<Project> detectProject(const QString &rawFolder)
{
    const QString folder = standardizePath(rawFolder);
    if (hasBundleSuffix(lastPathComponent(folder)))
        return std::nullopt;

    const auto has = [&folder](const QString &name) { return QFileInfo::exists(folder + QLatin1Char('/') + name); };
    const auto hasAny = [&has](const QStringList &names) { return std::any_of(names.begin(), names.end(), has); };

    QSet<ProjectKind> kinds;
    QStringList markers;
    // Kinds form a set, so adding one twice is harmless; markers form a list and gain an entry on
    // every call.
    const auto add = [&](std::initializer_list<ProjectKind> added, const QString &marker) {
        for (ProjectKind kind : added)
            kinds.insert(kind);
        markers.append(marker);
    };

    if (has(QStringLiteral("pubspec.yaml")))
        add({ProjectKind::flutter, ProjectKind::dart}, QStringLiteral("pubspec.yaml"));
    if (has(QStringLiteral("bin/flutter")))
        add({ProjectKind::flutter, ProjectKind::dart}, QStringLiteral("bin/flutter"));
    if (has(QStringLiteral("package.json")))
        add({ProjectKind::node}, QStringLiteral("package.json"));
    if (has(QStringLiteral("serverless.yml")) || has(QStringLiteral("serverless.yaml")))
        add({ProjectKind::node}, QStringLiteral("serverless"));
    for (const QString &name : kRubyMarkers)
        if (has(name))
            add({ProjectKind::ruby}, name);
    if (has(QStringLiteral("Cargo.toml")))
        add({ProjectKind::rust}, QStringLiteral("Cargo.toml"));
    if (hasAny(kPythonFiles))
        add({ProjectKind::python}, QStringLiteral("python"));
    // Xcode bundles carry the project's own name, so the folder has to be listed for them. These
    // listings run first, for every tested folder, and a hit on one spares the tests after it.
    if (hasEntryWithSuffix(folder, QStringLiteral(".xcodeproj")) || hasEntryWithSuffix(folder, QStringLiteral(".xcworkspace"))
        || has(QStringLiteral("Package.swift")) || has(QStringLiteral("Podfile")))
        add({ProjectKind::xcode}, QStringLiteral("xcode"));
    // "configs" is too common a name to count alone; it needs a training script or notebook beside
    // it.
    if (has(QStringLiteral("checkpoints")) || has(QStringLiteral("wandb"))
        || (has(QStringLiteral("configs")) && (has(QStringLiteral("train.py")) || has(QStringLiteral("train.ipynb")))))
        add({ProjectKind::ml, ProjectKind::python}, QStringLiteral("ml"));
    // May follow the test above for the same folder: "configs" with "train.py" gives both markers,
    // "ml" and "training".
    if (has(QStringLiteral("train.py")) || has(QStringLiteral("finetune.py")) || has(QStringLiteral("lightning_logs")))
        add({ProjectKind::ml, ProjectKind::python}, QStringLiteral("training"));

    if (kinds.isEmpty())
        return std::nullopt;
    // Added after the check for kinds, so a repository without other markers is not a project.
    if (has(QStringLiteral(".git")))
        markers.append(QStringLiteral(".git"));
    return makeProject(folder, kinds, markers);
}

bool hasEntryWithSuffix(const QString &folder, const QString &suffix)
{
    const QStringList names = DirectoryReader::entryNames(folder).value_or(QStringList());
    return std::any_of(names.begin(), names.end(), [&suffix](const QString &name) { return name.endsWith(suffix); });
}

// Works on paths alone, without another walk. For the search root "/code", a project at
// "/code/acme/shop/api" has three pieces below it and yields the candidate "/code/acme/shop"; one
// at "/code/acme/shop" has two and yields none. The search roots are the effective ones, not the
// roots given to discover.
void detectWorkspaces(QList<Project> &result, const ProgressFunction &progress)
{
    QSet<QString> projectRoots;
    for (const Project &project : std::as_const(result))
        projectRoots.insert(project.rootPath);

    const QStringList searchRoots = ProjectSearchRoots::effective();
    // Gathered apart from `result`, since appending to a list while looping over it would
    // invalidate the loop's iterators.
    QStringList candidates;
    for (const Project &project : std::as_const(result)) {
        const auto root = project.searchRoot(searchRoots);
        if (!root)
            continue;
        const QString rootPath = standardizePath(*root);
        const QString projectPath = standardizePath(project.rootPath);
        QString relative;
        // A project that is the search root has a single piece and so drops out at the depth check
        // below.
        if (projectPath == rootPath)
            relative = project.name;
        else if (PathMatch::isSameOrInside(projectPath, rootPath))
            relative = projectPath.mid(rootPath.size() + (rootPath.endsWith(QLatin1Char('/')) ? 0 : 1));
        else
            continue;
        const QStringList pieces = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (pieces.size() <= kWorkspaceDepth)
            continue;
        const QString candidate = appendingPath(rootPath, pieces.mid(0, kWorkspaceDepth).join(QLatin1Char('/')));
        // Several projects often share a candidate, which is kept once; a folder already listed as
        // a project is not repeated as a workspace.
        if (projectRoots.contains(candidate) || candidates.contains(candidate))
            continue;
        candidates.append(candidate);
    }

    for (const QString &candidate : std::as_const(candidates)) {
        // The empty set of kinds and this marker are what tell a workspace from a project.
        Project workspace = makeProject(candidate, {}, {kWorkspaceMarker});
        result.append(workspace);
        report(progress, result, candidate, QStringLiteral("Found workspace "), workspace.name,
               FlutterSDK::isSDKRoot(candidate));
    }
}

void sortByName(QList<Project> &result)
{
    // The comparison must stay strict: `<= 0` would break the ordering std::stable_sort requires.
    std::stable_sort(result.begin(), result.end(),
                     [](const Project &a, const Project &b) { return naturalCompare(a.name, b.name) < 0; });
}

} // namespace ProjectDiscovery
