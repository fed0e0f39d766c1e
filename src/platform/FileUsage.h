#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

// When a file, folder or bundle was last used. No state; safe on any thread.
namespace FileUsage {
// The standardised path's last use: for a path ending in ".app" or ".jdk" the
// desktop search index's last-used date when it has one; otherwise the later
// of the access and modification dates (the fallback stands in for a
// modification date that cannot be read); none when neither is known.
std::optional<QDateTime> lastUsedDate(const QString &path, const std::optional<QDateTime> &fallbackModified);
// The search index's last-used date of a bundle. No such index exists here,
// so the answer is always none and the file dates decide.
std::optional<QDateTime> spotlightLastUsedDate(const QString &path);
} // namespace FileUsage
