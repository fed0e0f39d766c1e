#pragma once
#include <QString>
#include <optional>

// The text a symbolic link holds, as readlink(2) gives it (possibly relative,
// never resolved), or nullopt when `path` is not a link or cannot be read.
// Homebrew's opt links and the local tools' shims are judged by this text.
std::optional<QString> readLinkTarget(const QString &path);
