/*
 * Fixes the exact wording of the reason and the headline shown for build folders. Both depend on
 * the folder's name, with a general text for names that have none of their own; the headline also
 * contains the size and the project's name. Strings are compared whole, so a change of wording has
 * to be made here as well.
 */
#include "inventories/VolumeSpaceTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(VolumeSpaceTexts, BuildArtifactReasons)
{
    // These three reasons are each shared by several folder names, while .next and node_modules
    // have their own.
    const QString projectFolder = QStringLiteral("Project build / dependency folder — usually regenerable.");
    const QString bundler = QStringLiteral("Bundler/dev cache — safe to delete; next run rebuilds it.");
    const QString xcode = QStringLiteral("Xcode / Simulator support data — often reclaimable with Sweepstead’s Xcode rules.");
    const QList<std::pair<QString, QString>> cases = {
        {".next", QStringLiteral("Next.js local build/dev cache. Almost never source code — recreates on next build / "
                                 "next dev.")},
        {"node_modules", QStringLiteral("Installed JS packages (includes next). Prefer .next for active apps; only "
                                        "reclaim node_modules on idle projects.")},
        {".turbo", bundler},
        {".cache", bundler},
        {".parcel-cache", bundler},
        {"DerivedData", xcode},
        {"CoreSimulator", xcode},
        {"iOS DeviceSupport", xcode},
        {"build", projectFolder},
        {"Pods", projectFolder},
        {".venv", projectFolder},
        // Exact names only.
        {".Next", projectFolder},
        {"derivedData", projectFolder},
    };
    for (const auto &[name, reason] : cases)
        EXPECT_EQ(VolumeSpaceInventory::buildArtifactMeta(name), reason) << name.toStdString();
}

TEST(VolumeSpaceTexts, BuildArtifactHeadlines)
{
    using VolumeSpaceInventory::buildArtifactHeadline;
    // Sizes use decimal units: 1'234'567'890 bytes divided by 1000³ show as 1.23 GB, where units
    // of 1024³ would give 1.15.
    EXPECT_EQ(buildArtifactHeadline(QStringLiteral(".next"), 1'234'567'890, QStringLiteral("shop")),
              QStringLiteral("1.23 GB Next.js cache under shop — biggest easy win on this disk"));
    EXPECT_EQ(buildArtifactHeadline(QStringLiteral("node_modules"), 900'000'000, QStringLiteral("shop")),
              QStringLiteral("900 MB of node_modules in shop — Review (breaks next until reinstall)"));
    // "target" has no headline of its own, so the general one quotes the folder name.
    EXPECT_EQ(buildArtifactHeadline(QStringLiteral("target"), 250'000'000, QStringLiteral("api")),
              QStringLiteral("250 MB regenerable “target” in api"));
}

} // namespace
