#include "model/IgnoreStore.h"

#include "model/TextRules.h"
#include "platform/Json.h"
#include "platform/PathUtils.h"
#include "platform/Preferences.h"
#include "platform/XdgUserDirs.h"

#include <algorithm>

namespace {
const QString kPreferenceKey = QStringLiteral("sweepstead.ignoredPaths");
const QString kPathsKey = QStringLiteral("paths");
} // namespace

IgnoreStore IgnoreStore::load()
{
    const std::optional<QByteArray> stored = Preferences::data(kPreferenceKey);
    if (!stored)
        return {};
    try {
        return IgnoreStore{Json::requireStringList(Json::parseObject(*stored), kPathsKey)};
    } catch (const JsonDecodeError &) {
        return {};
    }
}

void IgnoreStore::save() const
{
    QJsonObject object;
    object.insert(kPathsKey, Json::stringArray(paths));
    Preferences::setData(kPreferenceKey, Json::compact(object));
}

void IgnoreStore::add(const QString &path)
{
    const QString standardized = standardizePath(path);
    if (paths.contains(standardized))
        return;
    paths.append(standardized);
    save();
}

void IgnoreStore::remove(const QString &path)
{
    if (paths.removeAll(standardizePath(path)) > 0)
        save();
}

bool IgnoreStore::isIgnored(const QString &path) const
{
    // Asked for every finding whenever a list is drawn: with nothing
    // ignored there is no path to standardise.
    if (paths.isEmpty())
        return false;
    const QString standardized = standardizePath(path);
    return std::any_of(paths.cbegin(), paths.cend(),
                       [&](const QString &entry) { return TextRules::entryCovers(entry, standardized); });
}

namespace PathMatch {
bool isInDownloads(const QString &path)
{
    const QString standardized = standardizePath(path);
    // The desktop's download folder (a localised name, say), and the English
    // one wherever that still exists beside it.
    const std::optional<QString> named = XdgUserDirs::path(XdgUserDirs::Folder::download);
    const QString english = appendingPath(homeFolderPath(), QStringLiteral("Downloads"));
    return (named && TextRules::entryCovers(*named, standardized)) || TextRules::entryCovers(english, standardized);
}
} // namespace PathMatch
