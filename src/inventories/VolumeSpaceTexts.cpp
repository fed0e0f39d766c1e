/*
 * Turns a build folder's name into the sentence that explains it and into a headline that leads
 * with its size. Both functions compare the name exactly and end in a general text, so a name
 * without a case of its own still gets a non-empty string.
 */
#include "inventories/VolumeSpaceTexts.h"

#include "platform/Format.h"

namespace VolumeSpaceInventory {

QString buildArtifactMeta(const QString &name)
{
    if (name == u".next")
        return QStringLiteral("Next.js local build/dev cache. Almost never source code — recreates on next build / "
                              "next dev.");
    if (name == u"node_modules")
        return QStringLiteral("Installed JS packages (includes next). Prefer .next for active apps; only reclaim "
                              "node_modules on idle projects.");
    if (name == u".turbo" || name == u".cache" || name == u".parcel-cache")
        return QStringLiteral("Bundler/dev cache — safe to delete; next run rebuilds it.");
    if (name == u"DerivedData" || name == u"CoreSimulator" || name == u"iOS DeviceSupport")
        return QStringLiteral("Xcode / Simulator support data — often reclaimable with Sweepstead’s Xcode rules.");
    return QStringLiteral("Project build / dependency folder — usually regenerable.");
}

// The general form is the only one that quotes the name, since the two special forms spell it out
// themselves: "dist" in project "shop" reads as the size followed by: regenerable “dist” in shop.
QString buildArtifactHeadline(const QString &name, qint64 size, const QString &project)
{
    const QString bytes = formatByteCount(size);
    if (name == u".next")
        return bytes + QStringLiteral(" Next.js cache under ") + project
            + QStringLiteral(" — biggest easy win on this disk");
    if (name == u"node_modules")
        return bytes + QStringLiteral(" of node_modules in ") + project
            + QStringLiteral(" — Review (breaks next until reinstall)");
    return bytes + QStringLiteral(" regenerable “") + name + QStringLiteral("” in ") + project;
}

} // namespace VolumeSpaceInventory
