#include "model/FolderAccess.h"
#include "platform/XdgUserDirs.h"
#include "support/TestEnvironment.h"
#include "views/dialogs/FDAHelpView.h"
#include "views/dialogs/FolderAccessHelp.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(FolderAccessHelp, ListsTheFoldersItCouldNotReadAndHowToGrantAccess)
{
    using FolderAccessHelp::texts;
    const FolderAccessHelp::Texts none = texts({}, QStringLiteral("/home/ann"));
    EXPECT_EQ(none.title, QStringLiteral("Folder access"));
    EXPECT_TRUE(none.deniedFolders.isEmpty());
    EXPECT_EQ(none.deniedHeader, QStringLiteral("Every folder Sweepstead looked at could be read."));
    EXPECT_TRUE(none.leftOutHeader.isEmpty());

    const FolderAccessHelp::Texts some
        = texts({QStringLiteral("/home/ann/Documents"), QStringLiteral("/home/ann"), QStringLiteral("/home/annex/x"),
                 QStringLiteral("/srv/shared")},
                QStringLiteral("/home/ann/"), 0, {QStringLiteral("/"), QStringLiteral("/home/ann/Media/../../bob")});
    EXPECT_EQ(some.deniedHeader, QStringLiteral("Sweepstead had no permission to read:"));
    // Inside the home folder as "~…"; a sibling that only starts with its name is not inside.
    EXPECT_EQ(some.deniedFolders,
              (QStringList{"~/Documents", "~", "/home/annex/x", "/srv/shared"}));
    EXPECT_TRUE(some.leftOutHeader.contains(QStringLiteral("user-dirs.dirs")));
    EXPECT_EQ(some.leftOutFolders, (QStringList{"/", "/home/bob"}));
    for (const QString &word : {QStringLiteral("chown"), QStringLiteral("usermod -aG"), QStringLiteral("g+rX")})
        EXPECT_TRUE(some.howToGrant.contains(word)) << word.toStdString();

    // Many: the count, the first ones as given (largest places first), and
    // how many more there are, those the scan kept and those it only counted.
    QStringList many;
    for (int i = 0; i < 30; ++i)
        many.append(QStringLiteral("/srv/f") + QString::number(i));
    const FolderAccessHelp::Texts lots = texts(many, QStringLiteral("/home/ann"), 52);
    EXPECT_EQ(lots.deniedHeader,
              QStringLiteral("Sweepstead had no permission to read 82 folders, the largest places first:"));
    ASSERT_EQ(lots.deniedFolders.size(), 13);
    EXPECT_EQ(lots.deniedFolders.first(), QStringLiteral("/srv/f0"));
    EXPECT_EQ(lots.deniedFolders.at(11), QStringLiteral("/srv/f11"));
    EXPECT_EQ(lots.deniedFolders.last(), QStringLiteral("\u2026and 70 more"));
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
                                 0);
    FDAHelpView view;
    auto *denied = view.findChild<QLabel *>(QStringLiteral("fdaHelp.denied"));
    ASSERT_TRUE(denied);
    EXPECT_EQ(denied->text(), QStringLiteral("/root\n/lost+found\n~/Private"));

    // A later scan that could read everything leaves only the desktop's probe.
    FolderAccess::setScanDenials({}, 0);
    FDAHelpView again;
    EXPECT_EQ(again.findChild<QLabel *>(QStringLiteral("fdaHelp.denied"))->text(), QStringLiteral("~/Private"));
}
