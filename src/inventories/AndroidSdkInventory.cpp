/*
 * Lists the parts of an Android SDK folder with their sizes and finds the SDK folder a given path
 * belongs to. A full listing checks the root, measures the subfolders of each known place, drops
 * what is below the minimum size and sorts the rest by kind and then size. System images take a
 * path of their own, since they are nested by API, tag and ABI and may be empty stubs left by an
 * uninstall. The stub test works on a single folder and can be called without a listing.
 */
#include "inventories/AndroidSdkInventory.h"

#include "inventories/ToolInventoryFiles.h"
#include "platform/DirectoryReader.h"
#include "platform/EntryValues.h"
#include "platform/PathUtils.h"
#include "rules/FileSizer.h"

#include <algorithm>
#include <array>

namespace AndroidSdkInventory {
namespace {
using Kind = AndroidSdkComponent::Kind;

// One row for each kind: `raw` is the text that rawValue() gives and kindFromRawValue() reads
// back, so the texts must stay distinct. `orderKey` is the place in a sorted listing, lowest
// first, and is independent of the row's position.
struct KindInfo {
    Kind kind;
    const char16_t *raw;
    int orderKey;
};

// Declaration order; the order key is the listing order.
constexpr std::array<KindInfo, 10> kKinds{{
    {Kind::platform, u"Platforms", 1},
    {Kind::systemImage, u"System images", 0},
    {Kind::buildTools, u"Build-tools", 3},
    {Kind::ndk, u"NDK", 4},
    {Kind::cmake, u"CMake", 5},
    {Kind::emulator, u"Emulator", 2},
    {Kind::platformTools, u"Platform-tools", 6},
    {Kind::cmdlineTools, u"Command-line tools", 7},
    {Kind::sources, u"Sources", 8},
    {Kind::other, u"Other", 9},
}};

const KindInfo &infoOf(Kind kind)
{
    for (const KindInfo &info : kKinds)
        if (info.kind == kind)
            return info;
    // A kind without a row falls back to the last one, so `other` has to stay at the end of the
    // table.
    return kKinds.back();
}

bool isFolder(const QString &path)
{
    const std::optional<struct stat> values = entryValues(path);
    return values && S_ISDIR(values->st_mode);
}

bool isHidden(const QString &name) { return name.startsWith(QLatin1Char('.')); }

// The visible subfolders of `folder`, by name, in listing order. Only real
// folders count: a link is never listed, entered or measured, so nothing
// outside the SDK becomes a component. A link at `folder` itself is
// followed only when asked (the folder a rule or the user named).
QStringList visibleFolders(const QString &folder, bool followFolderLink = false)
{
    QStringList folders;
    // Entries whose values could not be read are left out along with files and links.
    for (const DirectoryReader::ListedEntry &entry : DirectoryReader::open(folder, followFolderLink).listWithValues())
        if (!isHidden(entry.name) && entry.values && S_ISDIR(entry.values->st_mode))
            folders.append(entry.name);
    return folders;
}

// What removing the folder frees, as the scan's map measured it or walked
// now; 0 for a measurement cut short.
qint64 folderSize(const QString &path, const CancelToken &cancel, const MeasuredFolders &measured)
{
    // Cancelling ends here as a size of 0 rather than as an exception, so the callers still return
    // a list. With a minimum above 0 the unfinished folder drops out of it.
    try {
        return measured.directorySize(path, {}, cancel);
    } catch (const CancelledError &) {
        return 0;
    }
}

bool isImageMarker(const QString &name)
{
    static const QStringList markers{QStringLiteral("system.img"), QStringLiteral("vendor.img"),
                                     QStringLiteral("ramdisk.img"), QStringLiteral("kernel-ranchu"),
                                     QStringLiteral("build.prop")};
    return markers.contains(name);
}

AndroidSdkComponent component(Kind kind, const QString &title, const std::optional<QString> &detail,
                              const QString &path, qint64 size, bool isStub)
{
    return AndroidSdkComponent{kind, title, detail, path, size, isStub};
}

// The SDK folder inside a folder named "Android": "sdk", else "Sdk".
std::optional<QString> sdkInsideAndroidFolder(const QString &androidFolder)
{
    // A name alone does not do: the folder must also hold one of the subfolders looksLikeSdk()
    // knows.
    for (const char *name : {"sdk", "Sdk"}) {
        const QString candidate = appendingPath(androidFolder, QLatin1String(name));
        if (looksLikeSdk(candidate))
            return candidate;
    }
    return std::nullopt;
}
} // namespace

QString rawValue(Kind kind) { return QString::fromUtf16(infoOf(kind).raw); }

std::optional<Kind> kindFromRawValue(const QString &text)
{
    for (const KindInfo &info : kKinds)
        if (text == QString::fromUtf16(info.raw))
            return info.kind;
    return std::nullopt;
}

int orderKey(Kind kind) { return infoOf(kind).orderKey; }

std::optional<QString> resolveSdkRoot(const QString &path)
{
    const QString standardized = standardizePath(path);
    if (standardized.isEmpty())
        return std::nullopt;
    const QString home = homeFolderPath();
    // The standard places: the macOS one, then the Linux one.
    const std::array<std::pair<QString, QString>, 2> defaults{{
        {appendingPath(home, QStringLiteral("Library/Android")), QStringLiteral("sdk")},
        {appendingPath(home, QStringLiteral("Android")), QStringLiteral("Sdk")},
    }};
    // Anything in or under the parent folder is taken to mean the standard SDK, if that exists:
    // "~/Android/Sdk/ndk" and "~/Android/other" both give "~/Android/Sdk". The folder's contents
    // are not looked at here, unlike in the climb below.
    for (const auto &[parent, name] : defaults) {
        const QString sdk = appendingPath(parent, name);
        if (existsNoFollow(sdk) && PathMatch::isSameOrInside(standardized, parent))
            return sdk;
    }

    QString candidate = standardized;
    // Climbs from the path itself towards the root, looking at eight folders at most. For
    // "/opt/sdk/ndk/26" it passes "26" and "ndk" and stops at "/opt/sdk", provided that looks like
    // an SDK.
    for (int level = 0; level < 8; ++level) {
        const QString name = lastPathComponent(candidate);
        if ((name == QLatin1String("sdk") || name == QLatin1String("Sdk")) && looksLikeSdk(candidate))
            return candidate;
        // Catches a path beside the SDK, such as "/data/Android/cache": the climb reaches
        // "Android" and then looks down into it.
        if (name == QLatin1String("Android")) {
            if (const std::optional<QString> sdk = sdkInsideAndroidFolder(candidate))
                return sdk;
        }
        const QString parent = deletingLastPathComponent(candidate);
        // At the top there is no further parent, and going on would test the same folder again.
        if (parent == candidate || parent.isEmpty())
            break;
        candidate = parent;
    }
    return std::nullopt;
}

bool looksLikeSdk(const QString &folder)
{
    // One of the three is enough, as an SDK may have just some of its packages installed.
    for (const char *name : {"platforms", "platform-tools", "system-images"})
        if (existsNoFollow(appendingPath(folder, QLatin1String(name))))
            return true;
    return false;
}

QString sdkFolder(const QString &sdkRoot, const QString &name)
{
    const QString path = appendingPath(sdkRoot, name);
    // An empty string stands for "no such folder"; components() and systemImages() answer it with
    // an empty list, so callers can pass the result straight on.
    return isFolder(path) ? path : QString();
}

QList<AndroidSdkComponent> allComponents(const QString &sdkRoot, const CancelToken &cancel)
{
    const QString root = standardizePath(sdkRoot);
    if (root.isEmpty() || !existsNoFollow(root))
        return {};
    // For places that hold one subfolder per version, each of which becomes a component of its
    // own.
    const auto folderList = [&](const char *relative, Kind kind, const QString &prefix) {
        return components(sdkFolder(root, QLatin1String(relative)), kind, prefix, kMinimumComponentSize, cancel);
    };
    // For tools that are a single folder: the folder itself is the component, and it has no
    // version to show as detail.
    const auto wholeFolder = [&](const char *relative, Kind kind, const QString &title) {
        QList<AndroidSdkComponent> found;
        const QString path = appendingPath(root, QLatin1String(relative));
        if (!existsNoFollow(path))
            return found;
        const qint64 size = folderSize(path, cancel, {});
        if (size >= kMinimumComponentSize)
            found.append(component(kind, title, std::nullopt, path, size, false));
        return found;
    };

    QList<AndroidSdkComponent> all;
    all += folderList("platforms", Kind::platform, QStringLiteral("Platform"));
    all += systemImages(sdkFolder(root, QStringLiteral("system-images")), false, cancel);
    all += folderList("build-tools", Kind::buildTools, QStringLiteral("Build-tools"));
    all += folderList("ndk", Kind::ndk, QStringLiteral("NDK"));
    all += folderList("cmake", Kind::cmake, QStringLiteral("CMake"));
    all += wholeFolder("emulator", Kind::emulator, QStringLiteral("Android Emulator"));
    all += wholeFolder("platform-tools", Kind::platformTools, QStringLiteral("Platform-tools (adb)"));
    all += folderList("cmdline-tools", Kind::cmdlineTools, QStringLiteral("Command-line tools"));
    all += folderList("sources", Kind::sources, QStringLiteral("Sources"));
    // The order of the calls above matters just for ties, since the sort is stable.
    sortComponents(all);
    return all;
}

QList<AndroidSdkComponent> components(const QString &folder, Kind kind, const QString &titlePrefix,
                                      qint64 minimumSize, const CancelToken &cancel, const MeasuredFolders &measured)
{
    QList<AndroidSdkComponent> found;
    if (folder.isEmpty())
        return found;
    // A link at the place itself is followed, so an "ndk" linked to another disk is still listed;
    // links inside it are not.
    for (const QString &name : visibleFolders(folder, true)) {
        const QString path = appendingPath(folder, name);
        const qint64 size = folderSize(path, cancel, measured);
        if (size >= minimumSize)
            found.append(component(kind, titlePrefix + QLatin1Char(' ') + name, std::nullopt, path, size, false));
    }
    return found;
}

QList<AndroidSdkComponent> systemImages(const QString &systemImagesFolder, bool includeStubs,
                                        const CancelToken &cancel, const MeasuredFolders &measured)
{
    QList<AndroidSdkComponent> found;
    // One image folder: stubs are measured even when left out.
    const auto addImage = [&](const QString &path, const QString &title, const QString &imageDetail,
                              const QString &stubDetail) {
        // The stub test comes before the size test because a stub falls below the minimum easily:
        // when asked for, it is listed whatever its size.
        const bool stub = isEmptyImageStub(path);
        const qint64 size = folderSize(path, cancel, measured);
        if (stub) {
            if (includeStubs)
                found.append(component(Kind::systemImage, title, stubDetail, path, size, true));
        } else if (size >= kMinimumComponentSize) {
            found.append(component(Kind::systemImage, title, imageDetail, path, size, false));
        }
    };

    if (systemImagesFolder.isEmpty())
        return found;
    for (const QString &api : visibleFolders(systemImagesFolder, true)) {
        const QString apiFolder = appendingPath(systemImagesFolder, api);
        for (const QString &tag : visibleFolders(apiFolder)) {
            const QString tagFolder = appendingPath(apiFolder, tag);
            const QString title = api + QStringLiteral(" · ") + tag;
            const QStringList abis = visibleFolders(tagFolder);
            // Without ABI subfolders the tag folder is itself taken as the image, and is tested
            // for being a stub like any other. Otherwise each ABI gives one entry:
            // "android-34/google_apis/x86_64" has the title "android-34 · google_apis" and the
            // detail "x86_64".
            if (abis.isEmpty()) {
                addImage(tagFolder, title, QStringLiteral("Emulator system image"),
                         QStringLiteral("Empty stub — image uninstalled"));
                continue;
            }
            for (const QString &abi : abis)
                addImage(appendingPath(tagFolder, abi), title, abi, abi + QStringLiteral(" — empty stub"));
        }
    }
    return found;
}

bool isEmptyImageStub(const QString &imageFolder)
{
    DirectoryReader folder = DirectoryReader::open(imageFolder);
    // A folder that is missing or cannot be opened is not called empty: nothing is known of its
    // contents, and the answer true is shown to the user as an uninstalled image.
    if (!folder)
        return false;
    for (const DirectoryReader::ListedEntry &entry : folder.listWithValues()) {
        if (isHidden(entry.name))
            continue;
        if (entry.values && S_ISDIR(entry.values->st_mode)) {
            // Looks one level down and no further. That lets the same test serve an ABI folder,
            // with the image files directly in it, and a tag folder, with them inside its ABI
            // folders. A subfolder whose names cannot be read counts as having none.
            const QStringList inner = ToolInventoryFiles::entryNames(appendingPath(imageFolder, entry.name))
                                          .value_or(QStringList());
            if (std::any_of(inner.cbegin(), inner.cend(), isImageMarker))
                return false;
        } else if (isImageMarker(entry.name)) {
            return false;
        }
    }
    // Other visible files do not matter: a folder holding just "package.xml" is still a stub.
    return true;
}

void sortComponents(QList<AndroidSdkComponent> &components)
{
    // Equal kind and size keep the order they were found in. Both comparisons are strict, as the
    // sort requires; with "<=" equal entries would each claim to come first.
    std::stable_sort(components.begin(), components.end(),
                     [](const AndroidSdkComponent &a, const AndroidSdkComponent &b) {
                         const int ka = orderKey(a.kind);
                         const int kb = orderKey(b.kind);
                         if (ka != kb)
                             return ka < kb;
                         // Largest first within a kind.
                         return a.size > b.size;
                     });
}

} // namespace AndroidSdkInventory
