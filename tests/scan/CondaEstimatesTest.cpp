/*
 * Checks the step that replaces the size guess of conda clean findings with what conda's own dry
 * run reports as unused. Each test plants fake conda tools in a temporary folder, builds findings
 * whose paths lie near them, and passes the list through the estimate on a worker thread. The
 * installation is found from a finding's path, asked once, and its answer is applied to the
 * findings that belong to it. The fake tools record their calls, which shows when a tool must not
 * be run at all.
 */
#include "UpkeepTestSupport.h"
#include "scan/CondaEstimates.h"
#include "platform/SystemPaths.h"
#include "scan/ScanService.h"
#include "support/TestEnvironment.h"

namespace {

// The defaults describe a finding that qualifies for an estimate: a conda clean action, review
// safety and 1,000,000 bytes. Tests change one part at a time.
Finding condaFinding(const QString &path, const QString &executable = QStringLiteral("conda"),
                     const QStringList &arguments
                     = {QStringLiteral("clean"), QStringLiteral("--all"), QStringLiteral("-y")},
                     qint64 size = 1'000'000)
{
    return Finding::make(QUuid::createUuid(), path, size, QStringLiteral("conda.miniconda_pkgs"),
                         QStringLiteral("conda"), Safety::review, QStringLiteral("Conda package store of Miniconda."),
                         QStringLiteral("Run conda clean -a"),
                         ReclaimShellAction{QStringLiteral("conda clean --all"), executable, arguments}, std::nullopt,
                         std::nullopt, std::nullopt, std::nullopt, {}, {});
}

class CondaEstimatesTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        SystemPaths::setRoot(env.path("sys"));
        whichTool = FakeTool::create(env.path("tools"), "env", {"", "", 1});
        SystemPaths::setTool(SystemPaths::Env, whichTool);
    }
    void TearDown() override { SystemPaths::reset(); }

    // The tool goes into the folder's bin, so a finding at folder/pkgs lies beside it in the same
    // installation.
    QString conda(const QString &folder, const QByteArray &output, const QString &name = "conda", int status = 0)
    {
        return FakeTool::create(env.path(folder + "/bin"), name, {output, "", status});
    }
    static QList<Finding> apply(const QList<Finding> &findings, const QList<Project> &projects = {})
    {
        return onWorkerThread([&] { return CondaEstimates::applyCondaCleanEstimates(findings, projects); });
    }

    QString whichTool;
};

TEST_F(CondaEstimatesTest, OnlyCleanCommandsOfTheCondaFamilyAreEstimated)
{
    struct Case {
        const char *executable;
        QStringList arguments;
        bool isConda;
    };
    // The executable is matched without regard to case but as a bare name, so a full path fails.
    // The argument must be exactly clean, at any position: Clean and clean-all don't count.
    const QList<Case> cases = {
        {"conda", {"clean", "-a"}, true},
        {"Conda", {"clean", "-a"}, true},
        {"MAMBA", {"clean"}, true},
        {"micromamba", {"-y", "clean"}, true},
        {"conda", {"Clean", "-a"}, false},
        {"conda", {"clean-all"}, false},
        {"/opt/miniconda3/bin/conda", {"clean"}, false},
        {"pip", {"clean"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.executable);
        EXPECT_EQ(CondaEstimates::isCondaCleanFinding(condaFinding("/x/pkgs", c.executable, c.arguments)), c.isConda);
    }
    Finding noAction = condaFinding("/x/pkgs");
    noAction.reclaimShell.reset();
    EXPECT_FALSE(CondaEstimates::isCondaCleanFinding(noAction));
}

TEST_F(CondaEstimatesTest, ListWithoutCondaFindingsComesBackUnchangedWithoutRunningAnything)
{
    // A working conda lies right beside the findings, so an empty call list shows that it was left
    // alone and not merely missed.
    const QString installed = conda("miniconda3", R"({"packages":{"total_size":4096}})");
    Finding other = condaFinding(env.path("miniconda3/pkgs"), "pip", {"cache", "purge"});
    Finding plain = condaFinding(env.path("miniconda3/pkgs"), "conda", {"Clean"});
    const QList<Finding> findings{other, plain};
    EXPECT_EQ(apply(findings), findings);
    EXPECT_TRUE(FakeTool::calls(installed).isEmpty());
    // Not even the lookup for conda is started when no finding needs it.
    EXPECT_TRUE(FakeTool::calls(whichTool).isEmpty());
}

TEST_F(CondaEstimatesTest, OneDryRunPerInstallationAndTheSameEstimateForAllItsFindings)
{
    const QString installed
        = conda("miniconda3", R"({"packages":{"total_size":40960},"tarballs":{"total_size":8192}})");
    const Finding first = condaFinding(env.path("miniconda3/pkgs"));
    const Finding second = condaFinding(env.path("miniconda3/pkgs/cache"), "mamba");
    // Lies two folders deeper than the others and still leads up to the same miniconda3.
    const Finding third = condaFinding(env.path("miniconda3/envs/x/pkgs"), "micromamba", {"clean", "-a"});
    const Finding unrelated = condaFinding(env.path("elsewhere"), "pip", {"cache"});

    const QList<Finding> out = apply({first, unrelated, second, third});
    ASSERT_EQ(out.size(), 4);
    // Packages and tarballs are added: 40960 + 8192 = 49152.
    EXPECT_EQ(out[0], first.applyingCondaUnusedBytes(49152));
    EXPECT_EQ(out[1], unrelated);
    EXPECT_EQ(out[2], second.applyingCondaUnusedBytes(49152));
    EXPECT_EQ(out[3], third.applyingCondaUnusedBytes(49152));
    // A positive estimate raises the finding from review to safeRegenerable and sets the
    // reclaimable bytes, while the measured size stays.
    EXPECT_EQ(out[0].safety, Safety::safeRegenerable);
    EXPECT_EQ(out[0].reclaimableBytes, 49152);
    EXPECT_EQ(out[0].size, first.size);
    EXPECT_EQ(FakeTool::calls(installed).size(), 1);
}

TEST_F(CondaEstimatesTest, EachInstallationIsAskedOnItsOwn)
{
    // One tool reports only packages and the other only tarballs, so a missing part counts as
    // zero.
    const QString a = conda("miniconda3", R"({"packages":{"total_size":4096}})");
    const QString b = conda("forge", R"({"tarballs":{"total_size":8192}})", "mamba");
    const QList<Finding> out = apply({condaFinding(env.path("miniconda3/pkgs")), condaFinding(env.path("forge/pkgs"))});
    EXPECT_EQ(out[0].reclaimableBytes, 4096);
    EXPECT_EQ(out[1].reclaimableBytes, 8192);
    EXPECT_EQ(FakeTool::calls(a).size(), 1);
    EXPECT_EQ(FakeTool::calls(b).size(), 1);
}

TEST_F(CondaEstimatesTest, NoCondaOrAToolThatFailsGivesTheFormForNothingToReclaim)
{
    struct Case {
        const char *name;
        std::function<void(const QString &)> install;
    };
    const QList<Case> cases = {
        {"no conda anywhere", [](const QString &) {}},
        {"prints garbage", [&](const QString &f) { conda(f, "Solving environment: failed\n"); }},
        {"prints nothing and fails", [&](const QString &f) { conda(f, "", "conda", 1); }},
        {"prints an array", [&](const QString &f) { conda(f, "[]"); }},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, so a tool planted by an earlier case isn't found.
        const QString folder = QStringLiteral("a/b/c/inst%1").arg(index++);
        c.install(folder);
        const Finding finding = condaFinding(env.path(folder + "/pkgs"));
        const QList<Finding> out = apply({finding, condaFinding(env.path(folder + "/pkgs/more"))});
        EXPECT_EQ(out[0], finding.applyingCondaUnusedBytes(0));
        EXPECT_EQ(out[0].safety, Safety::review);
        // With nothing to reclaim the finding stays at review and loses its shell action, so no
        // cleaning command is offered.
        EXPECT_EQ(out[0].reclaimShell, std::nullopt);
        EXPECT_EQ(out[1].reclaimableBytes, 0);
    }
}

TEST_F(CondaEstimatesTest, ACondaInsideADiscoveredProjectIsNeverRun)
{
    // This conda would report 4096 bytes if it were run, so the zero below comes from refusing it
    // because it lies under the project's root.
    const QString planted = conda("home/Developer/app/.conda", R"({"packages":{"total_size":4096}})");
    Project project;
    project.rootPath = env.path("home/Developer/app");
    project.id = project.rootPath;
    project.name = "app";
    const QList<Finding> out = apply({condaFinding(env.path("home/Developer/app/.conda/pkgs"))}, {project});
    EXPECT_EQ(out[0].reclaimableBytes, 0);
    EXPECT_TRUE(FakeTool::calls(planted).isEmpty());
}

} // namespace
