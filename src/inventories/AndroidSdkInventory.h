#pragma once
#include "rules/MeasuredFolders.h"
#include "model/EmulatorRecords.h"
#include "platform/Cancel.h"

#include <QList>
#include <QString>
#include <optional>


// The packages installed in an Android SDK folder (platforms, system images,
// build tools, NDK and CMake versions, the emulator, platform tools,
// command-line tools, sources), each sized on disk, and the SDK folder a
// path belongs to. Plain functions without state: they read the disk, so
// call them off the GUI thread. Nothing here throws or reports an error: an
// unreadable folder contributes nothing.
namespace AndroidSdkInventory {

// Components smaller than this are left out of the full listing.
inline constexpr qint64 kMinimumComponentSize = 65'536;

// The display text of a kind ("Platforms", "System images", ...), and the
// kind of such a text (exact match).
QString rawValue(AndroidSdkComponent::Kind kind);
std::optional<AndroidSdkComponent::Kind> kindFromRawValue(const QString &text);
// Where a kind stands in the full listing: system images first, then
// platforms, the emulator, build tools, NDK, CMake, platform tools,
// command-line tools, sources, other.
int orderKey(AndroidSdkComponent::Kind kind);

// The SDK root that holds `path`: the standard SDK folder when the path lies
// in the home folder's "Library/Android" or "Android" folder, else the
// nearest of the path and its parents (8 in all) that is named like an SDK
// folder and holds SDK contents. None when nothing qualifies.
std::optional<QString> resolveSdkRoot(const QString &path);
// Something named "platforms", "platform-tools" or "system-images" inside.
bool looksLikeSdk(const QString &folder);
// The folder `name` ("system-images", "platforms", ...) of the SDK at
// `sdkRoot` when it is a real folder; empty when it is missing or a link:
// what a link reaches is no part of the SDK.
QString sdkFolder(const QString &sdkRoot, const QString &name);

// Every component of the SDK at `sdkRoot` of at least 64 KiB, stubs left
// out, in the order of sortComponents, each measured now.
QList<AndroidSdkComponent> allComponents(const QString &sdkRoot, const CancelToken &cancel = CancelToken::never());

// One component of `kind` per visible real subfolder of `folder` of at least
// `minimumSize` bytes, titled "<titlePrefix> <name>", in listing order. A
// size is what removing the component frees: from `measured` (what the
// scan's map walked), else measured now (0 when the measurement is
// cancelled).
QList<AndroidSdkComponent> components(const QString &folder, AndroidSdkComponent::Kind kind,
                                      const QString &titlePrefix, qint64 minimumSize,
                                      const CancelToken &cancel = CancelToken::never(),
                                      const MeasuredFolders &measured = {});

// The system images below a "system-images" folder (API level / tag / ABI;
// a tag folder without ABI folders is itself the image), in listing order.
// Empty stubs come back with `isStub` set when `includeStubs`. Only real
// folders below the one named are API levels, tags or ABIs: a link there
// is never entered, measured or listed.
QList<AndroidSdkComponent> systemImages(const QString &systemImagesFolder, bool includeStubs,
                                        const CancelToken &cancel = CancelToken::never(),
                                        const MeasuredFolders &measured = {});

// An existing image folder that holds none of the image files, directly or
// one level down.
bool isEmptyImageStub(const QString &imageFolder);

// Stable: by orderKey of the kind, then larger first.
void sortComponents(QList<AndroidSdkComponent> &components);

} // namespace AndroidSdkInventory
