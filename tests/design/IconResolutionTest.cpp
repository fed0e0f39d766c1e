/*
 * Checks the order in which QBIconCache searches for an icon reference, for folders, apps, desktop
 * ids, tools and runtimes. Many tests build up a folder step by step, adding an icon of higher
 * rank each time and expecting it to win over those already there, so their lines cannot be
 * reordered. Static lookups see each new file at once, while those made through the fixture's
 * cache may be answered from memory, which the tests with a counted application lookup rely on.
 */
#include "design/QBIconCache.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"
#include "support/TestEnvironment.h"

class IconResolution : public IsolatedTest
{
protected:
    // The content is a single letter, not an image: these lookups go by name, suffix and place and
    // never need to decode the file.
    QString touch(const QString &relative) { return env.writeText(relative, "x"); }
    QBIconCache cache;
};

TEST_F(IconResolution, AppBundleIconFollowsItsSteps)
{
    const QString folder = env.makeFolder("tool");
    EXPECT_EQ(QBIconCache::appBundleIcon(folder), std::nullopt);
    EXPECT_EQ(QBIconCache::appBundleIcon(env.path("missing")), std::nullopt);
    // A path ending in .app is its own icon, and it is not looked for on disk: this one was never
    // made.
    EXPECT_EQ(QBIconCache::appBundleIcon(env.path("x/Some.app")), env.path("x/Some.app"));

    // An svg logo and the hicolor entry never match.
    touch("tool/logo.svg");
    EXPECT_EQ(QBIconCache::appBundleIcon(folder), std::nullopt);
    // An empty size folder is no match; there has to be an icon file inside.
    env.makeFolder("tool/share/icons/hicolor/256x256/apps");
    EXPECT_EQ(QBIconCache::appBundleIcon(folder), std::nullopt);

    // hicolor: sizes in table order, only png files.
    touch("tool/share/icons/hicolor/48x48/apps/tool.png");
    touch("tool/share/icons/hicolor/512x512/apps/tool.svg");
    // The 512x512 folder holds only an svg, so the smaller png wins.
    EXPECT_EQ(QBIconCache::appBundleIcon(folder), env.path("tool/share/icons/hicolor/48x48/apps/tool.png"));
    touch("tool/share/icons/hicolor/256x256/apps/tool.PNG");
    // The 256x256 icon now goes before the 48x48 one, and its upper-case suffix shows that case is
    // ignored.
    EXPECT_EQ(QBIconCache::appBundleIcon(folder), env.path("tool/share/icons/hicolor/256x256/apps/tool.PNG"));

    // Icon files before the hicolor theme, in table order.
    touch("tool/media/icon.png");
    EXPECT_EQ(QBIconCache::appBundleIcon(folder), env.path("tool/media/icon.png"));
    touch("tool/icon.png");
    env.makeFolder("tool/Other.app");
    // Other.app is in the folder too, but a bundle without a known name is only found by the
    // listing, which comes after the icon files.
    EXPECT_EQ(QBIconCache::appBundleIcon(folder), env.path("tool/icon.png"));
    // The named Anaconda and Python bundles come first.
    env.makeFolder("tool/python.app");
    // python.app is one of the names tried before any icon file, so it beats icon.png.
    EXPECT_EQ(QBIconCache::appBundleIcon(folder), env.path("tool/python.app"));
}

TEST_F(IconResolution, AppBundleIconListsTheFolderLast)
{
    const QString folder = env.makeFolder("dist");
    touch("dist/readme.txt");
    // The file has none of the fixed icon names, so only the listing can find it, by its suffix
    // and regardless of case. The text file beside it is passed over.
    touch("dist/App.ICNS");
    EXPECT_EQ(QBIconCache::appBundleIcon(folder), env.path("dist/App.ICNS"));
    // Anaconda bundles go first, whatever the listing order.
    env.makeFolder("dist/Zeta Anaconda Tools.app");
    // By name Zeta would come after App.ICNS, so it is the word Anaconda that puts it first.
    EXPECT_EQ(QBIconCache::appBundleIcon(folder), env.path("dist/Zeta Anaconda Tools.app"));
}

TEST_F(IconResolution, SystemRootFolders)
{
    const QString home = homeFolderPath();
    // The names count only at certain places. Library is a system folder directly under the home
    // folder but not deeper inside it, and Users is not one under the home folder. The root itself
    // does not count either.
    const struct {
        QString path;
        bool expected;
    } cases[] = {
        {"/Applications", true},  {"/usr", true},     {"/System/Volumes/Data/Users", true},
        {home + "/Library", true}, {home + "/Applications", true},
        {home + "/Library/Caches/Library", false}, {home + "/Users", false}, {"/", false},
        {"/Projects", false},     {"/opt/homebrew", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QBIconCache::isSystemRootFolder(c.path), c.expected) << c.path.toStdString();
}

TEST_F(IconResolution, FirstAppInFolderIsBoundedAndSkipsPackagesAndHiddenEntries)
{
    // Both apps exist, but one lies inside a package and the other in a hidden folder, and the
    // search enters neither.
    env.makeFolder("apps/a.framework/Inner.app");
    env.makeFolder("apps/.hidden/Hidden.app");
    EXPECT_EQ(QBIconCache::firstAppInFolder(env.path("apps")), std::nullopt);
    // An ordinary folder is entered, here two levels down to the app.
    env.makeFolder("apps/b/deep/Found.app");
    EXPECT_EQ(QBIconCache::firstAppInFolder(env.path("apps")), env.path("apps/b/deep/Found.app"));
    EXPECT_EQ(QBIconCache::firstAppInFolder(env.path("nothing-here")), std::nullopt);

    // 38 plain entries ahead: the app is the 39th and still found; one more
    // entry ahead and it is the 40th, past the bound.
    for (int i = 0; i < 38; ++i)
        touch(QStringLiteral("many/a%1").arg(i, 2, 10, QLatin1Char('0')));
    env.makeFolder("many/z.app");
    EXPECT_EQ(QBIconCache::firstAppInFolder(env.path("many")), env.path("many/z.app"));
    // b99 sorts after a00 to a37 and before z.app, so the app moves from place 39 to 40 and is no
    // longer reached.
    touch("many/b99");
    EXPECT_EQ(QBIconCache::firstAppInFolder(env.path("many")), std::nullopt);
}

TEST_F(IconResolution, AppPathAsksTheDesktopOncePerId)
{
    int asked = 0;
    std::optional<QString> answer;
    // The lambda reads answer when it is called, so the test can change what the desktop knows
    // between two calls.
    cache.setApplicationLookup([&](const QString &) {
        ++asked;
        return answer;
    });
    // A path that already names an app is returned without its trailing slash, and the desktop is
    // not asked.
    EXPECT_EQ(cache.appPath(env.path("x/Tool.app/"), QStringLiteral("org.example.Tool"), true), env.path("x/Tool.app"));
    EXPECT_EQ(asked, 0);

    env.makeFolder("folder/Tool.app");
    // The last argument is false, so the app inside the folder is not used. The desktop's empty
    // answer is remembered for this id.
    EXPECT_EQ(cache.appPath(env.path("folder"), QStringLiteral("org.example.Tool"), false), std::nullopt);
    answer = QStringLiteral("/found/now.desktop");
    // The desktop would now have an answer, but the remembered miss stands for this id. With true
    // as last argument the folder is searched instead and gives Tool.app.
    EXPECT_EQ(cache.appPath(env.path("folder"), QStringLiteral("org.example.Tool"), true), env.path("folder/Tool.app"));
    EXPECT_EQ(asked, 1);
    // A new id is asked about once, and the next call gets the stored answer, which brings the
    // count from 1 to 2.
    EXPECT_EQ(cache.appPath(env.path("folder"), QStringLiteral("org.example.Other"), false), answer);
    EXPECT_EQ(cache.appPath(env.path("folder"), QStringLiteral("org.example.Other"), false), answer);
    EXPECT_EQ(asked, 2);
}

TEST_F(IconResolution, DesktopIdsAreLookedUpInTheApplicationsFolders)
{
    // writeText takes a path relative to the environment's root, so the data folder has to be
    // expressed that way first.
    const QString relativeData = QDir(env.root()).relativeFilePath(env.dataHome());
    // The Icon line of the action group comes first in the file, so a reader that ignored the
    // groups would return "wrong".
    const QString file = env.writeText(relativeData + "/applications/org.example.Tool.desktop",
                                       "[Desktop Action New]\nIcon=wrong\n[Desktop Entry]\nName=Tool\nIcon=org.example.tool\n");
    EXPECT_EQ(QBIconCache::desktopFileForId(QStringLiteral("org.example.Tool")), file);
    EXPECT_EQ(QBIconCache::desktopFileForId(QStringLiteral("org.example.Missing")), std::nullopt);
    // As a path this would lead back to the file that exists, yet an id with folder steps in it
    // finds nothing.
    EXPECT_EQ(QBIconCache::desktopFileForId(QStringLiteral("../applications/org.example.Tool")), std::nullopt);
    EXPECT_EQ(QBIconCache::desktopFileIcon(file), QStringLiteral("org.example.tool"));
}

TEST_F(IconResolution, ToolIcons)
{
    EXPECT_EQ(cache.resolveToolIcon(ToolManager::mise, std::nullopt, std::nullopt), "asset:ToolMise");
    // The nvm path does not exist and makes no difference, because the asset is chosen by the
    // manager alone.
    EXPECT_EQ(cache.resolveToolIcon(ToolManager::nvm, QStringLiteral("/nowhere/nvm"), std::nullopt), "asset:ToolNvm");
    for (ToolManager m : {ToolManager::sdkman, ToolManager::jenv, ToolManager::java})
        EXPECT_EQ(cache.resolveToolIcon(m, std::nullopt, std::nullopt), "asset:ToolJava");

    // "bin" folders: the parent is tried before the folder itself.
    const QString binary = touch("pyenv/bin/pyenv");
    touch("pyenv/bin/icon.png");
    // Only the bin folder has an icon so far, so the search falls through from the parent to it.
    // The logo added next in the parent then takes over.
    EXPECT_EQ(cache.resolveToolIcon(ToolManager::pyenv, binary, std::nullopt), env.path("pyenv/bin/icon.png"));
    touch("pyenv/logo.png");
    EXPECT_EQ(cache.resolveToolIcon(ToolManager::pyenv, binary, std::nullopt), env.path("pyenv/logo.png"));
    // The data folder comes first.
    touch("data-folder/icon.icns");
    EXPECT_EQ(cache.resolveToolIcon(ToolManager::pyenv, binary, env.path("data-folder")), env.path("data-folder/icon.icns"));

    // No icon nearby: the executable itself; a missing one: none.
    const QString plain = touch("plain/tools/rustup");
    EXPECT_EQ(cache.resolveToolIcon(ToolManager::rustup, plain, std::nullopt), plain);
    EXPECT_EQ(cache.resolveToolIcon(ToolManager::rustup, env.path("gone/bin/rustup"), std::nullopt), std::nullopt);
    EXPECT_EQ(cache.resolveToolIcon(ToolManager::asdf, std::nullopt, std::nullopt), std::nullopt);

    ToolInventoryEntry entry;
    entry.id = QStringLiteral("rustup");
    entry.manager = ToolManager::rustup;
    entry.binaryPath = plain;
    EXPECT_EQ(cache.toolIconReference(entry), plain);
    // A fresh lookup would now give none, as for the missing executable above, so the same answer
    // shows that the reference was stored.
    QFile::remove(plain);
    EXPECT_EQ(cache.toolIconReference(entry), plain); // remembered under "tool:" + id
}

TEST_F(IconResolution, CondaLooksForTheNavigator)
{
    // The root is shared by the whole process, so it is set back at the end; otherwise later tests
    // would search this folder for system paths.
    SystemPaths::setRoot(env.path("root"));
    int asked = 0;
    // The desktop knows neither id, which leaves the decision to the folders.
    cache.setApplicationLookup([&](const QString &) {
        ++asked;
        return std::nullopt;
    });
    const QString data = env.makeFolder("anaconda3");
    env.makeFolder("root/opt/anaconda3/Anaconda-Navigator.app");
    // The data folder has no navigator yet, so the one in /opt below the test root is used. Once
    // the data folder gets its own, that one goes first.
    EXPECT_EQ(cache.resolveToolIcon(ToolManager::conda, std::nullopt, data),
              env.path("root/opt/anaconda3/Anaconda-Navigator.app"));
    env.makeFolder("anaconda3/Anaconda-Navigator.app");
    EXPECT_EQ(cache.resolveToolIcon(ToolManager::conda, std::nullopt, data), env.path("anaconda3/Anaconda-Navigator.app"));
    EXPECT_EQ(asked, 2); // two ids, each asked once
    SystemPaths::reset();
}

TEST_F(IconResolution, FoldersFilesAndRuntimes)
{
    // A system folder is its own reference, with no icon searched for inside it.
    EXPECT_EQ(QBIconCache::resolveFolderIcon(QStringLiteral("/usr")), "/usr");
    touch("proj/logo.png");
    EXPECT_EQ(QBIconCache::resolveFolderIcon(env.path("proj")), env.path("proj/logo.png"));
    EXPECT_EQ(QBIconCache::resolveFolderIcon(env.makeFolder("bare")), std::nullopt);

    // Neither this path nor the next one was made, so the asset is chosen from the words in the
    // path.
    EXPECT_EQ(QBIconCache::iconReferenceForFile(env.path("jvm/temurin-21")), "asset:ToolTemurin");
    EXPECT_EQ(QBIconCache::iconReferenceForFile(env.path("Cellar/openjdk")), "asset:ToolJava");
    touch("installed/tool/icon.png");
    EXPECT_EQ(QBIconCache::iconReferenceForFile(env.path("installed/tool")), env.path("installed/tool/icon.png"));

    InstalledRuntime runtime;
    runtime.id = QStringLiteral("sdkman|java|21-tem");
    runtime.toolName = QStringLiteral("java");
    runtime.version = QStringLiteral("21.0.1-tem");
    runtime.path = env.makeFolder("sdk/21.0.1-tem");
    // The ending "-tem" is not enough to choose the Temurin asset, and the folder has no icon. The
    // same folder gets it below once the id and version say "temurin".
    EXPECT_EQ(cache.runtimeIconReference(runtime), std::nullopt);
    runtime.id = QStringLiteral("mise|java|temurin-21");
    runtime.version = QStringLiteral("temurin-21");
    EXPECT_EQ(cache.runtimeIconReference(runtime), "asset:ToolTemurin");
}
