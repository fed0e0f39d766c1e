#include "scan/AndroidScanServices.h"

#include "inventories/AndroidAVDInventory.h"
#include "inventories/AndroidSdkInventory.h"
#include "reclaim/NativeReclaim.h"
#include "rules/PathSizeCache.h"

#include <memory>
#include <mutex>

namespace AndroidScanServices {
namespace {
// The removers know where avdmanager is installed; the inventories ask them.
const bool g_avdmanagerLookupRegistered = [] {
    AndroidAVDInventory::setAvdmanagerLookup([] { return NativeReclaim::avdmanagerPath(); });
    return true;
}();

template <typename List>
List withSizeCache(const CancelToken &cancel, const std::function<List(PathSizeCache *)> &list)
{
    const std::shared_ptr<PathSizeCache> cache = PathSizeCache::load();
    List found = list(cache.get());
    cache->save();
    cancel.throwIfCancelled();
    return found;
}

AndroidVirtualDeviceInfo infoOf(const AndroidAVDInventory::DeviceStatus &status)
{
    return AndroidVirtualDeviceInfo{status.name, status.detail};
}
} // namespace

QList<AndroidSdkComponent> sdkComponents(const QString &folder, AndroidSdkComponent::Kind kind,
                                         const QString &titlePrefix, qint64 minimumSize, const CancelToken &cancel)
{
    return withSizeCache<QList<AndroidSdkComponent>>(cancel, [&](PathSizeCache *cache) {
        return AndroidSdkInventory::components(folder, kind, titlePrefix, cache, minimumSize, cancel);
    });
}

QList<AndroidSdkComponent> systemImages(const QString &folder, bool includeStubs, const CancelToken &cancel)
{
    return withSizeCache<QList<AndroidSdkComponent>>(cancel, [&](PathSizeCache *cache) {
        return AndroidSdkInventory::systemImages(folder, cache, includeStubs, cancel);
    });
}

std::optional<AndroidVirtualDeviceInfo> virtualDevice(const QString &avdFolder)
{
    (void)g_avdmanagerLookupRegistered;
    return infoOf(AndroidAVDInventory::brokenStatus(avdFolder));
}

std::function<std::optional<AndroidVirtualDeviceInfo>(const QString &avdFolder)>
beginAvdStatus(const CancelToken &cancel)
{
    (void)g_avdmanagerLookupRegistered;
    struct Listing {
        std::once_flag once;
        AndroidAVDInventory::UnloadableNames names;
    };
    const auto listing = std::make_shared<Listing>();
    const AndroidAVDInventory::UnloadableSource source = [listing, cancel] {
        std::call_once(listing->once, [&] { listing->names = AndroidAVDInventory::unloadableAVDs(cancel); });
        return listing->names;
    };
    return [source](const QString &avdFolder) -> std::optional<AndroidVirtualDeviceInfo> {
        return infoOf(AndroidAVDInventory::brokenStatus(avdFolder, source));
    };
}

} // namespace AndroidScanServices
