#pragma once
#include "platform/Cancel.h"
#include "rules/MeasuredFolders.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// File-system reads shared by the version-manager detection and the project
// pins. None of them fails: what cannot be read answers none, false or 0.
namespace ToolInventoryFiles {

// Something exists at the path (a link counts by what it points to).
bool exists(const QString &path);
// A folder, or a link to one.
bool isFolder(const QString &path);
// Whether a link at a listed folder's own path is followed. Only a folder
// named by its known place (a Cellar, an SDK's install root) is followed;
// a folder found inside another is never entered through a link, so a
// listing never reaches beyond the folder it lists.
enum class FolderLink { notFollowed, followed };

// The folder's entry names in listing order ("." and ".." left out); none
// when it cannot be listed (a link at `folder` counts as no folder unless
// followed). The entries are only named, never followed.
std::optional<QStringList> entryNames(const QString &folder, FolderLink link = FolderLink::notFollowed);

// The text of a regular file (a link to one counts) within the bound of
// tools' settings, decoded as UTF-8; none when it is anything else, cannot be
// read or is not valid UTF-8. Pipes and devices never block the read.
std::optional<QString> readText(const QString &path);

// `key = "value"` of a TOML file's top level (before its first table),
// quotes set aside; none when absent or empty.
std::optional<QString> tomlTopLevelValue(const QString &path, const QString &key);

// `name` inside `folder`, as written: no standardizing, no link followed.
inline QString joined(const QString &folder, const QString &name) { return folder + QLatin1Char('/') + name; }

// Trims `text` of double and single quotes at either end, as many as there are.
QString withoutQuotes(QString text);

// The words of a line up to a comment ("# …").
QStringList wordsBeforeComment(const QString &line);

// The runs between separators, empty ones dropped.
QStringList splitWhere(const QString &text, const std::function<bool(QChar)> &isSeparator);
// Cut at every newline character (LF, CR, VT, FF, NEL, LS, PS), empty
// lines dropped.
QStringList splitLines(const QString &text);

// Allocated bytes below a folder; 0 when it cannot be measured (a cancelled
// measurement included). While a `MeasuredScope` lives on the calling
// thread, a folder the scan's walk measured takes its size from there.
qint64 measuredSize(const QString &path, const CancelToken &cancel);

// Hands the sizes one scan's walk measured to `measuredSize` on this thread
// for the scope's life; a thread without one walks every folder it sizes.
class MeasuredScope {
public:
    explicit MeasuredScope(const MeasuredFolders &measured);
    ~MeasuredScope();
    MeasuredScope(const MeasuredScope &) = delete;
    MeasuredScope &operator=(const MeasuredScope &) = delete;

private:
    const MeasuredFolders *m_previous;
};

} // namespace ToolInventoryFiles
