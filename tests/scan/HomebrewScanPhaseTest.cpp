/*
 * Builds a small fake Homebrew installation on disk, runs a whole scan over it, and checks the
 * resulting installed items and findings. The fixture points the system folders into the test's
 * own tree, so prefix() and the services under test resolve to the same fake places. A test first
 * lays out its files, adds the brew script if it wants one, and only then calls scanToEnd().
 * Results are read back from the shared service once the phase is "Done".
 */
#include "PipelineTestSupport.h"

#include "platform/SystemPaths.h"
#include "scan/InventoryServices.h"
#include "support/HostileFiles.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace {
// A full scan over the real installed-software sources and the real Homebrew
// etc check, with every system folder re-rooted into the fixture.
class HomebrewScanPhaseTest : public PipelineTest {
protected:
    // The base fixture comes first because env supplies the new root. The root is set before the
    // platform services are created and shared, so they start out with the fake folders in place.
    void SetUp() override
    {
        PipelineTest::SetUp();
        SystemPaths::setRoot(env.path("sys"));
        InventoryServices::setShared(InventoryServices::platform());
    }
    QString prefix() const { return SystemPaths::location(SystemPaths::Linuxbrew); }
    // A failed ASSERT_TRUE leaves only this helper; the calling test carries on with the file
    // missing.
    void write(const QString &absolute, const QByteArray &bytes)
    {
        QDir().mkpath(absolute.left(absolute.lastIndexOf('/')));
        QFile f(absolute);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes are flushed and the file is closed when f goes out of scope. For the brew
        // script this matters: Linux refuses to execute a file that is still open for writing.
        f.write(bytes);
    }
    // A brew that logs its runs and reports nothing outdated.
    void installBrew()
    {
        // The script writes brew.log beside itself, and its output is an empty JSON object. The
        // chmod is needed because a file created through QFile is not executable.
        const QString brew = prefix() + "/bin/brew";
        write(brew, "#!/bin/bash\necho \"$*\" >> \"$(dirname \"$0\")/brew.log\"\necho '{}'\n");
        ::chmod(QFile::encodeName(brew).constData(), 0755);
    }
    // Gives the address of the list's own element, so use it before another scan changes the list.
    // An id that is not listed gives nullptr, which is why callers assert before reading fields.
    const InstalledItem *item(const QString &id) const
    {
        for (const InstalledItem &installed : service->installedItems())
            if (installed.id == id)
                return &installed;
        return nullptr;
    }
    void makeFixture()
    {
        write(prefix() + "/Cellar/wget/1.25.0/bin/wget", QByteArray(4096, 'w'));
        write(prefix() + "/Caskroom/ghostty/1.0/marker", "x");
        write(SystemPaths::location(SystemPaths::Applications) + "/Ghostty.app/Contents/x", "x");
        // No Cellar folder is called oldtool, so this file is a leftover, while wget.conf below
        // belongs to the wget formula.
        write(prefix() + "/etc/oldtool.conf", QByteArray(4096, 'c'));
        write(prefix() + "/etc/wget.conf", "owned");
    }
};
} // namespace

TEST_F(HomebrewScanPhaseTest, AScanListsFormulasCasksAndEtcLeftovers)
{
    makeFixture();
    installBrew();
    ASSERT_TRUE(scanToEnd());
    // A scan that was stopped has ended as well, so the phase is checked separately, with the
    // service's error as the failure text.
    ASSERT_EQ(service->progress().phase, "Done") << service->errorMessage().value_or("").toStdString();

    const InstalledItem *wget = item(prefix() + "/Cellar/wget");
    ASSERT_TRUE(wget);
    EXPECT_EQ(wget->displayName, "wget · 1.25.0");
    EXPECT_TRUE(item(prefix() + "/Caskroom/ghostty"));
    const InstalledItem *app = item(SystemPaths::location(SystemPaths::Applications) + "/Ghostty.app");
    ASSERT_TRUE(app);
    // first() must not be called on an empty list, hence the fatal check before it.
    ASSERT_FALSE(app->uninstallers.isEmpty());
    EXPECT_EQ(app->uninstallers.first().id, "brewCask:ghostty");

    const Finding *etc = findingAt(prefix() + "/etc");
    ASSERT_TRUE(etc);
    EXPECT_EQ(etc->ruleId, "brew.orphan_etc");
    // One child means wget.conf was recognised as owned and left out.
    ASSERT_EQ(etc->children.size(), 1);
    EXPECT_EQ(etc->children.first().name, "oldtool.conf");
}

TEST_F(HomebrewScanPhaseTest, WithoutBrewAScanHasNoHomebrewItemsAndRunsNothing)
{
    makeFixture(); // a Cellar and an etc folder, but no brew program
    ASSERT_TRUE(scanToEnd());
    ASSERT_EQ(service->progress().phase, "Done") << service->errorMessage().value_or("").toStdString();
    for (const InstalledItem &installed : service->installedItems()) {
        EXPECT_NE(installed.source, InstalledSource::homebrewFormula);
        EXPECT_NE(installed.source, InstalledSource::homebrewCask);
    }
    // oldtool.conf is still there, but without a brew program it is not reported as a leftover.
    EXPECT_FALSE(findingAt(prefix() + "/etc"));
    EXPECT_FALSE(QFile::exists(prefix() + "/bin/brew.log"));
}

TEST_F(HomebrewScanPhaseTest, PipesNamedLikeAReceiptOrTheApiCacheDoNotHoldTheScan)
{
    makeFixture();
    installBrew();
    write(prefix() + "/Cellar/curl/8.0/bin/curl", QByteArray(4096, 'c'));
    // An ordinary receipt as a control: it shows that receipts are read at all, so the missing
    // wget values below come from the pipe.
    write(prefix() + "/Cellar/curl/8.0/INSTALL_RECEIPT.json", R"({"installed_as_dependency":true})");
    // Nobody ever writes to these: a reader that opens them waits forever.
    const QStringList pipes = {
        prefix() + "/Cellar/wget/1.25.0/INSTALL_RECEIPT.json",
        home("Library/Caches/Homebrew/api/internal/packages.x86_64_linux.jws.json.payload"),
        env.cacheHome() + "/Homebrew/api/internal/packages.x86_64_linux.jws.json.payload",
    };
    for (const QString &pipe : pipes)
        placeHostileFile(HostileFile::pipe, pipe, 0);

    // The outcome is kept in a variable because a failed ASSERT_TRUE returns at once, and the
    // stuck readers have to be released before that.
    const bool ended = scanToEnd();
    if (!ended) // let a stuck reader go, so the failure does not hang the tests
        for (const QString &pipe : pipes)
            releasePipeReaders(pipe);
    ASSERT_TRUE(ended);
    ASSERT_EQ(service->progress().phase, "Done") << service->errorMessage().value_or("").toStdString();
    const InstalledItem *wget = item(prefix() + "/Cellar/wget");
    ASSERT_TRUE(wget);
    EXPECT_EQ(wget->brewDescription, std::nullopt);
    EXPECT_EQ(wget->brewInstalledOnRequest, std::nullopt);
    const InstalledItem *curl = item(prefix() + "/Cellar/curl"); // the other receipt still counts
    ASSERT_TRUE(curl);
    // The field is optional, so this fails for a missing value as well as for false.
    EXPECT_EQ(curl->brewInstalledAsDependency, true);
    for (const QString &pipe : pipes)
        EXPECT_EQ(footprintOf(pipe).type, mode_t(S_IFIFO)) << pipe.toStdString();
}
