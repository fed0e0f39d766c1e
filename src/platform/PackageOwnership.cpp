#include "platform/PackageOwnership.h"

#include "platform/BoundedFile.h"
#include "platform/DirectoryReader.h"
#include "platform/LinkTarget.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/ProcessRunner.h"
#include "platform/SystemFolders.h"
#include "platform/SystemPaths.h"
#include "platform/WorkerPriority.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kRpmTimeoutMs = 15'000;

// Listed paths are kept as hashes only: a desktop's lists hold hundreds of
// thousands of paths, and a collision can only make a path look owned,
// which refuses more, never less.
quint64 pathHash(QByteArrayView path) { return quint64(qHash(path, size_t(0))); }

struct Listing {
    quint64 hash;
    quint32 package;
    bool operator<(const Listing &other) const
    {
        return hash != other.hash ? hash < other.hash : package < other.package;
    }
    bool operator==(const Listing &) const = default;
};

// The top-level entries of the root that are links to folders, as the
// package database names them: on a merged /usr, "/bin" → "/usr/bin",
// "/lib" → "/usr/lib", …. dpkg lists many files under the link ("/bin/ls")
// that a scan finds under the folder ("/usr/bin/ls"), so both sides are
// compared with these links resolved.
using TopLevelLinks = QHash<QByteArray, QByteArray>;

// "/usr/bin" for the link target "usr/bin" or "/usr/bin" (".." and "."
// resolved, never above the root); empty for a target that leaves no folder.
QByteArray absoluteTarget(const QString &target)
{
    const QString cleaned = QDir::cleanPath(QLatin1Char('/') + target);
    if (cleaned == QLatin1String("/") || cleaned.startsWith(QLatin1String("/..")))
        return {};
    return NativeName::bytes(cleaned);
}

// `path` with its first folder resolved; none when that is no link.
std::optional<QByteArray> resolvedTopLevel(QByteArrayView path, const TopLevelLinks &links)
{
    if (links.isEmpty() || !path.startsWith('/'))
        return std::nullopt;
    qsizetype end = path.indexOf('/', 1);
    if (end < 0)
        end = path.size();
    const auto it = links.constFind(path.first(end).toByteArray());
    if (it == links.constEnd())
        return std::nullopt;
    return *it + path.sliced(end).toByteArray();
}

QByteArray withTopLevelResolved(const QByteArray &path, const TopLevelLinks &links)
{
    return resolvedTopLevel(path, links).value_or(path);
}

// The root's top-level links to folders inside it, each resolved through
// the others (a link to a link), read once per index.
TopLevelLinks readTopLevelLinks(const QString &root)
{
    TopLevelLinks direct;
    DirectoryReader folder = DirectoryReader::open(root, true);
    DirectoryReader::Entry entry;
    while (folder && folder.next(entry)) {
        struct stat st {};
        if (!folder.statEntry(entry.name, st) || !S_ISLNK(st.st_mode))
            continue;
        const QString name = NativeName::text(entry.name);
        const std::optional<QString> target = readLinkTarget(appendingPath(root, name));
        if (!target)
            continue;
        const QByteArray absolute = absoluteTarget(*target);
        if (!absolute.isEmpty())
            direct.insert('/' + NativeName::bytes(name), absolute);
    }
    TopLevelLinks resolved;
    for (auto it = direct.cbegin(); it != direct.cend(); ++it) {
        QByteArray target = it.value();
        for (int hop = 0; hop < 8; ++hop) {
            const QByteArray next = withTopLevelResolved(target, direct);
            if (next == target)
                break;
            target = next;
        }
        struct stat st {};
        const QByteArray inRoot = NativeName::bytes(standardizePath(root)) + target;
        if (withTopLevelResolved(target, direct) == target && ::stat(inRoot.constData(), &st) == 0
            && S_ISDIR(st.st_mode))
            resolved.insert(it.key(), target);
    }
    return resolved;
}

// dpkg's file lists, read once.
struct DpkgIndex {
    QStringList packages;        // by index: the name shown and used in commands
    std::vector<Listing> listed; // each path a package lists
    std::vector<Listing> holds;  // each folder above a path a package lists, but "/"
    TopLevelLinks links;         // the root's top-level links, when the lists were read
};

void sortUnique(std::vector<Listing> &listings)
{
    std::sort(listings.begin(), listings.end());
    listings.erase(std::unique(listings.begin(), listings.end()), listings.end());
}

void readList(const QByteArray &content, quint32 package, DpkgIndex &index)
{
    QSet<quint64> folders;
    const char *data = content.constData();
    // The previous path (resolved): a list names a folder's contents one
    // after another, so the folders a path shares with the one before it
    // are taken already.
    std::string previous;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0)
            end = content.size();
        qsizetype length = end - start;
        while (length > 1 && data[start + length - 1] == '/')
            --length;
        QByteArrayView line(data + start, length);
        start = end + 1;
        if (!line.startsWith('/') || line == "/" || line == "/.")
            continue;
        const std::optional<QByteArray> resolved = resolvedTopLevel(line, index.links);
        if (resolved) {
            line = *resolved;
            length = resolved->size();
        }
        index.listed.push_back({pathHash(line), package});
        // Each folder above the path, up to those it shares with the
        // previous path's folders: the first `shared` bytes are the same,
        // and a slash before them ended a folder of the previous path too.
        qsizetype shared = 0;
        const qsizetype common = std::min<qsizetype>(length, qsizetype(previous.size()));
        while (shared < common && line[shared] == previous[size_t(shared)])
            ++shared;
        for (qsizetype slash = length - 1; slash > 0 && slash >= shared; --slash)
            if (line[slash] == '/')
                folders.insert(pathHash(line.first(slash)));
        previous.assign(line.data(), size_t(line.size()));
    }
    for (quint64 folder : std::as_const(folders))
        index.holds.push_back({folder, package});
}

// "openjdk-17-jre-headless:amd64" is shown as "openjdk-17-jre-headless"
// unless the package is installed for more than one architecture.
QStringList displayNames(const QStringList &listNames)
{
    QHash<QString, int> architectures;
    for (const QString &name : listNames)
        ++architectures[name.section(QLatin1Char(':'), 0, 0)];
    QStringList shown;
    for (const QString &name : listNames) {
        const QString base = name.section(QLatin1Char(':'), 0, 0);
        shown.append(architectures.value(base) > 1 ? name : base);
    }
    return shown;
}

std::shared_ptr<const DpkgIndex> readDpkg(const QString &infoFolder, const QString &root)
{
    auto index = std::make_shared<DpkgIndex>();
    index->links = readTopLevelLinks(root);
    DirectoryReader folder = DirectoryReader::open(infoFolder, true);
    if (!folder)
        return index;
    QStringList files;
    DirectoryReader::Entry entry;
    while (folder.next(entry)) {
        const QString name = NativeName::text(entry.name);
        if (name.endsWith(QLatin1String(".list")) && name.size() > 5)
            files.append(name);
    }
    std::sort(files.begin(), files.end());
    QStringList listNames;
    for (const QString &file : std::as_const(files)) {
        const BoundedFile::Result read = BoundedFile::read(appendingPath(infoFolder, file),
                                                          BoundedFile::kPackageFileList);
        if (!read.ok())
            continue;
        readList(read.bytes, quint32(listNames.size()), *index);
        listNames.append(file.chopped(5));
    }
    index->packages = displayNames(listNames);
    sortUnique(index->listed);
    sortUnique(index->holds);
    return index;
}

void collect(const std::vector<Listing> &listings, quint64 hash, QSet<quint32> &packages)
{
    auto it = std::lower_bound(listings.begin(), listings.end(), Listing{hash, 0});
    for (; it != listings.end() && it->hash == hash; ++it)
        packages.insert(it->package);
}

QStringList validSorted(const QStringList &names, PackageOwners::Manager manager)
{
    QStringList valid;
    for (const QString &name : names)
        if (PackageOwners::isValidName(name, manager) && !valid.contains(name))
            valid.append(name);
    std::sort(valid.begin(), valid.end());
    return valid;
}

struct State {
    QMutex mutex;
    QString key; // the database read, and the root it was read for
    std::shared_ptr<const DpkgIndex> dpkg;
    QHash<QString, std::optional<PackageOwners>> rpmAnswers;
};

State &state()
{
    static State s;
    return s;
}

// The path as the package database names it: the part below a re-rooted
// volume root; none for a path outside that root.
std::optional<QString> listedForm(const QString &path)
{
    const QString root = standardizePath(SystemPaths::location(SystemPaths::VolumeRoot));
    if (root == QLatin1String("/"))
        return path;
    if (path == root)
        return QStringLiteral("/");
    if (!PathMatch::isSameOrInside(path, root))
        return std::nullopt;
    return path.mid(root.size());
}

// Which database was read, for which root.
QString databaseKey(const QString &infoFolder)
{
    return infoFolder + QLatin1Char('\n') + SystemPaths::location(SystemPaths::VolumeRoot);
}

// With the state's lock held: forgets what was read for another key, and
// reads dpkg's lists when there are some and they are not read yet.
void readIfNeeded(State &s, const QString &key, const QString &infoFolder)
{
    if (s.key != key) {
        s.key = key;
        s.dpkg.reset();
        s.rpmAnswers.clear();
    }
    if (!s.dpkg && QFileInfo(infoFolder).isDir())
        s.dpkg = readDpkg(infoFolder, SystemPaths::location(SystemPaths::VolumeRoot));
}

std::optional<PackageOwners> askRpm(const QString &rpm, const QString &listed)
{
    const ProcessResult result =
        runProcess(rpm, {QStringLiteral("-qf"), QStringLiteral("--queryformat"), QStringLiteral("%{NAME}\\n"), listed},
                   kRpmTimeoutMs);
    // rpm exits non-zero for a path no package owns.
    if (!result.succeeded())
        return std::nullopt;
    QStringList names;
    for (const QString &line : QString::fromUtf8(result.standardOutput).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        names.append(line.trimmed());
    return PackageOwners{PackageOwners::Manager::rpm, validSorted(names, PackageOwners::Manager::rpm)};
}

} // namespace

QString PackageOwners::removalCommand() const
{
    const QStringList names = validSorted(packages, manager);
    if (names.isEmpty())
        return QString();
    // Run as root, the command needs no sudo (and root may have none).
    const QString sudo = SystemFolders::runsAsRoot() ? QString() : QStringLiteral("sudo ");
    const QString prefix = manager == Manager::dpkg ? QStringLiteral("apt remove ") : QStringLiteral("dnf remove ");
    return sudo + prefix + names.join(QLatin1Char(' '));
}

bool PackageOwners::isValidName(const QString &name, Manager manager)
{
    static const QRegularExpression debian(QStringLiteral("^[a-z0-9][a-z0-9+.-]+(:[a-z0-9][a-z0-9-]*)?$"));
    static const QRegularExpression redHat(QStringLiteral("^[A-Za-z0-9_+.][A-Za-z0-9_+.-]*$"));
    return (manager == Manager::dpkg ? debian : redHat).match(name).hasMatch();
}

namespace PackageOwnership {

std::optional<PackageOwners> owners(const QString &path)
{
    const QString standard = standardizePath(path);
    const std::optional<QString> listed = listedForm(standard);
    if (!standard.startsWith(QLatin1Char('/')) || !listed)
        return std::nullopt;

    const QString infoFolder = SystemPaths::location(SystemPaths::DpkgInfo);
    const QString rpm = SystemPaths::tool(SystemPaths::Rpm);
    const QString key = databaseKey(infoFolder);
    State &s = state();
    std::shared_ptr<const DpkgIndex> dpkg;
    {
        QMutexLocker locker(&s.mutex);
        readIfNeeded(s, key, infoFolder);
        dpkg = s.dpkg;
        if (!dpkg) {
            const auto known = s.rpmAnswers.constFind(*listed);
            if (known != s.rpmAnswers.cend())
                return *known;
        }
    }

    if (!dpkg) {
        if (!QFileInfo(rpm).isExecutable())
            return std::nullopt;
        std::optional<PackageOwners> answer = askRpm(rpm, *listed);
        QMutexLocker locker(&s.mutex);
        if (s.key == key)
            s.rpmAnswers.insert(*listed, answer);
        return answer;
    }

    const QByteArray bytes = withTopLevelResolved(NativeName::bytes(*listed), dpkg->links);
    QSet<quint32> found;
    collect(dpkg->listed, pathHash(bytes), found);
    if (*listed != QLatin1String("/"))
        collect(dpkg->holds, pathHash(bytes), found);
    if (found.isEmpty())
        return std::nullopt;
    QStringList names;
    for (quint32 package : std::as_const(found))
        names.append(dpkg->packages.value(qsizetype(package)));
    return PackageOwners{PackageOwners::Manager::dpkg, validSorted(names, PackageOwners::Manager::dpkg)};
}

void prefetch()
{
    const QString infoFolder = SystemPaths::location(SystemPaths::DpkgInfo);
    const QString key = databaseKey(infoFolder);
    QThreadPool::globalInstance()->start([infoFolder, key] {
        WorkerPriority::lowerCurrentThread();
        State &s = state();
        QMutexLocker locker(&s.mutex);
        readIfNeeded(s, key, infoFolder);
    });
}

void invalidate()
{
    State &s = state();
    QMutexLocker locker(&s.mutex);
    s.key.clear();
    s.dpkg.reset();
    s.rpmAnswers.clear();
}

} // namespace PackageOwnership
