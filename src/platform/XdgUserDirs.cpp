/*
 * Works out where the user's personal folders are by laying the entries of `user-dirs.dirs` over
 * the English defaults. Both the single lookup and the lists go through `current`, which holds one
 * process-wide cache under a mutex and refills it through `readNow` and `parse` when the home or
 * the settings path has changed. An empty text stands for a turned-off folder all the way through,
 * and the public lookups drop it at the end. `isSearchable` stands apart from the cache: it looks
 * at the disk on each call and decides which side of the searched and left-out split a folder
 * falls on.
 */
#include "platform/XdgUserDirs.h"

#include "platform/BoundedFile.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/SystemFolders.h"

#include <QMutex>
#include <array>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace XdgUserDirs {
namespace {

struct Known {
    Folder folder;
    const char *key;
    const char *englishName;
};

// The order of the rows is the order `paths` returns.
constexpr std::array<Known, 8> kFolders{{
    {Folder::desktop, "XDG_DESKTOP_DIR", "Desktop"},
    {Folder::documents, "XDG_DOCUMENTS_DIR", "Documents"},
    {Folder::download, "XDG_DOWNLOAD_DIR", "Downloads"},
    {Folder::music, "XDG_MUSIC_DIR", "Music"},
    {Folder::pictures, "XDG_PICTURES_DIR", "Pictures"},
    {Folder::publicShare, "XDG_PUBLICSHARE_DIR", "Public"},
    {Folder::templates, "XDG_TEMPLATES_DIR", "Templates"},
    {Folder::videos, "XDG_VIDEOS_DIR", "Videos"},
}};

// The quoted value with its backslash escapes undone; none when the line is
// not `"…"`.
std::optional<QString> unquoted(const QString &value)
{
    // The length is checked first because a lone `"` both starts and ends with a quote.
    if (value.size() < 2 || !value.startsWith(QLatin1Char('"')) || !value.endsWith(QLatin1Char('"')))
        return std::nullopt;
    QString text;
    const QString inner = value.mid(1, value.size() - 2);
    // A backslash is dropped and the character after it taken as it is: `a\"b` gives `a"b`, and
    // `\\` gives one backslash. A backslash at the very end has nothing to escape and stays.
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner.at(i) == QLatin1Char('\\') && i + 1 < inner.size())
            ++i;
        text.append(inner.at(i));
    }
    return text;
}

// Where `path` leads with every link followed; the path itself when it
// cannot be resolved (it is missing).
QString resolved(const QString &path)
{
    char buffer[PATH_MAX];
    if (!::realpath(NativeName::bytes(path).constData(), buffer))
        return path;
    return standardizePath(NativeName::text(buffer));
}

// Both the key and the paths are read and written only with the mutex held. The key starts out
// empty and can't equal a built one, which holds at least the line break, so the first lookup
// reads the file.
struct Cache {
    QMutex mutex;
    QString key;
    QHash<Folder, QString> paths; // empty: turned off
};

Cache &cache()
{
    static Cache c;
    return c;
}

QString userDirsFile() { return appendingPath(configHomePath(), QStringLiteral("user-dirs.dirs")); }

// Every folder's path, the turned-off ones empty.
QHash<Folder, QString> readNow(const QString &home)
{
    QHash<Folder, QString> named;
    const BoundedFile::Result file = BoundedFile::read(userDirsFile(), BoundedFile::kToolSettings,
                                                       BoundedFile::Links::follow);
    if (file.ok())
        named = parse(file.bytes, home);
    // Asks whether the folder is present, not whether its path is empty: a turned-off folder is
    // present with an empty text and must not get its default back.
    for (const Known &known : kFolders) {
        if (!named.contains(known.folder))
            named.insert(known.folder, appendingPath(home, QString::fromLatin1(known.englishName)));
    }
    return named;
}

// The cached answers for the current home and configuration folder.
QHash<Folder, QString> current(bool fresh)
{
    const QString home = homeFolderPath();
    const QString key = home + QLatin1Char('\n') + userDirsFile();
    Cache &c = cache();
    // The lock stays held through the file read, so callers arriving together wait for one reading
    // instead of each doing their own. The map returned is the caller's own, used without the
    // lock.
    QMutexLocker locker(&c.mutex);
    if (fresh || c.key != key) {
        c.paths = readNow(home);
        c.key = key;
    }
    return c.paths;
}

} // namespace

QHash<Folder, QString> parse(const QByteArray &content, const QString &home)
{
    const QString homeFolder = standardizePath(home);
    QHash<Folder, QString> named;
    for (const QString &rawLine : QString::fromUtf8(content).split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const std::optional<QString> value = unquoted(line.mid(equals + 1).trimmed());
        if (!value)
            continue;
        QString path;
        // `mid(5)` cuts off `$HOME`: with the home /home/u, `$HOME/Bilder` becomes /home/u/Bilder.
        // A value such as `$HOMEX/a` or a relative one matches neither form, and the line is
        // skipped, which leaves the folder to an earlier line or its default.
        if (*value == QLatin1String("$HOME") || value->startsWith(QLatin1String("$HOME/")))
            path = homeFolder + value->mid(5);
        else if (value->startsWith(QLatin1Char('/')))
            path = *value;
        else
            continue;
        path = standardizePath(path);
        for (const Known &known : kFolders) {
            // A later line for the same key replaces the earlier one. The comparison with the home
            // comes after standardising, so both sides have the same form.
            if (key == QLatin1String(known.key))
                named.insert(known.folder, path == homeFolder ? QString() : path);
        }
    }
    return named;
}

std::optional<QString> path(Folder folder)
{
    const QString p = current(false).value(folder);
    return p.isEmpty() ? std::nullopt : std::optional<QString>(p);
}

QStringList paths()
{
    const QHash<Folder, QString> all = current(false);
    QStringList result;
    for (const Known &known : kFolders) {
        if (const QString p = all.value(known.folder); !p.isEmpty())
            result.append(p);
    }
    return result;
}

namespace {

// The personal-files folders the file names, split into those the scan
// searches and those it leaves out.
std::pair<QStringList, QStringList> personalFolders()
{
    const QHash<Folder, QString> all = current(false);
    const QString home = homeFolderPath();
    QStringList searched, leftOut;
    for (Folder folder : {Folder::desktop, Folder::documents, Folder::download, Folder::pictures, Folder::videos,
                          Folder::music}) {
        const QString p = all.value(folder);
        // Two folders set to the same path are listed once, at the place of the first.
        if (p.isEmpty() || searched.contains(p) || leftOut.contains(p))
            continue;
        (isSearchable(p, home) ? searched : leftOut).append(p);
    }
    return {searched, leftOut};
}

} // namespace

QStringList personalFilesFolders() { return personalFolders().first; }

QStringList leftOutFolders() { return personalFolders().second; }

bool isSearchable(const QString &folder, const QString &home)
{
    // The home is resolved as well as the folder, since it may itself be reached through a link,
    // and a resolved path would then not lie inside the unresolved one.
    const QString real = resolved(standardizePath(folder));
    const QString realHome = resolved(standardizePath(home));
    // A folder inside the home passes without having to exist. The home itself is excluded here
    // and refused by the next test, as is a folder above it: for the home /home/u, that is /home.
    if (real != realHome && PathMatch::isSameOrInside(real, realHome))
        return true;
    if (real == QLatin1String("/") || PathMatch::isSameOrInside(realHome, real) || SystemFolders::isSystemFolder(real))
        return false;
    // Outside the home the folder must exist now, be a real folder and belong to the user; a
    // failed `stat` counts as a no.
    struct stat st {};
    return ::stat(NativeName::bytes(real).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && SystemFolders::isOwnedByUser(real);
}

// Reads again even when the key is unchanged, which is how edits to the file itself are noticed.
void reload() { current(true); }

} // namespace XdgUserDirs
