#pragma once
#include <QString>
#include <optional>

// The text a symbolic link holds, as readlink(2) gives it (possibly relative,
// never resolved), or nullopt when `path` is not a link or cannot be read.
// Homebrew's opt links and the local tools' shims are judged by this text.
std::optional<QString> readLinkTarget(const QString &path);

// Where `path` (absolute, inside `root`) leads once every link on the way is
// followed, as it would be in a system whose "/" is `root`: a link's absolute
// target is taken inside `root`, and ".." never climbs above it (a fixture
// re-rooted with SystemPaths::setRoot resolves like the real system). None
// when nothing exists there, `path` lies outside `root`, or the links loop.
std::optional<QString> resolvedInRoot(const QString &path, const QString &root);
