#include "platform/XdgUserDirs.h"

#include "support/TestEnvironment.h"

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
