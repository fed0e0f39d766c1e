// Project-relative rules tried on every discovered project.
#include "PipelineTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Builds one YAML list item for writePack, which places it directly under "rules:", so the
// indentation is part of the syntax. With empty kinds the requiresProjectKinds key is left out,
// and the rule then applies even to a project without kinds, as "big" does to w/bare.
QByteArray relativeRule(const QByteArray &id, const QByteArray &relativePath, const QByteArray &kinds,
                        const QByteArray &safety)
{
    QByteArray text = "  - id: " + id + "\n    category: node\n    safety: " + safety
        + "\n    reason: \"Build output.\"\n    match:\n      relativePath: \"" + relativePath + "\"\n";
    if (!kinds.isEmpty())
        text += "      requiresProjectKinds: [" + kinds + "]\n";
    return text;
}

Project project(const QString &root, QSet<ProjectKind> kinds)
{
    Project p;
    p.id = p.rootPath = root;
    p.name = lastPathComponent(root);
    p.kinds = kinds;
    return p;
}

class ProjectArtifactsTest : public PipelineTest {};

TEST_F(ProjectArtifactsTest, PairsAreTestedInOrderAndReportedBySafetyOrSize)
{
    // k.abs and k.rel both lead to w/web/target, one by absolute prefix and one relative to the
    // project. Likewise n.nested from w/outer and n.out from w/outer/inner both lead to
    // w/outer/inner/out.
    writePack("p", "  - id: k.abs\n    category: rust\n    safety: safeRegenerable\n    reason: \"Known.\"\n"
                   "    match:\n      pathPrefix: \"~/w/web/target\"\n"
                       + relativeRule("n.safe", ".cache-safe", "node", "safeRegenerable")
                       + relativeRule("r.review", "big", "", "review")
                       + relativeRule("f.build", "build", "flutter, dart", "safeRegenerable")
                       + relativeRule("n.nested", "inner/out", "", "safeRegenerable")
                       + relativeRule("n.out", "out", "node", "safeRegenerable")
                       + relativeRule("k.rel", "target", "", "safeRegenerable"));
    // The outer project stands before the inner one, and the expected project name of the shared
    // folder depends on that order.
    const QList<Project> projects = {project(home("w/web"), {ProjectKind::node}), project(home("w/bare"), {}),
                                     project(home("w/outer"), {ProjectKind::node}),
                                     project(home("w/outer/inner"), {ProjectKind::node})};
    services.discoverProjects = [projects](const QStringList &, int maxDepth, const CancelToken &) {
        EXPECT_EQ(maxDepth, 3);
        return projects;
    };
    const qint64 cacheSafe = homeFile("w/web/.cache-safe/x", 4096);
    homeFile("w/web/big/x", 4096);
    inflated.insert(home("w/web/big"), 104'857'599); // below the threshold: dropped
    homeFile("w/bare/big/x", 4096);
    inflated.insert(home("w/bare/big"), 104'857'600); // at the threshold: reported
    homeFile("w/web/build/x", 4096);
    homeFile("w/bare/build/x", 4096);
    homeFile("w/outer/.cache-safe/x", 4096);
    homeFile("w/outer/inner/out/x", 8192);
    homeFile("w/web/target/x", 4096);
    makeService();
    // The rule n.safe matches w/outer by kind, so the ignored path alone keeps its .cache-safe out
    // of the findings.
    IgnoreStore ignore;
    ignore.paths = {home("w/outer/.cache-safe")};
    service->setIgnoreStore(ignore);
    ASSERT_TRUE(scanToEnd());

    // The two "big" folders differ by one byte around 104'857'600, and only the one that reaches
    // it is listed. The safeRegenerable folders appear with a file of just 4096 or 8192 bytes, so
    // that threshold does not hold for them.
    EXPECT_EQ(findingPaths(), (QStringList{home("w/bare/big"), home("w/outer/inner/out"), home("w/web/target"),
                                           home("w/web/.cache-safe")}));
    const Finding *cache = findingAt(home("w/web/.cache-safe"));
    EXPECT_EQ(cache->ruleId, "n.safe");
    EXPECT_EQ(cache->size, cacheSafe);
    EXPECT_EQ(cache->projectId, home("w/web"));
    EXPECT_EQ(cache->projectName, "web");
    EXPECT_EQ(cache->category, "node");
    EXPECT_FALSE(cache->reclaimableBytes.has_value());
    EXPECT_TRUE(cache->children.isEmpty());
    EXPECT_EQ(findingAt(home("w/bare/big"))->safety, Safety::review);
    // The outer project's pair reaches the inner folder first.
    EXPECT_EQ(findingAt(home("w/outer/inner/out"))->projectName, "outer");
    // Two project and rule pairs lead here, yet the folder is sized once.
    EXPECT_EQ(sized.count(home("w/outer/inner/out")), 1);
    // A folder a known-cache rule reported keeps that finding, without project.
    EXPECT_EQ(findingAt(home("w/web/target"))->ruleId, "k.abs");
    EXPECT_FALSE(findingAt(home("w/web/target"))->projectName.has_value());
    EXPECT_EQ(sized.count(home("w/web/target")), 1);
    // Kinds that do not match, ignored folders: never measured.
    EXPECT_FALSE(sized.contains(home("w/web/build")));
    // w/bare has no kinds at all, so a rule that requires flutter or dart cannot match it.
    EXPECT_FALSE(sized.contains(home("w/bare/build")));
    EXPECT_FALSE(sized.contains(home("w/outer/.cache-safe")));
}

} // namespace
