/*
 * Decides what the map says about a folder: leave it alone, look into removing it or look into
 * moving it, with a reason, a hint and an icon. The path is standardized and checked against
 * separately mounted disks, then classified: parts of a working tool first, then a table of rules
 * in order, then ownership inside system folders, then a default. The order of the table carries
 * meaning, since many rules match on a bare name and rely on earlier ones having taken the special
 * places. A Context holds the places and roots that the rules compare with, plus a lock-guarded
 * cache of verdicts on tool folders, so one Context should serve a whole scan.
 */
#include "inventories/SpaceMapInventory.h"

#include "inventories/ToolInventory.h"
#include "model/BuildProducts.h"
#include "model/Project.h"
#include "model/ProjectSearchRoots.h"
#include "platform/AppPaths.h"
#include "platform/Format.h"
#include "platform/PathUtils.h"
#include "platform/PackageOwnership.h"
#include "platform/PlatformTerms.h"
#include "platform/SystemFolders.h"
#include "platform/SystemPaths.h"
#include "platform/XdgUserDirs.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <mutex>

namespace SpaceMapInventory {
namespace {

QString place(SystemPaths::Location location, const QString &relative = QString())
{
    return appendingPath(SystemPaths::location(location), relative);
}

// Both paths must already be standardized. The first test is a plain string comparison, so one
// folder spelled two ways could count as lying inside itself.
bool isStrictlyInside(const QString &path, const QString &folder)
{
    return path != folder && PathMatch::isSameOrInside(path, folder);
}

// Leaves toolInUse at its default. The places that know a tool is working set it on the result
// afterwards.
Meta make(SpaceGuidance guidance, const QString &reason, const QString &hint, const QString &icon)
{
    return Meta{guidance, reason, hint, icon};
}

// Asked only after buildArtifactNames inside a project, so a name found in both lists gets the
// build product texts and not the dependency ones.
const QSet<QString> &dependencyNames()
{
    static const QSet<QString> names{QStringLiteral("node_modules"), QStringLiteral("Pods"), QStringLiteral(".venv"),
                                     QStringLiteral("venv")};
    return names;
}

// Wider than the homeMediaFolderNames list that steers descent: Public and Sites get the personal
// files text here, but no special minimum size or depth there.
const QSet<QString> &allHomeMediaNames()
{
    static const QSet<QString> names{QStringLiteral("Documents"), QStringLiteral("Desktop"), QStringLiteral("Downloads"),
                                     QStringLiteral("Movies"),    QStringLiteral("Music"),   QStringLiteral("Pictures"),
                                     QStringLiteral("Public"),    QStringLiteral("Sites")};
    return names;
}

QString buildProductHint(const QString &name)
{
    if (name == QLatin1String(".next"))
        return QStringLiteral("Stop next dev, delete .next (or .next/dev), restart. First boot will be slower.");
    return QStringLiteral("Confirm the tool isn’t running, then reclaim. Prefer Safe regenerable when a rule matched "
                          "this path.");
}

// Shared by two rules, one for folders inside projects and one for the rest of home, so that a
// build product reads the same in both places.
Meta buildProductMeta(const QString &name)
{
    return make(SpaceGuidance::lookIntoRemove, buildArtifactMeta(name), buildProductHint(name),
                QStringLiteral("hammer"));
}

bool isDefaultFolderName(const QString &name) { return ProjectSearchRoots::defaultFolderNames().contains(name); }
bool isCloudSyncName(const QString &name) { return ProjectSearchRoots::cloudSyncFolderNames().contains(name); }

// A top-level folder of the system (SystemFolders) that does not hold the
// home folder.
bool isSystemTopLevel(const QString &p, const QString &home)
{
    // The second test spares the folders that lead to home. With home at /home/me, /home holds it
    // and goes on to the user data rule instead of being called a system folder.
    return SystemFolders::isSystemFolder(p) && !PathMatch::isSameOrInside(home, p);
}

// Takes the bare name because the caller has already established that the folder is a top-level
// one. Both answers say leave alone; names outside the set, such as srv or var, get the text which
// adds that folders inside may belong to the user, and the ordinary rules do judge those.
Meta systemFolderMeta(const QString &name)
{
    static const QSet<QString> osFiles{QStringLiteral("usr"),   QStringLiteral("bin"),    QStringLiteral("sbin"),
                                       QStringLiteral("lib"),   QStringLiteral("lib32"),  QStringLiteral("lib64"),
                                       QStringLiteral("libx32"), QStringLiteral("boot"),  QStringLiteral("etc"),
                                       QStringLiteral("snap")};
    if (osFiles.contains(name))
        return make(SpaceGuidance::leaveAlone,
                    QStringLiteral("Operating system files — programs and libraries the package manager installed."),
                    QStringLiteral("Leave to the package manager: remove software with it, never by hand."),
                    QStringLiteral("gearshape"));
    return make(SpaceGuidance::leaveAlone,
                QStringLiteral("System folder — the operating system, its services and software installed for every "
                               "user keep their files here."),
                QStringLiteral("Leave it to the system: remove software with its package manager. Folders inside it "
                               "that you own can still be reviewed."),
                QStringLiteral("lock.shield"));
}

Meta systemContentMeta()
{
    return make(SpaceGuidance::leaveAlone,
                QStringLiteral("Part of the system — kept by the operating system or its software, not by you."),
                QStringLiteral("Leave it to the system; remove software with its package manager."),
                QStringLiteral("lock.shield"));
}

// An empty removal command means there is nothing to show the user to run, so the text stays
// general and leaves out the package names too. Otherwise all owning packages are listed, joined
// by commas, with the command at the end of the hint.
Meta packageMeta(const PackageOwners &owners)
{
    const QString command = owners.removalCommand();
    if (command.isEmpty())
        return make(SpaceGuidance::leaveAlone, QStringLiteral("Installed by the system’s package manager."),
                    QStringLiteral("Remove it with the package manager, never by hand."),
                    QStringLiteral("shippingbox"));
    return make(SpaceGuidance::leaveAlone,
                QStringLiteral("Installed by the system’s package manager (") + owners.packages.join(QStringLiteral(", "))
                    + QStringLiteral(")."),
                QStringLiteral("Remove it with the package manager, never by hand: ") + command,
                QStringLiteral("shippingbox"));
}

// A path that does not exist gives false, so it is judged by the name rules rather than being
// called the system's.
bool existsNotOwnedByUser(const QString &p)
{
    return QFileInfo::exists(p) && !SystemFolders::isOwnedByUser(p);
}

// An item in a system folder is the system's where the user does not own it;
// run as root, where root owns everything, it is the system's whatever its
// owner (as the Trash guard judges it).
bool isTheSystems(const QString &p)
{
    // Wider than existsNotOwnedByUser, and asked later. For root the ownership test alone would
    // hand system files to the user. Asking this after the table still lets a named rule, a cache
    // folder's for instance, speak first.
    return QFileInfo::exists(p) && (SystemFolders::runsAsRoot() || !SystemFolders::isOwnedByUser(p));
}

// The places where an application bundle is an installed application: the
// applications folders of the other system (on Linux, ~/Applications holds
// AppImages, which Installed apps lists too). A folder named "*.app"
// anywhere else is an ordinary folder here.
bool isInApplicationsFolder(const QString &p, const Context &context)
{
    // Strictly inside, so the applications folder itself goes on to the rule for its name.
    // Anything deeper within a bundle matches as well.
    for (const QString &folder : {context.applicationsFolder, place(SystemPaths::SystemApplications),
                                  appendingPath(context.home, QStringLiteral("Applications"))})
        if (isStrictlyInside(p, folder))
            return true;
    return false;
}

// A folder below a working tool's own hidden folder in home (~/.cargo/bin,
// ~/.pyenv/versions/3.12.1, ~/.rustup/toolchains/…/lib): the tool needs
// all of it, so nothing inside is offered or dated; a version folder says
// where its removal lives. None for anything else.
std::optional<Meta> insideToolInUse(const QString &p, const Context &context)
{
    if (!isStrictlyInside(p, context.home))
        return std::nullopt;
    // Cuts home and its slash off the path. With home /home/me, 8 characters, /home/me/.cargo/bin
    // from position 9 is ".cargo/bin". A home of "/" is its own separator, so there the cut is at
    // 1.
    const QString rest = p.mid(context.home.size() == 1 ? 1 : context.home.size() + 1);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    // The slash in ".cargo/bin" is at 6, so the name becomes ".cargo". A direct child of home has
    // no slash, gives -1 and leaves here.
    if (slash <= 0 || !rest.startsWith(QLatin1Char('.')))
        return std::nullopt; // the home's own hidden folders have a rule of their own
    const QString name = rest.left(slash);
    const std::optional<KnownToolHomeInventory::HomeOwner> owner = KnownToolHomeInventory::homeOwner(name);
    // Being a known tool is not enough: one that does not need its whole folder may have parts
    // that can go, and those are left to the ordinary rules.
    if (!owner || !owner->keepsWhole)
        return std::nullopt;
    // Asked last because it may have to probe for the tool, while the tests above need only the
    // path and a lookup by name. A folder left behind by a tool that is no longer in use falls
    // through and can be offered for removal.
    const auto verdict = context.toolHome(name);
    if (!verdict || !verdict->inUse)
        return std::nullopt;
    const QString &tool = owner->displayName;
    Meta meta;
    // A version folder can be removed, but through its manager, so the hint names the place where
    // that is done. Other parts of the tool's folder get the tool's own summary and hint.
    if (ToolInventory::managerOfRuntimeFolder(p)) {
        meta = make(SpaceGuidance::leaveAlone,
                    QStringLiteral("A version that ") + tool + QStringLiteral(" installed and can use; ") + tool
                        + QStringLiteral(" is installed."),
                    QStringLiteral("Remove it in Version managers, with ") + tool
                        + QStringLiteral("\u2019s own uninstall: the list there shows whether a project or the "
                                         "global default still needs it."),
                    QStringLiteral("chevron.left.forwardslash.chevron.right"));
    } else {
        meta = make(SpaceGuidance::leaveAlone, QStringLiteral("Part of a working tool\u2019s folder: ") + owner->summary,
                    owner->inUseHint, QStringLiteral("chevron.left.forwardslash.chevron.right"));
    }
    // Tells bucketFor to leave out the last change date for this folder.
    meta.toolInUse = true;
    return meta;
}

} // namespace

// ---- context ----

Context::Context(const QString &homePath)
    : home(standardizePath(homePath)),
      library(appendingPath(home, QStringLiteral("Library"))),
      projectRoots(ProjectSearchRoots::effective()),
      volumeRoot(standardizePath(SystemPaths::location(SystemPaths::VolumeRoot))),
      usersFolder(appendingPath(volumeRoot, QStringLiteral("home"))),
      systemFolder(place(SystemPaths::System)),
      dataVolume(place(SystemPaths::SystemVolumes, QStringLiteral("Data"))),
      libraryFolder(place(SystemPaths::Library)),
      applicationsFolder(place(SystemPaths::Applications)),
      optFolder(place(SystemPaths::Opt)),
      privateFolder(place(SystemPaths::Private)),
      varFolder(place(SystemPaths::Var)),
      homebrewVar(place(SystemPaths::HomebrewArm, QStringLiteral("var"))),
      usrLocalVar(place(SystemPaths::UsrLocal, QStringLiteral("var"))),
      userFolders(XdgUserDirs::paths()),
      picturesFolder(XdgUserDirs::path(XdgUserDirs::Folder::pictures).value_or(QString())),
      probes(KnownToolHomeInventory::ToolProbes::current()),
      m_toolHomes(std::make_shared<ToolHomeVerdicts>())
{
    // These folders are matched by exact path, not by what lies in them, so ~/.config is protected
    // as a whole while a folder inside it is still judged by the other rules. The members above
    // build on one another, library on home and usersFolder on volumeRoot; C++ initialises members
    // in the order the class declares them, so the declarations must keep the sources first.
    for (const char *name : {".config", ".local", ".local/share", ".pki", ".password-store", ".mozilla",
                             ".thunderbird", ".var", "snap"})
        personalDataFolders.append(appendingPath(home, QString::fromLatin1(name)));
    // The settings folder and the parent of the Trash need not be among the fixed names, so they
    // are added from where they really are. The check avoids a second entry when they are already
    // listed.
    for (const QString &folder : {configHomePath(), deletingLastPathComponent(AppPaths::trashFolder())})
        if (!personalDataFolders.contains(folder))
            personalDataFolders.append(folder);
}

// Verdicts by dotted folder name. An empty optional is stored like any other answer, so a name
// without a verdict is not probed again. The struct is reached through a shared pointer, which
// lets const methods fill it and lets holders of the same pointer share the answers.
struct Context::ToolHomeVerdicts {
    std::mutex mutex;
    QHash<QString, std::optional<KnownToolHomeInventory::SpaceGuidanceTexts>> byName;
};

// Expects the name with its dot and takes the folder to lie directly in home. An empty result
// means nothing is known about it as a tool's home, and callers then go on with general rules.
std::optional<KnownToolHomeInventory::SpaceGuidanceTexts> Context::toolHome(const QString &dottedName) const
{
    // Without probes nothing can be said about whether a tool works. Nothing is cached in this
    // case.
    if (!probes)
        return std::nullopt;
    {
        // The answer is copied out while the lock is held. After release another thread's insert
        // could rehash the table and leave the iterator dangling.
        const std::lock_guard<std::mutex> lock(m_toolHomes->mutex);
        const auto known = m_toolHomes->byName.constFind(dottedName);
        if (known != m_toolHomes->byName.cend())
            return *known;
    }
    // Asked outside the lock: two threads may both ask, and agree.
    auto verdict = KnownToolHomeInventory::spaceGuidance(dottedName, appendingPath(home, dottedName), *probes);
    const std::lock_guard<std::mutex> lock(m_toolHomes->mutex);
    m_toolHomes->byName.insert(dottedName, verdict);
    return verdict;
}

// The listed names count at any depth below home, while userFolders must match the path exactly.
// That catches folders with localised names, and requires a standardized path.
bool Context::isHomeMediaFolder(const QString &name, const QString &path) const
{
    return (allHomeMediaNames().contains(name) && isUnderHome(path)) || userFolders.contains(path);
}

bool Context::isUnderHome(const QString &path) const { return PathMatch::isSameOrInside(path, home); }

// Returns the innermost mount. With disks at /home/me/data and /home/me/data/big, the path
// /home/me/data/big/x lies in both and the longer one wins. Empty means no separate disk; a result
// equal to the path means that the path is the mount point itself.
QString Context::separateDiskHolding(const QString &path) const
{
    QString holding;
    for (const QString &disk : separateDisks)
        if (PathMatch::isSameOrInside(path, disk) && disk.size() > holding.size())
            holding = disk;
    return holding;
}

// "Users" is accepted by name wherever it lies. "home" is a common folder name, so it also has to
// be the one at the top of the volume.
bool Context::isUsersFolder(const QString &name, const QString &path) const
{
    return name == QLatin1String("Users") || (name == QLatin1String("home") && standardizePath(path) == usersFolder);
}

bool Context::isProjectRoot(const QString &path) const { return projectRoots.contains(standardizePath(path)); }

// The three root tests differ in reach. With a root at ~/code, isProjectRoot takes just ~/code,
// isRootChild takes ~/code/app but not ~/code/app/src, and isUnderRoot takes all three.
bool Context::isRootChild(const QString &path) const
{
    return isProjectRoot(deletingLastPathComponent(standardizePath(path)));
}

// A root counts as under itself, so callers that want to treat the root differently must ask
// isProjectRoot first, as the rule table does.
bool Context::isUnderRoot(const QString &path) const
{
    const QString p = standardizePath(path);
    return std::any_of(projectRoots.begin(), projectRoots.end(),
                       [&](const QString &root) { return PathMatch::isSameOrInside(p, root); });
}

// ---- name lists and texts ----

const QStringList &buildArtifactNames()
{
    // One list for the map's guidance and the Biggest-wins ranking.
    return buildProductFolderNames();
}

// Names are compared exactly, including case. The last text also serves dependency folders such as
// Pods and .venv, for which there is no wording of their own here.
QString buildArtifactMeta(const QString &name)
{
    if (name == QLatin1String(".next"))
        return QStringLiteral("Next.js local build/dev cache. Almost never source code — recreates on next build / "
                              "next dev.");
    if (name == QLatin1String("node_modules"))
        return QStringLiteral("Installed JS packages (includes next). Prefer .next for active apps; only reclaim "
                              "node_modules on idle projects.");
    if (name == QLatin1String(".turbo") || name == QLatin1String(".cache") || name == QLatin1String(".parcel-cache"))
        return QStringLiteral("Bundler/dev cache — safe to delete; next run rebuilds it.");
    if (name == QLatin1String("DerivedData") || name == QLatin1String("CoreSimulator") ||
        name == QLatin1String("iOS DeviceSupport"))
        return QStringLiteral("Xcode / Simulator support data — often reclaimable with Sweepstead’s Xcode rules.");
    return QStringLiteral("Project build / dependency folder — usually regenerable.");
}

QString buildArtifactHeadline(const QString &name, qint64 size, const QString &project)
{
    const QString s = formatByteCount(size);
    if (name == QLatin1String(".next"))
        return s + QStringLiteral(" Next.js cache under ") + project + QStringLiteral(" — biggest easy win on this disk");
    if (name == QLatin1String("node_modules"))
        return s + QStringLiteral(" of node_modules in ") + project +
               QStringLiteral(" — Review (breaks next until reinstall)");
    return s + QStringLiteral(" regenerable “") + name + QStringLiteral("” in ") + project;
}

// ---- place predicates ----

bool isInCloudSyncRoot(const QString &path, const QString &home)
{
    const QString p = standardizePath(path);
    const QString h = standardizePath(home);
    if (!isStrictlyInside(p, h))
        return false;
    // Only the first folder below home counts: /home/me/A/b/c is in a sync root if A is a sync
    // name, whatever b is called. The sync folder itself passes too, home does not.
    const QStringList rest = p.mid(h.size() == 1 ? 1 : h.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return isCloudSyncName(rest.isEmpty() ? QString() : rest.first());
}

// Looks one level up only: is the folder directly inside a project root, a default project folder
// in home, or a folder called "projects" within a sync root? isInsideProjectCollection is the test
// for deeper levels.
bool isProjectCollectionChild(const QString &path, const Context &context)
{
    const QString p = standardizePath(path);
    const QString parent = deletingLastPathComponent(p);
    const QString parentName = lastPathComponent(parent);
    if (context.isProjectRoot(parent))
        return true;
    // Settles the answer for default-named parents. One that lies below a Library folder is
    // refused here and does not get a second chance through the "projects" test.
    if (isDefaultFolderName(parentName) && context.isUnderHome(parent))
        return !parent.contains(QLatin1String("/Library/"));
    // Compared in lower case, so "Projects" works too. The name is too common to trust everywhere,
    // hence the demand that it lie in a sync root.
    if (parentName.toLower() == QLatin1String("projects"))
        return isInCloudSyncRoot(parent, context.home);
    return false;
}

// Looks for a collection among all the folders above the path, at any distance, where
// isProjectCollectionChild looks at the parent alone.
bool isInsideProjectCollection(const QString &path, const QString &home)
{
    const QString p = standardizePath(path);
    if (!isStrictlyInside(p, standardizePath(home)))
        return false;
    const QStringList components = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString root;
    for (const QString &component : components) {
        // Rebuilds the path one component at a time. For /home/me/x/projects/app the match comes
        // when root has grown to /home/me/x/projects, as the path lies strictly inside it. The
        // collection itself does not match on its own name, because then root and path are equal.
        root += QLatin1Char('/') + component;
        if (!isDefaultFolderName(component) && component.toLower() != QLatin1String("projects"))
            continue;
        if (!root.contains(QLatin1String("/Library/")) && isStrictlyInside(p, root))
            return true;
    }
    return false;
}

// The var folder counts together with its contents; the other places count only for what is inside
// them. Paths are compared as given, so they must be standardized.
bool isUnixSystemState(const QString &path, const Context &context)
{
    return PathMatch::isSameOrInside(path, context.varFolder) || isStrictlyInside(path, context.privateFolder) ||
           isStrictlyInside(path, context.systemFolder) ||
           isStrictlyInside(path, context.dataVolume + QStringLiteral("/private")) ||
           isStrictlyInside(path, context.dataVolume + QStringLiteral("/var"));
}

// The rule table calls this twice, once to test and once for the texts, so the answer must depend
// on nothing but the two strings. The patterns end in a slash: the editor's own folder does not
// match and is left to the rule for known applications.
std::optional<Meta> cursorStateMeta(const QString &name, const QString &path)
{
    bool cursor;
    if (path.contains(QLatin1String("/Application Support/Cursor/")))
        cursor = true;
    else if (path.contains(QLatin1String("/Application Support/Code/")))
        cursor = false;
    else
        return std::nullopt;
    const QString display = cursor ? QStringLiteral("Cursor") : QStringLiteral("VS Code");

    // The live database and its backup differ by suffix alone but get opposite advice, so the
    // names must be compared whole. A prefix test would call the live file removable or the backup
    // untouchable.
    if (name == QLatin1String("state.vscdb")) {
        return make(SpaceGuidance::leaveAlone,
                    display + QStringLiteral(" global chat/agent index database. Often grows to tens of GB; this is a "
                                             "known product issue, not personal “archive” data."),
                    cursor ? QStringLiteral("Do not Trash this file — deleting it can leave projects stuck on "
                                            "“Loading Chat…”. In Cursor: ")
                               + PlatformTerms::commandPaletteKeys
                               + QStringLiteral(" → Developer: GC Agent KV Blobs (needs free space ≈ this file’s "
                                                "size; then fully quit with ")
                               + PlatformTerms::quitKeys
                               + QStringLiteral("). Still large? Developer: Delete Old Chats… (export keepers first), "
                                                "then GC again. Or open Installed apps → Cursor for the same steps.")
                           : QStringLiteral("Do not Trash this file lightly — it stores editor global state. Prefer the "
                                            "editor’s own clear/storage commands, or Installed apps reclaim buckets "
                                            "when available."),
                    QStringLiteral("cylinder.split.1x2"));
    }
    if (name == QLatin1String("state.vscdb.backup")) {
        return make(SpaceGuidance::lookIntoRemove,
                    QStringLiteral("Stale backup of ") + display +
                        QStringLiteral("’s state.vscdb. Cursor no longer refreshes this copy on quit."),
                    QStringLiteral("Safe to delete after a full quit (") + PlatformTerms::quitKeys
                        + QStringLiteral("). Does not remove live chats. Prefer Installed apps → Cursor → Chat "
                                         "database backup."),
                    QStringLiteral("doc.badge.clock"));
    }
    // The folder holds the live database as well as things that can go. It is therefore offered
    // for a look, and the hint carries the warning about the one file to keep.
    if (name == QLatin1String("globalStorage")) {
        return make(SpaceGuidance::lookIntoRemove,
                    display + QStringLiteral(" global extension & chat state. state.vscdb alone often accounts for "
                                             "almost all of this folder."),
                    cursor ? QStringLiteral("Do not Trash state.vscdb. Compact in Cursor via Developer: GC Agent KV "
                                            "Blobs; optionally Developer: Delete Old Chats… then GC again. "
                                            "state.vscdb.backup is safe after quit. Open Installed apps → Cursor for "
                                            "pickable buckets.")
                           : QStringLiteral("Inspect state.vscdb before deleting. Prefer editor-side cleanup over "
                                            "trashing the whole folder."),
                    QStringLiteral("internaldrive"));
    }
    if (name == QLatin1String("anysphere.cursor-agent-worker")) {
        return make(SpaceGuidance::lookIntoRemove,
                    QStringLiteral("Cursor agent worker runtime (mostly agent-cli) plus small logs."),
                    QStringLiteral("Low priority vs state.vscdb. Old agent CLI builds are Safe regenerable under "
                                   "Installed apps → Cursor. Do not delete while Cursor is running."),
                    QStringLiteral("gearshape.2"));
    }
    return std::nullopt;
}

// Some names count wherever the folder lies; the Application Support patterns also cover
// everything beneath those folders. The answer depends on the two strings alone, which the rule
// table relies on when it calls this for the test and again for the texts.
std::optional<Meta> databaseDataMeta(const QString &name, const QString &path)
{
    static const QSet<QString> lowerNames{
        QStringLiteral("mysql"),      QStringLiteral("mariadb"),    QStringLiteral("mongodb"),
        QStringLiteral("redis"),      QStringLiteral("elasticsearch"), QStringLiteral("opensearch"),
        QStringLiteral("clickhouse"), QStringLiteral("postgres"),   QStringLiteral("influxdb2"),
    };
    // The set holds lower-case names, so "Redis" and "redis" both match. The prefix test with "@"
    // takes server folders that carry a version after the name.
    const QString lower = name.toLower();
    const bool isDatabase = path.contains(QLatin1String("/Application Support/Postgres")) ||
                            name == QLatin1String("Postgres") || lowerNames.contains(lower) ||
                            lower.startsWith(QLatin1String("postgresql@")) || name == QLatin1String("MySQL") ||
                            name == QLatin1String("Neo4j Desktop") ||
                            path.contains(QLatin1String("/Application Support/MySQL")) ||
                            path.contains(QLatin1String("/Application Support/Neo4j Desktop"));
    if (!isDatabase)
        return std::nullopt;
    return make(SpaceGuidance::lookIntoRemove,
                QStringLiteral("Local database data directory — real data, not a regenerable cache."),
                QStringLiteral("Stop the server first (Postgres.app quit, or brew services stop …). Prefer Databases "
                               "findings after a reclaim scan; Trash permanently deletes the data."),
                QStringLiteral("cylinder.split.1x2"));
}

// ---- the classifier ----

Meta meta(const QString &path, const QString &name, const QString &home)
{
    // Builds a whole Context for a single answer, with an empty tool cache each time. For many
    // folders, make one Context and use the other overload.
    return meta(path, name, Context(home));
}

namespace {

// What the guidance rules read of one folder.
struct Facts {
    // The reference members point at the locals and arguments of classified, so a Facts must not
    // outlive that call.
    const QString &p; // standardised
    const QString &name;
    const QString &lowerName;
    const Context &context;
    bool underHome;
    bool systemContent;                   // strictly inside a system folder
    const std::optional<PackageOwners> &owners; // none inside home: no package manager installs there
};

// Exact and case-sensitive, which is why the table lists both "sdk" and "Sdk". It looks at the
// name alone, not at where the folder lies.
bool nameIsOneOf(const Facts &f, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char *n) { return f.name == QLatin1String(n); });
}

// One guidance rule: when it applies, and what it says then.
struct GuidanceRule {
    // Plain function pointers, so the lambdas in the table can capture nothing and have to take
    // what they need from Facts.
    bool (*applies)(const Facts &);
    // Called only after applies has returned true for the same Facts. Several texts depend on that
    // and read an optional without testing it.
    Meta (*texts)(const Facts &);
};

// The guidance rules in the order they are tried; the first that applies
// speaks. The last always applies.
const GuidanceRule kGuidanceRules[] = {
    // Flutter SDK
    {[](const Facts &f) { return FlutterSDK::isSDKRoot(f.p); },
     [](const Facts &) {
         // Stands first because the SDK is recognised by its path and not by its name. It may lie
         // in a project folder or a system folder, whose rules would otherwise speak for it.
         return make(SpaceGuidance::lookIntoMove,
                     QStringLiteral("Flutter SDK — Dart/Flutter toolchain, engine, packages, and bundled examples."),
                     QStringLiteral("Don’t delete unless you intend to uninstall Flutter. Reclaim ~/.pub-cache and "
                                    "project build/ folders instead; leave SDK examples/ alone."),
                     QStringLiteral("bird"));
     }},
    // Sealed system
    {[](const Facts &f) {
         // The data volume is mounted below the system folder but holds the users' files, so it is
         // left out here and its contents go on to the rules below.
         return f.p == f.context.volumeRoot || (PathMatch::isSameOrInside(f.p, f.context.systemFolder) &&
                                                !PathMatch::isSameOrInside(f.p, f.context.dataVolume));
     },
     [](const Facts &) {
         return make(SpaceGuidance::leaveAlone, QStringLiteral("System volume / system files."),
                     QStringLiteral("Never delete from here."), QStringLiteral("lock.shield"));
     }},
    // The system's own top-level folders (/opt, /srv, /usr, /var, …)
    {[](const Facts &f) { return isSystemTopLevel(f.p, f.context.home); },
     [](const Facts &f) { return systemFolderMeta(f.name); }},
    // What the system's package manager installed, wherever it lies
    {[](const Facts &f) { return !f.underHome && f.owners; }, [](const Facts &f) { return packageMeta(*f.owners); }},
    // Inside a system folder and not the user's
    {[](const Facts &f) { return f.systemContent && existsNotOwnedByUser(f.p); },
     [](const Facts &) { return systemContentMeta(); }},
    // System role volumes
    {[](const Facts &f) { return nameIsOneOf(f, {"Preboot", "Recovery", "Update", "VM"}); },
     [](const Facts &) {
         return make(SpaceGuidance::leaveAlone, QStringLiteral("System role volume."),
                     QStringLiteral("Required for boot, recovery, or virtual memory."), QStringLiteral("lock.shield"));
     }},
    // Photos library
    {[](const Facts &f) { return f.lowerName.endsWith(QLatin1String(".photoslibrary")); },
     [](const Facts &) {
         // The name is compared in lower case and by its ending, since the user may call a library
         // anything before the suffix.
         return make(SpaceGuidance::leaveAlone,
                     QStringLiteral("Apple Photos library. Sweepstead does not open or prune it."),
                     QStringLiteral("Manage storage in Photos → Settings, or move the library to an external drive "
                                    "via Photos."),
                     QStringLiteral("photo.on.rectangle"));
     }},
    // Credentials and settings
    {[](const Facts &f) { return nameIsOneOf(f, {"Keychains", "Preferences", "Accounts"}); },
     [](const Facts &) {
         return make(SpaceGuidance::leaveAlone, QStringLiteral("Credentials and app settings."),
                     QStringLiteral("Deleting breaks logins and configuration."), QStringLiteral("key"));
     }},
    // iCloud Drive
    {[](const Facts &f) {
         // The name catches the folder itself, the path pattern everything inside it, so no later
         // rule can offer single files of the synced copy.
         return f.name == QLatin1String("Mobile Documents") || f.p.contains(QLatin1String("Library/Mobile Documents"));
     },
     [](const Facts &) {
         return make(SpaceGuidance::leaveAlone, QStringLiteral("iCloud Drive local copy."),
                     QStringLiteral("Manage from System Settings → Apple ID → iCloud, or move files in Finder."),
                     QStringLiteral("icloud"));
     }},
    // Protected dot-folders: the Trash
    {[](const Facts &f) { return f.name == QLatin1String(".Trash"); },
     [](const Facts &) {
         return make(SpaceGuidance::leaveAlone, QStringLiteral("Trash is emptied from ") + PlatformTerms::fileManager + u'.',
                     QStringLiteral("Empty Trash in ") + PlatformTerms::fileManager + QStringLiteral(" when ready."), QStringLiteral("hand.raised"));
     }},
    // Protected dot-folders: keys
    {[](const Facts &f) { return nameIsOneOf(f, {".ssh", ".gnupg"}); },
     [](const Facts &) {
         return make(SpaceGuidance::leaveAlone, QStringLiteral("Security-sensitive folder."),
                     QStringLiteral("Do not delete."), QStringLiteral("hand.raised"));
     }},
    // The applications' settings and data in home (~/.config, ~/.local, …)
    {[](const Facts &f) { return f.context.personalDataFolders.contains(f.p); },
     [](const Facts &) {
         // Has to stay above the hidden folder rule, which would offer ~/.config or ~/.local for
         // removal because of the leading dot.
         return make(SpaceGuidance::leaveAlone,
                     QStringLiteral("Your applications’ settings and data (the Trash may live here too)."),
                     QStringLiteral("Never remove it whole. Sweepstead’s rules and the unused-files scan find what "
                                    "inside can go."),
                     QStringLiteral("hand.raised"));
     }},
    // Cloud-sync root
    {[](const Facts &f) { return isCloudSyncName(f.name); },
     [](const Facts &) {
         // Stands before the project rules, so a sync folder that the user also named as a project
         // root is described as a sync folder.
         return make(SpaceGuidance::lookIntoMove,
                     QStringLiteral("Cloud / sync root. Often the largest personal folder on disk."),
                     QStringLiteral("Archive old projects to an external drive or another volume; keep only active "
                                    "work local."),
                     QStringLiteral("cloud"));
     }},
    // Project folder
    {[](const Facts &f) {
         // A folder set as a project root counts wherever it lies. The default names count only in
         // home and outside any Library, and "projects" only in a sync root, because those names
         // alone prove little.
         return f.context.isProjectRoot(f.p) ||
                (isDefaultFolderName(f.name) && f.underHome && !f.p.contains(QLatin1String("/Library/"))) ||
                (f.lowerName == QLatin1String("projects") && isInCloudSyncRoot(f.p, f.context.home));
     },
     [](const Facts &) {
         return make(SpaceGuidance::lookIntoMove,
                     QStringLiteral("Developer project folder — open it to see the largest projects and idle trees."),
                     QStringLiteral("Archive inactive projects to another disk; reclaim .next / DerivedData via Safe "
                                    "regenerable. node_modules is Review (breaks next until reinstall)."),
                     QStringLiteral("shippingbox"));
     }},
    // Project under a collection
    {[](const Facts &f) { return f.context.isRootChild(f.p) || isProjectCollectionChild(f.p, f.context); },
     [](const Facts &) {
         // Takes only direct children of a collection. With a root at ~/code, ~/code/app stops
         // here, while ~/code/app/node_modules goes on to the next rule and is judged by its name.
         return make(SpaceGuidance::lookIntoMove,
                     QStringLiteral("Workspace or project under a project collection — open it for the largest "
                                    "repos and caches inside."),
                     QStringLiteral("Use Top offenders to drill in. Fat .next is usually Safe regenerable; "
                                    "node_modules is Review. Archive idle whole trees to free the rest."),
                     QStringLiteral("folder.badge.gearshape"));
     }},
    // Inside a project: build products, dependency installs, anything else
    {[](const Facts &f) { return f.context.isUnderRoot(f.p) || isInsideProjectCollection(f.p, f.context.home); },
     [](const Facts &f) {
         // Reached for folders deeper in a project. Known build products are tried before
         // dependency folders, and only what is neither gets the general text.
         if (buildArtifactNames().contains(f.name))
             return buildProductMeta(f.name);
         if (dependencyNames().contains(f.name))
             return make(SpaceGuidance::lookIntoRemove, buildArtifactMeta(f.name),
                         f.name == QLatin1String("node_modules")
                             ? QStringLiteral("Idle projects only. Then npm/pnpm/yarn install — active apps lose next "
                                              "until reinstall.")
                             : QStringLiteral("Dependency install — Review before Trash; recreate with the project’s "
                                              "package manager when you next work on it."),
                         QStringLiteral("shippingbox"));
         // What is left here may be source code, so the advice is to move the whole project and
         // not to remove parts of it.
         return make(SpaceGuidance::lookIntoMove, QStringLiteral("Inside a project tree."),
                     QStringLiteral("Prefer archiving the whole inactive project. Drill for .next (safe cache); treat "
                                    "node_modules as Review only when the project is idle."),
                     QStringLiteral("folder"));
     }},
    // The home's cache folder: every application's, not one tool's
    {[](const Facts &f) { return isApplicationCacheFolder(f.p, f.context.home); },
     [](const Facts &) {
         return make(SpaceGuidance::lookIntoRemove,
                     QStringLiteral("Every application’s cache folder on this computer, not one tool’s — "
                                    "open it to see whose caches are largest."),
                     QStringLiteral("Reclaim the caches Sweepstead found inside it (Safe regenerable, Biggest wins) "
                                    "rather than the whole folder: running applications keep their working files "
                                    "here."),
                     QStringLiteral("internaldrive"));
     }},
    // A cache folder outside any project: an application's (a viewer's
    // thumbnails, a snap's own cache folder), not a bundler's
    {[](const Facts &f) { return f.underHome && isCacheFolderName(f.name); },
     [](const Facts &) {
         // Folders in projects have been answered further up, so a cache met here belongs to an
         // application. The rule must stay above the build product rule, which would give a name
         // found in both lists a text about bundlers.
         return make(SpaceGuidance::lookIntoRemove,
                     QStringLiteral("An application’s cache folder (thumbnails, downloads, working files), not a "
                                    "build’s — open it to see what it holds."),
                     QStringLiteral("Reclaim the caches Sweepstead found inside it (Safe regenerable, Biggest wins) "
                                    "rather than the whole folder: the application that keeps it may be running."),
                     QStringLiteral("internaldrive"));
     }},
    // Build product under home
    {[](const Facts &f) { return f.underHome && buildArtifactNames().contains(f.name); },
     [](const Facts &f) { return buildProductMeta(f.name); }},
    // Home media folder
    {[](const Facts &f) { return f.context.isHomeMediaFolder(f.name, f.p); },
     [](const Facts &f) {
         // The path test finds a pictures folder with a localised name. When none is known
         // picturesFolder is empty, which no absolute path equals.
         if (f.name == QLatin1String("Pictures") || f.p == f.context.picturesFolder)
             return make(SpaceGuidance::lookIntoMove,
                         QStringLiteral("Personal pictures folder (Photos libraries listed separately when present)."),
                         QStringLiteral("Move large media to another disk; unused loose files may also appear under Unused "
                                        "files."),
                         QStringLiteral("photo"));
         return make(SpaceGuidance::lookIntoMove, QStringLiteral("Personal files under your home folder."),
                     QStringLiteral("Move cold archives elsewhere; check Unused files for old large items."),
                     QStringLiteral("folder"));
     }},
    // User data root
    {[](const Facts &f) { return f.context.isUsersFolder(f.name, f.p) || f.p == f.context.home; },
     [](const Facts &) {
         // Covers home itself and the folder that holds the users' homes. The latter gets this far
         // because isSystemTopLevel passes over folders that contain home.
         return make(SpaceGuidance::lookIntoMove,
                     QStringLiteral("User data root — drill down for SDKs, sync folders, and media."),
                     QStringLiteral("Open children below to see what to remove vs move."),
                     QStringLiteral("person.crop.circle"));
     }},
    // Caches
    {[](const Facts &f) { return f.name == QLatin1String("Caches") || f.p.contains(QLatin1String("/Library/Caches")); },
     [](const Facts &) {
         // The path test extends the rule to everything below Library/Caches, so a single
         // application's cache there needs no rule of its own.
         return make(SpaceGuidance::lookIntoRemove, QStringLiteral("Caches apps recreate as needed."),
                     QStringLiteral("Use System Junk after scan, or trash individual cache folders with care."),
                     QStringLiteral("internaldrive"));
     }},
    // System-junk style data
    {[](const Facts &f) { return nameIsOneOf(f, {"Logs", "Saved Application State", "TemporaryItems"}); },
     [](const Facts &) {
         return make(SpaceGuidance::lookIntoRemove, QStringLiteral("Regenerable system-junk style data."),
                     QStringLiteral("Covered by System Junk rules when you run a reclaim scan."),
                     QStringLiteral("doc.text"));
     }},
    // Xcode and simulator data
    {[](const Facts &f) { return nameIsOneOf(f, {"DerivedData", "CoreSimulator", "iOS DeviceSupport", "Archives"}); },
     [](const Facts &) {
         // Under home, a name that is also in the build product list has been answered by the
         // earlier rule; this one serves the remaining names and places.
         return make(SpaceGuidance::lookIntoRemove, QStringLiteral("Xcode / Simulator build and device support data."),
                     QStringLiteral("Sweepstead’s Xcode rules can reclaim these after review."),
                     QStringLiteral("hammer"));
     }},
    // Developer support folder
    {[](const Facts &f) { return f.name == QLatin1String("Developer"); },
     [](const Facts &) {
         return make(SpaceGuidance::lookIntoRemove,
                     QStringLiteral("Developer tool support files (Xcode, simulators, runtimes)."),
                     QStringLiteral("Inspect children — CoreSimulator and DerivedData are usually safe to prune."),
                     QStringLiteral("hammer"));
     }},
    // Mobile SDKs
    {[](const Facts &f) { return nameIsOneOf(f, {"sdk", "Sdk", "Android", "Huawei", "OpenHarmony"}); },
     [](const Facts &) {
         return make(SpaceGuidance::lookIntoRemove,
                     QStringLiteral("Mobile / HarmonyOS SDK or platform images — often tens of gigabytes."),
                     QStringLiteral("System images (emulator) usually dominate. Remove unused API images / platforms "
                                    "/ NDK via Android Studio SDK Manager — not the file manager."),
                     QStringLiteral("smartphone"));
     }},
    // Application Support
    {[](const Facts &f) { return f.name == QLatin1String("Application Support"); },
     [](const Facts &) {
         // Speaks for the container only. The folders inside have other names and go on to the
         // editor, application and database rules below.
         return make(SpaceGuidance::lookIntoRemove,
                     QStringLiteral("App data (may include caches, chat DBs, and user content)."),
                     QStringLiteral("Use Installed apps → reclaim buckets for known apps (e.g. Cursor). Review before "
                                    "Trash."),
                     QStringLiteral("app.badge"));
     }},
    // Editor state
    {[](const Facts &f) { return cursorStateMeta(f.name, f.p).has_value(); },
     [](const Facts &f) { return *cursorStateMeta(f.name, f.p); }},
    // Known chat and editor apps
    {[](const Facts &f) { return nameIsOneOf(f, {"Cursor", "Code", "Zed", "Slack", "Discord"}); },
     [](const Facts &f) {
         // Matched by name alone and placed after the editor state rule, so files and folders
         // within the editor's data keep their more exact advice and this one covers the
         // application's folder as a whole.
         return make(SpaceGuidance::lookIntoRemove,
                     QStringLiteral("Large app support folder — often caches and local databases."),
                     f.name == QLatin1String("Cursor")
                         ? QStringLiteral("Open Installed apps → Cursor for reclaim buckets. For a fat state.vscdb: in "
                                          "Cursor run Developer: GC Agent KV Blobs (do not Trash the live DB).")
                         : QStringLiteral("Prefer Sweepstead’s app reclaim buckets so chat history stays "
                                          "Review-gated."),
                     QStringLiteral("app.badge"));
     }},
    // Application bundle
    {[](const Facts &f) { return isInApplicationsFolder(f.p, f.context); },
     [](const Facts &) {
         return make(SpaceGuidance::lookIntoRemove, QStringLiteral("Installed application."),
                     QStringLiteral("Uninstall from Installed apps (prefer official uninstaller / brew)."),
                     QStringLiteral("app"));
     }},
    // Applications folder
    {[](const Facts &f) { return f.name == QLatin1String("Applications"); },
     [](const Facts &) {
         // By name, so an Applications folder in home gets this text as well. Its contents have
         // been taken by the rule just above.
         return make(SpaceGuidance::lookIntoRemove,
                     QStringLiteral("Installed apps. Large IDEs and suites dominate this folder."),
                     QStringLiteral("Remove unused apps via Installed apps; Sweepstead does not trash .app bundles "
                                    "from this map."),
                     QStringLiteral("square.grid.2x2"));
     }},
    // Package trees
    {[](const Facts &f) { return nameIsOneOf(f, {"anaconda3", "miniconda3", "homebrew", "Cellar", "Caskroom"}); },
     [](const Facts &) {
         return make(SpaceGuidance::lookIntoRemove, QStringLiteral("Package / conda / Homebrew install tree."),
                     QStringLiteral("Uninstall unused packages (`conda clean`, `brew autoremove`) rather than "
                                    "deleting the folder wholesale."),
                     QStringLiteral("shippingbox"));
     }},
    // Database data
    {[](const Facts &f) { return databaseDataMeta(f.name, f.p).has_value(); },
     [](const Facts &f) { return *databaseDataMeta(f.name, f.p); }},
    // Homebrew service data
    {[](const Facts &f) {
         // "var" is a common name, so the folder must also be one of the two service data places
         // or lie within them. Other folders called var go on to the system state rule.
         return f.name == QLatin1String("var") && (PathMatch::isSameOrInside(f.p, f.context.homebrewVar) ||
                                                   PathMatch::isSameOrInside(f.p, f.context.usrLocalVar));
     },
     [](const Facts &) {
         return make(SpaceGuidance::lookIntoRemove,
                     QStringLiteral("Homebrew service data (MySQL, PostgreSQL, Redis, logs, …)."),
                     QStringLiteral("Expand children. Database folders are Review — stop brew services before Trash."),
                     QStringLiteral("cylinder.split.1x2"));
     }},
    // Optional installs
    {[](const Facts &f) { return f.name == QLatin1String("opt"); },
     [](const Facts &) {
         return make(SpaceGuidance::lookIntoRemove,
                     QStringLiteral("Optional local installs (Homebrew, Anaconda, X11, …)."),
                     QStringLiteral("Inspect children; reclaim via the package manager when possible."),
                     QStringLiteral("shippingbox"));
     }},
    // Hidden folder: a known tool's home, or other tool data
    {[](const Facts &f) { return f.name.startsWith(QLatin1Char('.')); },
     [](const Facts &f) {
         // A tool is looked up only when the folder lies directly in home. A folder of the same
         // name elsewhere, say in a copied backup, must not be taken for the live one.
         if (appendingPath(f.context.home, f.name) == f.p) {
             // A working tool's own folder (a version manager's versions) is
             // made smaller with the tool, never moved to the Trash whole.
             if (const auto known = f.context.toolHome(f.name)) {
                 // One tool, two answers: still in use, its folder is to be left alone; not in
                 // use, the same folder is a leftover worth removing. The texts in the verdict
                 // already fit the case.
                 Meta meta = make(known->inUse ? SpaceGuidance::leaveAlone : SpaceGuidance::lookIntoRemove,
                                  known->reason, known->hint, known->icon);
                 meta.toolInUse = known->inUse;
                 return meta;
             }
         }
         // Also the answer for a dotted folder in home when no probes exist or nothing is known
         // about the name, and for dotted folders elsewhere that no earlier rule took.
         return make(SpaceGuidance::lookIntoRemove,
                     QStringLiteral("Hidden developer / tool data under your home folder."),
                     QStringLiteral("Often covered by Sweepstead rule packs after a reclaim scan."),
                     QStringLiteral("chevron.left.forwardslash.chevron.right"));
     }},
    // Library: the user's or the system's
    {[](const Facts &f) { return f.name == QLatin1String("Library"); },
     [](const Facts &f) {
         // The same name gets opposite guidance: in home its contents can be reviewed, outside
         // home it is left alone.
         if (f.underHome)
             return make(SpaceGuidance::lookIntoRemove,
                         QStringLiteral("User Library — caches, SDKs, Application Support, and developer data."),
                         QStringLiteral("Expand children. Prefer labeled reclaim rules over deleting Library "
                                        "wholesale."),
                         QStringLiteral("books.vertical"));
         return make(SpaceGuidance::leaveAlone,
                     QStringLiteral("System Library (shared frameworks, developer runtimes, support files)."),
                     QStringLiteral("Only reclaim via Xcode / system tools; do not trash /Library by hand."),
                     QStringLiteral("books.vertical"));
     }},
    // Unix system state
    {[](const Facts &f) {
         // "private" is accepted by name. The other four are everyday names, so they count only in
         // the places isUnixSystemState knows; a project's own "db" folder does not qualify.
         return f.name == QLatin1String("private") ||
                (nameIsOneOf(f, {"var", "folders", "db", "vm"}) && isUnixSystemState(f.p, f.context));
     },
     [](const Facts &) {
         return make(SpaceGuidance::leaveAlone, QStringLiteral("Unix system state and temporary runtime data."),
                     QStringLiteral("Leave to the system. Large `folders` caches are purged automatically under "
                                    "pressure."),
                     QStringLiteral("gearshape"));
     }},
    // Default
    {[](const Facts &) { return true; },
     [](const Facts &) {
         // The loop in classified skips this entry and uses it by position, after the ownership
         // check. It therefore speaks only when neither a rule nor the system claims the folder.
         return make(SpaceGuidance::lookIntoMove, QStringLiteral("Large folder without a specific reclaim rule."),
                     PlatformTerms::showInFileManager
                         + QStringLiteral(" and decide: archive elsewhere, or add a Sweepstead rule if it is "
                                          "regenerable junk."),
                     QStringLiteral("folder"));
     }},
};

} // namespace

namespace {

// Declared ahead because meta below calls it and the definition follows later. Both stand in the
// file's unnamed namespace, so they are the same function.
Meta classified(const QString &p, const QString &name, const Context &context);

// A disk mounted inside the home folder, a place of its own.
Meta separateDiskMeta()
{
    return make(SpaceGuidance::lookIntoMove,
                QStringLiteral("Another disk, mounted in your home folder — its space is its own disk’s, counted "
                               "apart from your home folder’s."),
                QStringLiteral("Open it to see its largest folders. Sweepstead’s rules do not look for caches "
                               "or build products on it unless it holds one of your project folders."),
                QStringLiteral("externaldrive"));
}

// What the rules would call reclaimable on such a disk, where no rule looks:
// no finding will ever list it, so the map does not label it so either.
Meta onSeparateDiskMeta(const Meta &rules)
{
    // Keeps the rule's reason and icon but replaces the guidance and the hint. toolInUse need not
    // be carried over: it is set only together with leaveAlone, and only lookIntoRemove results
    // are passed in.
    return make(SpaceGuidance::lookIntoMove,
                QStringLiteral("On another disk mounted in your home folder, where Sweepstead’s rules do not "
                               "look. ")
                    + rules.reason,
                PlatformTerms::showInFileManager
                    + QStringLiteral(" and decide; add the folder that holds it to your project folders in Settings "
                                     "to have its projects’ build products found."),
                rules.icon);
}

} // namespace

Meta meta(const QString &path, const QString &name, const Context &context)
{
    const QString p = standardizePath(path);
    // Usually there are no separate disks and the search is skipped. Empty stands for "none" in
    // both branches.
    const QString disk = context.separateDisks.isEmpty() ? QString() : context.separateDiskHolding(p);
    if (disk.isEmpty())
        return classified(p, name, context);
    // The mount point gets its own text whatever its name, so a disk mounted as "Caches" is not
    // taken for a cache folder.
    if (disk == p)
        return separateDiskMeta();
    // The rules judge the folder as if it were on the home disk, and only a removal advice is
    // changed afterwards. A folder Caches on a disk at /home/me/data is turned from look into
    // remove to look into move, unless it lies under a project root.
    const Meta rules = classified(p, name, context);
    // Project folders there are searched like any other: their build
    // products are found, and keep their label.
    if (rules.guidance != SpaceGuidance::lookIntoRemove || context.isUnderRoot(p))
        return rules;
    return onSeparateDiskMeta(rules);
}

namespace {

// Expects a standardized path, since it is compared as a string throughout. Facts are gathered
// first, then the tool check, the table, the ownership check and the default each get a chance to
// answer, in that order.
Meta classified(const QString &p, const QString &name, const Context &context)
{
    const QString lowerName = name.toLower();
    const bool underHome = context.isUnderHome(p);
    // No package manager installs inside the home folder, and the folders of
    // the users' homes (/home, which the base system lists) are the users'.
    const bool usersPlace = underHome || PathMatch::isSameOrInside(context.home, p) || context.isUsersFolder(name, p);
    // Kept in a local because Facts refers to it and the package rule reads it during the loop.
    // For the users' places the package manager is not asked at all.
    const std::optional<PackageOwners> owners = usersPlace ? std::nullopt : PackageOwnership::owners(p);
    const bool systemContent = !underHome && SystemFolders::enclosingFolder(p).has_value();
    // Comes before the table because a tool's folder may contain caches or dependency folders
    // whose names the table would offer for removal, although the tool needs them.
    if (const std::optional<Meta> inUse = insideToolInUse(p, context))
        return *inUse;
    const Facts facts{p, name, lowerName, context, underHome, systemContent, owners};
    // Picked by position, so the entry that always applies must remain last. A rule added after it
    // would become the fallback, and the old default would then answer in the loop before the
    // ownership check.
    const GuidanceRule &fallback = kGuidanceRules[std::size(kGuidanceRules) - 1];
    for (const GuidanceRule &rule : kGuidanceRules) {
        // Skipping the fallback here, although it applies, leaves room for the ownership check
        // between the named rules and the default.
        if (&rule == &fallback || !rule.applies(facts))
            continue;
        return rule.texts(facts);
    }
    // In a system folder what the user does not own stays with the system;
    // the user's own folder there is an ordinary folder.
    if (systemContent && isTheSystems(p))
        return systemContentMeta();
    return fallback.texts(facts);
}

} // namespace

} // namespace SpaceMapInventory
