/*
 * Checks how FolderAccess decides which home folders can be listed, keeps those answers for the
 * process and stores failures in Preferences. The fixture replaces the real listing with a probe
 * that logs into `listed`, so a test can tell a fresh probe from a cached or stored answer. Cache
 * and probe are process-wide, so they are cleared before and after each test. forgetForTesting
 * drops the in-memory answers and leaves the stored failures, which is how a second run is
 * simulated; reset removes both.
 */
#include "model/FolderAccess.h"
#include "platform/Preferences.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

namespace {
const QString kKey = QStringLiteral("FolderAccess.decisions");
const QStringList kProbed = {"Desktop", "Documents", "Downloads", "Pictures", "Videos", "Music"};
} // namespace

// Each test starts as a fresh process would, with a listing probe that
// counts its calls and fails for the folders in `denied`.
class FolderAccessTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        // Runs before the probe is installed, so an answer cached by an earlier test in the same
        // process cannot stop a folder from being probed here.
        FolderAccess::forgetForTesting();
        // The lambda captures the fixture, so it must be taken out again before the fixture dies.
        // It logs before it answers, so failed probes count too.
        FolderAccess::setListerForTesting([this](const QString &folder) {
            listed.append(folder);
            return !denied.contains(folder);
        });
        // The folders have to exist on disk, because a missing one is judged unreadable without
        // the probe being called.
        for (const QString &name : kProbed)
            env.makeFolder("home/" + name);
    }
    void TearDown() override
    {
        // Null brings the built-in probe back and drops the pointer to this fixture.
        FolderAccess::setListerForTesting(nullptr);
        FolderAccess::forgetForTesting();
    }
    QString folder(const QString &name) const { return env.home() + "/" + name; }
    QStringList folders(const QStringList &names) const
    {
        QStringList out;
        for (const QString &name : names)
            out.append(folder(name));
        return out;
    }

    QStringList listed;
    QStringList denied;
};

TEST_F(FolderAccessTest, EverythingReadableIsListedInOrderAndNothingStored)
{
    EXPECT_EQ(FolderAccess::readableHomeFolders(), folders(kProbed));
    EXPECT_FALSE(Preferences::contains(kKey));
    EXPECT_EQ(FolderAccess::deniedFolderCount(), 0);

    // Answers are kept for the process.
    EXPECT_EQ(FolderAccess::readableHomeFolders(), folders(kProbed));
    // A second round of probing would have left twelve entries here instead of six.
    EXPECT_EQ(listed, folders(kProbed));
}

TEST_F(FolderAccessTest, AFailedListingIsRememberedAcrossProcesses)
{
    denied = {folder("Documents")};
    EXPECT_EQ(FolderAccess::readableHomeFolders(),
              folders({"Desktop", "Downloads", "Pictures", "Videos", "Music"}));
    // Only the failure is stored, as an absolute path; the five readable folders leave no trace in
    // Preferences.
    EXPECT_EQ(Preferences::stringList(kKey), QStringList{folder("Documents")});
    EXPECT_EQ(FolderAccess::deniedFolderCount(), 1);

    // The probe would now accept Documents, so leaving it out can only come from the stored
    // failure. The five successes were never stored and are therefore probed again.
    FolderAccess::forgetForTesting(); // the next run
    listed.clear();
    denied.clear();
    EXPECT_FALSE(FolderAccess::readableHomeFolders().contains(folder("Documents")));
    EXPECT_FALSE(listed.contains(folder("Documents")));
    EXPECT_EQ(listed.size(), 5);
}

TEST_F(FolderAccessTest, StoredFailuresAreSortedWithoutDuplicates)
{
    denied = {folder("Pictures"), folder("Desktop")};
    // Asked for in the order Pictures, Desktop, so the sorted result below cannot be plain
    // insertion order.
    EXPECT_FALSE(FolderAccess::canRead(folder("Pictures")));
    EXPECT_FALSE(FolderAccess::canRead(folder("Desktop")));
    EXPECT_EQ(Preferences::stringList(kKey), folders({"Desktop", "Pictures"}));

    // Pictures is already stored and must not appear twice. The last argument decides whether a
    // failure is stored: "/Zed" is kept, "/abc" is not.
    FolderAccess::record(folder("Pictures"), false, true);
    FolderAccess::record("/Zed", false, true);
    FolderAccess::record("/Abc", true, true); // a readable folder is never stored
    FolderAccess::record("/abc", false, false);
    EXPECT_EQ(Preferences::stringList(kKey), (QStringList{"/Zed", folder("Desktop"), folder("Pictures")}));
    EXPECT_EQ(FolderAccess::deniedFolderCount(), 3);
}

TEST_F(FolderAccessTest, MissingFoldersAndFilesAreUnreadableButNotStored)
{
    QDir(folder("Videos")).removeRecursively();
    QDir(folder("Music")).removeRecursively();
    env.writeText("home/Music", "a file where a folder should be");
    EXPECT_EQ(FolderAccess::readableHomeFolders(), folders({"Desktop", "Documents", "Downloads", "Pictures"}));
    EXPECT_FALSE(Preferences::contains(kKey));
    EXPECT_EQ(FolderAccess::deniedFolderCount(), 0);

    // The first answer was cached without a probe, since the folder was missing. Creating it
    // afterwards changes nothing until the cache is dropped.
    env.makeFolder("home/Videos"); // appears later in the same process: still unreadable
    EXPECT_FALSE(FolderAccess::canRead(folder("Videos")));
    EXPECT_FALSE(listed.contains(folder("Videos")));
}

TEST_F(FolderAccessTest, ResetForgetsEverything)
{
    denied = {folder("Downloads")};
    FolderAccess::readableHomeFolders();
    // Without a stored failure the reset below would have nothing to prove, so the test stops
    // here.
    ASSERT_EQ(FolderAccess::deniedFolderCount(), 1);

    FolderAccess::reset();
    // The key itself goes away; an empty list left behind would fail this check.
    EXPECT_FALSE(Preferences::contains(kKey));
    EXPECT_EQ(FolderAccess::deniedFolderCount(), 0);

    denied.clear();
    listed.clear();
    // Downloads comes back within the same process, which needs both the cached answer and the
    // stored failure to be gone.
    EXPECT_EQ(FolderAccess::readableHomeFolders(), folders(kProbed));
    EXPECT_EQ(listed, folders(kProbed));
}

TEST_F(FolderAccessTest, OneProbePerStandardisedPath)
{
    EXPECT_TRUE(FolderAccess::canRead(folder("Desktop")));
    // A trailing slash, a tilde and a final "/." all reduce to the same cache key, so the probe
    // runs once and receives the standardised path.
    EXPECT_TRUE(FolderAccess::canRead(folder("Desktop") + "/"));
    EXPECT_TRUE(FolderAccess::canRead("~/Desktop/."));
    EXPECT_EQ(listed, QStringList{folder("Desktop")});
}

TEST_F(FolderAccessTest, WrongTypedStoredValueCountsAsNoFailures)
{
    // The text is Desktop's own path, so reading it as a one-element list would make the folder
    // unreadable and fail the test.
    Preferences::setString(kKey, folder("Desktop"));
    EXPECT_EQ(FolderAccess::deniedFolderCount(), 0);
    EXPECT_TRUE(FolderAccess::canRead(folder("Desktop")));
}

TEST_F(FolderAccessTest, RealProbeListsTheFolder)
{
    FolderAccess::setListerForTesting(nullptr);
    EXPECT_TRUE(FolderAccess::canRead(env.makeFolder("home/Readable")));
    // The check comes after the readable case, so root still runs that half.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root from listing";
    const QString locked = env.makeFolder("home/Locked");
    // An empty permission set removes all access, for the owner as well.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    EXPECT_FALSE(FolderAccess::canRead(locked));
    // Access is put back so the folder does not stay locked after the test. The check above is an
    // EXPECT, so this line runs even if it fails.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(Preferences::stringList(kKey), QStringList{locked});
}
