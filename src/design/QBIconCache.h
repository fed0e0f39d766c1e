#pragma once
// Icons of the items the views show, found once and remembered: references
// ("asset:" + an asset name, or a path whose image or file icon is shown)
// per item, a miss included, and images per reference and whole point size.
// Any thread may ask; file-type and theme icons are made on the GUI thread.
// Painting asks without waiting: a file's image is decoded on a worker (an
// icon file may be slow, huge, or no file at all) and the painter told.
#include "model/Project.h"
#include "model/ToolInventory.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QPointer>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

class QBIconCache
{
public:
    using Resolver = std::function<std::optional<QString>(const QString &standardizedPath)>;
    // The desktop's answer to "which application has this id": the path of
    // its .desktop file, or none.
    using ApplicationLookup = std::function<std::optional<QString>(const QString &applicationId)>;
    // The file-type or theme icon of a path at a pixel size (GUI thread).
    using WorkspaceIcon = std::function<QImage(const QString &path, int pixels)>;

    QBIconCache();
    ~QBIconCache();
    static QBIconCache &shared();

    std::optional<QImage> image(const QString &reference, qreal size);
    // The image when it is at hand (made already, or an asset); otherwise,
    // on the GUI thread, none while a worker makes it, and `ready` runs on
    // the GUI thread once it is there, unless `context` is gone by then. An
    // image a worker could not make is not asked for again this way. Off the
    // GUI thread the same as `image`.
    std::optional<QImage> imageWithoutWaiting(const QString &reference, qreal size, QObject *context,
                                              std::function<void()> ready);
    // Waits until no image is being made on a worker, and on the GUI thread
    // until their answers are given (tests).
    void waitForWorkers();

    std::optional<QString> toolIconReference(const ToolInventoryEntry &entry);
    std::optional<QString> folderIconReference(const QString &path);
    std::optional<QString> projectIconPath(const Project &project);
    // What `projectIconPath` found for the project, without looking: none
    // when it has not been asked yet (painting draws the fallback symbol
    // until a worker has asked).
    std::optional<QString> knownProjectIconPath(const Project &project) const;
    std::optional<QString> installIconReference(const QString &path);
    std::optional<QString> runtimeIconReference(const InstalledRuntime &runtime);
    std::optional<QString> cachedReference(const QString &path, const QString &prefix, const Resolver &resolver);

    // Resolution (the reference operations' resolvers).
    std::optional<QString> resolveToolIcon(ToolManager manager, const std::optional<QString> &binaryPath,
                                           const std::optional<QString> &dataPath);
    static std::optional<QString> resolveFolderIcon(const QString &standardizedPath);
    static std::optional<QString> iconReferenceForFile(const QString &standardizedPath);
    static std::optional<QString> appBundleIcon(const QString &path);
    static bool isSystemRootFolder(const QString &path);
    std::optional<QString> appPath(const QString &path, const std::optional<QString> &bundleIdentifier,
                                   bool searchFolder);
    static std::optional<QString> firstAppInFolder(const QString &folder);
    static std::optional<QString> anacondaNavigatorApp(const std::optional<QString> &root);

    // The desktop id lookup of the XDG applications folders.
    static std::optional<QString> desktopFileForId(const QString &applicationId);
    // The Icon= of a .desktop file.
    static std::optional<QString> desktopFileIcon(const QString &desktopFile);
    // The brand-mark assets: drawn on a light tile.
    static bool isBrandMarkReference(const QString &reference);

    // Seams for tests.
    void setApplicationLookup(ApplicationLookup lookup) { m_applicationLookup = std::move(lookup); }
    void setWorkspaceIcon(WorkspaceIcon icon) { m_workspaceIcon = std::move(icon); }
    void setDevicePixelRatio(qreal ratio) { m_devicePixelRatio = ratio; }
    int imageEntryCount() const;

private:
    struct Waiter {
        QPointer<QObject> context;
        std::function<void()> ready;
    };
    void finishWaiting(const QString &key, bool made);

    std::optional<QString> lookup(const QString &key, const std::function<std::optional<QString>()> &resolve);
    std::optional<QImage> produceImage(const QString &reference, int pixels);
    QImage workspaceIcon(const QString &path, int pixels);

    mutable QMutex m_lock;
    QHash<QString, QImage> m_cache;
    QHash<QString, std::optional<QString>> m_appLookup;
    QHash<QString, std::optional<QString>> m_pathLookup;
    ApplicationLookup m_applicationLookup;
    WorkspaceIcon m_workspaceIcon;
    qreal m_devicePixelRatio = 0; // 0: the application's
    QHash<QString, QList<Waiter>> m_waiting; // images a worker is making, by key
    QSet<QString> m_failedWhileWaiting;
    // Lives on the GUI thread: the workers' answers reach it there, and die
    // with it when the cache goes first.
    std::unique_ptr<QObject> m_answers;
    QThreadPool m_workers; // declared last: it is waited for before the rest goes
};
