#include "platform/PathUtils.h"

#include "platform/NativeName.h"

#include <QDir>
#include <QHash>
#include <QStringList>

QString homeFolderPath()
{
    // Asked for every item of a large batch: the standardised form is kept
    // for as long as HOME says the same (tests change it).
    thread_local QByteArray lastHome;
    thread_local QString lastPath;
    const QByteArray raw = qgetenv("HOME");
    if (!raw.isEmpty() && raw == lastHome)
        return lastPath;
    QString home = NativeName::text(raw);
    if (home.isEmpty())
        home = QDir::homePath();
    // Standardise without tilde expansion (home itself never starts with "~").
    QString path = home.startsWith(QLatin1Char('~')) ? home : standardizePath(home);
    if (!raw.isEmpty()) {
        lastHome = raw;
        lastPath = path;
    }
    return path;
}

namespace {

// $`variable` when it is an absolute path (standardised), else `fallback`
// inside the home folder.
QString xdgHomePath(const char *variable, QLatin1String fallback)
{
    const QString xdg = NativeName::text(qgetenv(variable));
    if (xdg.startsWith(QLatin1Char('/')))
        return standardizePath(xdg);
    return homeFolderPath() + fallback;
}

} // namespace

QString configHomePath() { return xdgHomePath("XDG_CONFIG_HOME", QLatin1String("/.config")); }

QString dataHomePath() { return xdgHomePath("XDG_DATA_HOME", QLatin1String("/.local/share")); }

QString cacheHomePath() { return xdgHomePath("XDG_CACHE_HOME", QLatin1String("/.cache")); }

QString tildePath(const QString &path, const QString &home)
{
    const QString standard = standardizePath(path);
    const QString homeFolder = standardizePath(home);
    if (homeFolder.size() <= 1 || !PathMatch::isSameOrInside(standard, homeFolder))
        return standard;
    return QStringLiteral("~") + standard.mid(homeFolder.size());
}

namespace {

// Whether `path` is absolute and already in its standard form: no empty,
// "." or ".." component and no last "/" (but for "/" itself). Most paths a
// batch hands on are, and come back as they are, without being taken apart.
bool isStandardAbsolute(const QString &path)
{
    const qsizetype n = path.size();
    const QChar *c = path.constData();
    if (n == 0 || c[0] != u'/')
        return false;
    if (n == 1)
        return true;
    if (c[n - 1] == u'/')
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i] != u'/')
            continue;
        // A component starts at i + 1, which is inside the text.
        if (c[i + 1] == u'/')
            return false;
        if (c[i + 1] == u'.') {
            const qsizetype j = i + 2;
            if (j == n || c[j] == u'/')
                return false;
            if (c[j] == u'.' && (j + 1 == n || c[j + 1] == u'/'))
                return false;
        }
    }
    return true;
}

} // namespace

QString standardizePath(const QString &input)
{
    if (input.isEmpty() || isStandardAbsolute(input))
        return input;
    QString path = input;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) {
        const QString home = homeFolderPath();
        path = home + path.mid(1);
    }
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList out;
    out.reserve(parts.size());
    for (const QString &part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..") && absolute) {
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out.append(part);
    }
    QString joined = out.join(QLatin1Char('/'));
    if (absolute)
        return QLatin1Char('/') + joined;
    // A relative path that reduces to nothing ("." or "./") still names the
    // current folder; an empty text would name nothing at all.
    return joined.isEmpty() ? QStringLiteral(".") : joined;
}

QString appendingPath(const QString &base, const QString &component)
{
    if (component.isEmpty())
        return standardizePath(base);
    if (base.isEmpty())
        return standardizePath(component);
    return standardizePath(base + QLatin1Char('/') + component);
}

QString lastPathComponent(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (p == QLatin1String("/"))
        return QStringLiteral("/");
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? p : p.mid(slash + 1);
}

QString deletingLastPathComponent(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    if (slash == 0)
        return QStringLiteral("/");
    return p.left(slash);
}

QString pathExtension(const QString &path)
{
    const QString name = lastPathComponent(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return QString();
    return name.mid(dot + 1);
}

namespace PathMatch {
bool isSameOrInside(const QString &path, const QString &folder)
{
    if (path == folder)
        return true;
    if (folder.isEmpty())
        return false;
    if (folder == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path.size() > folder.size() && path.startsWith(folder)
        && path.at(folder.size()) == QLatin1Char('/');
}

bool overlaps(const QString &a, const QString &b)
{
    return isSameOrInside(a, b) || isSameOrInside(b, a);
}

QList<bool> coveredByAnother(const QStringList &paths)
{
    QHash<QString, qsizetype> firstGiven;
    firstGiven.reserve(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i)
        if (!paths.at(i).isEmpty())
            firstGiven.insert(paths.at(i), std::min(i, firstGiven.value(paths.at(i), i)));
    const auto covered = [&](qsizetype i) {
        const QString &path = paths.at(i);
        if (firstGiven.value(path, i) < i)
            return true;
        // Every folder the path lies in ends where one of its slashes
        // starts: "/" holds every other absolute path; "a/b" is inside "a".
        for (qsizetype slash = path.lastIndexOf(QLatin1Char('/')); slash >= 0;
             slash = slash == 0 ? -1 : path.lastIndexOf(QLatin1Char('/'), slash - 1)) {
            if (slash == 0 && path.size() == 1)
                break;
            if (firstGiven.contains(slash == 0 ? QStringLiteral("/") : path.left(slash)))
                return true;
        }
        return false;
    };
    QList<bool> result(paths.size(), false);
    for (qsizetype i = 0; i < paths.size(); ++i)
        result[i] = !paths.at(i).isEmpty() && covered(i);
    return result;
}
} // namespace PathMatch
