#include "PipelineTestSupport.h"

#include "model/ToolRemoval.h"
#include "platform/SystemPaths.h"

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
