// A JDK unpacked by hand under /usr/lib/jvm and left to another account:
// the Trash guard refuses it, so the window never offers it for the Trash,
// says why and what to do instead, and a Trash request for it raises no
// confirmation that could only fail.
#include "reclaim/TrashRefusals.h"
#include "support/PackageDatabaseFixture.h"
#include "views/panes/tools/ToolCommands.h"
#include "views/panes/tools/ToolEntryDetail.h"
#include "views/panes/tools/ToolsDetailPane.h"
#include "views/shared/FindingCommands.h"
#include "views/shared/FindingRowPresenter.h"
#include "views/shared/PaneTestFixtures.h"

#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class RefusedTrashTest : public MainWindowTestBase {
protected:
    void SetUp() override
    {
        MainWindowTestBase::SetUp();
        fs = std::make_unique<PackageDatabaseFixture>(env);
        fs->install("base-files", {"/usr/lib/jvm/"});
        env.makeFile("fs/usr/lib/jvm/temurin-25-jdk-amd64/bin/java", 4096);
        temurin = fs->at("/usr/lib/jvm/temurin-25-jdk-amd64");
    }
    void TearDown() override
    {
        MainWindowTestBase::TearDown();
        fs.reset();
    }
    ToolInventoryEntry javaEntry() const
    {
        InstalledRuntime runtime;
        runtime.id = QStringLiteral("java:temurin-25");
        runtime.manager = ToolManager::java;
        runtime.toolName = QStringLiteral("java");
        runtime.version = QStringLiteral("temurin-25-jdk-amd64");
        runtime.path = temurin;
        runtime.size = 4096;
        return ToolInventoryEntry{QStringLiteral("java"), ToolManager::java, true, std::nullopt,
                                  fs->at("/usr/lib/jvm"), 4096, {}, {runtime}};
    }

    std::unique_ptr<PackageDatabaseFixture> fs;
    QString temurin;
};

} // namespace

TEST_F(RefusedTrashTest, AJdkOfAnotherAccountShowsWhyInsteadOfATrashButton)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another account";
    ASSERT_EQ(::chown(QFile::encodeName(temurin).constData(), 65534, 65534), 0);
    const ToolInventoryEntry java = javaEntry();
    ToolInventoryReport report;
    report.entries = {java};
    scan->setToolInventory(report);
    openWindow();

    // The guard is asked on a worker once the results are in.
    ASSERT_TRUE(waitUntil([&] { return state().trashRefusals.contains(temurin); }));
    const TrashRefusal refusal = state().trashRefusals.value(temurin);
    EXPECT_EQ(refusal.instead, QStringLiteral("Owned by nobody: remove it as an administrator."));

    update([](WindowState &s) {
        s.filter = SidebarFilter::tools();
        s.toolSelection = QStringLiteral("java");
    });
    auto *detail = window->findChild<ToolsDetailPane *>(QStringLiteral("toolsDetailPane"));
    ASSERT_TRUE(detail && detail->detailView());
    EXPECT_FALSE(detail->detailView()->findChild<QWidget *>(QStringLiteral("toolDetail.runtime.0.controls")));
    auto *note = detail->detailView()->findChild<QLabel *>(QStringLiteral("toolDetail.runtime.0.package"));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), refusal.reason + QLatin1Char(' ') + refusal.instead);

    // Asked anyway (a control drawn before the answer came): no confirmation,
    // the reason in the status line.
    ToolCommands::requestTrashToolRuntime(window->controller(), java.runtimes.first(), java);
    EXPECT_FALSE(state().confirmTrash);
    EXPECT_TRUE(state().pendingTrash.isEmpty());
    EXPECT_EQ(state().statusMessage, refusal.note());
}

// A finding in a place the guard refuses offers no Trash in its detail or
// its row menu.
TEST_F(RefusedTrashTest, AFindingTheGuardRefusesOffersNoTrash)
{
    Finding finding;
    finding.id = QUuid::createUuid();
    finding.ruleId = QStringLiteral("jvm");
    finding.category = QStringLiteral("java");
    finding.path = fs->at("/usr/lib/jvm");
    finding.size = 4096;
    finding.safety = Safety::review;
    finding.reason = QStringLiteral("JDKs");
    scan->setFindings({finding});
    openWindow();
    ASSERT_TRUE(waitUntil([&] { return state().trashRefusals.contains(finding.path); }));

    EXPECT_FALSE(FindingRowPresenter::offersWholeTrash(finding, state().trashRefusals));
    for (const FindingRowPresenter::MenuItem &item : FindingRowPresenter::menu(finding, false, state().trashRefusals))
        EXPECT_NE(item.action, FindingRowPresenter::MenuAction::trash);
    FindingCommands::requestTrashFinding(window->controller(), finding);
    EXPECT_FALSE(state().confirmTrash);
    EXPECT_EQ(state().statusMessage, state().trashRefusals.value(finding.path).note());
}
