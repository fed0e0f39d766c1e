/*
 * Checks what QBIconCache remembers, which files it decodes and which thread makes its file-type
 * icons. The tests write files into the test environment, ask for a reference or an image, then
 * often change or remove the file and ask again, so that an answer from memory differs from a
 * fresh one. The fixture installs an icon maker that notes its paths in workspaceAsked, which
 * tells a decoded image from a fallback. Where workers take part, the tests must also keep the
 * event loop running or wait in a set order.
 */
#include "design/QBFileIcon.h"
#include "design/QBIconCache.h"
#include "support/HostileFiles.h"
#include "support/TestEnvironment.h"

#include <QPainter>

#include <QImage>
#include <cmath>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// Fills the picture with one colour, so a single pixel still identifies it after scaling. The
// folder is made first because QImage::save does not create missing folders.
QString writeImage(TestEnvironment &env, const QString &relative, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(QColor(20, 120, 200));
    const QString path = env.path(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(image.save(path));
    return path;
}

// Counts the lookups that get past the cache. The returned lambda holds this, so the struct must
// outlive its use, and it reads answer at call time, so a test can change the answer between two
// calls.
struct CountingResolver {
    int calls = 0;
    std::optional<QString> answer;
    QStringList seen;
    QBIconCache::Resolver resolver()
    {
        return [this](const QString &path) {
            ++calls;
            seen << path;
            return answer;
        };
    }
};
} // namespace

class QBIconCacheTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        // With a ratio of 1 a point is one pixel, so the sizes and pixel positions below do not
        // depend on the screen.
        cache.setDevicePixelRatio(1);
        // The gray square marks a fallback by its colour, and the noted path shows which file
        // caused it.
        cache.setWorkspaceIcon([this](const QString &path, int pixels) {
            workspaceAsked << path;
            QImage icon(pixels, pixels, QImage::Format_ARGB32);
            icon.fill(Qt::gray);
            return icon;
        });
    }
    QBIconCache cache;
    QStringList workspaceAsked;
};

TEST_F(QBIconCacheTest, MissesAreRememberedForReferences)
{
    const QString folder = env.makeFolder(QStringLiteral("project"));
    CountingResolver counter;
    // The resolver has no answer yet, and this miss is what the cache stores.
    EXPECT_EQ(cache.cachedReference(folder, QStringLiteral("folder:"), counter.resolver()), std::nullopt);
    env.writeText(QStringLiteral("project/icon.png"), "png");
    counter.answer = folder + QStringLiteral("/icon.png");
    // The resolver would now return the icon, but the stored miss answers first, so the count
    // stays at 1.
    EXPECT_EQ(cache.cachedReference(folder, QStringLiteral("folder:"), counter.resolver()), std::nullopt);
    EXPECT_EQ(counter.calls, 1);

    // Spellings that standardise alike share the entry; the resolver sees
    // the standardised path.
    CountingResolver other;
    other.answer = QStringLiteral("/x/logo.png");
    EXPECT_EQ(cache.cachedReference(env.path("a/b"), QStringLiteral("install:"), other.resolver()), other.answer);
    EXPECT_EQ(cache.cachedReference(env.path("a/b/"), QStringLiteral("install:"), other.resolver()), other.answer);
    EXPECT_EQ(cache.cachedReference(env.path("a/c/../b"), QStringLiteral("install:"), other.resolver()), other.answer);
    EXPECT_EQ(other.calls, 1);
    EXPECT_EQ(other.seen, QStringList{env.path("a/b")});
    // Another prefix is another entry.
    cache.cachedReference(env.path("a/b"), QStringLiteral("folder:"), other.resolver());
    EXPECT_EQ(other.calls, 2);
}

TEST_F(QBIconCacheTest, ProjectsAreKeyedByTheirRootPathAsGiven)
{
    env.writeText(QStringLiteral("app/logo.png"), "png");
    Project project;
    project.rootPath = env.path("app");
    EXPECT_EQ(cache.knownProjectIconPath(project), std::nullopt); // never looks itself
    const auto first = cache.projectIconPath(project);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(cache.knownProjectIconPath(project), first);
    EXPECT_TRUE(first->endsWith(QLatin1String("logo.png")));
    // With the file gone a fresh search would find nothing, so the same path below can only come
    // from memory.
    QFile::remove(*first);
    EXPECT_EQ(cache.projectIconPath(project), first); // remembered
    // Unlike the paths given to cachedReference, the root path is not standardised: a trailing
    // slash is enough to miss the entry and search the folder again.
    project.rootPath = env.path("app") + QStringLiteral("/");
    EXPECT_EQ(cache.projectIconPath(project), std::nullopt); // another key, looked up again
}

TEST_F(QBIconCacheTest, ImagesPerReferenceAndWholePointSize)
{
    const QString png = writeImage(env, QStringLiteral("img/icon.png"), 128);
    // One file asked for at two sizes makes two entries, each scaled to its own size.
    const auto small = cache.image(png, 16);
    const auto large = cache.image(png, 32);
    ASSERT_TRUE(small && large);
    EXPECT_EQ(small->deviceIndependentSize(), QSizeF(16, 16));
    EXPECT_EQ(large->deviceIndependentSize(), QSizeF(32, 32));
    EXPECT_EQ(cache.imageEntryCount(), 2);
    // 30 and 30.7 share one entry, loaded once.
    QFile::remove(png);
    // Writing a new file under the same path leaves the count at 2, as the entry for 16 is still
    // the one used.
    writeImage(env, QStringLiteral("img/icon.png"), 64);
    EXPECT_TRUE(cache.image(png, 16).has_value());
    EXPECT_EQ(cache.imageEntryCount(), 2);
    const QString other = writeImage(env, QStringLiteral("img/other.png"), 64);
    // 30.7 is cut down to 30, so these two calls add a single entry and the count goes from 2 to
    // 3.
    cache.image(other, 30);
    cache.image(other, 30.7);
    EXPECT_EQ(cache.imageEntryCount(), 3);
    EXPECT_TRUE(workspaceAsked.isEmpty());
}

TEST_F(QBIconCacheTest, UndecodableImagesGiveTheFileIconAndFailuresAreNotRemembered)
{
    // The name promises a png but the content is text, so decoding fails and the gray file-type
    // icon takes its place.
    const QString broken = env.writeText(QStringLiteral("img/broken.png"), "not an image");
    const auto icon = cache.image(broken, 24);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(workspaceAsked, QStringList{broken});
    EXPECT_EQ(icon->pixelColor(0, 0), QColor(Qt::gray));

    const QString later = env.path("img/later.png");
    // A missing file gives no image, and that result must not be stored, or the file written next
    // would stay invisible to the cache.
    EXPECT_EQ(cache.image(later, 24), std::nullopt);
    writeImage(env, QStringLiteral("img/later.png"), 24);
    EXPECT_TRUE(cache.image(later, 24).has_value()); // tried again

    EXPECT_TRUE(cache.image(env.makeFolder(QStringLiteral("plain")), 24).has_value()); // a folder's file icon
    EXPECT_EQ(cache.image(QString(), 24), std::nullopt);
    // The same path gave an icon at 24 points. A size that is not a number has no whole point size
    // to be stored under and gives nothing.
    EXPECT_EQ(cache.image(broken, std::nan("")), std::nullopt);
}

TEST_F(QBIconCacheTest, Assets)
{
    // An unknown asset and a name with a path in it both give nothing, and neither leaves an entry
    // behind.
    EXPECT_EQ(cache.image(QStringLiteral("asset:NoSuchAsset"), 24), std::nullopt);
    EXPECT_EQ(cache.image(QStringLiteral("asset:../symbols/trash"), 24), std::nullopt);
    EXPECT_EQ(cache.imageEntryCount(), 0);
    for (const char *name : {"ToolMise", "ToolNvm", "ToolJava", "ToolTemurin"}) {
        const auto image = cache.image(QStringLiteral("asset:") + QLatin1String(name), 40);
        ASSERT_TRUE(image.has_value()) << name;
        EXPECT_EQ(image->deviceIndependentSize().width(), 40) << name;
    }
    EXPECT_TRUE(workspaceAsked.isEmpty());
    // Both the prefix and the name count: ToolJava is an asset but no brand mark, and a plain path
    // ending in ToolMise is not one either.
    EXPECT_TRUE(QBIconCache::isBrandMarkReference(QStringLiteral("asset:ToolMise")));
    EXPECT_FALSE(QBIconCache::isBrandMarkReference(QStringLiteral("asset:ToolJava")));
    EXPECT_FALSE(QBIconCache::isBrandMarkReference(QStringLiteral("/x/ToolMise")));
}

TEST(QBIconCacheDesktop, ADesktopReferenceShowsItsIcon)
{
    TestEnvironment env;
    // This cache has no icon maker installed, so the picture has to come from the Icon line of the
    // desktop file.
    QBIconCache cache;
    cache.setDevicePixelRatio(1);
    const QString png = writeImage(env, QStringLiteral("icons/tool.png"), 48);
    const QString desktop = env.writeText(QStringLiteral("apps/tool.desktop"),
                                          "[Desktop Entry]\nName=Tool\nIcon=" + png.toUtf8() + "\n");
    const auto image = cache.image(desktop, 24);
    ASSERT_TRUE(image.has_value());
    // The middle of the 24 pixel image carries the colour writeImage used, which proves the png
    // itself was drawn.
    EXPECT_EQ(image->pixelColor(12, 12), QColor(20, 120, 200));
}

TEST_F(QBIconCacheTest, FileIconsAreMadeOnTheGuiThreadForWorkers)
{
    QThread *madeOn = nullptr;
    // Replaces the fixture's maker with one that notes its thread. It writes to a local variable,
    // so the test must not return before the worker is done.
    cache.setWorkspaceIcon([&](const QString &, int pixels) {
        madeOn = QThread::currentThread();
        QImage icon(pixels, pixels, QImage::Format_ARGB32);
        icon.fill(Qt::gray);
        return icon;
    });
    const QString broken = env.writeText(QStringLiteral("img/broken.jpg"), "not an image");
    QFuture<bool> loaded = QtConcurrent::run([&] { return cache.image(broken, 16).has_value(); });
    // The icon is made on the application's thread while the worker waits for it. Blocking on the
    // future here would keep that thread from doing so, hence the loop that handles events.
    while (!loaded.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(loaded.result());
    EXPECT_EQ(madeOn, QCoreApplication::instance()->thread());
}

TEST_F(QBIconCacheTest, PaintingNeverDecodesAndAPipeNamedLikeAnIconIsNeverOpened)
{
    const QString png = writeImage(env, QStringLiteral("web/icon.png"), 64);
    const QString pipe = env.path("web/favicon.png");
    // Opening a pipe for reading normally blocks until something opens it for writing, so a loader
    // that opened this one would hang the test.
    placeHostileFile(HostileFile::pipe, pipe, 0);

    // Asked from a worker: no image, and not even the file-type icon.
    EXPECT_EQ(QtConcurrent::run([&] { return cache.image(pipe, 24); }).result(), std::nullopt);
    EXPECT_TRUE(workspaceAsked.isEmpty());

    // Painted: the symbol at once, the image once a worker has made it.
    QBFileIcon shown(png, QStringLiteral("doc"), Qt::gray, 32, true, nullptr, &cache);
    QBFileIcon piped(pipe, QStringLiteral("doc"), Qt::gray, 32, true, nullptr, &cache);
    QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
    {
        // The block ends the painter before the test goes on, since a paint device should not be
        // left with an active painter.
        QPainter painter(&canvas);
        QBFileIcon::paintIcon(&painter, QRectF(0, 0, 24, 24), png, QStringLiteral("doc"), Qt::gray, true, &cache);
        QBFileIcon::paintIcon(&painter, QRectF(0, 0, 24, 24), pipe, QStringLiteral("doc"), Qt::gray, true, &cache);
    }
    // No worker result has been handled yet, so both widgets still show the symbol, even the one
    // with a good png.
    EXPECT_EQ(shown.shown(), QBFileIcon::Shown::well);
    EXPECT_EQ(piped.shown(), QBFileIcon::Shown::well);
    // The order matters: the workers must finish first, and only then can handling events bring
    // their results to the widgets. The png then changes to its image while the pipe keeps its
    // symbol.
    cache.waitForWorkers();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.shown(), QBFileIcon::Shown::image);
    EXPECT_EQ(piped.shown(), QBFileIcon::Shown::well);
    EXPECT_TRUE(cache.imageWithoutWaiting(png, 24, nullptr, {}).has_value()); // made for the painter too
    // The path must still be a pipe, neither replaced nor removed by the attempts to show it.
    EXPECT_EQ(footprintOf(pipe).type, mode_t(S_IFIFO));
    releasePipeReaders(pipe);
}

TEST_F(QBIconCacheTest, IconFilesAreReadOnlyAsRegularFilesOfAnIconsSize)
{
    const QString png = writeImage(env, QStringLiteral("img/real.png"), 32);
    // The link leads to a png that decodes well on its own, so a fallback here is due to the link
    // and not to the content.
    ASSERT_EQ(::symlink("real.png", QFile::encodeName(env.path("img/link.png")).constData()), 0);
    placeHostileFile(HostileFile::oversized, env.path("img/huge.png"), 100 * 1024 * 1024);
    placeHostileFile(HostileFile::linkToEndlessDevice, env.path("img/zero.png"), 0);
    EXPECT_TRUE(cache.image(png, 24).has_value());
    EXPECT_TRUE(workspaceAsked.isEmpty());
    // Not decoded: a link and a file too large for an icon show their
    // file-type icon, a device nothing at all.
    for (const char *name : {"link.png", "huge.png", "zero.png"})
        cache.image(env.path(QStringLiteral("img/") + QLatin1String(name)), 24);
    // The results of the loop are not looked at; the list of asked paths is the check. The regular
    // png is absent because it was decoded, and zero.png because a device does not even get a
    // file-type icon.
    EXPECT_EQ(workspaceAsked, (QStringList{env.path("img/link.png"), env.path("img/huge.png")}));
}
