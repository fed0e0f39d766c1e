#include "model/FolderAccess.h"
#include "platform/XdgUserDirs.h"
#include "support/TestEnvironment.h"
#include "views/dialogs/FDAHelpView.h"
#include "views/dialogs/FolderAccessHelp.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(FolderAccessHelp, ListsTheFoldersItCouldNotReadAndHowToGrantAccessToTheUsersOwn)
{
    using FolderAccessHelp::texts;
    const FolderAccessHelp::Texts none = texts({}, QStringLiteral("/home/ann"));
    EXPECT_EQ(none.title, QStringLiteral("Folder access"));
    EXPECT_TRUE(none.deniedFolders.isEmpty());
    EXPECT_TRUE(none.othersFolders.isEmpty());
    EXPECT_EQ(none.deniedHeader, QStringLiteral("Every folder Sweepstead looked at could be read."));
    EXPECT_TRUE(none.howToGrant.isEmpty());
    EXPECT_TRUE(none.othersHeader.isEmpty());
    EXPECT_TRUE(none.leftOutHeader.isEmpty());

    const FolderAccessHelp::Texts some
        = texts({QStringLiteral("/home/ann/Documents"), QStringLiteral("/home/annex/x"), QStringLiteral("/srv/shared"),
                 QStringLiteral("/home/ann/.cache/docker"), QStringLiteral("/home/ann/data/lost+found")},
                QStringLiteral("/home/ann/"), 0, {QStringLiteral("/"), QStringLiteral("/home/ann/Media/../../bob")},
                {QStringLiteral("/home/ann/Documents/"), QStringLiteral("/home/ann/.cache/docker")});
    EXPECT_EQ(some.deniedHeader, QStringLiteral("Sweepstead had no permission to read these folders of yours:"));
    // The scan's own folders, inside the home folder as "~…", in the order
    // given; a sibling that only starts with the home's name is shown whole.
    // A folder inside the home folder that the scan did not find to be the
    // user's (a disk's lost+found) is among the others.
    EXPECT_EQ(some.deniedFolders, (QStringList{"~/Documents", "~/.cache/docker"}));
    EXPECT_EQ(some.othersFolders, (QStringList{"/home/annex/x", "/srv/shared", "~/data/lost+found"}));
    EXPECT_EQ(some.othersHeader,
              QStringLiteral("These folders of the system and of other users are meant to stay closed to your user:"));
    EXPECT_TRUE(some.othersNote.startsWith(QStringLiteral("Nothing needs to be done about them")));
    EXPECT_TRUE(some.othersNote.contains(QStringLiteral("counted as used on the disk")));
    EXPECT_TRUE(some.leftOutHeader.contains(QStringLiteral("user-dirs.dirs")));
    EXPECT_EQ(some.leftOutFolders, (QStringList{"/", "/home/bob"}));
    for (const QString &word : {QStringLiteral("chown"), QStringLiteral("usermod -aG"), QStringLiteral("g+rX")})
        EXPECT_TRUE(some.howToGrant.contains(word)) << word.toStdString();
}

// The system's folders and other users' homes are closed on purpose: taking
// them over (root's home, polkit's rules, the machine's keys) opens a way to
// the administrator's rights, so no advice names them; only what lies in the
// user's home or on the user's own disks gets it.
TEST(FolderAccessHelp, NeverAdvisesTakingOverTheSystemsOrOtherUsersFolders)
{
    using FolderAccessHelp::texts;
    const QStringList system{QStringLiteral("/root"), QStringLiteral("/etc/polkit-1/rules.d"),
                             QStringLiteral("/etc/ssl/private"), QStringLiteral("/var/lib/polkit-1"),
                             QStringLiteral("/var/lib/private"), QStringLiteral("/home/bob"),
                             QStringLiteral("/data/shared/team")};
    const FolderAccessHelp::Texts closed = texts(system, QStringLiteral("/home/ann"));
    EXPECT_TRUE(closed.deniedHeader.isEmpty());
    EXPECT_TRUE(closed.deniedFolders.isEmpty());
    EXPECT_TRUE(closed.howToGrant.isEmpty());
    EXPECT_EQ(closed.othersFolders, system);
    for (const QString &text : {closed.explanation, closed.othersHeader, closed.othersNote})
        for (const QString &advice : {QStringLiteral("chown"), QStringLiteral("chmod"), QStringLiteral("usermod")})
            EXPECT_FALSE(text.contains(advice)) << text.toStdString();

    // A folder on a disk of the user's own, mounted at /data/shared, is the
    // user's to open; what lies beside it is not.
    const FolderAccessHelp::Texts disk
        = texts(system, QStringLiteral("/home/ann"), 0, {}, {QStringLiteral("/data/shared/team")});
    EXPECT_EQ(disk.deniedFolders, QStringList{"/data/shared/team"});
    EXPECT_FALSE(disk.howToGrant.isEmpty());
    EXPECT_EQ(disk.othersFolders.size(), system.size() - 1);
}

// Unreadable folders have no size: the lists keep the order the scan gives
// (those in the largest folders first) and say so, each with how many more
// there are, those the scan kept and those it only counted.
TEST(FolderAccessHelp, ManyAreCountedAndTheHeadingsSayTheOrderTheyAreIn)
{
    QStringList many;
    for (int i = 0; i < 30; ++i)
        many.append(QStringLiteral("/srv/f") + QString::number(i));
    QStringList own;
    for (int i = 0; i < 14; ++i)
        own.append(QStringLiteral("/home/ann/p") + QString::number(i));
    many += own;
    const FolderAccessHelp::Texts lots = FolderAccessHelp::texts(many, QStringLiteral("/home/ann"), 52, {}, own);
    EXPECT_EQ(lots.othersHeader, QStringLiteral("82 folders of the system and of other users are meant to stay "
                                                "closed to your user, those in the largest folders first:"));
    ASSERT_EQ(lots.othersFolders.size(), 13);
    EXPECT_EQ(lots.othersFolders.first(), QStringLiteral("/srv/f0"));
    EXPECT_EQ(lots.othersFolders.at(11), QStringLiteral("/srv/f11"));
    EXPECT_EQ(lots.othersFolders.last(), QStringLiteral("\u2026and 70 more"));
    EXPECT_EQ(lots.deniedHeader, QStringLiteral("Sweepstead had no permission to read 14 folders of yours, those in "
                                                "the largest folders first:"));
    ASSERT_EQ(lots.deniedFolders.size(), 13);
    EXPECT_EQ(lots.deniedFolders.first(), QStringLiteral("~/p0"));
    EXPECT_EQ(lots.deniedFolders.last(), QStringLiteral("\u2026and 2 more"));
    for (const QString &header : {lots.deniedHeader, lots.othersHeader})
        EXPECT_FALSE(header.contains(QStringLiteral("largest places"))) << header.toStdString();
}

class FolderAccessHelpViewTest : public IsolatedTest {
protected:
    void TearDown() override
    {
        FolderAccess::reset();
        FolderAccess::forgetForTesting();
        IsolatedTest::TearDown();
    }
};

TEST_F(FolderAccessHelpViewTest, ShowsTheStoredFailuresAndNoPrivacySettingsButton)
{
    FolderAccess::forgetForTesting();
    FolderAccess::record(env.home() + QStringLiteral("/Private"), false, true);
    FolderAccess::setScanDenials({}, 0, {env.home() + QStringLiteral("/Private")}); // the scan found it the user's
    FDAHelpView view;
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Folder access"));
    auto *denied = view.findChild<QLabel *>(QStringLiteral("fdaHelp.denied"));
    ASSERT_TRUE(denied);
    EXPECT_EQ(denied->text(), QStringLiteral("~/Private"));
    EXPECT_TRUE(view.privacyButton()->isHidden());
    EXPECT_FALSE(view.findChild<QLabel *>(QStringLiteral("fdaHelp.leftOut")));
}

// The personal folders the desktop's settings place where the scan does not
// search are named, so the user knows why they were not looked at.
TEST_F(FolderAccessHelpViewTest, NamesThePersonalFoldersLeftOutOfTheSearch)
{
    env.writeText("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/../../../../../../../../../../../../../../../..\"\n"
                                                  "XDG_MUSIC_DIR=\"/usr\"\n");
    XdgUserDirs::reload();
    FDAHelpView view;
    auto *leftOut = view.findChild<QLabel *>(QStringLiteral("fdaHelp.leftOut"));
    ASSERT_TRUE(leftOut);
    EXPECT_EQ(leftOut->text(), QStringLiteral("/\n/usr"));
}

// What the last scan could not open is listed before the desktop folders
// probed at start, each once.
TEST_F(FolderAccessHelpViewTest, ListsWhatTheLastScanSkipped)
{
    FolderAccess::forgetForTesting();
    FolderAccess::record(env.home() + QStringLiteral("/Private"), false, true);
    FolderAccess::setScanDenials({QStringLiteral("/root"), QStringLiteral("/lost+found"),
                                  env.home() + QStringLiteral("/Private")},
                                 0, {env.home() + QStringLiteral("/Private")});
    FDAHelpView view;
    auto *denied = view.findChild<QLabel *>(QStringLiteral("fdaHelp.denied"));
    ASSERT_TRUE(denied);
    EXPECT_EQ(denied->text(), QStringLiteral("~/Private"));
    auto *advice = view.findChild<QLabel *>(QStringLiteral("fdaHelp.path"));
    ASSERT_TRUE(advice);
    EXPECT_TRUE(advice->text().contains(QStringLiteral("chown")));
    auto *others = view.findChild<QLabel *>(QStringLiteral("fdaHelp.others"));
    ASSERT_TRUE(others);
    EXPECT_EQ(others->text(), QStringLiteral("/root\n/lost+found"));
    EXPECT_TRUE(view.findChild<QLabel *>(QStringLiteral("fdaHelp.othersNote")));

    // The system's alone: no advice at all.
    FolderAccess::reset();
    FolderAccess::setScanDenials({QStringLiteral("/root"), QStringLiteral("/etc/ssl/private")}, 0);
    FDAHelpView closed;
    EXPECT_FALSE(closed.findChild<QLabel *>(QStringLiteral("fdaHelp.path")));
    EXPECT_FALSE(closed.findChild<QLabel *>(QStringLiteral("fdaHelp.denied")));
    EXPECT_EQ(closed.findChild<QLabel *>(QStringLiteral("fdaHelp.others"))->text(),
              QStringLiteral("/root\n/etc/ssl/private"));

    // A later scan that could read everything leaves only the desktop's probe.
    FolderAccess::record(env.home() + QStringLiteral("/Private"), false, true);
    FolderAccess::setScanDenials({}, 0, {env.home() + QStringLiteral("/Private")});
    FDAHelpView again;
    EXPECT_EQ(again.findChild<QLabel *>(QStringLiteral("fdaHelp.denied"))->text(), QStringLiteral("~/Private"));
}
