#include "platform/XdgUserDirs.h"

#include "platform/NativeName.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <unistd.h>

#include <gtest/gtest.h>

using XdgUserDirsTest = IsolatedTest;
using Folder = XdgUserDirs::Folder;

TEST_F(XdgUserDirsTest, ParsesTheLinesXdgUserDirsWrites)
{
    const QByteArray file = "# This file is written by xdg-user-dirs-update\n"
                            "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                            "XDG_DOWNLOAD_DIR=\"$HOME/T\xc3\xa9l\xc3\xa9\x63hargements\"\n"
                            "  XDG_VIDEOS_DIR = \"$HOME/Media/Vid\\\"eos/\"\n"
                            "XDG_MUSIC_DIR=\"/srv/music\"\n"
                            "XDG_TEMPLATES_DIR=\"$HOME/\"\n"
                            "XDG_PUBLICSHARE_DIR=\"$HOME\"\n"
                            "XDG_PICTURES_DIR=$HOME/Unquoted\n"
                            "XDG_DOCUMENTS_DIR=\"relative/Docs\"\n"
                            "XDG_SOMETHING_DIR=\"$HOME/Other\"\n";
    const QHash<Folder, QString> named = XdgUserDirs::parse(file, "/home/bob");
    EXPECT_EQ(named.value(Folder::desktop), "/home/bob/Schreibtisch");
    EXPECT_EQ(named.value(Folder::download), QString::fromUtf8("/home/bob/Téléchargements"));
    EXPECT_EQ(named.value(Folder::videos), "/home/bob/Media/Vid\"eos");
    EXPECT_EQ(named.value(Folder::music), "/srv/music");
    // Set to the home folder: turned off.
    EXPECT_TRUE(named.contains(Folder::templates));
    EXPECT_TRUE(named.value(Folder::templates).isEmpty());
    EXPECT_TRUE(named.value(Folder::publicShare).isEmpty());
    // Unquoted and relative values are not what the format allows.
    EXPECT_FALSE(named.contains(Folder::pictures));
    EXPECT_FALSE(named.contains(Folder::documents));
    EXPECT_EQ(named.size(), 6);
}

TEST_F(XdgUserDirsTest, TheScanFoldersFollowTheFileAndFallBackToEnglish)
{
    const QString home = env.home();
    // No file: the English defaults, Videos where a Mac has Movies.
    XdgUserDirs::reload();
    EXPECT_EQ(XdgUserDirs::personalFilesFolders(),
              (QStringList{home + "/Desktop", home + "/Documents", home + "/Downloads", home + "/Pictures",
                           home + "/Videos", home + "/Music"}));

    env.writeText("home/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                                                  "XDG_PICTURES_DIR=\"$HOME/Images\"\n"
                                                  "XDG_VIDEOS_DIR=\"$HOME/Vid\xc3\xa9os\"\n"
                                                  "XDG_MUSIC_DIR=\"$HOME\"\n");
    // Read once: the change shows after a reload, as at the next scan.
    EXPECT_EQ(XdgUserDirs::path(Folder::desktop), home + "/Desktop");
    XdgUserDirs::reload();
    EXPECT_EQ(XdgUserDirs::personalFilesFolders(),
              (QStringList{home + "/Bureau", home + "/Documents", home + "/Downloads", home + "/Images",
                           home + QString::fromUtf8("/Vidéos")}));
    EXPECT_FALSE(XdgUserDirs::path(Folder::music));
    EXPECT_EQ(XdgUserDirs::paths(),
              (QStringList{home + "/Bureau", home + "/Documents", home + "/Downloads", home + "/Images",
                           home + "/Public", home + "/Templates", home + QString::fromUtf8("/Vidéos")}));
}

// A personal folder the file places outside the home folder is searched only
// when it is a folder of the user's own elsewhere: never "/", a system
// folder, a folder holding the home folder, or one that is not the user's.
TEST_F(XdgUserDirsTest, FoldersOutsideTheHomeAreSearchedOnlyWhenTheUsersOwn)
{
    const QString home = env.home();
    const QString own = env.makeFolder("own-media");
    const QString notOwn = env.makeFolder("someone-elses");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(NativeName::bytes(notOwn).constData(), 65534, 65534), 0);
    }
    env.makeFolder("home/Bilder");
    QFile::link("/", home + "/Everything");
    QFile::link(own, home + "/Linked");
    const QString climbToRoot = "$HOME" + QString("/..").repeated(home.count('/') + 2);
    const QString climbOut = "$HOME/../someone-elses";

    env.writeText("home/.config/user-dirs.dirs",
                  QString("XDG_DESKTOP_DIR=\"$HOME/Bilder\"\n"          // inside: searched
                          "XDG_DOCUMENTS_DIR=\"%1\"\n"                   // climbs to "/"
                          "XDG_DOWNLOAD_DIR=\"%2\"\n"                    // the user's own folder elsewhere
                          "XDG_PICTURES_DIR=\"/usr\"\n"                  // a system folder
                          "XDG_VIDEOS_DIR=\"%3\"\n"                      // holds the home folder
                          "XDG_MUSIC_DIR=\"$HOME/Everything\"\n")        // a link inside to "/"
                      .arg(climbToRoot, own, env.root())
                      .toUtf8());
    XdgUserDirs::reload();
    EXPECT_EQ(XdgUserDirs::personalFilesFolders(), (QStringList{home + "/Bilder", own}));
    EXPECT_EQ(XdgUserDirs::leftOutFolders(), (QStringList{"/", "/usr", env.root(), home + "/Everything"}));

    // A link inside the home folder to the user's own folder elsewhere is
    // that folder; "$HOME/../x" is x outside the home folder.
    EXPECT_TRUE(XdgUserDirs::isSearchable(home + "/Linked", home));
    EXPECT_TRUE(XdgUserDirs::isSearchable(home + "/Missing", home));
    EXPECT_FALSE(XdgUserDirs::isSearchable(home, home));
    EXPECT_FALSE(XdgUserDirs::isSearchable(env.root() + "/missing-elsewhere", home));
    if (::geteuid() == 0) {
        env.writeText("home/.config/user-dirs.dirs", QString("XDG_MUSIC_DIR=\"%1\"\n").arg(climbOut).toUtf8());
        XdgUserDirs::reload();
        EXPECT_FALSE(XdgUserDirs::personalFilesFolders().contains(notOwn));
        EXPECT_EQ(XdgUserDirs::leftOutFolders(), QStringList{notOwn});
    } else {
        EXPECT_FALSE(XdgUserDirs::isSearchable("/var/tmp", home)) << "owned by root, not by this user";
    }
}
