#pragma once
#include <QString>

// The two texts of a build-product or dependency folder that the space map's
// guidance and the Biggest-wins cards share. Pure; callable from any thread.
namespace VolumeSpaceInventory {

// The reason shown for a build-product or dependency folder; never empty.
QString buildArtifactMeta(const QString &name);

// "1.2 GB Next.js cache under shop — biggest easy win on this disk", …
// `project` is the name of the folder that holds the build folder.
QString buildArtifactHeadline(const QString &name, qint64 size, const QString &project);

} // namespace VolumeSpaceInventory
