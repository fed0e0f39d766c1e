// A completed scan shows the disk as it is then, whatever changed below a
// folder since the scan before: files removed deep inside, a file grown in
// place, a folder the user was given access to. None of these changes the
// listed folders' own modification times.
#include "WalkthroughFixture.h"

#include "platform/AppPaths.h"
#include "platform/PathUtils.h"
#include "rules/FileSizer.h"
#include "support/PermissionRefusals.h"

#include <QDir>
#include <sys/stat.h>

namespace {

class FreshSizesTest : public WalkthroughFixture {
protected:
    void SetUp() override
    {
        WalkthroughFixture::SetUp();
        for (const char *blob : {"ab/cd/one", "ab/ef/two", "12/34/three"})
            home.file(QStringLiteral(".npm/_cacache/content-v2/sha512/") + blob, 10 * kMiB);
        home.file("VMs/disk.img", 30 * kMiB);
        home.file("Archive/open/notes.bin", 21 * kMiB);
        home.file("Archive/locked/old.bin", 25 * kMiB);
        QFile::setPermissions(locked(), QFileDevice::Permissions());
        // The scans run as the other user of the refusals: the desktop's
        // data, settings and cache folders are theirs to write, so what one
        // scan keeps for the next is kept.
        for (const QString &folder : {home.vol + "/data", AppPaths::applicationDataFolder(), home.vol + "/cache",
                                      home.config}) {
            QDir().mkpath(folder);
            ::chmod(QFile::encodeName(folder).constData(), 0777);
        }
    }
    void TearDown() override
    {
        QFile::setPermissions(locked(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        WalkthroughFixture::TearDown();
    }
    QString locked() const { return home.home + "/Archive/locked"; }

    // A scan as a normal user, who may not open what the permissions refuse.
    void scanAsUser()
    {
        PermissionRefusals refusals(home.home);
        if (!scan)
            ASSERT_NO_FATAL_FAILURE(scanHome());
        else
            ASSERT_NO_FATAL_FAILURE(rescan());
    }
    // The finding and each listed folder against the disk.
    void expectTheDiskAsItIs(const char *when)
    {
        SCOPED_TRACE(when);
        const QString npm = home.home + "/.npm";
        const Finding *cache = findingAt(npm);
        ASSERT_TRUE(cache);
        EXPECT_EQ(cache->size, FileSizer::directorySize(npm).bytes);
        for (const QString &folder : {npm, home.home + "/VMs", home.home + "/Archive", home.home}) {
            const std::optional<SpaceBucket> bucket = bucketAt(folder);
            ASSERT_TRUE(bucket) << folder.toStdString();
            EXPECT_EQ(bucket->size, FileSizer::directorySize(folder).share) << folder.toStdString();
        }
    }
};

} // namespace

TEST_F(FreshSizesTest, ASecondScanSeesDeepRemovalsFilesGrownInPlaceAndFoldersOpenedSince)
{
    ASSERT_NO_FATAL_FAILURE(scanAsUser());
    // The folder the user may not open is left out.
    const qint64 archiveRefused = bucketAt(home.home + "/Archive")->size;
    EXPECT_EQ(archiveRefused, allocatedBytesOf(home.home + "/Archive/open/notes.bin"));
    const qint64 npmBefore = findingAt(home.home + "/.npm")->size;

    // Between the scans: a blob deep in the cache goes, the disk image grows
    // where it is, the locked folder is opened to the user.
    ASSERT_TRUE(QFile::remove(home.home + "/.npm/_cacache/content-v2/sha512/ab/cd/one"));
    home.file("VMs/disk.img", 70 * kMiB);
    QFile::setPermissions(locked(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                        | QFileDevice::ExeOther);
    ASSERT_NO_FATAL_FAILURE(scanAsUser());
    expectTheDiskAsItIs("after the second scan");
    EXPECT_LT(findingAt(home.home + "/.npm")->size, npmBefore);
    EXPECT_GT(bucketAt(home.home + "/Archive")->size, archiveRefused);
}
