/*
 * Finds out which running processes keep the given items open and condenses that into a report the
 * user can act on. report() drops paths that do not exist, widens the rest to probe paths, and
 * asks the process table by device and inode whether anything is held. lsof then runs once per
 * probe only if that table, or a batched lsof run where the table cannot tell, points to a holder.
 * Process ids found this way become applications to quit or flags for background holders, and
 * guesses from the path text are added afterwards. Targets and the set of ids already seen travel
 * together through these steps, so an application is listed once.
 */
#include "reclaim/TrashOccupancy.h"

#include "platform/BoundedFile.h"
#include "platform/DirectoryReader.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/PlatformTerms.h"
#include "platform/ProcessRunner.h"
#include "platform/RunningApps.h"
#include "platform/SystemPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace TrashOccupancy {
namespace {

// Applies to each run of lsof or ps, not to a whole report, so a report over many held probes can
// wait for several of these in turn.
constexpr int kToolTimeoutMs = 30'000;
// Paths per lsof run of the quick first look; ARG_MAX is far away.
constexpr int kPathsPerLsofRun = 2000;

// lstat looks at the entry itself, so a link whose target is gone still counts as existing.
bool existsNoFollow(const QString &path)
{
    struct stat st {};
    return ::lstat(NativeName::bytes(path).constData(), &st) == 0;
}

// Standardised here because probePathsBelow() compares it with standardised paths as text.
QString devicesRoot() { return standardizePath(homeFolderPath() + QStringLiteral("/Library/Developer/CoreSimulator/Devices")); }

// Decides whether the user can be asked to quit this application. A holder that fails the test is
// not lost: report() looks up its process name and records a background hold instead.
bool canBeQuit(const RunningApplication &app)
{
    return !app.terminated
        && (app.activationPolicy == RunningApplication::ActivationPolicy::Regular
            || app.activationPolicy == RunningApplication::ActivationPolicy::Accessory);
}

// An empty identifier becomes none, so the target is identified by its process id.
std::optional<QString> bundleOf(const RunningApplication &app)
{
    return app.bundleIdentifier.isEmpty() ? std::nullopt : std::optional<QString>(app.bundleIdentifier);
}

// Appends the target unless its id, compared without case, was added before. The first one wins
// with its name and pid, so two processes of one bundle give a single entry. Pass the same list
// and set to every call, or duplicates appear.
void addTarget(QList<QuitTarget> &targets, QSet<QString> &seenIds, const QuitTarget &target)
{
    const QString key = target.id.toLower();
    if (seenIds.contains(key))
        return;
    seenIds.insert(key);
    targets.append(target);
}

QString trimmed(const QString &text) { return text.trimmed(); }

using FileId = QPair<quint64, quint64>; // device, inode

// stat follows links, so the id is that of the file a link leads to. When that cannot be read, the
// set stays as it was.
bool addId(QSet<FileId> &ids, const QByteArray &path)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return false;
    ids.insert({quint64(st.st_dev), quint64(st.st_ino)});
    return true;
}

// Compares by identity instead of by name: following a process table link reaches the file itself,
// whichever path it was opened through. A link that cannot be followed, for instance because the
// process has ended, counts as no match.
bool holdsAny(const QByteArray &linkPath, const QSet<FileId> &wanted)
{
    struct stat st {};
    return ::stat(linkPath.constData(), &st) == 0 && wanted.contains({quint64(st.st_dev), quint64(st.st_ino)});
}

// Looks for a wanted file among a process's memory mappings, which can outlive the descriptor they
// were made from. A map that cannot be read counts as no match.
bool mapsAny(const QString &mapsPath, const QSet<FileId> &wanted)
{
    const BoundedFile::Result maps = BoundedFile::read(mapsPath, BoundedFile::kProcessMaps);
    if (!maps.ok())
        return false;
    // "start-end perms offset major:minor inode path"
    for (const QByteArray &line : maps.bytes.split('\n')) {
        // simplified() collapses the padding before the path, so the fields keep fixed positions;
        // a path with spaces only adds fields at the end. Anonymous mappings have inode 0 and are
        // skipped.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields.at(4) == "0")
            continue;
        const QList<QByteArray> device = fields.at(3).split(':');
        if (device.size() != 2)
            continue;
        // The device is printed as two hexadecimal numbers. "08:01" with inode 1234 becomes the
        // pair (makedev(8, 1), 1234), the same form as the ids taken from stat.
        const quint64 dev = makedev(device.at(0).toUInt(nullptr, 16), device.at(1).toUInt(nullptr, 16));
        if (wanted.contains({dev, fields.at(4).toULongLong()}))
            return true;
    }
    return false;
}

// A quick first look through the process table: whether any process we can
// see has one of the files `wanted` names open (a descriptor, its working or
// root folder, its program or a mapping). None when the table cannot tell,
// i.e. when it does not even show our own descriptors.
std::optional<bool> anyHeldPerProcessTable(const QSet<FileId> &wanted)
{
    const QString proc = SystemPaths::location(SystemPaths::ProcFolder);
    if (!QFileInfo(proc + QLatin1Char('/') + QString::number(::getpid()) + QStringLiteral("/fd")).isDir())
        return std::nullopt;
    // Tested after the check of the table itself, so an unusable table still answers none and
    // sends the caller to lsof even when no id was collected.
    if (wanted.isEmpty())
        return false;
    const QStringList pids = DirectoryReader::entryNames(proc).value_or(QStringList());
    for (const QString &pid : pids) {
        // Process folders have numeric names; other entries such as "self" or "sys" are passed
        // over.
        if (pid.isEmpty() || !pid.at(0).isDigit())
            continue;
        const QByteArray base = NativeName::bytes(proc + QLatin1Char('/') + pid);
        // These three links are tried before the longer lists of descriptors and mappings, so a
        // match here saves reading those.
        for (const char *link : {"/cwd", "/root", "/exe"}) {
            if (holdsAny(base + link, wanted))
                return true;
        }
        DirectoryReader descriptors = DirectoryReader::open((base + "/fd").constData());
        DirectoryReader::Entry entry;
        while (descriptors.next(entry)) {
            // Leaves out "." and "..", which are not descriptors.
            if (entry.name[0] != '.' && holdsAny(base + "/fd/" + entry.name, wanted))
                return true;
        }
        if (mapsAny(NativeName::text(base + "/maps"), wanted))
            return true;
    }
    return false;
}

// Whether any of `paths` is held open at all: one lsof run per chunk, so a
// large batch that nobody holds costs a few runs instead of one per path.
bool anyHeld(const QStringList &paths)
{
    const QString lsof = SystemPaths::tool(SystemPaths::Lsof);
    if (!QFileInfo(lsof).isExecutable())
        return false;
    // With 4500 paths this makes runs of 2000, 2000 and 500, and stops at the first run that
    // reports a holder.
    for (qsizetype start = 0; start < paths.size(); start += kPathsPerLsofRun) {
        // -t prints bare process ids, and "--" keeps a path that begins with a dash from being
        // read as an option.
        QStringList arguments{QStringLiteral("-t"), QStringLiteral("--")};
        arguments += paths.mid(start, kPathsPerLsofRun);
        // The exit status is not consulted: lsof also signals failure when just some of the listed
        // paths have no holder, so the printed ids decide.
        const ProcessResult result = runProcess(lsof, arguments, kToolTimeoutMs);
        // A run that did not finish tells nothing: look path by path.
        if (!result.finished() || !parsePids(result.standardOutput).isEmpty())
            return true;
    }
    return false;
}

} // namespace

// The id is what addTarget() compares. Without a bundle identifier, pid 4120 gives "pid:4120", so
// unbundled processes stay apart while processes of one bundle fall together.
QuitTarget QuitTarget::make(const QString &displayName, qint32 pid, const std::optional<QString> &bundleIdentifier)
{
    QuitTarget target;
    target.displayName = displayName;
    target.pid = pid;
    target.bundleIdentifier = bundleIdentifier;
    target.id = bundleIdentifier && !bundleIdentifier->isEmpty() ? *bundleIdentifier
                                                                 : QStringLiteral("pid:") + QString::number(pid);
    return target;
}

// A test on the text alone; the disk is not touched. The first three patterns are case-sensitive,
// the two for shortcuts are matched in lower case. The check of the last component covers a bare
// name with no slash before it.
bool isICloudRelated(const QString &path)
{
    const QString lower = path.toLower();
    return path.contains(QLatin1String("/Mobile Documents")) || path.contains(QLatin1String("/iCloud~"))
        || lastPathComponent(path).startsWith(QLatin1String("iCloud~")) || lower.contains(QLatin1String("shortcuts~runtime"))
        || lower.contains(QLatin1String("com.apple.shortcuts"));
}

QStringList probePaths(const QString &path) { return probePathsBelow(standardizePath(path), devicesRoot()); }

// The first probe is always the path itself, and report() relies on that when it starts at index 1
// for the extras. Paths outside the devices folder get no extras. The caps on entries bound the
// work: the devices folder itself yields at most 1 + 20 × (1 + 40) = 821 probes.
QStringList probePathsBelow(const QString &standardized, const QString &root)
{
    QStringList probes{standardized};
    if (!PathMatch::isSameOrInside(standardized, root))
        return probes;
    QStringList devices;
    if (standardized == root) {
        const QStringList entries = DirectoryReader::entryNames(root).value_or(QStringList());
        for (const QString &entry : entries.mid(0, 20))
            devices << root + QLatin1Char('/') + entry;
    } else {
        // Any path inside a device leads back to that device's folder: for "<root>/AB12/data/tmp"
        // the parts are AB12, data and tmp, and the device is "<root>/AB12".
        const QStringList rest = standardized.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        devices << (rest.isEmpty() ? root : root + QLatin1Char('/') + rest.first());
    }
    for (const QString &device : devices) {
        const QString documents = standardizePath(device + QStringLiteral("/data/Library/Mobile Documents"));
        if (!existsNoFollow(documents))
            continue;
        probes << documents;
        const QStringList entries = DirectoryReader::entryNames(documents).value_or(QStringList());
        for (const QString &entry : entries.mid(0, 40))
            probes << documents + QLatin1Char('/') + entry;
    }
    return probes;
}

// Output that is not valid UTF-8 is rejected as a whole; otherwise lines are judged one by one.
// "4120\nabc\n77\n" gives 4120 and 77.
QList<qint32> parsePids(const QByteArray &output)
{
    QList<qint32> pids;
    const QString text = QString::fromUtf8(output);
    if (text.contains(QChar::ReplacementCharacter))
        return pids;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint32 pid = line.toInt(&ok, 10);
        // The comparison with the trimmed line is needed because the number conversion may
        // tolerate surrounding white space; a line such as " 12" is left out.
        if (ok && line == line.trimmed())
            pids.append(pid);
    }
    return pids;
}

// Once the tool has started, its output is parsed whatever the exit status, so an empty list can
// mean no holder as well as a failed run.
QList<qint32> pidsHoldingOpen(const QString &path)
{
    const ProcessResult result
        = runProcess(SystemPaths::tool(SystemPaths::Lsof), {QStringLiteral("-t"), QStringLiteral("--"), path}, kToolTimeoutMs);
    if (!result.started)
        return {};
    return parsePids(result.standardOutput);
}

std::optional<QString> processName(qint32 pid)
{
    // The "=" after comm gives the column an empty heading, so the output is the name alone.
    const ProcessResult result = runProcess(SystemPaths::tool(SystemPaths::Ps),
                                            {QStringLiteral("-p"), QString::number(pid), QStringLiteral("-o"),
                                             QStringLiteral("comm=")},
                                            kToolTimeoutMs);
    if (!result.started)
        return std::nullopt;
    const QString text = QString::fromUtf8(result.standardOutput).trimmed();
    // Empty output is what remains when the process has ended since lsof listed it.
    if (text.isEmpty() || text.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return lastPathComponent(text);
}

// Adds applications likely to be involved, judged by the wording of the paths and not by any file
// seen open. Targets already present keep their entry because addTarget() ignores repeated ids.
void addHeuristicTargets(const QStringList &paths, QList<QuitTarget> &targets, QSet<QString> &seenIds,
                         const QList<RunningApplication> &running)
{
    bool simulator = false, xcode = false, shortcuts = false;
    for (const QString &path : paths) {
        // An iCloud path raises both the simulator and the shortcuts hint, whatever else it
        // contains.
        const bool icloud = isICloudRelated(path);
        simulator = simulator || path.contains(QLatin1String("/CoreSimulator/")) || icloud;
        xcode = xcode || path.contains(QLatin1String("/DerivedData"));
        shortcuts = shortcuts || icloud || path.toLower().contains(QLatin1String("shortcut"));
    }
    if (simulator || xcode || shortcuts) {
        for (const RunningApplication &app : running) {
            if (!canBeQuit(app) || app.localizedName.isEmpty())
                continue;
            const QString name = app.localizedName;
            const bool matches
                = (simulator
                   && (app.bundleIdentifier == QLatin1String("com.apple.iphonesimulator")
                       || name.compare(QLatin1String("Simulator"), Qt::CaseInsensitive) == 0))
                || (xcode
                    && (app.bundleIdentifier == QLatin1String("com.apple.dt.Xcode")
                        || name.compare(QLatin1String("Xcode"), Qt::CaseInsensitive) == 0))
                || (shortcuts
                    && (app.bundleIdentifier.contains(QLatin1String("shortcuts"), Qt::CaseInsensitive)
                        || name.contains(QLatin1String("Shortcuts"), Qt::CaseInsensitive)));
            if (matches)
                addTarget(targets, seenIds, QuitTarget::make(name, app.pid, bundleOf(app)));
        }
    }
    // A sandbox container is named after its application's bundle:
    // "/Users/me/Library/Containers/com.example.Notes/Data" asks for a running com.example.Notes.
    // The comparison is exact, and the first match is enough because all processes of one bundle
    // share an id.
    const QString containers = QStringLiteral("/Library/Containers/");
    for (const QString &path : paths) {
        const int at = path.indexOf(containers);
        if (at < 0)
            continue;
        const QStringList rest = path.mid(at + containers.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (rest.isEmpty())
            continue;
        const QString bundle = rest.first();
        for (const RunningApplication &app : running) {
            if (canBeQuit(app) && app.bundleIdentifier == bundle) {
                const QString name = app.localizedName.isEmpty() ? bundle : app.localizedName;
                addTarget(targets, seenIds, QuitTarget::make(name, app.pid, bundleOf(app)));
                break;
            }
        }
    }
}

// Returns none when no path exists or nothing was found. A report need not rest on an open file: a
// path in DerivedData while Xcode is running is enough, through the heuristic targets.
std::optional<Report> report(const QStringList &paths)
{
    // Each item is looked at once: what exists is kept, and what it is (the
    // file a link leads to, for a link) is what the process table is asked.
    QStringList kept;
    QSet<FileId> wanted;
    for (const QString &path : paths) {
        const QString standardized = standardizePath(path);
        struct stat st {};
        const QByteArray native = NativeName::bytes(standardized);
        if (standardized.isEmpty() || ::lstat(native.constData(), &st) != 0)
            continue;
        kept << standardized;
        // A link that leads nowhere adds no id but stays among the kept items.
        if (S_ISLNK(st.st_mode))
            addId(wanted, native);
        else
            wanted.insert({quint64(st.st_dev), quint64(st.st_ino)});
    }
    if (kept.isEmpty())
        return std::nullopt;

    QList<QuitTarget> targets;
    QSet<QString> seenIds;
    QStringList samples;
    bool icloudPath = false, daemonHold = false, otherHold = false;
    // Used to skip this program's own handles, which the user should not be asked to close.
    const qint32 ownPid = qint32(::getpid());
    // One snapshot serves all matching below, and the pointers taken into it stay valid because
    // the list is not changed.
    const QList<RunningApplication> running = RunningApps::shared().applications();

    // Runs parallel to `kept`: entry i holds the probes of item i.
    QList<QStringList> probesOfPath;
    QStringList allProbes;
    const QString root = devicesRoot();
    for (const QString &path : kept) {
        probesOfPath << probePathsBelow(path, root);
        allProbes += probesOfPath.last();
        // Index 0 is the item itself, whose id was entered above.
        for (qsizetype i = 1; i < probesOfPath.last().size(); ++i)
            addId(wanted, NativeName::bytes(probesOfPath.last().at(i)));
    }
    // Most batches are held by nobody: the process table says so at once;
    // lsof, one run per probe, is asked only when it cannot.
    const std::optional<bool> quick = anyHeldPerProcessTable(wanted);
    // The table's answer is final when there is one; the batched lsof runs happen only for none.
    const bool lookEach = quick ? *quick : anyHeld(allProbes);

    // Runs even when nothing is held, because the iCloud flag is gathered from the probes here
    // too.
    for (qsizetype i = 0; i < kept.size(); ++i) {
        icloudPath = icloudPath || isICloudRelated(kept.at(i));
        for (const QString &probe : probesOfPath.at(i)) {
            icloudPath = icloudPath || isICloudRelated(probe);
            if (!lookEach)
                continue;
            const QList<qint32> pids = pidsHoldingOpen(probe);
            if (pids.isEmpty())
                continue;
            // The message names the first sample and tells one from several, so a handful is
            // enough.
            if (samples.size() < 4 && !samples.contains(probe))
                samples << probe;
            for (const qint32 pid : pids) {
                if (pid == ownPid)
                    continue;
                const RunningApplication *app = nullptr;
                for (const RunningApplication &candidate : running) {
                    if (candidate.pid == pid) {
                        app = &candidate;
                        break;
                    }
                }
                // A holder that can be quit and has a name is listed; the rest go through ps, one
                // run for each pid and probe.
                if (app && canBeQuit(*app) && !trimmed(app->localizedName).isEmpty()) {
                    addTarget(targets, seenIds, QuitTarget::make(trimmed(app->localizedName), pid, bundleOf(*app)));
                    continue;
                }
                const auto name = processName(pid);
                const QString command = name ? lastPathComponent(*name).toLower() : QString();
                // These names count as iCloud's own daemons and so also set the iCloud flag of the
                // report. A process whose name could not be read has an empty command and falls to
                // the other kind.
                if (command == QLatin1String("bird") || command == QLatin1String("clouddocs")
                    || command == QLatin1String("fileproviderd"))
                    daemonHold = true;
                else
                    otherHold = true;
            }
        }
    }

    // Comes after the observed holders so that their name and pid are the ones kept when a guess
    // has the same id.
    addHeuristicTargets(kept, targets, seenIds, running);

    // Needs a probe that was really seen held. Each of the two hints then adds at most one
    // application, the first that matches.
    if (icloudPath && !samples.isEmpty()) {
        struct Wanted {
            QString prefix, word;
        };
        for (const Wanted &wanted : {Wanted{QStringLiteral("com.apple.iphonesimulator"), QStringLiteral("Simulator")},
                                     Wanted{QStringLiteral("com.apple.shortcuts"), QStringLiteral("Shortcuts")}}) {
            for (const RunningApplication &app : running) {
                if (app.bundleIdentifier.startsWith(wanted.prefix)
                    || app.localizedName.contains(wanted.word, Qt::CaseInsensitive)) {
                    const QString name = app.localizedName.isEmpty() ? wanted.word : app.localizedName;
                    addTarget(targets, seenIds, QuitTarget::make(name, app.pid, bundleOf(app)));
                    break;
                }
            }
        }
    }

    Report result;
    result.appsToQuit = targets;
    result.samplePaths = samples;
    // An iCloud path alone is not enough: with no target and no sample the flag stays false, and
    // such a report ends as none below.
    result.involvesICloud = daemonHold || (icloudPath && (!targets.isEmpty() || !samples.isEmpty()));
    result.hasOpaqueSystemHold = daemonHold || otherHold;
    if (targets.isEmpty() && samples.isEmpty() && !result.involvesICloud && !result.hasOpaqueSystemHold)
        return std::nullopt;
    return result;
}

// Builds paragraphs separated by blank lines. Named applications take precedence: the hint about a
// background service appears only when there is no application to quit, even if both were found.
QString Report::userMessage() const
{
    QStringList paragraphs{
        QStringLiteral("This is safe to reclaim, but ") + PlatformTerms::system + QStringLiteral(" still has it open."),
        QStringLiteral("Quit (or Force Quit) the apps below, then Check again. Sweepstead will not move items while they "
                       "are in use.")};
    if (!appsToQuit.isEmpty()) {
        QStringList names;
        for (const QuitTarget &target : appsToQuit)
            names << target.displayName;
        paragraphs << QStringLiteral("Quit: ") + names.join(QStringLiteral(", ")) + QLatin1Char('.');
    } else if (hasOpaqueSystemHold) {
        paragraphs << QStringLiteral("A system background service still has it open — wait a few seconds, then Check again.");
    }
    if (involvesICloud)
        paragraphs << QStringLiteral("iCloud may still be syncing — after quitting, wait a few seconds, then try again.");
    if (samplePaths.size() == 1)
        paragraphs << QStringLiteral("Busy item: ") + lastPathComponent(samplePaths.first());
    else if (samplePaths.size() > 1)
        paragraphs << QStringLiteral("Busy item (example): ") + lastPathComponent(samplePaths.first());
    return paragraphs.join(QStringLiteral("\n\n"));
}

} // namespace TrashOccupancy
