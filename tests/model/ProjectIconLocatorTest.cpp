/*
 * Pins down which icon is picked for a project folder: which file names look like icons, what
 * score a name earns in a folder, and which source wins when several exist. The first two tests
 * pass plain strings through tables; the rest build small trees under an isolated root and compare
 * the returned path with the expected one. Several tests add files to one tree and ask again after
 * each step, so the order of their lines is part of the check.
 */
#include "model/ProjectIconLocator.h"
#include "support/HostileFiles.h"
#include "support/TestEnvironment.h"


using namespace ProjectIconLocator;

// An icon word at the start is not enough: "icon512.png" and "icon-dark.png" pass, while
// "iconic.png" and "logos.png" fail because the word runs on into more letters. Words such as
// screenshot or banner veto a name that also holds an icon word. Letter case is ignored
// ("Logo.PNG"), and the extension must be an accepted one, so "icon.svg", "icon.gif" and a bare
// "icon" are refused.
TEST(ProjectIconNamesTest, IconLikeFileNames)
{
    const struct {
        const char *name;
        bool iconLike;
    } cases[] = {
        {"icon512.png", true},         {"icon-dark.png", true},        {"logo_small.png", true},
        {"favicon.ico", true},         {"mstile-150x150.png", true},   {"icon.icns", true},
        {"Logo.PNG", true},            {"apple-touch-icon.png", true}, {"ic_launcher.webp", true},
        {"hero.png", false},           {"cover.png", false},           {"img_1234.png", false},
        {"screenshot-icon.png", false}, {"favicon-banner.png", false}, {"icon.svg", false},
        {"iconic.png", false},         {"logos.png", false},           {"icon", false},
        {"icon.gif", false},           {"logo.jpeg", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isIconLikeFileName(QString::fromUtf8(c.name)), c.iconLike) << c.name;
}

// Scores are sums of parts. "favicon-512.png" gets 400 for its size, 120 for the word and 40 for
// PNG, which makes 560; "logo512.png" in public gets 400 + 60 + 40 + 15 = 515. A score may go
// below zero: "logo.jpg" in dist has 60 for its word and loses 80 for the folder, which leaves
// -20.
TEST(ProjectIconNamesTest, Scores)
{
    const struct {
        const char *name;
        const char *folder;
        bool prefer;
        int score;
    } cases[] = {
        {"apple-touch-icon.png", "", false, 220},
        {"favicon-512.png", "", false, 560},
        {"icon_512x512_2x.png", "", true, 590},
        {"icon_16x16.png", "", true, 210},
        {"icon.png", "", false, 140},
        {"logo512.png", "public", false, 515},
        {"favicon.ico", "public", false, 145},
        {"android-chrome-192x192.png", "", false, 420},
        {"AppIcon.icns", "", false, 220},
        {"ic_launcher.png", "", false, 180},
        {"logo.jpg", "dist", false, -20},
        {"icon-64.png", "_site/assets", false, 140},
        {"favicon.png", "assets/icons", false, 175},
        {"favicon.png", "src/app", false, 175},
        {"favicon.png", "app", false, 160},
        {"icon-32.png", "build/icons", false, 175},
    };
    // The folder belongs in the message because "favicon.png" stands in three rows: 175 in
    // assets/icons and in src/app, but 160 in app.
    for (const auto &c : cases)
        EXPECT_EQ(iconScore(QString::fromUtf8(c.name), QString::fromUtf8(c.folder), c.prefer), c.score)
            << c.name << " in " << c.folder;
}

class ProjectIconLocatorTest : public IsolatedTest {
protected:
    // Creates the folder on disk and returns its path, which the tests extend to spell the path
    // they expect.
    QString project(const char *name = "proj") { return env.makeFolder(QStringLiteral("dev/") + name); }
    // Writes below dev/proj whatever name was given to project(), so a test with a second project
    // has to call env.makeFile itself.
    QString file(const QString &relative) { return env.makeFile("dev/proj/" + relative, 10); }
};

// The application is a folder, unlike the image candidates. The Debug and Release bundles have
// different names, so the expected path also proves that the Release folder was taken while a
// Debug build existed.
TEST_F(ProjectIconLocatorTest, BuiltApplicationComesBeforeAnyImage)
{
    const QString root = project();
    file("macos/Runner/Assets.xcassets/AppIcon.appiconset/app_icon_1024.png");
    file("web/favicon.png");
    env.makeFolder("dev/proj/build/macos/Build/Products/Debug/Debug.app");
    env.makeFolder("dev/proj/build/macos/Build/Products/Release/Runner.app");
    EXPECT_EQ(icon(root, {ProjectKind::flutter}), root + "/build/macos/Build/Products/Release/Runner.app");
}

// Both 512 names carry the same size, so the longer name decides: "icon_512x512_2x.png" has three
// characters more than "icon_512x512.png". The .ico file loses despite the 1024 in its name.
TEST_F(ProjectIconLocatorTest, AppIconSetPrefersScoreThenLongerName)
{
    const QString root = project();
    const QString set = root + "/ios/Runner/Assets.xcassets/AppIcon.appiconset";
    for (const char *name : {"icon_16x16.png", "icon_512x512.png", "icon_512x512_2x.png", "Contents.json", "big_1024.ico"})
        file(QStringLiteral("ios/Runner/Assets.xcassets/AppIcon.appiconset/") + name);
    EXPECT_EQ(bestAppIconSetImage(set), set + "/icon_512x512_2x.png");
    // The general lookup, given no kinds, has to reach the same image as the direct call on the
    // set.
    EXPECT_EQ(icon(root, {}), set + "/icon_512x512_2x.png");
}

// "MyApp" is an arbitrary name, so the icon set must be found by looking through the top-level
// folders. It comes before the web icon, and a JPEG inside it is accepted.
TEST_F(ProjectIconLocatorTest, AppIconSetInsideAnyTopLevelFolder)
{
    const QString root = project();
    file("MyApp/Assets.xcassets/AppIcon.appiconset/AppIcon.jpg");
    file("public/favicon.png");
    EXPECT_EQ(icon(root, {}), root + "/MyApp/Assets.xcassets/AppIcon.appiconset/AppIcon.jpg");
}

// Each file that loses does so at a different step. The app/src copy has the highest density,
// xxxhdpi, but its resource folder ranks after android/app. Within android/app, xxhdpi beats mdpi,
// and there the round launcher beats the foreground layer.
TEST_F(ProjectIconLocatorTest, AndroidLauncherByResourceFolderThenDensityThenName)
{
    const QString root = project();
    file("app/src/main/res/mipmap-xxxhdpi/ic_launcher.png");
    file("android/app/src/main/res/mipmap-mdpi/ic_launcher.png");
    file("android/app/src/main/res/mipmap-xxhdpi/ic_launcher_round.png");
    file("android/app/src/main/res/mipmap-xxhdpi/ic_launcher_foreground.png");
    EXPECT_EQ(nativeAppIcon(root), root + "/android/app/src/main/res/mipmap-xxhdpi/ic_launcher_round.png");
}

// Sources are tried in order and scores are not compared between them: "public/favicon-512.png"
// stays on disk throughout and never wins, although its name alone earns 560.
TEST_F(ProjectIconLocatorTest, DesktopIconsBeforeWebIcons)
{
    const QString root = project();
    file("public/favicon-512.png");
    file("src-tauri/icons/32x32.png");
    file("src-tauri/icons/icon-128.png");
    // Not in the fixed list: the best icon-like image of the folder wins.
    EXPECT_EQ(icon(root, {}), root + "/src-tauri/icons/icon-128.png");
    // A name from the fixed list is taken before the scored search of the folder, so this file
    // replaces "icon-128.png".
    file("src-tauri/icons/128x128.png");
    EXPECT_EQ(icon(root, {}), root + "/src-tauri/icons/128x128.png");
    file("build/icon.icns");
    EXPECT_EQ(icon(root, {}), root + "/build/icon.icns");
}

TEST_F(ProjectIconLocatorTest, WebIconIsTheBestScoredAcrossFolders)
{
    const QString root = project();
    file("public/favicon.ico");
    file("public/logo512.png");
    EXPECT_EQ(webAppIcon(root), root + "/public/logo512.png");

    // A higher score in a later folder wins; the build output is penalised.
    file("dist/favicon-1024.png");                 // 400 + 120 + 40 - 80 = 480
    // The 480 of the dist image stays below the 515 of "public/logo512.png". Without the penalty
    // of 80 it would reach 560 and win.
    EXPECT_EQ(webAppIcon(root), root + "/public/logo512.png");
    file("assets/icons/apple-touch-icon-512.png"); // 400 + 180 + 40 + 15 = 635
    EXPECT_EQ(webAppIcon(root), root + "/assets/icons/apple-touch-icon-512.png");

    // Ties keep the earlier candidate: the project folder's own names first.
    const QString other = project("other");
    env.makeFile("dev/other/apple-touch-icon.png", 10);       // 220
    env.makeFile("dev/other/static/apple-touch-icon.png", 10); // 220
    EXPECT_EQ(webAppIcon(other), other + "/apple-touch-icon.png");
}

TEST_F(ProjectIconLocatorTest, RootImagesAndRootNames)
{
    const QString root = project();
    file("app.png");
    EXPECT_EQ(icon(root, {}), root + "/app.png"); // not icon-like, but a root icon name
    // An icon-like image in the project folder is preferred to a fixed root name, so "app.png"
    // loses its place once this file exists.
    file("logo-wide.png");
    EXPECT_EQ(icon(root, {}), root + "/logo-wide.png");
}

// Neither file may be offered as a last resort: one name is vetoed by its screenshot word, and the
// other has no icon word. A missing project folder gives an empty result as well. With the dart
// kind the editor extensions are also consulted, but the isolated home has none here.
TEST_F(ProjectIconLocatorTest, NothingFound)
{
    const QString root = project();
    file("screenshot-icon.png");
    file("docs/cover.png");
    EXPECT_EQ(bestImageInFolder(root, true), std::nullopt);
    EXPECT_EQ(icon(root, {ProjectKind::node}), std::nullopt);
    EXPECT_EQ(icon(env.path("dev/missing"), {ProjectKind::dart}), std::nullopt);
}

// Extension folders compare as text, not as version numbers. The capital D puts
// "Dart-Code.flutter-3.9.0" before the lower-case names; in lower case it would sort after 3.80.0,
// because "9" follows "8". The dart-code.dart-code folder is a different extension and must not
// match, although it holds a logo.
TEST_F(ProjectIconLocatorTest, DartProjectFallsBackToTheNewestEditorExtensionLogo)
{
    const QString root = project();
    env.makeFile("home/.vscode/extensions/dart-code.flutter-3.80.0/media/flutter.png", 10);
    env.makeFile("home/.vscode/extensions/Dart-Code.flutter-3.9.0/media/flutter.png", 10);
    env.makeFolder("home/.vscode/extensions/dart-code.flutter-3.99.0"); // no logo inside
    env.makeFile("home/.vscode/extensions/dart-code.dart-code-3.99.0/media/flutter.png", 10);
    // Plain text order: "dart-code.flutter-3.99.0" sorts last but has no
    // logo, so the next one from the end wins.
    EXPECT_EQ(icon(root, {ProjectKind::dart}), env.home() + "/.vscode/extensions/dart-code.flutter-3.80.0/media/flutter.png");
    // The same logo is still on disk, but the fallback applies by kind, so a node project gets
    // nothing.
    EXPECT_EQ(icon(root, {ProjectKind::node}), std::nullopt);

    // The extension folder of this editor is asked first, so its 1.0.0 wins over the 3.80.0 that
    // still lies under .vscode.
    env.makeFile("home/.cursor/extensions/dart-code.flutter-1.0.0/media/flutter.png", 10);
    EXPECT_EQ(flutterSDKIcon(root), env.home() + "/.cursor/extensions/dart-code.flutter-1.0.0/media/flutter.png");
}

TEST_F(ProjectIconLocatorTest, FlutterLogoInsideAnSdk)
{
    env.makeFile("sdk/flutter/bin/flutter", 10);
    const QString logo = env.makeFile("sdk/flutter/engine/src/flutter/docs/flutter_logo.png", 10);
    EXPECT_EQ(flutterSDKIcon(env.path("sdk/flutter")), logo);
    // This folder has no logo of its own. The answer comes from the SDK two levels up, recognised
    // by its bin/flutter.
    EXPECT_EQ(flutterSDKIcon(env.makeFolder("sdk/flutter/packages/flutter_tools")), logo);

    // Six levels down the climb gives up, the enclosing SDK still answers.
    const QString deep = env.makeFolder("sdk/flutter/a/b/c/d/e");
    EXPECT_EQ(flutterSDKIcon(deep), logo);

    // A nearer docs logo wins over the SDK's.
    const QString docsLogo = env.makeFile("sdk/flutter/a/b/docs/flutter_logo.png", 10);
    EXPECT_EQ(flutterSDKIcon(deep), docsLogo);
}

TEST_F(ProjectIconLocatorTest, ClimbStopsAtAFlutterTool)
{
    env.makeFile("outer/docs/flutter_logo.png", 10);
    const QString inner = env.makeFolder("outer/inner");
    EXPECT_EQ(flutterSDKIcon(inner), env.path("outer/docs/flutter_logo.png"));
    // With this file the inner folder counts as an SDK itself, so the climb ends there. It has no
    // logo, and the one in outer, found a moment ago, must no longer be used.
    env.makeFile("outer/inner/bin/flutter", 10);
    EXPECT_EQ(flutterSDKIcon(inner), std::nullopt);
}

TEST_F(ProjectIconLocatorTest, OnlyRegularFilesReachedWithoutALinkAreIcons)
{
    const QString root = project();
    // The one regular image in the tree. By name alone it would lose: "apple-touch-icon.png" earns
    // 220 and "logo512.png" in public 515.
    const QString real = file("public/favicon.png");
    // Better-scored names that are no icon file: a pipe, a link to an image,
    // a folder, a link to an endless device.
    placeHostileFile(HostileFile::pipe, root + "/apple-touch-icon.png", 0);
    ASSERT_EQ(::symlink("public/favicon.png", QFile::encodeName(root + "/public/logo512.png").constData()), 0);
    env.makeFolder("dev/proj/public/favicon-512.png");
    placeHostileFile(HostileFile::linkToEndlessDevice, root + "/src-tauri/icons/icon.png", 0);
    placeHostileFile(HostileFile::pipe, root + "/build/macos/Build/Products/Release/Runner.app", 0);
    placeHostileFile(HostileFile::pipe, root + "/logo.png", 0);
    // A look that waited on a pipe or read an endless device would never
    // end: the test would run into its time-out.
    EXPECT_EQ(icon(root, {}), real);
    // Confirms that the better-scored name is a pipe, so the result above cannot come from a
    // failed set-up.
    EXPECT_EQ(footprintOf(root + "/apple-touch-icon.png").type, mode_t(S_IFIFO));
    releasePipeReaders(root + "/apple-touch-icon.png");
}
