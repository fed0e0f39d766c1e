// A JDK that the system's package manager installed, from a fixture package
// database to the version-manager detail: shown as the package manager's,
// with its removal command to copy, and never offered for the Trash.
#include "design/QBCommandLine.h"
#include "inventories/ToolInventory.h"
#include "model/ToolRemoval.h"
#include "reclaim/ToolUninstall.h"
#include "support/PackageDatabaseFixture.h"
#include "support/TestEnvironment.h"
#include "views/panes/tools/ToolActions.h"
#include "views/panes/tools/ToolEntryDetail.h"
#include "views/panes/tools/ToolEntryPresenter.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ToolEntryPresenter;

namespace {

const QString kJdkRemoval = QStringLiteral(
    "sudo apt remove openjdk-17-jdk openjdk-17-jdk-headless openjdk-17-jre openjdk-17-jre-headless");

class PackageManagedToolTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        fs = std::make_unique<PackageDatabaseFixture>(env);
        packaged = fs->installJdk17();
        // Unpacked by hand: no package lists it.
        handmade = env.makeFile("fs/usr/lib/jvm/jdk-21-manual/bin/java", 4096);
        handmade = fs->at("/usr/lib/jvm/jdk-21-manual");
        const ToolInventory::InstallInfo info = ToolInventory::detectManagers().value(ToolManager::java);
        java = ToolInventoryEntry{QStringLiteral("java"), ToolManager::java, info.isInstalled, info.binaryPath,
                                  info.dataPath, info.dataSize, {}, info.runtimes};
    }
    const InstalledRuntime *runtimeAt(const QString &path) const
    {
        for (const InstalledRuntime &runtime : java.runtimes)
            if (runtime.path == path)
                return &runtime;
        return nullptr;
    }

    std::unique_ptr<PackageDatabaseFixture> fs;
    QString packaged, handmade;
    ToolInventoryEntry java;
};

} // namespace

TEST_F(PackageManagedToolTest, APackagedJdkShowsItsRemovalCommandAndNoTrash)
{
    const InstalledRuntime *jdk = runtimeAt(packaged);
    const InstalledRuntime *manual = runtimeAt(handmade);
    ASSERT_TRUE(jdk && manual);
    ASSERT_TRUE(jdk->systemPackages);
    EXPECT_EQ(jdk->systemPackages->removalCommand(), kJdkRemoval);
    EXPECT_FALSE(manual->systemPackages);

    const EntryFacts facts = EntryFacts::of(java);
    EXPECT_FALSE(facts.runtime(java, *jdk).removable);
    EXPECT_FALSE(facts.runtime(java, *jdk).command);
    EXPECT_TRUE(facts.runtime(java, *manual).removable);

    const DetailPlan plan = detail(java, facts);
    ASSERT_EQ(plan.runtimes.size(), 2);
    for (const RuntimePlan &line : plan.runtimes) {
        SCOPED_TRACE(line.runtime.path.toStdString());
        const bool isPackaged = line.runtime.path == packaged;
        EXPECT_EQ(line.showsControls, !isPackaged);
        EXPECT_EQ(line.packageCommand, isPackaged ? kJdkRemoval : QString());
        EXPECT_EQ(line.packageNote, isPackaged ? QStringLiteral("Installed by the system\u2019s package manager "
                                                                "\u2014 remove it with:")
                                               : QString());
    }
    // One hand-made JDK among them: the usual texts stay.
    EXPECT_EQ(plan.versionsNote, versionsNote(ToolManager::java));
    // JDKs are programs themselves: never left-behind data offered whole.
    EXPECT_FALSE(plan.parts.contains(Part::remove));

    // However it is asked, the packaged JDK never becomes a pending Trash.
    WindowState state;
    EXPECT_FALSE(ToolActions::requestTrashToolRuntime(state, *jdk, java, facts.runtime(java, *jdk)));
    EXPECT_EQ(ToolActions::requestRemoveToolRuntime(state, *jdk, java, facts.runtime(java, *jdk)),
              ToolActions::RemoveRuntime::trashInstead);
    EXPECT_TRUE(state.pendingTrash.isEmpty());
    EXPECT_FALSE(state.confirmTrash);
    EXPECT_FALSE(state.confirmToolUninstall);
}

// A packaged JDK beside one the Trash guard refuses (root's, unpacked by
// hand): no version has a control, so the note offers no way to remove
// them either.
TEST_F(PackageManagedToolTest, WithoutAnyControlTheNoteOffersNoRemoval)
{
    TrashRefusalTable refusals;
    refusals.insert(handmade, TrashRefusal{QStringLiteral("Owned by root."),
                                           QStringLiteral("Remove it as an administrator."), QString()});
    const EntryFacts facts = EntryFacts::of(java, refusals);
    const DetailPlan plan = detail(java, facts);
    ASSERT_EQ(plan.runtimes.size(), 2);
    for (const RuntimePlan &line : plan.runtimes)
        EXPECT_FALSE(line.showsControls) << line.runtime.path.toStdString();
    EXPECT_EQ(plan.versionsNote, versionsNote(ToolManager::java, false, false));
    EXPECT_FALSE(plan.versionsNote.contains(QStringLiteral("Remove")));
    EXPECT_FALSE(plan.versionsNote.contains(QStringLiteral("Trash button")));
}

TEST_F(PackageManagedToolTest, TheDetailShowsTheCommandToCopyInPlaceOfTheControls)
{
    QDir(handmade).removeRecursively();
    java.runtimes.removeIf([&](const InstalledRuntime &runtime) { return runtime.path == handmade; });
    const EntryFacts facts = EntryFacts::of(java);
    const DetailPlan plan = detail(java, facts);
    EXPECT_EQ(plan.versionsNote, versionsNote(ToolManager::java, true));
    EXPECT_FALSE(plan.parts.contains(Part::remove));

    ToolEntryDetail view(java, facts, Callbacks{{}, {}, [](const InstalledRuntime &) {}, [](const InstalledRuntime &) {}});
    auto *command = view.findChild<QBCommandLine *>("toolDetail.runtime.0.removalCommand");
    ASSERT_TRUE(command);
    EXPECT_EQ(command->command(), kJdkRemoval);
    EXPECT_FALSE(view.findChild<QWidget *>("toolDetail.runtime.0.controls"));
    auto *copy = view.findChild<QToolButton *>("toolDetail.runtime.0.removalCommand.copy");
    ASSERT_TRUE(copy);
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kJdkRemoval);
}

// The JDK the system's "java" is, through the alternatives' links, is the
// global default: in use, its removal not offered; run as root, the command
// shown for the others needs no sudo.
TEST_F(PackageManagedToolTest, TheSystemsJavaIsInUseAndRootNeedsNoSudo)
{
    // As Debian's update-alternatives leaves them, absolute and inside the
    // re-rooted system, through an alias of the JDK's folder.
    QDir().mkpath(fs->at("/usr/bin"));
    QDir().mkpath(fs->at("/etc/alternatives"));
    ASSERT_TRUE(QFile::link("/etc/alternatives/java", fs->at("/usr/bin/java")));
    ASSERT_TRUE(QFile::link("/usr/lib/jvm/java-1.17.0-openjdk-amd64/bin/java", fs->at("/etc/alternatives/java")));
    ASSERT_TRUE(QFile::link("java-17-openjdk-amd64", fs->at("/usr/lib/jvm/java-1.17.0-openjdk-amd64")));
    const ToolInventory::InstallInfo info = ToolInventory::detectManagers().value(ToolManager::java);
    java.runtimes = info.runtimes;
    const InstalledRuntime *jdk = runtimeAt(packaged);
    const InstalledRuntime *manual = runtimeAt(handmade);
    ASSERT_TRUE(jdk && manual);
    EXPECT_TRUE(jdk->isDefault);
    EXPECT_FALSE(manual->isDefault);
    EXPECT_EQ(java.statusText(),
              QString::fromUtf8("Installed \u2014 jdk java-17-openjdk-amd64 is the global default"));
    EXPECT_EQ(PinnedToolchainRemovalBlock::blocks({packaged + "/bin"}, {java}).size(), 1);

    const DetailPlan plan = detail(java, EntryFacts::of(java));
    ASSERT_EQ(plan.runtimes.size(), 2);
    for (const RuntimePlan &line : plan.runtimes) {
        SCOPED_TRACE(line.runtime.path.toStdString());
        EXPECT_EQ(line.blocked, line.runtime.path == packaged);
        if (line.blocked) {
            EXPECT_TRUE(line.packageCommand.isEmpty());
            EXPECT_EQ(line.blockedNote, QString::fromUtf8("Remove blocked \u2014 this is the global default. Make "
                                                          "another version the default first."));
        }
    }

    // Another packaged JDK, not the default, as root: its command without sudo.
    const QString jdk21 = "/usr/lib/jvm/java-21-openjdk-amd64";
    fs->install("openjdk-21-jre-headless:amd64", {jdk21 + "/", jdk21 + "/bin/", jdk21 + "/bin/java"});
    SystemFolders::setRunsAsRootForTesting(true);
    java.runtimes = ToolInventory::detectManagers().value(ToolManager::java).runtimes;
    const DetailPlan asRoot = detail(java, EntryFacts::of(java));
    QStringList commands;
    for (const RuntimePlan &line : asRoot.runtimes)
        if (!line.packageCommand.isEmpty())
            commands.append(line.packageCommand);
    EXPECT_EQ(commands, QStringList({"apt remove openjdk-21-jre-headless"}));
}
