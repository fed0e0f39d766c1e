/*
 * Reads both flatpak installations straight from their folders and turns what it finds into
 * removable items: one per application, and one per installation for runtimes nothing needs. The
 * scan first loads the refs and metadata of both installations, because an application in one can
 * need a runtime in the other. It then follows the needs from the applications through the
 * runtimes to a set of used keys, and measures what an uninstall would free by matching hard links
 * against the repository's objects. Reading steps stop early on cancellation and return partial
 * results, so the token has to be tested again before an absence is taken to mean "unused".
 */
#include "inventories/FlatpakInventory.h"

#include "platform/BoundedFile.h"
#include "platform/DirectoryReader.h"
#include "platform/KeyFileText.h"
#include "platform/LinkTarget.h"
#include "platform/NativeName.h"
#include "platform/NameCheck.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"
#include "rules/FileSizer.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace FlatpakInventory {

namespace {

// One installed ref: its folder and, when its "active" link names a real
// deployment, that deployment's folder and metadata. Paths are relative to
// the installation.
struct Ref {
    QString id;
    QString arch;
    QString branch;
    QString folder;
    // Empty when the "active" link is missing, is not a plain name or names no real folder.
    // desktopName and deployedVersion dereference this without a test, so they may only be given a
    // ref that has it.
    std::optional<QString> deployment;
    // Empty both without a deployment and when the file could not be read. neededRuntimes treats
    // the two alike, as needs that are unknown.
    std::optional<QByteArray> metadata;

    // Has the same form as the values of runtime= and sdk=, for example
    // "org.example.Platform/x86_64/1", so the two can be looked up against each other as plain
    // strings. The installation is not part of it: the same runtime in both installations has one
    // key.
    QString key() const { return id + QLatin1Char('/') + arch + QLatin1Char('/') + branch; }
};

// An application folder without a valid arch and branch below it still becomes an App with empty
// `refs`; neededRuntimes reads that as unknown needs.
struct App {
    QString id;
    QList<Ref> refs;
};

struct Installed {
    InstallationFolder installation;
    QList<App> apps;
    QList<Ref> runtimes;
};

// What the installed applications (and the runtimes they need) ask for.
struct Usage {
    QSet<QString> refs;           // "<id>/<arch>/<branch>" named by runtime= or sdk=
    QSet<QString> extensionNames; // "[Extension <name>]" groups
    // Ids without arch or branch, gathered from both installations; matched against [ExtensionOf]
    // refs that begin with "app/".
    QSet<QString> apps;
    bool known = true; // false when some application's needs could not be read
};

std::string relativeBytes(const QString &relative) { return NativeName::bytes(relative).toStdString(); }

// `relative` below `root` is a folder reached one real folder at a time:
// no link on the way is followed.
bool isRealFolderBelow(const QString &root, const QString &relative)
{
    DirectoryReader top = DirectoryReader::open(root, true);
    // The walk starts from the descriptor of `top`, so `top` has to stay open until openBelow has
    // returned.
    return top && DirectoryReader::openBelow(top.fd(), relativeBytes(relative));
}

// The subfolders (real folders only) of a folder reached that way.
QStringList folderNamesBelow(const QString &root, const QString &relative)
{
    QStringList names;
    DirectoryReader top = DirectoryReader::open(root, true);
    if (!top)
        return names;
    DirectoryReader reader = DirectoryReader::openBelow(top.fd(), relativeBytes(relative));
    DirectoryReader::Entry entry;
    // A folder that could not be opened ends the loop at once, so a missing folder and an empty
    // one both give an empty list.
    while (reader && reader.next(entry)) {
        bool folder = entry.type == DT_DIR;
        // Some file systems do not report entry types in a directory listing. Without this stat
        // their folders would be passed over and the installation would look empty.
        if (entry.type == DT_UNKNOWN) {
            struct stat st {};
            folder = reader.statEntry(entry.name, st) && S_ISDIR(st.st_mode);
        }
        if (folder)
            names.append(NativeName::text(entry.name));
    }
    // Directory order is arbitrary. Sorting keeps the results the same between scans, including
    // which ref shownRef falls back to.
    std::sort(names.begin(), names.end());
    return names;
}

// A file in a folder reached that way, read as a regular file within the limit.
std::optional<QByteArray> readBelow(const QString &root, const QString &folder, const QString &name,
                                    BoundedFile::Limit limit = BoundedFile::kToolSettings)
{
    // This covers the links on the way to the folder; the file itself is left to
    // BoundedFile::read. A failure of either gives nullopt, so callers can't tell a missing file
    // from one over the limit.
    if (!isRealFolderBelow(root, folder))
        return std::nullopt;
    const BoundedFile::Result read = BoundedFile::read(root + QLatin1Char('/') + folder + QLatin1Char('/') + name, limit);
    if (!read.ok())
        return std::nullopt;
    return read.bytes;
}

// Walks <kind>/<id>/<arch>/<branch>. With kind "app" and id "org.example.Editor", the subfolders
// "x86_64" and "stable" give a ref whose folder is "app/org.example.Editor/x86_64/stable".
QList<Ref> refsOf(const QString &root, const QString &kind, const QString &id)
{
    QList<Ref> refs;
    const QString idFolder = kind + QLatin1Char('/') + id;
    for (const QString &arch : folderNamesBelow(root, idFolder)) {
        if (!isValidRefPart(arch))
            continue;
        for (const QString &branch : folderNamesBelow(root, idFolder + QLatin1Char('/') + arch)) {
            if (!isValidRefPart(branch))
                continue;
            Ref ref{id, arch, branch, idFolder + QLatin1Char('/') + arch + QLatin1Char('/') + branch, {}, {}};
            // "active" must name a deployment beside it, never a path.
            const std::optional<QString> active = readLinkTarget(root + QLatin1Char('/') + ref.folder
                                                                 + QStringLiteral("/active"));
            // isValidRefPart refuses "/" and a leading dot, so a target such as "../other" or an
            // absolute path ends here and the ref stays without a deployment.
            if (active && isValidRefPart(*active) && isRealFolderBelow(root, ref.folder + QLatin1Char('/') + *active)) {
                ref.deployment = ref.folder + QLatin1Char('/') + *active;
                ref.metadata = readBelow(root, *ref.deployment, QStringLiteral("metadata"));
            }
            // Added even without a deployment: the missing metadata is what later tells
            // neededRuntimes to keep a runtime, or to distrust the result for an application.
            refs.append(ref);
        }
    }
    return refs;
}

// When cancelled, this returns what was read so far with no mark that it is partial. The caller
// has to ask the token before drawing conclusions from what is absent.
Installed readInstallation(const InstallationFolder &installation, const CancelToken &cancel)
{
    Installed installed{installation, {}, {}};
    const QString &root = installation.path;
    for (const QString &id : folderNamesBelow(root, QStringLiteral("app"))) {
        if (cancel.isCancelled())
            return installed;
        if (isValidId(id))
            installed.apps.append(App{id, refsOf(root, QStringLiteral("app"), id)});
    }
    for (const QString &id : folderNamesBelow(root, QStringLiteral("runtime"))) {
        if (cancel.isCancelled())
            return installed;
        if (isValidId(id))
            installed.runtimes.append(refsOf(root, QStringLiteral("runtime"), id));
    }
    return installed;
}

// A metadata file may list any number of groups: long loops look at the
// cancel token every this many steps.
constexpr int kCancelCheckInterval = 4096;

// The metadata's text functions, counting the lines each reading goes
// through, and the counting of needs looked at.
struct Counter {
    // Null when nobody wants the figures; counting and progress reports are then skipped while the
    // text functions work as usual.
    ReadingWork *work = nullptr;

    QMultiHash<QString, QString> groupValues(const QByteArray &metadata, QStringView group) const
    {
        countLines(metadata);
        return KeyFileText::groupValues(metadata, group);
    }
    QStringList groupNames(const QByteArray &metadata) const
    {
        countLines(metadata);
        return KeyFileText::groupNames(metadata);
    }
    void countLines(const QByteArray &metadata) const
    {
        // Counts the pieces between line breaks, so "a\nb" adds 2 and empty metadata adds 1.
        // Metadata read once for values and once for group names is counted twice.
        if (work)
            work->linesRead += metadata.count('\n') + 1;
    }
    void lookedAt(qint64 needs = 1) const
    {
        if (!work)
            return;
        work->needsLookedAt += needs;
        if (work->progress)
            work->progress(*work);
    }
};

// Adds what `metadata` asks for in `group` (runtime= and sdk=) and its
// extension points ("[Extension <name>]") to `usage`; `addedRef` and
// `addedExtension` are told of each one that is new. False when cancelled.
bool addNeeds(Usage &usage, const QByteArray &metadata, QStringView group, const CancelToken &cancel,
              const Counter &counter, const std::function<void(const QString &)> &addedRef = {},
              const std::function<void(const QString &)> &addedExtension = {})
{
    // The values come from one group, while the extension points below are sought among the names
    // of all groups, so the same metadata is gone through twice.
    const QMultiHash<QString, QString> values = counter.groupValues(metadata, group);
    for (const QString &key : {QStringLiteral("runtime"), QStringLiteral("sdk")})
        for (const QString &ref : KeyFileText::valuesInOrder(values, key)) {
            counter.lookedAt();
            // The sets in `usage` double as the record of what was already followed. A ref named
            // by a hundred applications is passed on once, and runtimes that name each other do
            // not loop.
            if (!usage.refs.contains(ref)) {
                usage.refs.insert(ref);
                if (addedRef)
                    addedRef(ref);
            }
        }
    int step = 0;
    for (const QString &name : counter.groupNames(metadata)) {
        // The token is asked at step 4096, 8192 and so on; a shorter list is gone through without
        // asking.
        if (++step % kCancelCheckInterval == 0 && cancel.isCancelled())
            return false;
        counter.lookedAt();
        // The trailing space matters: it keeps the "ExtensionOf" group, which says what a runtime
        // extends, from being taken for an extension point.
        if (!name.startsWith(QLatin1String("Extension ")))
            continue;
        // 10 is the length of "Extension " with its space, so "Extension org.example.Codec" gives
        // "org.example.Codec".
        const QString extension = name.mid(10).trimmed();
        if (usage.extensionNames.contains(extension))
            continue;
        usage.extensionNames.insert(extension);
        if (addedExtension)
            addedExtension(extension);
    }
    return true;
}

// The names an extension point may give that take in the runtime `id`: the
// id itself and every run of its first dot-separated elements ("a", "a.b"
// and "a.b.c" for "a.b.c"), as an extension point takes its name and
// whatever lies below it.
QStringList extensionPointsTaking(const QString &id)
{
    QStringList names;
    // For "org.example.Codec" the dots are at 3 and 11, giving "org" and "org.example"; the full
    // id is added after the loop. indexOf returns -1 when no dot is left, which ends it.
    for (qsizetype dot = id.indexOf(QLatin1Char('.')); dot > 0; dot = id.indexOf(QLatin1Char('.'), dot + 1))
        names.append(id.left(dot));
    names.append(id);
    return names;
}

// The keys of the runtimes that some application needs, directly, as an
// extension or as the runtime or SDK of a needed runtime. An application of
// either installation counts for both: flatpak keeps what any of them uses.
// Each metadata file is read once and each need is looked up, never
// compared with every runtime, so the work grows with what the files say,
// not with its square. A cancelled reading knows nothing (`usage.known`).
QSet<QString> neededRuntimes(const QList<Installed> &installations, Usage &usage, const CancelToken &cancel,
                             const Counter &counter)
{
    // The empty set and `known = false` belong together: an empty set alone would say that no
    // runtime is needed and offer them all for removal.
    const auto cancelled = [&usage] {
        usage.known = false;
        return QSet<QString>();
    };
    for (const Installed &installed : installations) {
        for (const App &app : installed.apps) {
            if (cancel.isCancelled())
                return cancelled();
            usage.apps.insert(app.id);
            if (app.refs.isEmpty())
                usage.known = false;
            // Each installed branch and architecture counts, not just the one shown to the user,
            // since each may name a different runtime. No callbacks are passed here because the
            // runtime indexes don't exist yet; the collected sets are replayed against them
            // further down.
            for (const Ref &ref : app.refs) {
                if (!ref.metadata)
                    usage.known = false;
                else if (!addNeeds(usage, *ref.metadata, u"Application", cancel, counter))
                    return cancelled();
            }
        }
    }

    // Every runtime once, indexed by what makes it needed: its key (named
    // by runtime= or sdk=), the extension points that take its id, and the
    // runtime it extends ([ExtensionOf] ref=).
    QList<const Ref *> runtimes;
    QHash<QString, QList<qsizetype>> byKey;
    QHash<QString, QList<qsizetype>> byExtensionPoint;
    QHash<QString, QList<qsizetype>> byExtendedRuntime;
    // Parallel to `runtimes`: true once an index has been put in `pending`. It is never reset, so
    // each runtime is processed at most once and cyclic needs come to an end.
    QList<bool> needed;
    // Runtimes known to be needed whose own needs have not been followed yet.
    QList<qsizetype> pending;
    const auto need = [&](qsizetype i) {
        if (!needed[i]) {
            needed[i] = true;
            pending.append(i);
        }
    };
    // Marks each runtime filed under `name`. A name nothing is filed under is skipped, as an
    // application may name a runtime that is not installed.
    const auto needAll = [&](const QHash<QString, QList<qsizetype>> &index, const QString &name) {
        const auto found = index.constFind(name);
        if (found == index.cend())
            return;
        counter.lookedAt(found->size());
        for (const qsizetype i : *found)
            need(i);
    };
    for (const Installed &installed : installations)
        for (const Ref &runtime : installed.runtimes)
            runtimes.append(&runtime);
    // Must come after the list is complete and before the first need(), which writes into `needed`
    // by index.
    needed.fill(false, runtimes.size());
    for (qsizetype i = 0; i < runtimes.size(); ++i) {
        if (cancel.isCancelled())
            return cancelled();
        const Ref &runtime = *runtimes.at(i);
        if (!runtime.metadata) {
            need(i); // unknown: never offered for removal
            // Such a runtime needs no place in the indexes by key or extension point, as it is
            // already pending. Its extensions are still found when it is taken from `pending`.
            continue;
        }
        // A list per key, because the same runtime may be present in both installations and then
        // both copies are marked.
        byKey[runtime.key()].append(i);
        for (const QString &point : extensionPointsTaking(runtime.id))
            byExtensionPoint[point].append(i);
        const QMultiHash<QString, QString> extensionOf = counter.groupValues(*runtime.metadata, u"ExtensionOf");
        for (const QString &ref : KeyFileText::valuesInOrder(extensionOf, QStringLiteral("ref"))) {
            counter.lookedAt();
            const QStringList parts = ref.split(QLatin1Char('/'));
            if (parts.size() < 2)
                continue;
            // Only the application's id is compared; the arch and branch in the ref are ignored,
            // which errs towards keeping the extension.
            if (parts.first() == QLatin1String("app") && usage.apps.contains(parts.at(1)))
                need(i);
            else if (parts.first() == QLatin1String("runtime"))
                byExtendedRuntime[parts.mid(1).join(QLatin1Char('/'))].append(i);
        }
    }

    // Starts the search from what the applications asked for. need() only touches `needed` and
    // `pending`, so `usage` does not change while it is iterated.
    for (const QString &ref : std::as_const(usage.refs))
        needAll(byKey, ref);
    for (const QString &name : std::as_const(usage.extensionNames))
        needAll(byExtensionPoint, name);
    QSet<QString> used;
    // Follows needs until none are left. If an application names Platform and Platform's metadata
    // has sdk=Sdk, taking Platform marks Sdk, which is taken in a later round. The order in which
    // runtimes are taken does not affect the final set.
    while (!pending.isEmpty()) {
        if (cancel.isCancelled())
            return cancelled();
        const Ref &runtime = *runtimes.at(pending.takeLast());
        used.insert(runtime.key());
        needAll(byExtendedRuntime, runtime.key());
        // New names are looked up at once through the callbacks. Names already in `usage` are
        // skipped safely, since they were looked up either in the two loops above or in an earlier
        // round.
        if (runtime.metadata
            && !addNeeds(usage, *runtime.metadata, u"Runtime", cancel, counter,
                         [&](const QString &ref) { needAll(byKey, ref); },
                         [&](const QString &name) { needAll(byExtensionPoint, name); }))
            return cancelled();
    }
    return used;
}

qint64 measured(const QString &path, const CancelToken &cancel)
{
    // Cancellation becomes 0, and withHomeData leaves out folders that measure less than 1 byte,
    // so a cancelled measurement is not shown as a size.
    try {
        return FileSizer::directorySize(path, {}, cancel).bytes;
    } catch (const CancelledError &) {
        return 0;
    }
}

// The objects of an installation's repository. Each deployed file is a
// second link of one of them, and an uninstall prunes the objects no
// deployment uses any more: what uninstalling frees is the deployments'
// files whose other links all lie among the objects. Walked once, when
// first asked.
class RepoObjects {
public:
    RepoObjects(const QString &root, const CancelToken &cancel) : m_root(root), m_cancel(cancel) {}

    // What uninstalling `folders` together frees; 0 when cancelled.
    qint64 freedWith(const QStringList &folders)
    {
        struct Seen {
            qint64 allocated = 0;
            qint64 links = 0;
            qint64 seen = 0;
        };
        // Keyed by device and inode and shared by the folders, so a file linked from two of them
        // is one entry with its sightings added up. Measured one by one, each folder would seem to
        // leave the file in use by the other.
        std::map<Key, Seen> open;
        qint64 freed = 0;
        try {
            for (const QString &folder : folders) {
                FileSizer::LinkedMeasurement walked = FileSizer::measureWithOpenLinks(folder, m_cancel);
                // Files in `openLinks` are not settled by this sum; they are decided below, once
                // the repository's links are known.
                freed += walked.measurement.bytes;
                for (const auto &[key, file] : walked.openLinks.openFiles()) {
                    Seen &seen = open[key];
                    // Size and link count are properties of the file and are simply set again;
                    // `seen` accumulates over the folders.
                    seen = {file.allocated, file.links, seen.seen + file.seen};
                }
            }
            // With nothing left to decide, the walk through the repository is avoided.
            if (open.empty())
                return freed;
            const std::map<Key, qint64> &objects = objectLinks();
            for (const auto &[key, seen] : open) {
                const auto object = objects.find(key);
                // A file with 2 links, one here and one among the objects, gives 1 + 1 >= 2 and is
                // freed. With 3 links, the third in a deployment that stays, 2 < 3 and its space
                // is not counted.
                if (seen.seen + (object == objects.end() ? 0 : object->second) >= seen.links)
                    freed += seen.allocated;
            }
        } catch (const CancelledError &) {
            return 0;
        }
        return freed;
    }

private:
    using Key = std::pair<dev_t, ino_t>;

    const std::map<Key, qint64> &objectLinks()
    {
        // The walk is shared by later calls on the same object. A missing repo/objects is
        // remembered too, as an empty map; a file then counts only if its links all lie in the
        // given folders.
        if (m_objects)
            return *m_objects;
        m_objects.emplace();
        if (isRealFolderBelow(m_root, QStringLiteral("repo/objects"))) {
            const FileSizer::LinkedMeasurement walked =
                FileSizer::measureWithOpenLinks(m_root + QStringLiteral("/repo/objects"), m_cancel);
            // `seen` is the number of names the file has among the objects, the part of its link
            // count that freedWith can't see from the deployments.
            for (const auto &[key, file] : walked.openLinks.openFiles())
                m_objects->emplace(key, file.seen);
        }
        return *m_objects;
    }

    QString m_root;
    CancelToken m_cancel;
    // Unset means not walked yet, which is different from a walk that found nothing.
    std::optional<std::map<Key, qint64>> m_objects;
};

// Requires `ref.deployment`. Yields nullopt for a missing file and for a name that is empty or has
// control characters; appItem then shows the id instead.
std::optional<QString> desktopName(const QString &root, const Ref &ref)
{
    const std::optional<QByteArray> entry = readBelow(root, *ref.deployment + QStringLiteral("/files/share/applications"),
                                                      ref.id + QStringLiteral(".desktop"));
    if (!entry)
        return std::nullopt;
    const QMultiHash<QString, QString> values = KeyFileText::groupValues(*entry, u"Desktop Entry");
    // value(0) takes the first Name= entry and gives an empty string when there is none, which the
    // test below turns into nullopt.
    const QString name = KeyFileText::desktopString(KeyFileText::valuesInOrder(values, QStringLiteral("Name")).value(0))
                             .trimmed();
    if (name.isEmpty() || hasControlCharacters(name))
        return std::nullopt;
    return name;
}

std::optional<QString> deployedVersion(const QString &root, const Ref &ref)
{
    const QString files = *ref.deployment + QStringLiteral("/files/share/");
    const std::pair<QString, QString> candidates[] = {
        {files + QStringLiteral("metainfo"), ref.id + QStringLiteral(".metainfo.xml")},
        {files + QStringLiteral("metainfo"), ref.id + QStringLiteral(".appdata.xml")},
        {files + QStringLiteral("appdata"), ref.id + QStringLiteral(".appdata.xml")},
    };
    // The first file that can be read settles the answer: if it holds no usable version, the later
    // candidates are not tried.
    for (const auto &[folder, name] : candidates)
        if (const std::optional<QByteArray> xml = readBelow(root, folder, name))
            return metainfoVersion(*xml);
    return std::nullopt;
}

// The ref "current" names ("<arch>/<branch>" inside the application's
// folder), else the first one with a deployment.
std::optional<Ref> shownRef(const QString &root, const App &app)
{
    const std::optional<QString> current = readLinkTarget(root + QStringLiteral("/app/") + app.id
                                                          + QStringLiteral("/current"));
    if (current) {
        const QStringList parts = current->split(QLatin1Char('/'));
        // The target must be exactly two plain names, such as "x86_64/stable". It is then matched
        // against the refs already read rather than followed, so what is returned has a checked
        // deployment.
        if (parts.size() == 2 && isValidRefPart(parts.at(0)) && isValidRefPart(parts.at(1)))
            for (const Ref &ref : app.refs)
                if (ref.arch == parts.at(0) && ref.branch == parts.at(1) && ref.deployment)
                    return ref;
    }
    // Refs are sorted by arch and then branch, so this choice is stable between scans.
    for (const Ref &ref : app.refs)
        if (ref.deployment)
            return ref;
    return std::nullopt;
}

QString installationOption(Installation installation)
{
    return installation == Installation::user ? QStringLiteral("user") : QStringLiteral("system");
}

Uninstaller labelled(UninstallerKind kind, const QString &token)
{
    // Made twice because the label is the command itself: the first, unlabelled one supplies the
    // command text, the second carries it as its label. The removal hints print that label.
    Uninstaller uninstaller = Uninstaller::make(kind, token, QString());
    return Uninstaller::make(kind, token, uninstaller.commandText().value_or(QString()));
}

// The data flatpak gives the application in the home folder: its config
// and data as leftovers, its cache as a safe suggestion.
InstalledItem withHomeData(const InstalledItem &item, const QString &id, const QString &name, const CancelToken &cancel)
{
    const QString home = homeFolderPath();
    const QString relative = QStringLiteral(".var/app/") + id;
    QList<AssociatedPath> leftovers;
    QList<CleanupSuggestion> suggestions;
    const std::pair<QString, AssociatedKind> kept[] = {{QStringLiteral("config"), AssociatedKind::preferences},
                                                       {QStringLiteral("data"), AssociatedKind::appSupport}};
    for (const auto &[folder, kind] : kept) {
        if (!isRealFolderBelow(home, relative + QLatin1Char('/') + folder))
            continue;
        const QString path = standardizePath(home + QLatin1Char('/') + relative + QLatin1Char('/') + folder);
        // Empty or unmeasured folders are left out, so the item lists nothing that would free no
        // space.
        if (const qint64 size = measured(path, cancel); size >= 1)
            leftovers.append(AssociatedPath{path, path, size, kind});
    }
    if (isRealFolderBelow(home, relative + QStringLiteral("/cache"))) {
        const QString path = standardizePath(home + QLatin1Char('/') + relative + QStringLiteral("/cache"));
        if (const qint64 size = measured(path, cancel); size >= 1)
            suggestions.append(CleanupSuggestion::make(
                QStringLiteral("flatpak-cache:") + path, QStringLiteral("Cache"),
                name + QStringLiteral(" downloads or computes these files again when it needs them."),
                Safety::safeRegenerable, size, {path}));
    }
    // Largest first; being stable, the sort keeps config before data when their sizes are equal.
    std::stable_sort(leftovers.begin(), leftovers.end(),
                     [](const AssociatedPath &a, const AssociatedPath &b) { return a.size > b.size; });
    return item.withAssociatedFiles(leftovers).withCleanupSuggestions(suggestions);
}

QString appHint(const QString &command, const QString &id)
{
    return QStringList{
        QStringLiteral("Remove with ") + command + QStringLiteral(" (Remove above runs it in a terminal)."),
        QStringLiteral("Flatpak applications are never moved to Trash: flatpak keeps its own record of what it "
                       "installed."),
        QStringLiteral("Its data in ") + tildePath(homeFolderPath() + QStringLiteral("/.var/app/") + id)
            + QStringLiteral(" stays after the uninstall; move it to Trash below when you no longer need it."),
    }.join(QLatin1Char('\n'));
}

// `objects` must belong to the same installation as `app`, or the links of its deployed files
// would not be found and the size would come out too small.
InstalledItem appItem(const InstallationFolder &installation, const App &app, RepoObjects &objects,
                      const CancelToken &cancel)
{
    const QString &root = installation.path;
    const std::optional<Ref> shown = shownRef(root, app);
    const std::optional<QString> name = shown ? desktopName(root, *shown) : std::nullopt;
    const std::optional<QString> version = shown ? deployedVersion(root, *shown) : std::nullopt;
    const QString path = standardizePath(root + QStringLiteral("/app/") + app.id);
    const Uninstaller remover = labelled(
        installation.installation == Installation::user ? UninstallerKind::flatpakUser : UninstallerKind::flatpakSystem,
        app.id);

    InstalledItem item;
    item.id = path;
    item.primaryPath = path;
    // A name "Editor" with version "3.2" shows as "Editor · 3.2"; without a desktop entry the id
    // takes the place of the name.
    item.displayName = name.value_or(app.id) + (version ? QStringLiteral(" · ") + *version : QString());
    item.source = InstalledSource::application;
    // Measures the application's whole folder, with its branches and architectures together, so
    // files they share count as freed.
    item.primarySize = objects.freedWith({path});
    item.bundleId = app.id;
    item.uninstallers = {remover};
    item.manualRemovalHint = appHint(remover.label, app.id);
    return withHomeData(item, app.id, name.value_or(app.id), cancel);
}

std::optional<InstalledItem> unusedItem(const Installed &installed, const QSet<QString> &used, RepoObjects &objects)
{
    const QString &root = installed.installation.path;
    // An unreadable config counts as one without pins.
    const QStringList pinned = pinnedPatterns(readBelow(root, QStringLiteral("repo"), QStringLiteral("config")).value_or(QByteArray()));
    QStringList folders;
    for (const Ref &runtime : installed.runtimes) {
        // `used` was built from both installations, so a runtime here stays when an application in
        // the other one needs its key. Pins are read from this installation alone.
        if (used.contains(runtime.key()) || isPinned(QStringLiteral("runtime/") + runtime.key(), pinned))
            continue;
        folders.append(standardizePath(root + QLatin1Char('/') + runtime.folder));
    }
    if (folders.isEmpty())
        return std::nullopt;
    const qint64 size = objects.freedWith(folders); // they go together
    const Uninstaller remover = labelled(UninstallerKind::flatpakUnused, installationOption(installed.installation.installation));
    const QString path = standardizePath(root + QStringLiteral("/runtime"));
    InstalledItem item;
    item.id = path;
    item.primaryPath = path;
    item.displayName = unusedRuntimesName + QStringLiteral(" (") + installationOption(installed.installation.installation)
                     + QLatin1Char(')');
    item.source = InstalledSource::application;
    item.primarySize = size;
    item.uninstallers = {remover};
    item.relatedPaths = folders;
    item.manualRemovalHint = QStringList{
        QStringLiteral("No installed application needs these runtimes."),
        QStringLiteral("Remove them with ") + remover.label
            + QStringLiteral(" (Remove above runs it in a terminal); pinned runtimes stay."),
        QStringLiteral("Flatpak runtimes are never moved to Trash."),
    }.join(QLatin1Char('\n'));
    return item.withAssociatedFiles({});
}

} // namespace

QList<InstallationFolder> installations()
{
    return {{Installation::user, dataHomePath() + QStringLiteral("/flatpak")},
            {Installation::system, SystemPaths::location(SystemPaths::FlatpakSystem)}};
}

// An id needs at least three elements. Elements before the last may not start with a digit or hold
// a hyphen: "org.example.My-App" and "org.example.7zip" pass, "org.my-site.App" and "org.7zip.App"
// do not. As "/" is refused and no element is empty, a valid id is one folder name.
bool isValidId(const QString &id)
{
    if (id.isEmpty() || id.size() > 255)
        return false;
    const QStringList elements = id.split(QLatin1Char('.'));
    if (elements.size() < 3)
        return false;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const QString &element = elements.at(i);
        const bool last = i + 1 == elements.size();
        if (element.isEmpty() || (!last && element.at(0).isDigit()))
            return false;
        for (const QChar c : element) {
            const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
                            || c == u'_';
            if (!plain && !(last && c == u'-'))
                return false;
        }
    }
    return true;
}

// Neither "/" nor a leading dot gets through, so an accepted part is a single folder name and
// can't be "." or "..". Dots further in are fine, as in "23.08".
bool isValidRefPart(const QString &part)
{
    if (part.isEmpty() || part.size() > 255 || part.startsWith(QLatin1Char('.')) || part.startsWith(QLatin1Char('-')))
        return false;
    return std::all_of(part.cbegin(), part.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
            || c == u'-' || c == u'.';
    });
}

std::optional<QString> metainfoVersion(const QByteArray &xml)
{
    // Takes the first release tag in the text that has a version, without comparing versions. The
    // word boundary keeps "<releases" from matching, and "[^>]*" keeps the search inside one tag.
    static const QRegularExpression release(QStringLiteral("<release\\b[^>]*\\bversion\\s*=\\s*[\"']([^\"'<>]{1,64})[\"']"));
    const QRegularExpressionMatch match = release.match(QString::fromUtf8(xml));
    if (!match.hasMatch())
        return std::nullopt;
    const QString version = match.captured(1).trimmed();
    if (version.isEmpty() || hasControlCharacters(version))
        return std::nullopt;
    return version;
}

QStringList pinnedPatterns(const QByteArray &repoConfig)
{
    QStringList patterns;
    const QMultiHash<QString, QString> core = KeyFileText::groupValues(repoConfig, u"core");
    // The key may occur more than once and each value may hold several patterns: "a;b;" gives "a"
    // and "b", the empty piece after the last semicolon being dropped.
    for (const QString &value : KeyFileText::valuesInOrder(core, QStringLiteral("xa.pinned")))
        for (const QString &pattern : value.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns.append(pattern.trimmed());
    return patterns;
}

bool isPinned(const QString &runtimeRef, const QStringList &patterns)
{
    const QStringList ref = runtimeRef.split(QLatin1Char('/'));
    for (const QString &pattern : patterns) {
        const QStringList parts = pattern.split(QLatin1Char('/'));
        // A pattern with more parts than the ref can't match it. A shorter one can, since the
        // parts it lacks are taken as matching.
        if (parts.size() > ref.size())
            continue;
        bool matches = true;
        for (qsizetype i = 0; i < ref.size() && matches; ++i) {
            const QString part = parts.value(i);
            // An absent or empty part accepts anything: "runtime/org.example.Platform" pins
            // "runtime/org.example.Platform/x86_64/1" whatever its arch and branch.
            if (part.isEmpty())
                continue;
            // The expression is anchored, so a part must match as a whole: "org.example.*" takes
            // "org.example.Sdk", while "org.example" alone does not.
            const QRegularExpression glob(QRegularExpression::wildcardToRegularExpression(part));
            matches = glob.match(ref.at(i)).hasMatch();
        }
        if (matches)
            return true;
    }
    return false;
}

QList<InstalledItem> scan(const IgnoreStore &ignore, const CancelToken &cancel, ReadingWork *work)
{
    QList<Installed> installed;
    for (const InstallationFolder &folder : installations())
        installed.append(readInstallation(folder, cancel));
    Usage usage;
    // Worked out before ignored applications are skipped, so the runtimes they need still count as
    // used.
    const QSet<QString> used = neededRuntimes(installed, usage, cancel, Counter{work});

    QList<InstalledItem> items;
    // One per installation, at the same index as in `installed`. Both loops below share them, so
    // each repository is walked at most once per scan.
    std::vector<std::unique_ptr<RepoObjects>> objects;
    for (const Installed &one : installed)
        objects.push_back(std::make_unique<RepoObjects>(one.installation.path, cancel));
    for (qsizetype i = 0; i < installed.size(); ++i) {
        const Installed &one = installed.at(i);
        for (const App &app : one.apps) {
            // Items finished so far are kept; the runtimes are then not judged at all.
            if (cancel.isCancelled())
                return items;
            if (ignore.isIgnored(one.installation.path + QStringLiteral("/app/") + app.id))
                continue;
            items.append(appItem(one.installation, app, *objects[size_t(i)], cancel));
        }
    }
    // Without every application's needs, no runtime can be called unused.
    if (!usage.known || cancel.isCancelled())
        return items;
    for (qsizetype i = 0; i < installed.size(); ++i) {
        const Installed &one = installed.at(i);
        // Ignoring the runtime folder drops the combined item for this installation only; the
        // other installation is still looked at.
        if (ignore.isIgnored(one.installation.path + QStringLiteral("/runtime")))
            continue;
        if (std::optional<InstalledItem> item = unusedItem(one, used, *objects[size_t(i)]))
            items.append(*item);
    }
    return items;
}

} // namespace FlatpakInventory
