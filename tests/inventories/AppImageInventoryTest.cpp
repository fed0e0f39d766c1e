// AppImages in the user's application folders, with the desktop entries
// that start them.
#include "support/AccessDates.h"
#include "support/LinuxAppsFixture.h"
#include "support/TestEnvironment.h"

#include "inventories/AppImageInventory.h"
#include "platform/PathUtils.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace Fixture = LinuxAppsFixture;

// Groups the scan tests under a fixture whose `env` supplies the home and data folders, so the
// folders a test fills are the ones the scan reads.
class AppImageInventoryTest : public IsolatedTest {};

// Three files qualify and six entries do not. The qualifying names end in .AppImage, .appimage and
// .APPIMAGE, so the extension has to match in any letter case.
TEST_F(AppImageInventoryTest, ListsRegularAppImageFilesDirectlyInTheThreeFolders)
{
    const QString krita = Fixture::appImage(env.home() + "/Applications/Krita-5.2.2-x86_64.AppImage", 40960);
    const QString nvim = Fixture::appImage(env.home() + "/.local/bin/nvim.appimage");
    const QString tool = Fixture::appImage(env.home() + "/opt/Tool_v1.4.APPIMAGE");
    // Not listed: deeper, hidden, a folder, a link, another extension, an ignored one.
    Fixture::appImage(env.home() + "/Applications/sub/Deep.AppImage");
    Fixture::appImage(env.home() + "/Applications/.Hidden.AppImage");
    QDir().mkpath(env.home() + "/Applications/Folder.AppImage");
    // The link points at a file that is listed already. Following it would report the same
    // AppImage twice, under two paths.
    Fixture::symlinkAt(env.home() + "/.local/bin/Linked.AppImage", krita);
    Fixture::appImage(env.home() + "/Applications/Krita.AppImage.zsync");
    const QString ignored = Fixture::appImage(env.home() + "/opt/Ignored.AppImage");
    IgnoreStore ignore;
    // The ignored file is valid in every other respect, so its absence from the result can come
    // only from the store passed to the scan.
    ignore.add(ignored);

    const QList<InstalledItem> items = AppImageInventory::scan(ignore);
    QStringList listed;
    for (const InstalledItem &item : items)
        listed.append(item.displayName + " @ " + tildePath(item.primaryPath));
    // Comparing the whole list fixes the order as well as the membership. A version follows the
    // name after a middle dot, and the dot is left out when the file name holds no version, as
    // with nvim.
    EXPECT_EQ(listed, (QStringList{"Krita · 5.2.2 @ ~/Applications/Krita-5.2.2-x86_64.AppImage",
                                   "nvim @ ~/.local/bin/nvim.appimage", "Tool · 1.4 @ ~/opt/Tool_v1.4.APPIMAGE"}));
    for (const InstalledItem &item : items) {
        EXPECT_EQ(item.source, InstalledSource::application);
        EXPECT_TRUE(item.isAppImage());
        EXPECT_TRUE(item.uninstallers.isEmpty());
    }
    // Sizes are compared with the space allocated on disk, not with the length asked for when the
    // file was made.
    EXPECT_EQ(items.first().primarySize, allocatedBytesOf(krita));
    EXPECT_EQ(items.at(1).primarySize, allocatedBytesOf(nvim));
    // The id is the file's standardized path, so it identifies one file and not a product name.
    EXPECT_EQ(items.at(2).id, standardizePath(tool));
}

// ~/opt is a link to a shared folder (mode 0777) that another user keeps
// a Team-Tool AppImage in: nothing there is the user's installed
// application. A link to a folder of the user's own is followed, as meant.
TEST_F(AppImageInventoryTest, AFolderLinkIsFollowedOnlyToAFolderOfTheUsersOwn)
{
    // Changing a file's owner needs root, so other accounts skip the test instead of failing in
    // the setup.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another account";
    const QString shared = env.makeFolder("srv/shared");
    const QString team = Fixture::appImage(shared + "/Team-Tool-2.1-x86_64.AppImage");
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    // Both the folder and the AppImage change owner. Id 65534 matters here only because it differs
    // from the root account running the test.
    for (const QString &path : {shared, team})
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    Fixture::symlinkAt(env.home() + "/opt", shared);
    const QString mine = env.makeFolder("data/apps");
    Fixture::appImage(mine + "/Mine-1.0-x86_64.AppImage");
    Fixture::symlinkAt(env.home() + "/Applications", mine);

    QStringList listed;
    for (const InstalledItem &item : AppImageInventory::scan(IgnoreStore()))
        listed.append(item.displayName + " @ " + tildePath(item.primaryPath));
    // The item found through the user's own link keeps the path below ~/Applications; the target
    // folder data/apps does not show in it.
    EXPECT_EQ(listed, QStringList{"Mine · 1.0 @ ~/Applications/Mine-1.0-x86_64.AppImage"});
}

// The entries whose Exec (or TryExec) starts the file go with it; the
// others stay.
TEST_F(AppImageInventoryTest, DesktopEntriesThatStartItAreItsAssociatedFiles)
{
    const QString krita = Fixture::appImage(env.home() + "/Applications/Krita-5.2.2-x86_64.AppImage");
    const QString other = Fixture::appImage(env.home() + "/Applications/Other.AppImage");
    const QString entry = Fixture::desktopEntry(env.dataHome(), "appimagekit-krita.desktop", "Krita", krita);
    // Here Exec names a wrapper and TryExec alone names the AppImage, so an inventory that read
    // just Exec would miss this entry.
    Fixture::writeFile(env.dataHome() + "/applications/krita-tryexec.desktop",
                       "[Desktop Entry]\nName=Krita\nTryExec=" + krita.toUtf8() + "\nExec=krita-wrapper %F\n");
    Fixture::desktopEntry(env.dataHome(), "unrelated.desktop", "Editor", "/usr/bin/editor");
    // This command begins with the AppImage's full path and then goes on with ".old". A plain
    // prefix or substring match would wrongly claim the entry.
    Fixture::desktopEntry(env.dataHome(), "prefix.desktop", "Prefix", krita + ".old");
    // The right Exec stands in a group other than [Desktop Entry], and that does not make the file
    // an entry for the AppImage.
    Fixture::writeFile(env.dataHome() + "/applications/other-group.desktop",
                       "[Desktop Action New]\nExec=" + krita.toUtf8() + "\n");

    const QList<InstalledItem> items = AppImageInventory::scan(IgnoreStore());
    ASSERT_EQ(items.size(), 2);
    // The test does not rely on the order of the two items and picks by path. The size assertion
    // above must come first, as first() and last() need a filled list.
    const InstalledItem &item = items.first().primaryPath == krita ? items.first() : items.last();
    QStringList entries;
    for (const AssociatedPath &file : item.associatedFiles)
        entries.append(lastPathComponent(file.path));
    EXPECT_EQ(entries, (QStringList{"appimagekit-krita.desktop", "krita-tryexec.desktop"}));
    EXPECT_EQ(item.associatedFiles.first().size, allocatedBytesOf(entry));
    // The AppImage comes first in the paths to trash, followed by its entries in the same order as
    // in associatedFiles.
    EXPECT_EQ(item.installTrashPaths(),
              (QStringList{krita, entry, env.dataHome() + "/applications/krita-tryexec.desktop"}));
    const InstalledItem &bare = items.first().primaryPath == other ? items.first() : items.last();
    EXPECT_TRUE(bare.associatedFiles.isEmpty());
    EXPECT_EQ(bare.installTrashPaths(), QStringList{other});
}

// Reading a file can update its access time, so a scan that opened AppImages could replace the
// very date it reports. The test checks the reported value and then the file itself.
TEST_F(AppImageInventoryTest, LastUsedIsTheAccessDateLeftAsItWas)
{
    const QString path = Fixture::appImage(env.home() + "/Applications/Old.AppImage");
    AccessDates::age(path);
    const QList<InstalledItem> items = AppImageInventory::scan(IgnoreStore());
    ASSERT_EQ(items.size(), 1);
    // The expected time is built in UTC from whole seconds, which keeps the comparison independent
    // of the machine's time zone.
    EXPECT_EQ(items.first().lastUsed, QDateTime::fromSecsSinceEpoch(AccessDates::kAccessed, Qt::UTC));
    EXPECT_TRUE(AccessDates::touched({path}).isEmpty());
}

TEST_F(AppImageInventoryTest, NamesAndVersionsFromTheFileName)
{
    // The version starts at a number after "-" or "_v", and a trailing architecture such as
    // x86_64, x64 or aarch64 is dropped. "LM-Studio-0.2.31" shows that a hyphen may belong to the
    // name, "Cursor-0.42.3-build-2410" that a build suffix stays in the version, and "7zip" that a
    // leading digit is no version.
    const struct {
        QString file;
        AppImageInventory::NameParts parts;
    } cases[] = {
        {"Krita-5.2.2-x86_64.AppImage", {"Krita", "5.2.2"}},
        {"LM-Studio-0.2.31.AppImage", {"LM-Studio", "0.2.31"}},
        {"Obsidian-1.5.3.appimage", {"Obsidian", "1.5.3"}},
        {"balenaEtcher-1.18.11-x64.AppImage", {"balenaEtcher", "1.18.11"}},
        {"Tool_v2.1-aarch64.AppImage", {"Tool", "2.1"}},
        {"Cursor-0.42.3-build-2410.AppImage", {"Cursor", "0.42.3-build-2410"}},
        {"nvim.appimage", {"nvim", std::nullopt}},
        {"Kdenlive-x86_64.AppImage", {"Kdenlive", std::nullopt}},
        {"7zip.AppImage", {"7zip", std::nullopt}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppImageInventory::nameParts(c.file), c.parts) << c.file.toStdString();
}

} // namespace
