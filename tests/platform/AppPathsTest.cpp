#include "platform/AppPaths.h"
#include "platform/MediaBackend.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}
} // namespace

using AppPathsTest = IsolatedTest;

TEST_F(AppPathsTest, FoldersFollowTheXdgVariables)
{
    EXPECT_EQ(AppPaths::applicationDataFolder(), env.dataHome() + "/Sweepstead");
    EXPECT_FALSE(QFileInfo::exists(AppPaths::applicationDataFolder()));
    EXPECT_EQ(AppPaths::ensureApplicationDataFolder(), env.dataHome() + "/Sweepstead");
    EXPECT_TRUE(QFileInfo(env.dataHome() + "/Sweepstead").isDir());
    EXPECT_EQ(AppPaths::trashFolder(), env.dataHome() + "/Trash");
    EXPECT_EQ(AppPaths::trashFilesFolder(), env.dataHome() + "/Trash/files");
    EXPECT_EQ(AppPaths::trashInfoFolder(), env.dataHome() + "/Trash/info");

    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(AppPaths::applicationDataFolder(), env.home() + "/.local/share/Sweepstead");
    qputenv("XDG_DATA_HOME", "not/absolute");
    EXPECT_EQ(AppPaths::trashFolder(), env.home() + "/.local/share/Trash");

    // A file where the folder should be: no folder to offer.
    qputenv("XDG_DATA_HOME", QFile::encodeName(env.path("blocked")));
    env.writeText("blocked", "file");
    EXPECT_EQ(AppPaths::ensureApplicationDataFolder(), QString());
}

// The cache folder follows XDG_CACHE_HOME; the media backend's plugin
// registry goes there, set in the environment of this process (and thus of
// the helpers it starts) unless the user named one of their own.
TEST_F(AppPathsTest, TheCacheFolderHoldsTheMediaBackendsRegistry)
{
    EXPECT_EQ(AppPaths::applicationCacheFolder(), env.cacheHome() + "/Sweepstead");
    qputenv("XDG_CACHE_HOME", "not/absolute");
    EXPECT_EQ(AppPaths::applicationCacheFolder(), env.home() + "/.cache/Sweepstead");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(env.cacheHome()));

    qunsetenv("GST_REGISTRY_1_0");
    qunsetenv("GST_REGISTRY");
    const QString registry = MediaBackend::registryFile();
    EXPECT_TRUE(registry.startsWith(env.cacheHome() + "/Sweepstead/gstreamer-1.0/registry.")) << registry.toStdString();
    MediaBackend::keepFilesInOurCache();
    EXPECT_EQ(qEnvironmentVariable("GST_REGISTRY_1_0"), registry);
    EXPECT_EQ(qEnvironmentVariable("GST_REGISTRY"), registry);
    EXPECT_TRUE(QFileInfo(QFileInfo(registry).absolutePath()).isDir());

    qputenv("GST_REGISTRY_1_0", "/srv/mine.bin");
    MediaBackend::keepFilesInOurCache();
    EXPECT_EQ(qEnvironmentVariable("GST_REGISTRY_1_0"), "/srv/mine.bin");
    qunsetenv("GST_REGISTRY_1_0");
    qunsetenv("GST_REGISTRY");
}

TEST_F(AppPathsTest, PrivateTempFolderIsOursAndClosed)
{
    const QString expected = env.tempFolder() + "/sweepstead-" + QString::number(::getuid());
    EXPECT_EQ(AppPaths::privateTempFolder(), expected);
    EXPECT_EQ(modeOf(expected), mode_t(0700));

    // Opened up by someone: closed again.
    ::chmod(QFile::encodeName(expected).constData(), 0777);
    EXPECT_EQ(AppPaths::privateTempFolder(), expected);
    EXPECT_EQ(modeOf(expected), mode_t(0700));
}

TEST_F(AppPathsTest, PrivateTempFolderRefusesWhatIsNotOurs)
{
    const QString expected = env.tempFolder() + "/sweepstead-" + QString::number(::getuid());

    // A symbolic link planted under our name, even to a folder of ours.
    const QString elsewhere = env.makeFolder("elsewhere");
    ASSERT_TRUE(QFile::link(elsewhere, expected));
    EXPECT_EQ(AppPaths::privateTempFolder(), QString());
    QFile::remove(expected);

    // A file under our name.
    env.writeText("tmp/sweepstead-" + QString::number(::getuid()), "x");
    EXPECT_EQ(AppPaths::privateTempFolder(), QString());
    QFile::remove(expected);

    // A folder that belongs to another user (only root can set that up).
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to create a folder owned by someone else";
    ASSERT_TRUE(QDir().mkdir(expected));
    ASSERT_EQ(::chown(QFile::encodeName(expected).constData(), 65534, 65534), 0);
    ::chmod(QFile::encodeName(expected).constData(), 0777);
    EXPECT_EQ(AppPaths::privateTempFolder(), QString());
    EXPECT_EQ(modeOf(expected), mode_t(0777)); // left as it was found
}

TEST_F(AppPathsTest, ResourceFolder)
{
    EXPECT_EQ(AppPaths::resourceFolder(),
              QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/sweepstead"));
    AppPaths::setResourceFolderForTesting(env.path("resources"));
    EXPECT_EQ(AppPaths::resourceFolder(), env.path("resources"));
    AppPaths::setResourceFolderForTesting(QString());
}
