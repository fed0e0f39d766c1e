#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Path texts as the whole application compares them. No function here touches
// the file system.

// Tilde expanded to the home folder, empty and "." components dropped, ".."
// resolved in absolute paths, no trailing slash ("/" stays "/"). A relative
// path keeps its ".." components; one that reduces to nothing is ".".
QString standardizePath(const QString &path);

// The user's home folder ($HOME), standardised.
QString homeFolderPath();

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config; standardised.
QString configHomePath();

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; standardised.
QString dataHomePath();
// $XDG_CACHE_HOME when it is an absolute path, else ~/.cache; standardised.
QString cacheHomePath();

// `path` standardised, shown from the home folder `home` as "~" or "~/…"
// when it is there; unchanged otherwise.
QString tildePath(const QString &path, const QString &home = homeFolderPath());

// `path` joined with a relative `component`, standardised.
QString appendingPath(const QString &base, const QString &component);

// The last path component, trailing slashes ignored ("/" for "/").
QString lastPathComponent(const QString &path);

// The parent folder's path ("/" for a top-level item and for "/").
QString deletingLastPathComponent(const QString &path);

// The extension after the last "." of the last component, without the dot
// ("" when there is none or the name starts with its only dot).
QString pathExtension(const QString &path);

namespace PathMatch {
// Equal, or `path` starts with `folder` followed by "/". A shared text prefix
// alone never counts: "/a/bc" is not inside "/a/b". Both sides are taken as
// given; callers standardise first.
bool isSameOrInside(const QString &path, const QString &folder);
// Either is at or inside the other.
bool overlaps(const QString &a, const QString &b);
// For each of `paths`, whether another of them holds it: one it lies
// strictly inside, or an equal one given before it. An empty path neither
// holds nor is held. Taken as given, like isSameOrInside; callers
// standardise first. The paths are looked up by each one's folders, so a
// long list costs its length times their depth, never its square.
QList<bool> coveredByAnother(const QStringList &paths);
} // namespace PathMatch
