#pragma once
#include "model/IgnoreStore.h"
#include "model/PersonalFiles.h"
#include "platform/Cancel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <string_view>

class QMimeType;
struct stat;

// Large personal files under the user's folders, with their kind, allocated
// size and last use. Stateless; runs on the caller's (worker) thread and only
// reads metadata. The similar-photo scan walks the same folders through
// `walk`, so both scans skip exactly the same entries.
namespace UnusedFileInventory {

// (phase text, detail text), called synchronously on the scanning thread.
using Progress = std::function<void(const QString &phase, const QString &detail)>;

// Folder (and file) names never entered or listed, compared exactly.
inline constexpr std::array<std::string_view, 6> skippedFolderNames = {"Library",     "node_modules", ".git",
                                                                       ".Trash",      "DerivedData",  "Caches"};
// Names ending in one of these (lower-cased) are never entered or listed,
// files included.
inline constexpr std::array<std::string_view, 13> packageSuffixes = {
    ".photoslibrary", ".app", ".bundle", ".framework", ".plugin", ".xcodeproj", ".xcworkspace",
    ".playground",    ".scptd", ".rtfd", ".pages",     ".numbers", ".key"};

// Every listed file, largest first (ties in the order found), at most
// `options.maxResults`. Ignored roots are passed over without a report.
// Throws CancelledError when the token is raised before a root or an entry.
QList<UnusedFile> scan(const QStringList &roots, const IgnoreStore &ignored, const UnusedFileScanOptions &options,
                       const Progress &progress = {}, const CancelToken &cancel = CancelToken::never());

// Appends the qualifying files below one root to `result`.
void scanRoot(const QString &root, const IgnoreStore &ignored, const std::optional<QDateTime> &cutOff,
              const UnusedFileScanOptions &options, QList<UnusedFile> &result, const Progress &progress = {},
              const CancelToken &cancel = CancelToken::never());

// The kind of a file by its name: the extension table decides the
// extensions it holds; any other extension goes through the MIME database
// (by name only, the file is never opened); other when neither knows it.
UnusedFileKind kind(const QString &path);
// The kind a MIME type stands for; none when it is none of the kinds.
std::optional<UnusedFileKind> kindForType(const QMimeType &type);
// The kind of a lower-cased extension by the fixed table; other when absent.
UnusedFileKind kindForExtension(const QString &lowerCasedExtension);
// Stable, largest first.
void sort(QList<UnusedFile> &files);

// The later of the access and modification dates of a file's values.
QDateTime lastUsed(const struct stat &st);

// The walk both personal scans share. Visits, in directory order and
// depth first, the regular files below the standardised `root` that pass the
// name tests: hidden entries, symbolic links, the skipped names, packages
// and the package suffixes are never entered nor visited. `everyInterval`
// receives the path of every 2000th entry (skipped ones count, hidden ones
// are never seen). Unreadable folders and entries are passed over. Throws
// CancelledError when the token is raised before an entry.
using FileVisitor = std::function<void(const QString &path, const struct stat &values)>;
void walk(const QString &root, const FileVisitor &visit, const std::function<void(const QString &)> &everyInterval,
          const CancelToken &cancel);

inline constexpr int kProgressInterval = 2000;

} // namespace UnusedFileInventory
