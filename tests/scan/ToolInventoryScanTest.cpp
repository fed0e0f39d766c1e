#include "PipelineTestSupport.h"

#include "inventories/SpaceMapInventory.h"
#include "model/ToolRemoval.h"
#include "platform/SystemPaths.h"

#include <QFile>

namespace {
class ToolInventoryScanTest : public PipelineTest {};
} // namespace

TEST_F(ToolInventoryScanTest, AScanPublishesTheVersionManagerReport)
{
    // Detection reads only the fixture: system folders re-rooted, a home with
    // nvm and one project that pins its node.
    SystemPaths::setRoot(env.path("sys"));
    services.buildToolInventory = ScanPipelineServices::defaults().buildToolInventory;
    const qint64 runtimeBytes = homeFile(".nvm/versions/node/v20.11.0/bin/node", 8192);
    homeFile(".nvm/nvm.sh", 100);
    env.writeText("home/code/site/.nvmrc", "20\n");
    Project site;
    site.id = site.rootPath = home("code/site");
    site.name = QStringLiteral("site");
    services.discoverProjects = [site](const QStringList &, int, const CancelToken &) { return QList<Project>{site}; };
    services.fillProjectSizes = [](const QList<Project> &projects, const QList<SpaceBucket> &, const MeasuredFolders &,
                                   const CancelToken &) {
        return projects;
    };

    ASSERT_TRUE(scanToEnd());
    ASSERT_EQ(service->progress().phase, "Done") << service->errorMessage().value_or("").toStdString();

    const ToolInventoryReport &report = service->toolInventory();
    ASSERT_EQ(report.entries.size(), 1);
    const ToolInventoryEntry &nvm = report.entries.at(0);
    EXPECT_EQ(nvm.manager, ToolManager::nvm);
    EXPECT_EQ(nvm.dataPath, home(".nvm"));
    ASSERT_EQ(nvm.runtimes.size(), 1);
    EXPECT_EQ(nvm.runtimes.at(0).size, runtimeBytes);
    EXPECT_EQ(nvm.statusText(), "In use by 1 project");
    EXPECT_EQ(report.pins.size(), 1);
    EXPECT_EQ(report.pins.at(0).version, "20");

    // The pinned runtime may not go to the Trash; its manager's other folders may.
    EXPECT_EQ(PinnedToolchainRemovalBlock::blocks({home(".nvm/versions/node/v20.11.0/bin")}, report.entries).size(), 1);
    EXPECT_TRUE(PinnedToolchainRemovalBlock::blocks({home(".nvm/.cache")}, report.entries).isEmpty());
}

TEST_F(ToolInventoryScanTest, WorkingToolchainsOfADesktopSessionAreInUseNeverLeftovers)
{
    // A developer's home as a desktop session sees it: pyenv with a global
    // Python, rustup with stable as default and nightly, nvm loaded from
    // nvm.sh with a default alias, and a project in ~/code (lower case)
    // pinning versions; PATH holds neither ~/.pyenv/bin nor ~/.cargo/bin.
    SystemPaths::setRoot(env.path("sys"));
    SystemPaths::setTool(SystemPaths::Which, FakeTool::create(env.path("fakes"), "which", {"", "", 1}));
    SystemPaths::setTool(SystemPaths::Env, FakeTool::create(env.path("fakes"), "env", {"", "", 1}));
    qputenv("PATH", QFile::encodeName(env.binFolder()) + ":/usr/bin:/bin");
    services.buildToolInventory = ScanPipelineServices::defaults().buildToolInventory;
    const auto executable = [this](const QString &relative) {
        const QString path = env.writeText("home/" + relative, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    executable(".pyenv/bin/pyenv");
    for (const char *version : {"3.9.18", "3.11.7", "3.12.1"})
        homeFile(QString(".pyenv/versions/") + version + "/bin/python", 8192);
    env.writeText("home/.pyenv/version", "3.11.7\n");
    executable(".cargo/bin/rustup");
    homeFile(".cargo/bin/cargo", 4096);
    homeFile(".rustup/toolchains/stable-x86_64-unknown-linux-gnu/bin/rustc", 8192);
    homeFile(".rustup/toolchains/nightly-x86_64-unknown-linux-gnu/bin/rustc", 8192);
    env.writeText("home/.rustup/settings.toml", "default_toolchain = \"stable-x86_64-unknown-linux-gnu\"\n");
    env.writeText("home/.nvm/nvm.sh", "nvm() { :; }\n");
    homeFile(".nvm/versions/node/v20.11.0/bin/node", 8192);
    homeFile(".nvm/versions/node/v18.19.0/bin/node", 8192);
    env.writeText("home/.nvm/alias/default", "18\n");
    env.writeText("home/code/api/pyproject.toml", "[project]\nname = \"api\"\n");
    env.writeText("home/code/api/.python-version", "3.12.1\n");
    env.writeText("home/code/api/rust-toolchain", "nightly\n");
    env.writeText("home/code/api/.nvmrc", "v20.11.0\n");
    // Large enough for Biggest wins, were they ever offered whole.
    for (const char *folder : {".pyenv", ".rustup", ".nvm", ".cargo"})
        inflated.insert(home(folder), 3'000'000'000);

    ASSERT_TRUE(scanToEnd());
    ASSERT_EQ(service->progress().phase, "Done") << service->errorMessage().value_or("").toStdString();

    // The project in ~/code pins all three.
    const ToolInventoryReport &report = service->toolInventory();
    QStringList pins;
    for (const ProjectToolPin &pin : report.pins)
        pins.append(rawValue(pin.manager) + " " + pin.displayLabel());
    EXPECT_EQ(pins, QStringList({"nvm node v20.11.0", "pyenv python 3.12.1", "rustup rust nightly"}));

    // No manager is a leftover; each default is in use and blocked.
    QStringList defaults;
    for (const ToolInventoryEntry &entry : report.entries) {
        SCOPED_TRACE(entry.id.toStdString());
        EXPECT_FALSE(entry.programMissing);
        EXPECT_FALSE(entry.isLeftover());
        EXPECT_EQ(entry.statusText(), "In use by 1 project");
        if (const auto global = entry.defaultRuntime())
            defaults.append(global->toolName + " " + global->version);
    }
    EXPECT_EQ(defaults, QStringList({"node v18.19.0", "python 3.11.7", "rust stable-x86_64-unknown-linux-gnu"}));
    const QList<PinnedToolchainRemovalBlock> global
        = PinnedToolchainRemovalBlock::blocks({home(".pyenv/versions/3.11.7")}, report.entries);
    ASSERT_EQ(global.size(), 1);
    EXPECT_EQ(global.first().reason, QString::fromUtf8("Blocked \u2014 python 3.11.7 is the global default. Make "
                                                       "another version the default first (Version managers)."));
    // The whole home holds the default and the pinned version.
    EXPECT_EQ(PinnedToolchainRemovalBlock::blocks({home(".pyenv")}, report.entries).size(), 2);
    EXPECT_EQ(PinnedToolchainRemovalBlock::blocks({home(".rustup")}, report.entries).size(), 2);
    EXPECT_TRUE(PinnedToolchainRemovalBlock::blocks({home(".pyenv/versions/3.9.18")}, report.entries).isEmpty());

    // The space map never calls their homes worth reclaiming whole.
    const SpaceMapInventory::Context context(home());
    for (const char *name : {".pyenv", ".rustup", ".nvm"}) {
        SCOPED_TRACE(name);
        const SpaceMapInventory::Meta meta = SpaceMapInventory::meta(home(name), name, context);
        EXPECT_EQ(meta.guidance, SpaceGuidance::leaveAlone);
        EXPECT_TRUE(meta.toolInUse) << "so its folder's old date is not shown as months idle";
        EXPECT_FALSE(meta.reason.contains("does not appear installed"));
        EXPECT_FALSE(meta.reason.contains("leftover"));
    }

    // Nor does Biggest wins, nor any finding, offer a toolchain's folder whole.
    for (const char *folder : {".pyenv", ".rustup", ".nvm", ".cargo"}) {
        EXPECT_FALSE(findingAt(home(folder))) << folder;
        for (const ReclaimInsight &insight : service->insights())
            EXPECT_FALSE(PathMatch::isSameOrInside(home(folder), insight.path)) << insight.path.toStdString();
    }
}
