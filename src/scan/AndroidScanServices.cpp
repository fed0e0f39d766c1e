/*
 * Answers the scan's Android questions by calling the SDK and virtual device inventories.
 * Component queries end with a cancellation check, so a cancelled query throws instead of
 * returning its list. Device status is read either for a single folder or through a function from
 * beginAvdStatus, whose calls share one listing fetched on first need.
 */
#include "scan/AndroidScanServices.h"

#include "inventories/AndroidAVDInventory.h"
#include "inventories/AndroidSdkInventory.h"
#include "reclaim/NativeReclaim.h"
#include <memory>
#include <mutex>

namespace AndroidScanServices {
namespace {
// The removers know where avdmanager is installed; the inventories ask them.
const bool g_avdmanagerLookupRegistered = [] {
    AndroidAVDInventory::setAvdmanagerLookup([] { return NativeReclaim::avdmanagerPath(); });
    return true;
}();

AndroidVirtualDeviceInfo infoOf(const AndroidAVDInventory::DeviceStatus &status)
{
    return AndroidVirtualDeviceInfo{status.name, status.detail};
}
} // namespace

QList<AndroidSdkComponent> sdkComponents(const QString &folder, AndroidSdkComponent::Kind kind,
                                         const QString &titlePrefix, qint64 minimumSize, const CancelToken &cancel,
                                         const MeasuredFolders &measured)
{
    QList<AndroidSdkComponent> found =
        AndroidSdkInventory::components(folder, kind, titlePrefix, minimumSize, cancel, measured);
    cancel.throwIfCancelled();
    return found;
}

QList<AndroidSdkComponent> systemImages(const QString &folder, bool includeStubs, const CancelToken &cancel,
                                        const MeasuredFolders &measured)
{
    QList<AndroidSdkComponent> found = AndroidSdkInventory::systemImages(folder, includeStubs, cancel, measured);
    cancel.throwIfCancelled();
    return found;
}

std::optional<AndroidVirtualDeviceInfo> virtualDevice(const QString &avdFolder)
{
    (void)g_avdmanagerLookupRegistered;
    // The optional is filled on every normal return, so its presence alone says nothing about the
    // device; callers have to read the name and detail.
    return infoOf(AndroidAVDInventory::brokenStatus(avdFolder));
}

std::function<std::optional<AndroidVirtualDeviceInfo>(const QString &avdFolder)>
beginAvdStatus(const CancelToken &cancel)
{
    (void)g_avdmanagerLookupRegistered;
    // Lives on the heap because a once_flag can be neither copied nor moved, while the returned
    // std::function can be copied; all copies then share one flag and one set of names.
    struct Listing {
        std::once_flag once;
        AndroidAVDInventory::UnloadableNames names;
    };
    const auto listing = std::make_shared<Listing>();
    const AndroidAVDInventory::UnloadableSource source = [listing, cancel] {
        // Concurrent first callers wait here until the names are written. If the fetch throws, the
        // flag stays unset and the next call tries again.
        std::call_once(listing->once, [&] { listing->names = AndroidAVDInventory::unloadableAVDs(cancel); });
        return listing->names;
    };
    return [source](const QString &avdFolder) -> std::optional<AndroidVirtualDeviceInfo> {
        return infoOf(AndroidAVDInventory::brokenStatus(avdFolder, source));
    };
}

} // namespace AndroidScanServices
