/*
 * Finds the icon that stands for a tool, folder, project or runtime, and turns icons into images
 * kept by reference and size. The resolving methods answer with a reference, either a file path or
 * an "asset:" name, and remember it through lookup(). image() then decodes a reference on the
 * calling thread, while imageWithoutWaiting() passes a GUI caller's request to a worker and
 * reports back through finishWaiting(). The maps are shared between threads under m_lock, which is
 * released before disk reads, decoding and callbacks.
 */
#include "design/QBIconCache.h"

#include "model/PackageNames.h"
#include "model/ProjectIconLocator.h"
#include "platform/BoundedFile.h"
#include "platform/DirectoryReader.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"
#include "platform/WorkerPriority.h"

#include <QApplication>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <sys/stat.h>

namespace {
// Tells a built-in image from a file path. References with this prefix are looked up in the
// application's resources and never touch the disk search.
const QString assetPrefix = QStringLiteral("asset:");

// Keyed by the root path as given.
QString projectKey(const Project &project) { return QStringLiteral("project:") + project.rootPath; }

// A name in this list is not enough by itself: isSystemRootFolder also checks where the folder
// lies.
const QStringList systemFolderNames = {
    QStringLiteral("Applications"), QStringLiteral("Users"), QStringLiteral("Library"), QStringLiteral("System"),
    QStringLiteral("Volumes"),      QStringLiteral("private"), QStringLiteral("opt"),   QStringLiteral("usr"),
    QStringLiteral("bin"),          QStringLiteral("sbin"),  QStringLiteral("etc"),     QStringLiteral("tmp"),
    QStringLiteral("var"),          QStringLiteral("cores"), QStringLiteral("dev"),     QStringLiteral("home"),
    QStringLiteral("net"),          QStringLiteral("Shared"), QStringLiteral("Preboot"), QStringLiteral("VM")};

// The order is the order of preference, since appBundleIcon returns the first one that passes.
const QStringList folderIconFiles = {
    QStringLiteral("logo.png"),          QStringLiteral("logo.svg"),          QStringLiteral("icon.png"),
    QStringLiteral("icon.icns"),         QStringLiteral("Icon.icns"),         QStringLiteral("share/icons/hicolor/256x256/apps"),
    QStringLiteral("resources/icon.png"), QStringLiteral("Resources/icon.png"), QStringLiteral("media/logo.png"),
    QStringLiteral("media/icon.png"),    QStringLiteral("assets/logo.png")};

// Largest first, so that a later scaling shrinks an image rather than enlarging it.
const QStringList iconThemeSizes = {QStringLiteral("512x512"), QStringLiteral("256x256"), QStringLiteral("128x128"),
                                    QStringLiteral("64x64"),   QStringLiteral("48x48"),   QStringLiteral("scalable")};

// Compared with the lower-cased extension, so "PNG" matches as well.
const QStringList imageExtensions = {QStringLiteral("png"),  QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                     QStringLiteral("icns"), QStringLiteral("ico"), QStringLiteral("webp"),
                                     QStringLiteral("gif"),  QStringLiteral("tiff"), QStringLiteral("tif")};

const QStringList brandMarkAssets = {QStringLiteral("ToolMise")};

bool exists(const QString &path) { return QFileInfo::exists(path); }

// stat looks through links, so a link counts as what it points to, and a dangling one gives false.
bool isFileOrFolder(const QString &path)
{
    struct stat st { };
    return ::stat(NativeName::bytes(path).constData(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
}

bool endsWithBundleSuffix(const QString &path)
{
    return path.endsWith(QLatin1String(".app")) || path.endsWith(QLatin1String(".jdk"));
}

// Entries of a folder in listing order, hidden ones included; empty when the
// folder cannot be listed.
QStringList listing(const QString &folder)
{
    return DirectoryReader::entryNames(folder).value_or(QStringList());
}

bool isPackageFolderName(const QString &name)
{
    return PackageNames::isPackageName(NativeName::bytes(name).toStdString());
}

// A name with a slash is refused, which keeps the lookup directly inside the assets folder. Where
// both formats exist, the SVG wins because it is tried first.
std::optional<QString> assetResource(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return std::nullopt;
    for (const char *ext : {".svg", ".png"}) {
        const QString path = QStringLiteral(":/assets/") + name + QLatin1String(ext);
        if (QFile::exists(path))
            return path;
    }
    return std::nullopt;
}

// Fits the drawing into a square with its proportions kept: 200 by 100 at 80 pixels becomes 80 by
// 40. A drawing without a size of its own is taken as square. Each side stays at least 1 pixel,
// because a very thin drawing would otherwise round to 0 and leave a null image that cannot be
// painted on.
QImage renderSvg(QSvgRenderer &renderer, int pixels)
{
    if (!renderer.isValid())
        return {};
    QSizeF size = renderer.defaultSize();
    if (size.isEmpty())
        size = QSizeF(pixels, pixels);
    size.scale(pixels, pixels, Qt::KeepAspectRatio);
    QImage image(size.toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return image;
}

// Decodes an image scaled to fit `pixels` square; null when it cannot.
QImage decodeImage(QImageReader &reader, int pixels)
{
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    // Asking the reader to scale lets formats that can decode at a reduced size avoid building the
    // full image. A 1024 by 512 image at 80 pixels is read as 80 by 40; one that already fits is
    // not enlarged.
    if (natural.isValid() && (natural.width() > pixels || natural.height() > pixels))
        reader.setScaledSize(natural.scaled(pixels, pixels, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return image;
    // Reached when the reader could not tell the size beforehand, or did not keep to the size
    // asked for.
    if (image.width() > pixels || image.height() > pixels)
        image = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

// An image built into the application (":/assets/…").
QImage resourceImage(const QString &resource, int pixels)
{
    if (resource.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(resource);
        return renderSvg(renderer, pixels);
    }
    QImageReader reader(resource); // built in (":/assets/")
    return decodeImage(reader, pixels);
}

// An image file found on disk: a regular file only, never through a link,
// never larger than an icon can be, read without blocking and without
// changing its access date.
QImage fileImage(const QString &path, int pixels)
{
    if (pathExtension(path).toLower() == QLatin1String("svg")) {
        const BoundedFile::Result read = BoundedFile::read(path, BoundedFile::kIconImage);
        if (!read.ok())
            return {};
        QSvgRenderer renderer(read.bytes);
        return renderSvg(renderer, pixels);
    }
    // Declared before the reader, which uses the open file without owning it: the file has to
    // outlive the reader.
    QFile file;
    if (!BoundedFile::open(file, path, BoundedFile::kIconImage))
        return {};
    QImageReader reader(&file);
    return decodeImage(reader, pixels);
}

// Goes through a pixmap, which belongs to the GUI thread; workspaceIcon sees to it that the
// default source runs there.
QImage iconImage(const QIcon &icon, int pixels)
{
    if (icon.isNull())
        return {};
    return icon.pixmap(QSize(pixels, pixels)).toImage();
}

// Tries a desktop entry's own icon first, then the icon of the file's type, and asks Qt's provider
// for what is not a regular file, such as a folder. A desktop entry whose icon cannot be loaded
// goes on to the type's icon instead of failing.
QImage defaultWorkspaceIcon(const QString &path, int pixels)
{
    if (path.endsWith(QLatin1String(".desktop"))) {
        if (auto icon = QBIconCache::desktopFileIcon(path)) {
            if (icon->startsWith(QLatin1Char('/'))) {
                QImage image = fileImage(*icon, pixels);
                if (!image.isNull())
                    return image;
            } else {
                QImage image = iconImage(QIcon::fromTheme(*icon), pixels);
                if (!image.isNull())
                    return image;
            }
        }
    }
    const QFileInfo info(path);
    if (info.isFile()) {
        // A file's icon is its type's icon from the desktop's theme. Without
        // one, Qt would draw its blank page for every file; an empty image
        // lets the caller's own symbol stand in, which says more.
        const QMimeType type = BoundedFile::mimeType(path);
        // The exact type comes before the generic one, so a theme without an icon for one text
        // format can still supply its icon for text in general.
        for (const QString &name : {type.iconName(), type.genericIconName()})
            if (!name.isEmpty() && QIcon::hasThemeIcon(name))
                return iconImage(QIcon::fromTheme(name), pixels);
        return {};
    }
    // Made at the first use, not at program start, when there would be no application yet.
    static QFileIconProvider provider;
    return iconImage(provider.icon(info), pixels);
}
} // namespace

namespace {
// The whole point size an image is kept at, and its key; none for sizes no
// image has.
std::optional<std::pair<int, QString>> imageKey(const QString &reference, qreal size)
{
    // NaN and infinity have to be turned away before the conversion to int, which is undefined for
    // them. A size such as 0.5 passes here but truncates to 0 and is refused below, so image()
    // never divides by zero points.
    if (reference.isEmpty() || !std::isfinite(size) || size <= 0)
        return std::nullopt;
    const int points = int(size); // 30 and 30.7 share an entry
    if (points <= 0)
        return std::nullopt;
    // For "/a/logo.png" at 30.7 this gives 30 and "/a/logo.png@30".
    return std::pair{points, reference + QLatin1Char('@') + QString::number(points)};
}
} // namespace

// m_answers serves as the receiver of queued calls: the thread it lives in is where finishWaiting
// runs. It can be moved here because it has just been made on the calling thread, and an object
// may be pushed away only by its own thread. Without an application it stays where it was made.
QBIconCache::QBIconCache() : m_answers(std::make_unique<QObject>())
{
    // Made wherever it is first asked for (a worker, often): answers are
    // handled on the GUI thread.
    if (qApp)
        m_answers->moveToThread(qApp->thread());
    // Further requests queue up in the pool while two are being decoded.
    m_workers.setMaxThreadCount(2);
}

// Workers use the maps, the lock and m_answers through this object, so they have to end before its
// members go.
QBIconCache::~QBIconCache() { waitForWorkers(); }

QBIconCache &QBIconCache::shared()
{
    // Never destroyed, but its decoders are waited for as the application
    // ends (post routines run first thing in QApplication's destructor, while
    // the GUI a worker may wait for is still whole): a decode still running
    // while Qt tears itself down crashes the exit.
    static QBIconCache *instance = [] {
        // A static's initialiser runs once even if several threads arrive together, so there is
        // one cache and one post routine.
        auto *cache = new QBIconCache();
        qAddPostRoutine([] { QBIconCache::shared().waitForWorkers(); });
        return cache;
    }();
    return *instance;
}

bool QBIconCache::isBrandMarkReference(const QString &reference)
{
    // The list decides, not the prefix: "asset:ToolMise" is a brand mark, while "asset:ToolJava"
    // is shown as an ordinary image.
    return reference.startsWith(assetPrefix) && brandMarkAssets.contains(reference.mid(assetPrefix.size()));
}

int QBIconCache::imageEntryCount() const
{
    QMutexLocker locker(&m_lock);
    return int(m_cache.size());
}

// MARK: images

std::optional<QImage> QBIconCache::image(const QString &reference, qreal size)
{
    // Returns the kept image or makes it on the calling thread, so the caller waits for the disk
    // and the decoding. A reference that is empty or a size without a key ends here.
    const auto keyed = imageKey(reference, size);
    if (!keyed)
        return std::nullopt;
    const auto &[points, key] = *keyed;
    {
        QMutexLocker locker(&m_lock);
        auto it = m_cache.constFind(key);
        if (it != m_cache.constEnd())
            return *it;
    }
    // A positive m_devicePixelRatio takes precedence over the application's ratio.
    qreal ratio = m_devicePixelRatio;
    if (ratio <= 0)
        ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Rounded up so the image is not short of pixels: 30 points at a ratio of 1.25 need 37.5 and
    // get 38.
    const int pixels = qMax(1, int(std::ceil(points * ratio)));
    std::optional<QImage> produced = produceImage(reference, pixels);
    if (!produced || produced->isNull())
        return std::nullopt; // failures are tried again next time
    // The ratio actually used, not the screen's: 38 pixels over 30 points, so that a full-width
    // image still measures 30 points when laid out.
    produced->setDevicePixelRatio(qreal(pixels) / points);
    QMutexLocker locker(&m_lock);
    m_cache.insert(key, *produced);
    return produced;
}

// Gives the image at once if it is kept or built in; otherwise it returns nothing and calls
// `ready` on the GUI thread after a worker has succeeded. `ready` is not called when the image is
// returned directly, nor after a failure. On any other thread this is a plain, waiting image()
// call.
std::optional<QImage> QBIconCache::imageWithoutWaiting(const QString &reference, qreal size, QObject *context,
                                                        std::function<void()> ready)
{
    const auto keyed = imageKey(reference, size);
    if (!keyed)
        return std::nullopt;
    const QString key = keyed->second;
    const bool onGuiThread = qApp && QThread::currentThread() == qApp->thread();
    if (!onGuiThread || reference.startsWith(assetPrefix)) // assets are built in: drawn at once
        return image(reference, size);
    {
        QMutexLocker locker(&m_lock);
        if (auto it = m_cache.constFind(key); it != m_cache.constEnd())
            return *it;
        // Without this a view that asks at each repaint would start a new worker for a broken file
        // every time. A direct image() call still tries again, and once it succeeds the check
        // above finds its image first.
        if (m_failedWhileWaiting.contains(key))
            return std::nullopt;
        // Has to be read before the next line: operator[] creates the missing entry, after which
        // contains() would be true for the first request too and no worker would ever start.
        const bool asked = m_waiting.contains(key);
        QList<Waiter> &waiters = m_waiting[key];
        // A view repaints while it waits: one answer per view is enough.
        const bool known = std::any_of(waiters.cbegin(), waiters.cend(),
                                       [context](const Waiter &waiter) { return context && waiter.context == context; });
        if (!known)
            waiters.append({context, std::move(ready)});
        // A worker is already on its way for this key, and finishWaiting will serve the whole
        // list, including the waiter just added.
        if (asked)
            return std::nullopt;
    }
    // Reference, size and key are captured by value, because the caller's own may be gone by the
    // time a worker is free. Capturing `this` relies on the destructor waiting for the pool.
    m_workers.start([this, reference, size, key] {
        WorkerPriority::lowerCurrentThread();
        const bool made = image(reference, size).has_value();
        // Queued to the thread of m_answers, so that views are not called from a worker. Only
        // success or failure is sent; the image is already in the cache by then.
        QMetaObject::invokeMethod(
            m_answers.get(), [this, key, made] { finishWaiting(key, made); }, Qt::QueuedConnection);
    });
    return std::nullopt;
}

void QBIconCache::finishWaiting(const QString &key, bool made)
{
    // The waiters are moved out under the lock and called after its release, since a callback may
    // well call image(), which takes the same lock. Taking the key out also allows a later request
    // to start a fresh wait.
    QList<Waiter> waiters;
    {
        QMutexLocker locker(&m_lock);
        waiters = m_waiting.take(key);
        if (!made)
            m_failedWhileWaiting.insert(key);
    }
    // After a failure nobody is called, so a waiting view keeps what it shows.
    if (!made)
        return;
    // A waiter without a context at this point gets no answer.
    for (const Waiter &waiter : waiters)
        if (waiter.context && waiter.ready)
            waiter.ready();
}

void QBIconCache::waitForWorkers()
{
    // A worker may be waiting for the GUI thread (file-type icons are made
    // there): serve it meanwhile.
    const bool onGuiThread = qApp && QThread::currentThread() == qApp->thread();
    // Off the GUI thread, -1 waits until all workers are done and the loop body does not run. On
    // the GUI thread the wait is cut into 10 ms slices with events handled in between; one long
    // wait would deadlock with a worker that sits in workspaceIcon's blocking call.
    while (!m_workers.waitForDone(onGuiThread ? 10 : -1))
        QCoreApplication::processEvents();
    // A worker that finished during the last slice posted its result after the loop last handled
    // events.
    if (onGuiThread)
        QCoreApplication::processEvents(); // their answers
}

// Tries the built-in asset, then the file as an image, then the icon the desktop has for it. Empty
// images become nullopt, so image() does not store them.
std::optional<QImage> QBIconCache::produceImage(const QString &reference, int pixels)
{
    if (reference.startsWith(assetPrefix)) {
        const auto resource = assetResource(reference.mid(assetPrefix.size()));
        if (!resource)
            return std::nullopt;
        QImage image = resourceImage(*resource, pixels);
        if (image.isNull())
            return std::nullopt;
        return image;
    }
    const QString path = standardizePath(reference);
    // Only files and folders have icons: a pipe, a socket or a device in an
    // icon's place is never opened, not even to ask its type.
    if (path.isEmpty() || !isFileOrFolder(path))
        return std::nullopt;
    // An image file that cannot be decoded is not a failure yet: it goes on to workspaceIcon
    // below.
    if (imageExtensions.contains(pathExtension(path).toLower())) {
        QImage image = fileImage(path, pixels);
        if (!image.isNull())
            return image;
    }
    QImage icon = workspaceIcon(path, pixels);
    if (icon.isNull())
        return std::nullopt;
    return icon;
}

QImage QBIconCache::workspaceIcon(const QString &path, int pixels)
{
    // A source set in m_workspaceIcon replaces the default one, and is called on the same thread
    // the default would be.
    const WorkspaceIcon source = m_workspaceIcon ? m_workspaceIcon : WorkspaceIcon(defaultWorkspaceIcon);
    // A blocking queued call from the GUI thread to itself would never return, so the source is
    // called directly there. Without an application there is no other thread to ask.
    if (!qApp || QThread::currentThread() == qApp->thread())
        return source(path, pixels);
    // Theme and file-type icons belong to the GUI thread, which never waits
    // on a worker, so waiting for it here cannot deadlock.
    QImage result;
    // Capturing locals by reference works because this thread stands still until the call has run.
    QMetaObject::invokeMethod(qApp, [&] { result = source(path, pixels); }, Qt::BlockingQueuedConnection);
    return result;
}

// MARK: references

std::optional<QString> QBIconCache::lookup(const QString &key, const std::function<std::optional<QString>()> &resolve)
{
    {
        QMutexLocker locker(&m_lock);
        auto it = m_pathLookup.constFind(key);
        if (it != m_pathLookup.constEnd())
            return *it;
    }
    // Two threads that miss the same key together both resolve it, and the later insert replaces
    // the earlier.
    const std::optional<QString> result = resolve(); // outside the lock: it reads the disk
    QMutexLocker locker(&m_lock);
    // An empty result is stored as well, so a path without an icon is searched once and not at
    // every request.
    m_pathLookup.insert(key, result);
    return result;
}

// Standardizing first lets different spellings of a path share one entry. The prefix keeps
// "folder:" and "install:" answers for the same path apart, because their resolvers follow
// different rules.
std::optional<QString> QBIconCache::cachedReference(const QString &path, const QString &prefix, const Resolver &resolver)
{
    const QString standardized = standardizePath(path);
    return lookup(prefix + standardized, [&] { return resolver(standardized); });
}

std::optional<QString> QBIconCache::toolIconReference(const ToolInventoryEntry &entry)
{
    return lookup(QStringLiteral("tool:") + entry.id,
                  [&] { return resolveToolIcon(entry.manager, entry.binaryPath, entry.dataPath); });
}

std::optional<QString> QBIconCache::folderIconReference(const QString &path)
{
    return cachedReference(path, QStringLiteral("folder:"), &QBIconCache::resolveFolderIcon);
}

std::optional<QString> QBIconCache::projectIconPath(const Project &project)
{
    // The SDK check comes before the general search, so an SDK's root gets the SDK's icon whatever
    // kinds the project lists.
    return lookup(projectKey(project), [&]() -> std::optional<QString> {
        if (FlutterSDK::isSDKRoot(project.rootPath))
            return ProjectIconLocator::flutterSDKIcon(project.rootPath);
        return ProjectIconLocator::icon(project.rootPath, project.kinds);
    });
}

// Reads memory alone and never the disk, so it does not wait for a search. An empty answer means
// either that projectIconPath has not resolved the project yet or that it found no icon. Both have
// to build the key with projectKey.
std::optional<QString> QBIconCache::knownProjectIconPath(const Project &project) const
{
    QMutexLocker locker(&m_lock);
    return m_pathLookup.value(projectKey(project), std::nullopt);
}

std::optional<QString> QBIconCache::installIconReference(const QString &path)
{
    return cachedReference(path, QStringLiteral("install:"), &QBIconCache::iconReferenceForFile);
}

std::optional<QString> QBIconCache::runtimeIconReference(const InstalledRuntime &runtime)
{
    // A matching Java asset is preferred; the runtime's own folder is searched only without one.
    return lookup(QStringLiteral("runtime:") + runtime.id, [&]() -> std::optional<QString> {
        if (auto asset = ToolInventory::javaRuntimeIconName(runtime.toolName, runtime.version, runtime.path))
            return assetPrefix + *asset;
        return appBundleIcon(runtime.path);
    });
}

// MARK: resolution

std::optional<QString> QBIconCache::resolveToolIcon(ToolManager manager, const std::optional<QString> &binaryPath,
                                                    const std::optional<QString> &dataPath)
{
    // Managers with a built-in image are answered at once. The others go from the data folder to
    // the folders around the binary, and end with the binary itself.
    switch (manager) {
    case ToolManager::mise: return assetPrefix + QStringLiteral("ToolMise");
    case ToolManager::nvm: return assetPrefix + QStringLiteral("ToolNvm");
    case ToolManager::sdkman:
    case ToolManager::jenv:
    case ToolManager::java: return assetPrefix + QStringLiteral("ToolJava");
    // The root is passed merely to fill the path argument: with searchFolder false, appPath goes
    // by the identifier and does not walk the disk. If none of the three finds an application, the
    // general search below takes over.
    case ToolManager::conda: {
        const QString root = SystemPaths::location(SystemPaths::VolumeRoot);
        if (auto app = appPath(root, QStringLiteral("com.anaconda.io"), false))
            return app;
        if (auto app = appPath(root, QStringLiteral("com.continuum.anaconda-navigator"), false))
            return app;
        if (auto app = anacondaNavigatorApp(dataPath))
            return app;
        break;
    }
    default: break;
    }
    if (dataPath)
        if (auto icon = appBundleIcon(*dataPath))
            return icon;
    if (!binaryPath)
        return std::nullopt;
    const QString folder = deletingLastPathComponent(*binaryPath);
    const QString folderName = lastPathComponent(folder);
    // For /opt/x/bin/tool the candidates are /opt/x and then /opt/x/bin, as icons tend to lie
    // beside "bin" rather than in it. For /opt/x/tool there is just /opt/x.
    QStringList candidates;
    if (folderName == QLatin1String("bin") || folderName == QLatin1String("condabin"))
        candidates << deletingLastPathComponent(folder);
    candidates << folder;
    for (const QString &candidate : candidates) {
        if (auto icon = appBundleIcon(candidate))
            return icon;
        if (auto icon = ProjectIconLocator::icon(standardizePath(candidate), {}))
            return icon;
    }
    // As a reference, the binary's own path leads to the icon of its file type.
    if (exists(*binaryPath))
        return *binaryPath;
    return std::nullopt;
}

std::optional<QString> QBIconCache::resolveFolderIcon(const QString &path)
{
    // The folder stands for itself here, so image() asks the desktop for its icon instead of
    // searching its contents for a logo.
    if (isSystemRootFolder(path))
        return path;
    // An SDK's result is final even when empty: the searches below are not tried for it.
    if (FlutterSDK::isSDKRoot(path))
        return ProjectIconLocator::icon(path, {ProjectKind::flutter, ProjectKind::dart});
    if (auto icon = ProjectIconLocator::icon(path, {}))
        return icon;
    return appBundleIcon(path);
}

bool QBIconCache::isSystemRootFolder(const QString &path)
{
    const QString name = lastPathComponent(path);
    const QString parent = deletingLastPathComponent(path);
    if (path == QLatin1String("/") || name.isEmpty())
        return false;
    const QString root = standardizePath(SystemPaths::location(SystemPaths::VolumeRoot));
    const QString dataVolume = appendingPath(SystemPaths::location(SystemPaths::SystemVolumes), QStringLiteral("Data"));
    // Name and place must both fit: "/usr" qualifies, while "/data/usr" does not, unless the
    // configured volume root is "/data".
    if (systemFolderNames.contains(name) && (parent == root || parent == QLatin1String("/") || parent == dataVolume))
        return true;
    // These two also count directly in the home folder, but not deeper.
    return (name == QLatin1String("Applications") || name == QLatin1String("Library")) && parent == homeFolderPath();
}

// Reads the tool and its version from the last two path components: ".../Java/21.0.2" is asked as
// "java" and "21.0.2". The path itself is passed on with its case unchanged.
std::optional<QString> QBIconCache::iconReferenceForFile(const QString &path)
{
    const QString name = lastPathComponent(path).toLower();
    const QString parentName = lastPathComponent(deletingLastPathComponent(path)).toLower();
    if (auto asset = ToolInventory::javaRuntimeIconName(parentName, name, path))
        return assetPrefix + *asset;
    if (auto icon = appBundleIcon(path))
        return icon;
    return ProjectIconLocator::icon(path, {});
}

std::optional<QString> QBIconCache::appBundleIcon(const QString &path)
{
    // A bundle is its own reference. The suffix alone decides, without a look at the disk.
    if (endsWithBundleSuffix(path))
        return path;
    for (const char *name : {"Anaconda-Navigator.app", "Anaconda Navigator.app", "python.app"}) {
        const QString candidate = appendingPath(path, QLatin1String(name));
        if (exists(candidate))
            return candidate;
    }
    // The hicolor folder and the SVG name in this list are passed over; icon theme folders get
    // their own search below.
    for (const QString &file : folderIconFiles) {
        if (file.contains(QLatin1String("hicolor")) || pathExtension(file).toLower() == QLatin1String("svg"))
            continue;
        const QString candidate = appendingPath(path, file);
        if (ProjectIconLocator::isIconFile(candidate))
            return candidate;
    }
    const QString hicolor = appendingPath(path, QStringLiteral("share/icons/hicolor"));
    // One listing shows which sizes exist, which saves opening each size's folder in vain.
    const QStringList sizes = listing(hicolor);
    // Walks the preferred sizes, not the listing: with 48x48 and 256x256 present, 256x256 is
    // searched first, and 48x48 only if that holds no suitable PNG.
    for (const QString &size : iconThemeSizes) {
        if (!sizes.contains(size))
            continue;
        const QString apps = appendingPath(hicolor, size + QStringLiteral("/apps"));
        for (const QString &entry : listing(apps))
            if (pathExtension(entry).toLower() == QLatin1String("png")
                && ProjectIconLocator::isIconFile(appendingPath(apps, entry)))
                return appendingPath(apps, entry);
    }
    const QStringList entries = listing(path);
    // Anaconda's own applications go ahead of the other entries. They appear a second time in the
    // full list, which changes nothing because the first match returns.
    QStringList ordered;
    for (const QString &entry : entries)
        if (entry.endsWith(QLatin1String(".app")) && entry.toLower().contains(QLatin1String("anaconda")))
            ordered << entry;
    ordered << entries;
    // A bundle counts by its name, whereas an .icns entry must also pass isIconFile.
    for (const QString &entry : ordered)
        if (endsWithBundleSuffix(entry)
            || (pathExtension(entry).toLower() == QLatin1String("icns")
                && ProjectIconLocator::isIconFile(appendingPath(path, entry))))
            return appendingPath(path, entry);
    return std::nullopt;
}

std::optional<QString> QBIconCache::appPath(const QString &path, const std::optional<QString> &bundleIdentifier,
                                            bool searchFolder)
{
    const QString standardized = standardizePath(path);
    if (endsWithBundleSuffix(standardized))
        return standardized;
    if (bundleIdentifier) {
        // The outer optional says whether the identifier was asked before, the inner one whether
        // an application was found. A remembered "not found" is therefore not asked again.
        std::optional<std::optional<QString>> stored;
        {
            QMutexLocker locker(&m_lock);
            auto it = m_appLookup.constFind(*bundleIdentifier);
            if (it != m_appLookup.constEnd())
                stored = *it;
        }
        if (!stored) {
            const ApplicationLookup ask = m_applicationLookup ? m_applicationLookup : ApplicationLookup(desktopFileForId);
            const std::optional<QString> found = ask(*bundleIdentifier);
            QMutexLocker locker(&m_lock);
            m_appLookup.insert(*bundleIdentifier, found);
            stored = found;
        }
        if (*stored)
            return **stored;
    }
    // Reached when no identifier was given or it led to nothing.
    if (searchFolder)
        return firstAppInFolder(standardized);
    return std::nullopt;
}

std::optional<QString> QBIconCache::firstAppInFolder(const QString &folder)
{
    // Depth first, hidden entries skipped, packages not entered; the walk
    // stops on reaching its 40th entry.
    struct Frame {
        QStringList entries;
        QString folder;
        int next = 0;
    };
    // Sorted because a folder's listing order is up to the file system; with the limit on entries,
    // that order would otherwise decide which application is found.
    const auto list = [](const QString &path) {
        QStringList names = DirectoryReader::entryNames(path).value_or(QStringList());
        names.removeIf([](const QString &name) { return name.startsWith(QLatin1Char('.')); });
        std::sort(names.begin(), names.end());
        return names;
    };
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    std::vector<Frame> stack;
    stack.push_back({list(folder), folder, 0});
    int seen = 0;
    while (!stack.empty()) {
        // This reference is valid only until the push_back at the end of the pass, which may move
        // the stack's frames. That is why `next` is advanced and the path is built before it.
        Frame &top = stack.back();
        if (top.next >= top.entries.size()) {
            stack.pop_back();
            continue;
        }
        const QString name = top.entries.at(top.next++);
        const QString path = appendingPath(top.folder, name);
        // Counts over the whole walk, not per folder, and before the entry is examined: 39 entries
        // are looked at, and the 40th ends the search even if it is an application.
        if (++seen >= 40)
            break;
        if (pathExtension(name) == QLatin1String("app"))
            return path;
        const QFileInfo info(path);
        // Links to folders are not entered, so the walk stays within the folder's own tree and
        // cannot circle through a link.
        if (info.isDir() && !info.isSymLink() && !isPackageFolderName(name))
            stack.push_back({list(path), path, 0});
    }
    return std::nullopt;
}

std::optional<QString> QBIconCache::anacondaNavigatorApp(const std::optional<QString> &root)
{
    // The given root goes first, so an installation's own application wins over one in the shared
    // places or the home folder.
    QStringList candidates;
    if (root)
        candidates << appendingPath(*root, QStringLiteral("Anaconda-Navigator.app"));
    candidates << appendingPath(SystemPaths::location(SystemPaths::Applications), QStringLiteral("Anaconda-Navigator.app"))
               << appendingPath(SystemPaths::location(SystemPaths::Opt), QStringLiteral("anaconda3/Anaconda-Navigator.app"))
               << appendingPath(SystemPaths::location(SystemPaths::UsrLocal),
                                QStringLiteral("anaconda3/Anaconda-Navigator.app"))
               << appendingPath(homeFolderPath(), QStringLiteral("anaconda3/Anaconda-Navigator.app"));
    for (const QString &candidate : candidates)
        if (exists(candidate))
            return candidate;
    return std::nullopt;
}

std::optional<QString> QBIconCache::desktopFileForId(const QString &applicationId)
{
    // A desktop id is a file name; anything that could leave the folder is no id.
    if (applicationId.isEmpty() || applicationId.contains(QLatin1Char('/')) || applicationId.startsWith(QLatin1Char('.')))
        return std::nullopt;
    // Flatpak's exported entries, where the session's data folders do not
    // name them already.
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString &installation : {dataHomePath() + QStringLiteral("/flatpak"),
                                        SystemPaths::location(SystemPaths::FlatpakSystem)}) {
        const QString exported = installation + QStringLiteral("/exports/share/applications");
        if (!folders.contains(exported))
            folders.append(exported);
    }
    // The first folder with the entry wins. Qt lists the user's own folder before the system's, so
    // a user's entry overrides a system one; the Flatpak folders added above come last.
    for (const QString &folder : folders) {
        const QString candidate = appendingPath(folder, applicationId + QStringLiteral(".desktop"));
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> QBIconCache::desktopFileIcon(const QString &desktopFile)
{
    // Desktop files are often links into a package's own folder.
    const BoundedFile::Result read = BoundedFile::read(desktopFile, BoundedFile::kToolSettings, BoundedFile::Links::follow);
    if (!read.ok())
        return std::nullopt;
    // Other groups, such as "[Desktop Action New]", may have an Icon key of their own, so the key
    // counts only while the main group is open.
    bool inEntry = false;
    for (const QByteArray &bytes : read.bytes.split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (inEntry && line.startsWith(QLatin1String("Icon="))) {
            // "Icon=" is 5 characters long. The value is returned as written: defaultWorkspaceIcon
            // takes one that starts with a slash as a file and any other as a theme name. An empty
            // value does not end the search.
            const QString icon = line.mid(5).trimmed();
            if (!icon.isEmpty())
                return icon;
        }
    }
    return std::nullopt;
}
