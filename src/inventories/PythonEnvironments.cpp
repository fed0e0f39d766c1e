/*
 * Looks for Python virtual environments on disk, works out which project each one serves, and
 * lists them under the installed runtimes they were made from. find gathers candidate folders,
 * drops repeats and trashed ones, and hands the rest to read, which accepts a folder only when it
 * holds a regular pyvenv.cfg. attach takes such a list, matches the base paths from that file
 * against each manager's runtimes, and appends to those runtimes in place. No results are kept
 * between calls, so projects, tool folders and runtimes travel as arguments.
 */
#include "inventories/PythonEnvironments.h"

#include "inventories/ToolVersionResolver.h"
#include "platform/AppPaths.h"
#include "platform/BoundedFile.h"
#include "platform/DirectoryReader.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <sys/stat.h>

namespace PythonEnvironments {

namespace {

const QString kConfigName = QStringLiteral("pyvenv.cfg");

// lstat reports on the link itself, so a symbolic link to a file gives false, as does a missing
// path.
bool isRegularFile(const QString &path)
{
    struct stat st {};
    return ::lstat(NativeName::bytes(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isRealFolder(const QString &path)
{
    struct stat st {};
    return ::lstat(NativeName::bytes(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folders below `folder` that hold a pyvenv.cfg, down to `depth` levels;
// an environment is not looked into. Links are neither followed nor listed.
void collect(const QString &folder, int depth, QStringList &found)
{
    DirectoryReader reader = DirectoryReader::open(folder);
    // A folder that cannot be opened adds nothing, and the search goes on with the others.
    if (!reader)
        return;
    QStringList subfolders;
    DirectoryReader::Entry entry;
    while (reader.next(entry)) {
        struct stat st {};
        // Some file systems report no entry type; only then is the extra stat call made.
        if (entry.type == DT_DIR || (entry.type == DT_UNKNOWN && reader.statEntry(entry.name, st) && S_ISDIR(st.st_mode)))
            subfolders.append(NativeName::text(entry.name));
    }
    // Closed before descending, so the recursion holds no more than one folder open at a time.
    reader.close();
    for (const QString &name : std::as_const(subfolders)) {
        const QString path = folder + QLatin1Char('/') + name;
        // With depth 1 only direct children are tested. With depth 3, "shop/Ab12/test" is reached
        // by two further calls, and the search stops early at a child that is itself an
        // environment.
        if (isRegularFile(path + QLatin1Char('/') + kConfigName))
            found.append(path);
        else if (depth > 1)
            collect(path, depth - 1, found);
    }
}

// A file's lines as bytes, without their line ends.
QList<QByteArray> linesOf(const QString &path)
{
    const BoundedFile::Result file = BoundedFile::read(path, BoundedFile::kToolSettings);
    // An empty list means the read failed: an empty file still splits into one empty line.
    if (!file.ok())
        return {};
    QList<QByteArray> lines = file.bytes.split('\n');
    for (QByteArray &line : lines)
        line = line.trimmed();
    return lines;
}

// What a pyvenv.cfg names as the Python it was made from. Its keys are read
// as Python reads them, ignoring case; its paths keep their bytes.
std::optional<QStringList> basesOf(const QString &config)
{
    // None means "not an environment". An empty list is different: the folder is an environment,
    // but no absolute base path could be read from its config.
    if (!isRegularFile(config))
        return std::nullopt;
    QStringList bases;
    for (const QByteArray &line : linesOf(config)) {
        const qsizetype equals = line.indexOf('=');
        // Skips lines without "=" and lines with nothing before it.
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals).trimmed().toLower();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if ((key == "home" || key == "base-prefix" || key == "base-executable" || key == "executable")
            && value.startsWith('/'))
            bases.append(standardizePath(NativeName::text(value)));
    }
    // Several keys often name the same path; standardising first lets differently written copies
    // fall together.
    bases.removeDuplicates();
    return bases;
}

// An environment in a Trash was thrown away with its project.
bool isInTrash(const QString &path)
{
    if (PathMatch::isSameOrInside(path, standardizePath(AppPaths::trashFolder())))
        return true;
    // Trash folders on other volumes are recognised by name anywhere in the path, for example
    // "/mnt/disk/.Trash-1000/files/shop/.venv".
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::any_of(parts.begin(), parts.end(), [](const QString &part) {
        return part == QLatin1String(".Trash") || part.startsWith(QLatin1String(".Trash-"));
    });
}

// The project whose root holds `path`, the innermost.
const Project *projectHolding(const QString &path, const QList<Project> &projects)
{
    // The result points into the caller's list, so it is valid only as long as that list is left
    // unchanged.
    const Project *innermost = nullptr;
    for (const Project &project : projects) {
        const QString root = standardizePath(project.rootPath);
        if (root != path && PathMatch::isSameOrInside(path, root)
            && (!innermost || root.size() > innermost->rootPath.size()))
            innermost = &project;
    }
    return innermost;
}

// Only the project's side is standardised here, so `root` must already be in standard form to
// match.
const Project *projectAt(const QString &root, const QList<Project> &projects)
{
    for (const Project &project : projects)
        if (standardizePath(project.rootPath) == root)
            return &project;
    return nullptr;
}

// pdm names an environment of its own folder after the project's folder and
// a hash of its path: "<name>-<hash>-<environment>".
const Project *pdmProject(const QString &name, const QList<Project> &projects)
{
    for (const Project &project : projects) {
        // The hash cannot be turned back into a path, so it is computed for each known project and
        // compared. It covers the root path as stored, not standardised; the URL-safe alphabet
        // keeps "/" out of the folder name.
        const QByteArray hash = QCryptographicHash::hash(NativeName::bytes(project.rootPath), QCryptographicHash::Md5)
                                    .toBase64(QByteArray::Base64UrlEncoding)
                                    .left(8);
        if (name.startsWith(lastPathComponent(project.rootPath) + QLatin1Char('-') + QString::fromLatin1(hash)
                            + QLatin1Char('-')))
            return &project;
    }
    return nullptr;
}

// The project an environment in a tool's folder was made for, by the name
// the tool gave it: Poetry's "<project>-<hash>-py3.10", hatch's
// "<project>/<hash>/<environment>", pdm's above.
std::optional<QString> nameByTool(const QString &path, const QList<ToolFolder> &tools, const QList<Project> &projects)
{
    // The eight characters just before "-py" are taken as the hash, even if they contain hyphens,
    // so "my-app-Ab3_x9Qz-py3.10" gives "my-app".
    static const QRegularExpression poetryName(QStringLiteral("^(.+)-[A-Za-z0-9_-]{8}-py\\d+\\.\\d+$"));
    for (const ToolFolder &tool : tools) {
        if (path == tool.path || !PathMatch::isSameOrInside(path, tool.path))
            continue;
        // For the tool folder "/d/hatch/env/virtual", the path
        // "/d/hatch/env/virtual/shop/Ab12/test" leaves "shop", "Ab12" and "test". The check above
        // guarantees that something follows the tool folder.
        const QStringList parts = path.mid(tool.path.size() + 1).split(QLatin1Char('/'));
        switch (tool.tool) {
        case ToolFolder::Tool::poetry:
            if (const QRegularExpressionMatch match = poetryName.match(parts.first()); match.hasMatch())
                return match.captured(1);
            // Leaves only the switch, so a name that does not fit still gets tried against the
            // remaining tool folders.
            break;
        case ToolFolder::Tool::hatch:
            if (parts.size() >= 3)
                return parts.first();
            break;
        case ToolFolder::Tool::pdm:
            if (const Project *project = pdmProject(parts.first(), projects))
                return project->name;
            break;
        case ToolFolder::Tool::workon:
        case ToolFolder::Tool::pipx:
        case ToolFolder::Tool::uv:
            break; // named by a ".project" file, or serving no project
        }
    }
    return std::nullopt;
}

} // namespace

// Sources for the project name are tried from strongest to weakest: the path noted inside the
// environment, then a project around it, then the tool's naming scheme. When none applies the name
// stays unset, and the environment is still returned.
std::optional<Environment> read(const QString &rawFolder, const QList<Project> &projects,
                                const QList<ToolFolder> &tools)
{
    const QString folder = standardizePath(rawFolder);
    const std::optional<QStringList> bases = basesOf(folder + QLatin1Char('/') + kConfigName);
    if (!bases)
        return std::nullopt;
    Environment environment{folder, *bases, std::nullopt, false};
    // pipenv and virtualenvwrapper note the project folder in ".project".
    const QString projectFile = folder + QStringLiteral("/.project");
    if (isRegularFile(projectFile)) {
        const QList<QByteArray> lines = linesOf(projectFile);
        const QString named = lines.isEmpty() ? QString() : standardizePath(NativeName::text(lines.first()));
        // An unreadable file, an empty first line or a relative path falls through to the other
        // ways of finding the project.
        if (named.startsWith(QLatin1Char('/'))) {
            if (!isRealFolder(named)) {
                environment.projectName = tildePath(named);
                environment.projectGone = true;
            } else {
                const Project *project = projectAt(named, projects);
                // A noted folder that is not among the known projects is named after its last
                // component: "/home/u/shop" gives "shop".
                environment.projectName = project ? project->name : lastPathComponent(named);
            }
            return environment;
        }
    }
    if (const Project *project = projectHolding(folder, projects))
        environment.projectName = project->name;
    else
        environment.projectName = nameByTool(folder, tools, projects);
    return environment;
}

// The result keeps the order in which folders are first met: those passed in, then the projects',
// the managers' versions and the tool folders.
QList<Environment> find(const QList<Project> &projects, const QStringList &seenFolders,
                        const QHash<ToolManager, ToolInventory::InstallInfo> &detected)
{
    const QList<ToolFolder> tools = toolFolders();
    QStringList folders = seenFolders;
    // Depth 1 covers folders directly in the project root, such as "shop/.venv"; deeper ones must
    // come in through `seenFolders`.
    for (const Project &project : projects)
        collect(project.rootPath, 1, folders);
    // A virtualenv kept among a manager's versions (`python -m venv
    // ~/.pyenv/versions/tools`) is a version and an environment at once.
    for (const ToolInventory::InstallInfo &info : detected)
        for (const InstalledRuntime &runtime : info.runtimes)
            if (isRealFolder(runtime.path) && isRegularFile(runtime.path + QLatin1Char('/') + kConfigName))
                folders.append(runtime.path);
    for (const ToolFolder &tool : tools)
        collect(tool.path, tool.depth, folders);

    QList<Environment> environments;
    QSet<QString> seen;
    for (const QString &rawFolder : std::as_const(folders)) {
        const QString folder = standardizePath(rawFolder);
        // The sources overlap, so one folder can turn up several times; comparing standardised
        // paths lets it through once.
        if (seen.contains(folder) || isInTrash(folder))
            continue;
        seen.insert(folder);
        // Folders passed in were not checked for a pyvenv.cfg beforehand; read returns none for
        // those without one.
        if (std::optional<Environment> environment = read(folder, projects, tools))
            environments.append(std::move(*environment));
    }
    return environments;
}

// Adds to the runtimes' lists without clearing them, so a second call with the same arguments
// would list each environment twice.
void attach(QHash<ToolManager, ToolInventory::InstallInfo> &detected, const QList<Environment> &environments)
{
    if (environments.isEmpty())
        return;
    for (auto it = detected.begin(); it != detected.end(); ++it) {
        QList<InstalledRuntime> &runtimes = it->runtimes;
        if (runtimes.isEmpty())
            continue;
        // The resolver answers with positions in `runtimes`, so that list must not be reordered or
        // resized inside the loop below.
        const ToolVersionResolver resolver(it.key(), it->dataPath, runtimes);
        for (const Environment &environment : environments) {
            // Links are resolved on both sides before the containment test below.
            // canonicalFilePath is empty for a path that does not exist, hence the fallback to the
            // plain one.
            QString at = QFileInfo(environment.path).canonicalFilePath();
            if (at.isEmpty())
                at = environment.path;
            // A set, because "/x/3.11/bin" and "/x/3.11/bin/python3.11" may both lead to one
            // runtime, which should list the environment once. Bases held by different runtimes
            // put it under each of them.
            QSet<qsizetype> held;
            for (const QString &base : environment.bases)
                if (const std::optional<qsizetype> index = resolver.holding(base))
                    held.insert(*index);
            for (qsizetype index : std::as_const(held)) {
                InstalledRuntime &runtime = runtimes[index];
                // One inside its base (pyenv-virtualenv's) goes with it.
                const QString folder = QFileInfo(runtime.path).canonicalFilePath();
                if (PathMatch::isSameOrInside(at, folder.isEmpty() ? standardizePath(runtime.path) : folder))
                    continue;
                runtime.environments.append(
                    RuntimeEnvironment{environment.path, environment.projectName, environment.projectGone});
            }
        }
    }
}

} // namespace PythonEnvironments
