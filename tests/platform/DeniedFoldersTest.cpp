#include "platform/DeniedFolders.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

// Only refused permissions count, each folder once, and no more folders
// than the limit are kept: the rest are counted.
TEST(DeniedFolders, KeepsEachRefusedFolderOnceWithinItsLimit)
{
    DeniedFolders::clear();
    DeniedFolders::note(QStringLiteral("/root"), EACCES);
    DeniedFolders::note(std::string("/lost+found"), EPERM);
    DeniedFolders::note(QStringLiteral("/root"), EACCES);
    DeniedFolders::note(QStringLiteral("/gone"), ENOENT);
    DeniedFolders::note(QStringLiteral("/link"), ELOOP);
    EXPECT_EQ(DeniedFolders::snapshot().folders, (QStringList{"/root", "/lost+found"}));

    for (int i = 0; i < DeniedFolders::kLimit + 5; ++i)
        DeniedFolders::note(QStringLiteral("/srv/f") + QString::number(i), EACCES);
    DeniedFolders::note(QStringLiteral("/srv/f0"), EACCES);
    const DeniedFolders::Snapshot many = DeniedFolders::snapshot();
    EXPECT_EQ(many.folders.size(), DeniedFolders::kLimit);
    EXPECT_EQ(many.more, 7);

    DeniedFolders::clear();
    EXPECT_TRUE(DeniedFolders::snapshot().folders.isEmpty());
    EXPECT_EQ(DeniedFolders::snapshot().more, 0);
}

// Asked again, a folder that opens or is gone is not listed.
TEST(DeniedFolders, RecheckListsOnlyWhatStillRefuses)
{
    DeniedFolders::clear();
    DeniedFolders::recheck({QStringLiteral("/"), QStringLiteral("/no/such/folder")});
    EXPECT_TRUE(DeniedFolders::snapshot().folders.isEmpty());
    if (::geteuid() != 0 && ::access("/root", R_OK | X_OK) != 0) { // a normal user may not open root's home
        DeniedFolders::recheck({QStringLiteral("/root")});
        EXPECT_EQ(DeniedFolders::snapshot().folders, QStringList{"/root"});
    }
    DeniedFolders::clear();
}
