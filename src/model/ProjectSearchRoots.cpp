/*
 * Builds the list of folders to look for projects in, and stores the user's own additions. Paths
 * are standardised on both loading and saving, because the later checks compare them as exact
 * strings. The effective list merges home, cloud and custom folders in that order, dropping
 * repeats and paths that do not exist. The two membership tests work from that merged list, so a
 * stored root that is currently absent matches nothing.
 */
#include "model/ProjectSearchRoots.h"

#include "model/TextRules.h"
#include "platform/DirectoryReader.h"
#include "platform/PathUtils.h"
#include "platform/Preferences.h"

#include <QFileInfo>
#include <algorithm>

namespace {

const QString kPreferenceKey = QStringLiteral("sweepstead.projectSearchRoots");

// Follows links, so a link whose target is gone counts as absent.
bool existsAt(const QString &path) { return QFileInfo::exists(path); }

} // namespace

namespace ProjectSearchRoots {

const QStringList &defaultFolderNames()
{
    static const QStringList names = {QStringLiteral("Developer"), QStringLiteral("Projects"),
                                      QStringLiteral("Code"),      QStringLiteral("dev"),
                                      QStringLiteral("src"),       QStringLiteral("workspace"),
                                      QStringLiteral("Work")};
    return names;
}

bool isDefaultFolderName(const QString &name)
{
    const QStringList &names = defaultFolderNames();
    return std::any_of(names.cbegin(), names.cend(),
                       [&](const QString &known) { return known.compare(name, Qt::CaseInsensitive) == 0; });
}

const QSet<QString> &cloudSyncFolderNames()
{
    static const QSet<QString> names = {
        QStringLiteral("Dropbox"),         QStringLiteral("Google Drive"),   QStringLiteral("GoogleDrive"),
        QStringLiteral("OneDrive"),        QStringLiteral("Box"),            QStringLiteral("Box Sync"),
        QStringLiteral("Mega"),            QStringLiteral("MEGAsync"),       QStringLiteral("pCloud Drive"),
        QStringLiteral("SugarSync"),       QStringLiteral("Resilio Sync"),   QStringLiteral("Nextcloud"),
        QStringLiteral("ownCloud"),        QStringLiteral("IDrive"),         QStringLiteral("SpiderOak Hive"),
        QStringLiteral("baidu-sync"),      QStringLiteral("BaiduYunGuanjia"), QStringLiteral("百度云同步盘"),
        QStringLiteral("坚果云"),
    };
    return names;
}

QStringList loadCustom()
{
    QStringList roots = Preferences::stringList(kPreferenceKey).value_or(QStringList());
    // Stored values may not be in standard form, and removal and membership tests compare exact
    // strings. Unlike saving, loading drops neither empty entries nor repeats.
    for (QString &root : roots)
        root = standardizePath(root);
    return roots;
}

void saveCustom(const QStringList &roots)
{
    QStringList kept;
    for (const QString &root : roots) {
        const QString standardized = standardizePath(root);
        // Checked after standardising, so two spellings that standardise to the same path are kept
        // once, and a text that standardises to nothing is dropped.
        if (!standardized.isEmpty() && !kept.contains(standardized))
            kept.append(standardized);
    }
    std::sort(kept.begin(), kept.end(), TextRules::codePointLess);
    Preferences::setStringList(kPreferenceKey, kept);
}

void removeCustom(const QString &path)
{
    // Both sides of the comparison are standardised, so the caller need not pass the stored
    // spelling. Saving then rewrites the whole list, sorted and without repeats, even when nothing
    // matched.
    const QString removed = standardizePath(path);
    QStringList kept = loadCustom();
    kept.removeAll(removed);
    saveCustom(kept);
}

QStringList defaultFolders(const QString &folder)
{
    QStringList found;
    const auto add = [&](const QString &path) {
        // The listing pass below meets the exact spellings again; this check keeps each path once,
        // at its earlier position.
        if (!found.contains(path) && existsAt(path))
            found.append(path);
    };
    for (const QString &name : defaultFolderNames())
        add(appendingPath(folder, name));
    // This file system tells letter cases apart: "code" is looked in like "Code".
    QStringList names = DirectoryReader::entryNames(folder).value_or(QStringList());
    // Directory listings come in no dependable order; sorting makes the result repeatable. An
    // unreadable folder gives an empty list here, leaving just the names tested directly above.
    std::sort(names.begin(), names.end(), TextRules::codePointLess);
    for (const QString &name : std::as_const(names))
        if (isDefaultFolderName(name))
            add(appendingPath(folder, name));
    return found;
}

QStringList effective()
{
    QStringList result;
    QSet<QString> seen;
    const auto add = [&](const QString &candidate) {
        const QString path = standardizePath(candidate);
        // The first occurrence wins, so a custom root that is also a default folder keeps its
        // earlier place.
        if (seen.contains(path) || !existsAt(path))
            return;
        seen.insert(path);
        result.append(path);
    };

    const QString home = homeFolderPath();
    for (const QString &folder : defaultFolders(home))
        add(folder);
    // The names come from a QSet, so the order among several cloud folders is not fixed.
    for (const QString &cloudName : cloudSyncFolderNames()) {
        const QString cloud = appendingPath(home, cloudName);
        if (!existsAt(cloud))
            continue;
        for (const QString &folder : defaultFolders(cloud))
            add(folder);
        // The case-insensitive pass normally finds this already and the repeat is dropped; it
        // matters when the cloud folder cannot be listed but this path can still be tested.
        add(appendingPath(cloud, QStringLiteral("projects")));
    }
    for (const QString &root : loadCustom())
        add(root);
    return result;
}

// Rebuilds the roots from disk and preferences on every call; to test many paths, fetch the
// effective list once and use the other overload.
bool isRootChild(const QString &path) { return isRootChild(path, effective()); }

bool isRootChild(const QString &path, const QStringList &roots)
{
    // Looks one level up only: with root /home/u/Code, /home/u/Code/app matches but
    // /home/u/Code/app/lib does not. The given roots must already be standardised, since they are
    // compared as they are.
    const QString parent = standardizePath(deletingLastPathComponent(standardizePath(path)));
    return roots.contains(parent);
}

bool isUnderRoot(const QString &path)
{
    const QString standardized = standardizePath(path);
    const QStringList roots = effective();
    return std::any_of(roots.cbegin(), roots.cend(),
                       [&](const QString &root) { return TextRules::entryCovers(root, standardized); });
}

} // namespace ProjectSearchRoots
