/*
 * Finds a picture to stand for a project by looking at well-known places in its folder. The search
 * runs in stages, from native application icons through desktop and web ones to loose images in
 * the root, and the first stage with a result ends it. Within a stage, either a fixed list decides
 * by its order, or candidate names are scored by pixel size, prefix and extension without opening
 * the images. Flutter and Dart projects fall back to the Flutter logo from an editor extension or
 * an SDK.
 */
#include "model/ProjectIconLocator.h"

#include "model/Project.h"
#include "platform/DirectoryReader.h"
#include "platform/EntryValues.h"
#include "platform/Graphemes.h"
#include "platform/PathUtils.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace {

// Counts all entries of the project folder in name order, hidden ones and plain files included, so
// it bounds the number of icon sets looked for in a very wide folder.
constexpr qsizetype kProjectEntriesForIconSets = 40;
// Number of folders tested, the starting one included, so at most four ancestors are reached.
constexpr int kClimbLimit = 5;

const QString kAppIconSet = QStringLiteral("Assets.xcassets/AppIcon.appiconset");
const QString kSdkLogo = QStringLiteral("engine/src/flutter/docs/flutter_logo.png");
const QString kDocsLogo = QStringLiteral("docs/flutter_logo.png");
const QString kFlutterTool = QStringLiteral("bin/flutter");

// Order matters: the first folder holding a bundle wins, so within each build tree a release build
// is preferred to a debug one.
const QStringList kBuiltBundleFolders = {
    QStringLiteral("build/macos/Build/Products/Release"),
    QStringLiteral("build/macos/Build/Products/Debug"),
    QStringLiteral("macos/build/Build/Products/Release"),
    QStringLiteral("macos/build/Build/Products/Debug"),
};

// Tried in order; a set that holds a usable image ends the search, even if a later set has a
// larger one.
const QStringList kAppIconSets = {
    QStringLiteral("macos/Runner/Assets.xcassets/AppIcon.appiconset"),
    QStringLiteral("ios/Runner/Assets.xcassets/AppIcon.appiconset"),
    QStringLiteral("macos/Assets.xcassets/AppIcon.appiconset"),
    QStringLiteral("ios/Assets.xcassets/AppIcon.appiconset"),
    QStringLiteral("Assets.xcassets/AppIcon.appiconset"),
};

const QStringList kAndroidResourceFolders = {
    QStringLiteral("android/app/src/main/res"),
    QStringLiteral("app/src/main/res"),
};
// From the highest density down, so the first hit is the sharpest one available. Density is the
// outer choice: a round icon in xxxhdpi beats a plain one in xxhdpi.
const QStringList kAndroidDensities = {
    QStringLiteral("mipmap-xxxhdpi"), QStringLiteral("mipmap-xxhdpi"), QStringLiteral("mipmap-xhdpi"),
    QStringLiteral("mipmap-hdpi"),    QStringLiteral("mipmap-mdpi"),
};
const QStringList kAndroidLauncherNames = {
    QStringLiteral("ic_launcher.png"),
    QStringLiteral("ic_launcher.webp"),
    QStringLiteral("ic_launcher_round.png"),
    QStringLiteral("ic_launcher_foreground.png"),
};

// Taken by position, without scoring: "build/icon.png" wins over "build/icon.icns" when both
// exist.
const QStringList kDesktopIconFiles = {
    QStringLiteral("build/icon.png"),
    QStringLiteral("build/icon.icns"),
    QStringLiteral("build/appicon.png"),
    QStringLiteral("resources/icon.png"),
    QStringLiteral("resources/icon.icns"),
    QStringLiteral("resources/app.png"),
    QStringLiteral("electron/icons/icon.png"),
    QStringLiteral("electron/icon.png"),
    QStringLiteral("src-tauri/icons/icon.png"),
    QStringLiteral("src-tauri/icons/128x128.png"),
    QStringLiteral("src-tauri/icons/icon.icns"),
    QStringLiteral("build/appicon.icns"),
    QStringLiteral("appicon.icns"),
    QStringLiteral("app-icon.png"),
    QStringLiteral("app-icon.icns"),
    QStringLiteral("assets/app-icon.png"),
    QStringLiteral("assets/icon.icns"),
};

const QStringList kDesktopIconFolders = {
    QStringLiteral("build"),           QStringLiteral("resources"), QStringLiteral("electron/icons"),
    QStringLiteral("src-tauri/icons"), QStringLiteral("icons"),
};

// Only candidates for scoring: position matters just between names with equal scores, where the
// earlier one stays.
const QStringList kWebIconNames = {
    QStringLiteral("apple-touch-icon.png"),
    QStringLiteral("apple-touch-icon-precomposed.png"),
    QStringLiteral("favicon-512.png"),
    QStringLiteral("favicon-256.png"),
    QStringLiteral("favicon.png"),
    QStringLiteral("favicon.ico"),
    QStringLiteral("icon.png"),
    QStringLiteral("icon.icns"),
    QStringLiteral("logo.png"),
};

// Every folder is looked at and its best image scored, so the order only settles ties. The names
// are also passed to iconScore(), which tests for spellings such as "dist", "_site" and "public";
// renaming an entry can change its score.
const QStringList kWebAssetFolders = {
    QStringLiteral("src/app"),
    QStringLiteral("app"),
    QStringLiteral("public"),
    QStringLiteral("static"),
    QStringLiteral("www"),
    QStringLiteral("web"),
    QStringLiteral("web/icons"),
    QStringLiteral("web/favicon"),
    QStringLiteral("src/public"),
    QStringLiteral("src/static"),
    QStringLiteral("src/assets"),
    QStringLiteral("client/public"),
    QStringLiteral("assets/images"),
    QStringLiteral("assets/img"),
    QStringLiteral("assets/icons"),
    QStringLiteral("assets/favicon"),
    QStringLiteral("assets"),
    QStringLiteral("images"),
    QStringLiteral("img"),
    QStringLiteral("icons"),
    QStringLiteral("media"),
    QStringLiteral("img/icons"),
    QStringLiteral("app/assets/images"),
    QStringLiteral("app/assets/icons"),
    QStringLiteral("priv/static"),
    QStringLiteral("priv/static/images"),
    QStringLiteral("static/images"),
    QStringLiteral("static/img"),
    QStringLiteral("static/icons"),
    QStringLiteral("docs"),
    QStringLiteral("docs/assets"),
    QStringLiteral("docs/img"),
    QStringLiteral("doc"),
    QStringLiteral("_site/assets/images"),
    QStringLiteral("_site/assets"),
    QStringLiteral("_site"),
    QStringLiteral("dist"),
    QStringLiteral("out"),
    QStringLiteral("build"),
};

// Here position decides. "app.png" is refused by isIconLikeFileName(), so in the project root it
// can be found only through this list.
const QStringList kRootIconNames = {
    QStringLiteral("logo.png"),  QStringLiteral("logo.jpg"), QStringLiteral("logo.jpeg"),
    QStringLiteral("logo.webp"), QStringLiteral("icon.png"), QStringLiteral("icon.jpg"),
    QStringLiteral("icon.icns"), QStringLiteral("icon.ico"), QStringLiteral("app.png"),
    QStringLiteral("app-icon.png"), QStringLiteral("AppIcon.png"),
};

const QStringList kEditorExtensionFolders = {
    QStringLiteral(".cursor/extensions"),
    QStringLiteral(".vscode/extensions"),
};

// Lower case, because extensions are lowered before the lookup. The first four must stay the plain
// image formats, since the list for icon sets is cut from the front of this one.
const QStringList kIconExtensions = {
    QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
    QStringLiteral("webp"), QStringLiteral("ico"), QStringLiteral("icns"),
};
// Takes png, jpg, jpeg and webp. It must stay below kIconExtensions, because objects in one source
// file are initialised in the order they are defined.
const QStringList kAppIconSetExtensions = kIconExtensions.mid(0, 4);

// These outrank the accepted prefixes: "favicon-banner.png" is refused because of "banner".
const QStringList kExcludedWords = {
    QStringLiteral("screenshot"), QStringLiteral("og-image"), QStringLiteral("opengraph"), QStringLiteral("twitter"),
    QStringLiteral("banner"),     QStringLiteral("cover"),    QStringLiteral("hero"),
};
const QStringList kAcceptedPrefixes = {
    QStringLiteral("favicon"),        QStringLiteral("apple-touch"), QStringLiteral("apple-icon"),
    QStringLiteral("app-icon"),       QStringLiteral("appicon"),     QStringLiteral("android-chrome"),
    QStringLiteral("mstile"),         QStringLiteral("ic_launcher"),
};

// Every name in the folder, hidden ones included, in name order; a folder
// that cannot be listed is empty.
QStringList listNames(const QString &folder)
{
    // Sorting makes the choice repeatable, as several callers take the first match or break ties
    // by listing order.
    QStringList names = DirectoryReader::entryNames(folder).value_or(QStringList());
    std::sort(names.begin(), names.end());
    return names;
}

bool exists(const QString &path) { return QFileInfo::exists(path); }

// A built application is a real folder.
bool isBundleFolder(const QString &path)
{
    const std::optional<struct stat> values = entryValues(path);
    return values && S_ISDIR(values->st_mode);
}

bool startsWithAny(const QString &text, std::initializer_list<const char *> prefixes)
{
    for (const char *prefix : prefixes)
        if (text.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

bool containsAny(const QString &text, std::initializer_list<const char *> parts)
{
    for (const char *part : parts)
        if (text.contains(QLatin1String(part)))
            return true;
    return false;
}

// The stem, then "-", "_" or a number character, or exactly "stem.ext".
bool matchesStem(const QString &lower, const QString &stem, const QString &extension)
{
    // The plain name is accepted only with the given extension, so "icon.png" passes while
    // "icon.old.png" does not.
    if (lower == stem + QLatin1Char('.') + extension)
        return true;
    // The length test guarantees that there is a character after the stem to read below.
    // "icon-512.png" and "logo2.png" pass; "icons.png" and "iconography.png" do not.
    if (!lower.startsWith(stem) || lower.size() == stem.size())
        return false;
    const QChar next = lower.at(stem.size());
    if (next == QLatin1Char('-') || next == QLatin1Char('_'))
        return true;
    // Number characters outside the basic plane take two code units, which must be joined before
    // they can be classified.
    if (next.isHighSurrogate() && lower.size() > stem.size() + 1)
        return QChar::isNumber(QChar::surrogateToUcs4(next, lower.at(stem.size() + 1)));
    return next.isNumber();
}

// The folder joined with the highest-scoring accepted name; equal scores put
// the longer name first, full ties keep listing order.
std::optional<QString> bestScoredName(const QString &folder, bool preferIconPrefix,
                                      const std::function<bool(const QString &)> &accept)
{
    // Score and length are worked out once per name, rather than again in each comparison of the
    // sort.
    struct Candidate {
        QString name;
        int score;
        qsizetype length;
    };
    std::vector<Candidate> candidates;
    // The name test runs first, so file information is read only for names that could be chosen.
    for (const QString &name : listNames(folder))
        if (accept(name) && ProjectIconLocator::isIconFile(appendingPath(folder, name)))
            candidates.push_back({name, ProjectIconLocator::iconScore(name, QString(), preferIconPrefix),
                                  Graphemes::count(name)});
    if (candidates.empty())
        return std::nullopt;
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.length > b.length;
    });
    return appendingPath(folder, candidates.front().name);
}

} // namespace

namespace ProjectIconLocator {

// The order of stages is the preference: a built application bundle wins over a favicon whatever
// their scores, since scores are not compared across stages.
std::optional<QString> icon(const QString &folder, const QSet<ProjectKind> &kinds)
{
    const QString root = standardizePath(folder);
    if (auto found = nativeAppIcon(root))
        return found;
    if (auto found = desktopAppIcon(root))
        return found;
    if (auto found = webAppIcon(root))
        return found;
    // Unlike the fixed root names webAppIcon() tries, this accepts any icon-like name, such as
    // "icon-512.png".
    if (auto found = bestImageInFolder(root, true))
        return found;
    if (auto found = firstExisting(root, kRootIconNames))
        return found;
    // The shared logo says nothing about the project itself, so it comes last and only for these
    // two kinds.
    if (kinds.contains(ProjectKind::flutter) || kinds.contains(ProjectKind::dart))
        return flutterSDKIcon(root);
    return std::nullopt;
}

std::optional<QString> nativeAppIcon(const QString &folder)
{
    // A hit here is the path of the .app folder itself, not of an image, so callers must be able
    // to draw an icon from a bundle.
    for (const QString &relative : kBuiltBundleFolders) {
        const QString products = appendingPath(folder, relative);
        for (const QString &name : listNames(products))
            if (name.endsWith(QLatin1String(".app")) && isBundleFolder(appendingPath(products, name)))
                return appendingPath(products, name);
    }
    for (const QString &relative : kAppIconSets)
        if (auto found = bestAppIconSetImage(appendingPath(folder, relative)))
            return found;
    // The limit applies to the sorted names before anything is tested, and names with a leading
    // dot sort ahead of letters and use it up first. An entry without an icon set simply gives no
    // image.
    for (const QString &entry : listNames(folder).mid(0, kProjectEntriesForIconSets))
        if (auto found = bestAppIconSetImage(appendingPath(appendingPath(folder, entry), kAppIconSet)))
            return found;
    for (const QString &resources : kAndroidResourceFolders)
        for (const QString &density : kAndroidDensities)
            for (const QString &name : kAndroidLauncherNames) {
                const QString path = appendingPath(folder, resources + QLatin1Char('/') + density + QLatin1Char('/') + name);
                if (isIconFile(path))
                    return path;
            }
    return std::nullopt;
}

std::optional<QString> desktopAppIcon(const QString &folder)
{
    if (auto found = firstExisting(folder, kDesktopIconFiles))
        return found;
    // The first folder with an acceptable image wins; images are scored against each other only
    // inside one folder.
    for (const QString &relative : kDesktopIconFolders)
        if (auto found = bestImageInFolder(appendingPath(folder, relative), true))
            return found;
    return std::nullopt;
}

std::optional<QString> webAppIcon(const QString &folder)
{
    // Shared by both loops below, so files in the root and the winners of the asset folders
    // compete on one scale.
    std::optional<QString> best;
    int bestScore = std::numeric_limits<int>::min();
    const auto consider = [&](const QString &path, const QString &folderName) {
        const int score = iconScore(lastPathComponent(path), folderName, false);
        // The strict comparison keeps the earlier candidate on a tie. "favicon.png" scores 160 in
        // the root and 175 in "public", so the latter is taken.
        if (!best || score > bestScore) {
            best = path;
            bestScore = score;
        }
    };
    for (const QString &name : kWebIconNames) {
        const QString path = appendingPath(folder, name);
        // An empty folder name means that neither the folder bonus nor the folder penalty applies.
        if (isIconFile(path))
            consider(path, QString());
    }
    // The image is picked inside each folder without regard to the folder's name; only the
    // comparison between folders takes that into account.
    for (const QString &relative : kWebAssetFolders)
        if (auto found = bestImageInFolder(appendingPath(folder, relative), false))
            consider(*found, relative);
    return best;
}

std::optional<QString> bestImageInFolder(const QString &folder, bool preferIconPrefix)
{
    return bestScoredName(folder, preferIconPrefix, isIconLikeFileName);
}

std::optional<QString> bestAppIconSetImage(const QString &folder)
{
    // Files in an icon set can have any name, so only the extension is tested, not the icon-like
    // prefixes; this also passes over the set's JSON description.
    return bestScoredName(folder, true, [](const QString &name) {
        return kAppIconSetExtensions.contains(pathExtension(name).toLower());
    });
}

std::optional<QString> firstExisting(const QString &folder, const QStringList &names)
{
    for (const QString &name : names) {
        const QString path = appendingPath(folder, name);
        if (isIconFile(path))
            return path;
    }
    return std::nullopt;
}

// Tries three sources in turn: the logo shipped with an installed editor extension, logo files in
// the folders at and above the project, and the root of an enclosing SDK. The first source does
// not depend on `folder` at all.
std::optional<QString> flutterSDKIcon(const QString &folder)
{
    const QString home = homeFolderPath();
    for (const QString &relative : kEditorExtensionFolders) {
        const QString extensions = appendingPath(home, relative);
        QStringList flutterExtensions;
        for (const QString &name : listNames(extensions))
            if (name.toLower().startsWith(QLatin1String("dart-code.flutter-")))
                flutterExtensions.append(name);
        std::sort(flutterExtensions.begin(), flutterExtensions.end());
        // Walks from the end, so the last name in plain text order is tried first; an extension
        // without the logo file is passed over.
        for (auto it = flutterExtensions.crbegin(); it != flutterExtensions.crend(); ++it) {
            const QString logo = appendingPath(extensions, *it + QStringLiteral("/media/flutter.png"));
            if (isIconFile(logo))
                return logo;
        }
    }

    QString current = standardizePath(folder);
    for (int step = 0; step < kClimbLimit; ++step) {
        // The logo is looked for before the SDK test, so an SDK root still gets its own logo
        // checked before the climb stops there.
        if (auto found = firstExisting(current, {kSdkLogo, kDocsLogo}))
            return found;
        // Nothing above an SDK root belongs to that SDK, so climbing further would be pointless.
        if (exists(appendingPath(current, kFlutterTool)))
            break;
        const QString parent = deletingLastPathComponent(current);
        if (parent.isEmpty() || parent == current)
            break;
        current = parent;
    }

    // Looks farther up than the loop above: enclosingRoot() tests eight folders instead of five,
    // so it can still find an SDK six levels above the project.
    if (const auto sdk = FlutterSDK::enclosingRoot(folder)) {
        const QString logo = appendingPath(*sdk, kSdkLogo);
        if (isIconFile(logo))
            return logo;
    }
    return std::nullopt;
}

bool isIconFile(const QString &path)
{
    const std::optional<struct stat> values = entryValues(path);
    // Requires a regular file, so a folder named "icon.png" is not accepted; a path without file
    // information is refused as well.
    return values && S_ISREG(values->st_mode);
}

// Judges the name alone, ignoring case: the extension must be known, no excluded word may occur,
// and then either an accepted prefix or the stem "icon" or "logo" is needed.
bool isIconLikeFileName(const QString &name)
{
    const QString extension = pathExtension(name).toLower();
    if (!kIconExtensions.contains(extension))
        return false;
    const QString lower = name.toLower();
    for (const QString &word : kExcludedWords)
        if (lower.contains(word))
            return false;
    for (const QString &prefix : kAcceptedPrefixes)
        if (lower.startsWith(prefix))
            return true;
    return matchesStem(lower, QStringLiteral("icon"), extension) || matchesStem(lower, QStringLiteral("logo"), extension);
}

// Adds up four independent parts: pixel size, prefix, extension and folder. "favicon-512.png" in
// the root gets 400 + 120 + 40 = 560, while "favicon-32x32.png" in "dist" gets 20 + 120 + 40 - 80
// = 100.
int iconScore(const QString &name, const QString &folderName, bool preferIconPrefix)
{
    const QString lower = name.toLower();
    const QString folder = folderName.toLower();
    int score = 0;

    // Only the first matching size counts, tested from large to small. A 512 or 1024 in the name
    // decides against names without a size: it leaves at least 320 points even in a penalised
    // folder, while the others reach at most 245.
    if (containsAny(lower, {"1024", "512"}))
        score += 400;
    else if (lower.contains(QLatin1String("256")))
        score += 300;
    else if (containsAny(lower, {"192", "180"}))
        score += 220;
    else if (lower.contains(QLatin1String("128")))
        score += 160;
    else if (containsAny(lower, {"64", "48"}))
        score += 80;
    else if (containsAny(lower, {"32", "16"}))
        score += 20;

    // With the icon preference "icon" gets 150 and beats the 120 of "favicon"; without it, as in
    // the web search, it gets 100 and loses.
    if (startsWithAny(lower, {"apple-touch", "apple-icon"}))
        score += 180;
    else if (lower.startsWith(QLatin1String("android-chrome")))
        score += 160;
    else if (startsWithAny(lower, {"app-icon", "appicon"}))
        score += 170;
    else if (lower.startsWith(QLatin1String("favicon")))
        score += 120;
    else if (lower.startsWith(QLatin1String("icon")))
        score += preferIconPrefix ? 150 : 100;
    else if (lower.startsWith(QLatin1String("logo")))
        score += 60;
    else if (lower.startsWith(QLatin1String("ic_launcher")))
        score += 140;

    if (lower.endsWith(QLatin1String(".png")) || lower.endsWith(QLatin1String(".webp")))
        score += 40;
    else if (lower.endsWith(QLatin1String(".icns")))
        score += 50;
    else if (lower.endsWith(QLatin1String(".ico")))
        score += 10;

    // Output folders may hold copies of a source image, so the same name found in a source folder
    // should win.
    if (folder.startsWith(QLatin1String("_site")) || folder == QLatin1String("dist") || folder == QLatin1String("out")
        || folder == QLatin1String("build"))
        score -= 80;
    if (folder.contains(QLatin1String("icon")) || folder == QLatin1String("public") || folder.endsWith(QLatin1String("/app"))
        || folder == QLatin1String("src/app"))
        score += 15;
    return score;
}

} // namespace ProjectIconLocator
