/*
 * Checks how thumbnails are made from images, videos and Photos library assets, first with a
 * player that records its calls, then with frame helpers run as programs of their own. The first
 * fixture swaps the shared player for its own, so a test can tell from the recorded calls whether
 * a file went to the player or only to the image decoder. The second fixture leaves the
 * application's factory in place and changes only the helper's path. Two tests run the built
 * helper and skip where it, or something else they depend on, is absent.
 */
#include "platform/AppPaths.h"
#include "platform/MediaBackend.h"
#include "platform/PhotoLibrary.h"
#include "platform/SystemPaths.h"
#include "support/AccessDates.h"
#include "support/TestEnvironment.h"
#include "views/shared/MediaPlayerFactory.h"
#include "views/shared/MediaThumbnails.h"
#include "views/shared/PaneOperations.h"
#include "views/window/WindowState.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QMap>
#include <QPainter>
#include <QtConcurrent>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A player that records what it was asked and answers a set frame.
class FakePlayer : public MediaPlayerFactory {
public:
    // The bound is recorded but not applied, so a frame larger than asked reaches the caller as it
    // is and the caller's own scaling gets tested.
    std::optional<QImage> firstFrame(const QString &path, int maxPixelSize) override
    {
        calls.append({path, maxPixelSize});
        return frame;
    }
    QList<std::pair<QString, int>> calls;
    // Empty until a test sets it, which stands for a player that cannot decode the file.
    std::optional<QImage> frame;
};

// Two flat halves let a test read the orientation from two pixels. The right half takes the rest
// of the integer division, so an odd width leaves no unpainted column: 65 is split into 32 and 33.
QImage halves(QSize size, QColor first, QColor second)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 2, size.height(), first);
    painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), second);
    return image;
}

// Compares the summed channel differences with a margin, since JPEG compression and scaling shift
// colours a little. Pure red and pure blue differ by 255 + 0 + 255 = 510, far beyond 90, so the
// two halves cannot be mistaken for each other.
bool near(QColor a, QColor b) { return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 90; }

class MediaThumbnailsTest : public IsolatedTest {
protected:
    // The player is a member of the fixture, so TearDown has to withdraw this pointer before the
    // fixture is destroyed.
    void SetUp() override { MediaPlayerFactory::setSharedForTesting(&player); }
    void TearDown() override
    {
        MediaPlayerFactory::setSharedForTesting(nullptr);
        // A library is a local of the test that sets it, so the pointer must not stay behind for
        // the next test.
        PhotoLibrary::setCurrentForTesting(nullptr);
    }
    // Uses EXPECT and not ASSERT because ASSERT can only stand in a function that returns void. If
    // the open fails, the failure is recorded and the path is still returned.
    QString file(const QString &name, const QByteArray &bytes) const
    {
        const QString path = QDir::homePath() + QLatin1Char('/') + name;
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    FakePlayer player;
};

TEST_F(MediaThumbnailsTest, AnExifRotatedJpegComesOutUprightWithinTheBound)
{
    // Stored landscape, red left and blue right, marked "rotate 90° clockwise":
    // upright it is portrait with red on top.
    const QString path = QDir::homePath() + QStringLiteral("/portrait.jpg");
    QImageWriter writer(path, "jpeg");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(halves(QSize(800, 400), Qt::red, Qt::blue))) << writer.errorString().toStdString();

    const std::optional<QImage> thumb = MediaThumbnails::imageThumbnail(path, 100);
    ASSERT_TRUE(thumb);
    // Upright the photo is 400 by 800. Bringing the longer side to 100 is a factor of 1/8, hence
    // 50 by 100; a loader that ignored the orientation would give 100 by 50.
    EXPECT_EQ(thumb->size(), QSize(50, 100));
    // Both samples lie ten pixels from an end, well away from row 50, where scaling blends the two
    // colours.
    EXPECT_TRUE(near(thumb->pixelColor(25, 10), Qt::red));
    EXPECT_TRUE(near(thumb->pixelColor(25, 90), Qt::blue));

    // Never enlarged; a photo's kind goes straight to the image decoder.
    const std::optional<QImage> large = MediaThumbnails::fileThumbnail(path, UnusedFileKind::photo, 4000);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->size(), QSize(400, 800));
    EXPECT_TRUE(player.calls.isEmpty());
}

TEST_F(MediaThumbnailsTest, UnreadableFilesGiveNone)
{
    // The first four bytes match a PNG signature and the rest do not, so a look at the start alone
    // would take this for an image.
    const QString garbage = file(QStringLiteral("broken.png"), QByteArray("\x89PNG not really", 15));
    const QString pipe = QDir::homePath() + QStringLiteral("/pipe.jpg");
    // Opening a named pipe for reading blocks until a writer comes, and none does here. A loader
    // that opened the path before checking what kind of file it is would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The player has a frame ready, so an empty answer below cannot be put down to a player with
    // nothing to give.
    player.frame = QImage(8, 8, QImage::Format_RGB32);
    for (const QString &path : {garbage, pipe, QDir::homePath() + QStringLiteral("/missing.jpg")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(MediaThumbnails::imageThumbnail(path, 128));
        EXPECT_FALSE(MediaThumbnails::fileThumbnail(path, UnusedFileKind::document, 128));
    }
    // A video goes to the player first, so the pipe has to be refused before that step.
    EXPECT_FALSE(MediaThumbnails::fileThumbnail(pipe, UnusedFileKind::video, 128));
    EXPECT_TRUE(player.calls.isEmpty()) << "a pipe never reaches the player";
    EXPECT_FALSE(MediaThumbnails::urlImageThumbnail(QUrl(QStringLiteral("https://example.org/a.png")), 128));
}

TEST_F(MediaThumbnailsTest, VideosTryTheirFirstFrameThenTheImageDecoder)
{
    const QString video = file(QStringLiteral("clip.mp4"), QByteArray(4096, '\0'));
    EXPECT_FALSE(MediaThumbnails::fileThumbnail(video, UnusedFileKind::video, 64)) << "no frame and no image";
    // Fatal on purpose: the next check indexes the list.
    ASSERT_EQ(player.calls.size(), 1);
    EXPECT_EQ(player.calls[0], (std::pair<QString, int>{video, 64}));

    // A frame the player decodes larger than asked is bounded.
    player.frame = halves(QSize(640, 360), Qt::green, Qt::green);
    const std::optional<QImage> frame = MediaThumbnails::fileThumbnail(video, UnusedFileKind::video, 64);
    ASSERT_TRUE(frame);
    // 640 by 360 scaled by 64/640 gives 64 by 36.
    EXPECT_EQ(frame->size(), QSize(64, 36));

    // A "video" the player cannot read but the image decoder can.
    player.frame.reset();
    const QString still = QDir::homePath() + QStringLiteral("/still.png");
    ASSERT_TRUE(halves(QSize(20, 10), Qt::red, Qt::red).save(still));
    const std::optional<QImage> fallback = MediaThumbnails::fileThumbnail(still, UnusedFileKind::video, 64);
    ASSERT_TRUE(fallback);
    // Both sides are already within 64, so the image keeps its size.
    EXPECT_EQ(fallback->size(), QSize(20, 10));
}

TEST_F(MediaThumbnailsTest, AudioNeverReachesThePlayer)
{
    const QString audio = QDir::homePath() + QStringLiteral("/cover.mp3");
    // The format is named because save() would otherwise take it from the suffix, and mp3 stands
    // for no image format.
    ASSERT_TRUE(halves(QSize(30, 30), Qt::red, Qt::blue).save(audio, "png"));
    // The results are dropped: this loop only has to show that none of the four kinds adds a call
    // to the player.
    for (UnusedFileKind kind : {UnusedFileKind::audio, UnusedFileKind::document, UnusedFileKind::archive,
                                UnusedFileKind::other})
        (void)MediaThumbnails::fileThumbnail(audio, kind, 64);
    EXPECT_TRUE(player.calls.isEmpty());
    EXPECT_TRUE(MediaThumbnails::fileThumbnail(audio, UnusedFileKind::audio, 64)) << "the image path still runs";
}

TEST_F(MediaThumbnailsTest, PhotosThumbnailsAnswerNoneAtOnceWithoutALibrary)
{
    QFuture<std::optional<QImage>> none = PaneOperations::loadPhotosThumbnail(QStringLiteral("ABC/L0/001"), 128);
    // Checked before result(), which would wait for an unfinished future and so hide a delay.
    EXPECT_TRUE(none.isFinished());
    EXPECT_FALSE(none.result());

    InMemoryPhotoLibrary library;
    // With access granted, the empty answer for "gone" comes from the identifier and not from a
    // missing permission.
    library.setStatus(PhotoLibrary::AuthorizationStatus::authorized);
    PhotoLibrary::Asset asset;
    asset.localIdentifier = QStringLiteral("ABC/L0/001");
    asset.pixelWidth = 400;
    asset.pixelHeight = 200;
    library.addAsset(asset, halves(QSize(400, 200), Qt::red, Qt::blue));
    PhotoLibrary::setCurrentForTesting(&library);
    QFuture<std::optional<QImage>> gone = PaneOperations::loadPhotosThumbnail(QStringLiteral("gone"), 128);
    EXPECT_TRUE(gone.isFinished()) << "an identifier that matches nothing does not wait";
    EXPECT_FALSE(gone.result());
    QFuture<std::optional<QImage>> image = PaneOperations::loadPhotosThumbnail(asset.localIdentifier, 128);
    // An asset that is found may be answered later, so unlike the two cases above the future is
    // waited for and not expected to be finished.
    image.waitForFinished();
    ASSERT_TRUE(image.result());
    EXPECT_LE(std::max(image.result()->width(), image.result()->height()), 128);
}

TEST(PaneOperationsTest, PinnedProjectNamesAndClearSelection)
{
    const auto pin = [](const char *project) {
        ProjectToolPin p;
        p.projectName = QString::fromLatin1(project);
        return p;
    };
    EXPECT_EQ(PaneOperations::pinnedProjectNames({pin("A"), pin("A"), pin("B")}), "A, B");
    // Duplicates fall away and the first appearance sets the order; sorting would put api before
    // web here.
    EXPECT_EQ(PaneOperations::pinnedProjectNames({pin("web"), pin("api"), pin("web")}), "web, api");
    EXPECT_EQ(PaneOperations::pinnedProjectNames({}), "");

    WindowState state;
    state.similarPhotoSelection = {QStringLiteral("/p/1.jpg"), QStringLiteral("/p/2.jpg")};
    state.similarGroupSelection = QStringLiteral("group");
    PaneOperations::clearSelection(state);
    EXPECT_TRUE(state.similarPhotoSelection.isEmpty());
    // Clearing is confined to the photos, so the chosen group has to survive it.
    EXPECT_EQ(state.similarGroupSelection, QStringLiteral("group"));
}

} // namespace

// The application's factory: frames come from the helper process only.
class MediaPlayerFactoryTest : public IsolatedTest {
protected:
    // The content must not decode as an image: the decoder is tried after a failed helper and
    // would then give a thumbnail where the tests expect none.
    QString video() { return env.makeFile(QStringLiteral("home/clip.mp4"), 8192); }
    // Each helper under a name of its own: the factory keeps one answer per helper.
    QString helper(const QString &name, const QByteArray &body)
    {
        const QString path = env.writeScript(QStringLiteral("bin/") + name, body);
        SystemPaths::setTool(SystemPaths::MediaFrame, path);
        return path;
    }
    // The bytes serve as a file's content in one test and as the fake tool's output in another.
    static QByteArray png(QSize size)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        halves(size, Qt::red, Qt::blue).save(&buffer, "png");
        return buffer.data();
    }
    // As the thumbnail loader asks: on a worker.
    static std::optional<QImage> thumbnailOnWorker(const QString &path)
    {
        // result() holds the test's thread until the worker is done, so a caller can check right
        // away what the helper was asked.
        return QtConcurrent::run([path] { return MediaThumbnails::fileThumbnail(path, UnusedFileKind::video, 64); })
            .result();
    }
};

TEST_F(MediaPlayerFactoryTest, WithoutAUsableHelperAVideoGivesNoFrameAndNothingBreaks)
{
    const QString path = video();
    // One pixel wider than the 64 the worker asks for, the smallest possible overrun.
    const QString pngFile = env.writeText(QStringLiteral("big.png"), png(QSize(65, 10)));
    struct Case {
        const char *what;
        QByteArray body; // empty: no helper at all
        bool canMakePlayers;
    };
    // The scripts that exit 0 on --probe report that players can be made and then fail on the
    // frame itself, hence true. The one that kills itself does so whatever its argument, so its
    // probe fails as well, hence false.
    const QList<Case> cases = {
        {"no helper", {}, false},
        {"a backend that ends the helper", "kill -SEGV $$\n", false},
        {"no decoder", "[ \"$1\" = --probe ] && exit 0\necho 'no frame' >&2\nexit 1\n", true},
        {"not a PNG", "[ \"$1\" = --probe ] && exit 0\nhead -c 5000 /dev/urandom\n", true},
        {"a frame beyond the bound", "[ \"$1\" = --probe ] && exit 0\ncat '" + pngFile.toUtf8() + "'\n", true},
        {"endless output", "[ \"$1\" = --probe ] && exit 0\nexec cat /dev/zero\n", true},
    };
    for (const Case &c : cases) {
        // An empty body points the tool at a path that does not exist. The others are numbered by
        // their place in the list, &c - cases.data(), so the first script, at index 1, becomes
        // helper-1 and no answer kept for an earlier helper is reused.
        if (c.body.isEmpty())
            SystemPaths::setTool(SystemPaths::MediaFrame, env.binFolder() + QStringLiteral("/missing"));
        else
            helper(QStringLiteral("helper-%1").arg(&c - cases.data()), c.body);
        // The order of these four checks matters. Asking for a frame must leave the question of
        // players open, and canMakePlayers() would settle it, so it comes after the first look at
        // knownCanMakePlayers().
        EXPECT_FALSE(thumbnailOnWorker(path)) << c.what;
        EXPECT_FALSE(MediaPlayerFactory::shared().knownCanMakePlayers()) << c.what; // not asked yet
        EXPECT_EQ(QtConcurrent::run([] { return MediaPlayerFactory::shared().canMakePlayers(); }).result(),
                  c.canMakePlayers)
            << c.what;
        EXPECT_EQ(MediaPlayerFactory::shared().knownCanMakePlayers(), c.canMakePlayers) << c.what;
    }
}

TEST_F(MediaPlayerFactoryTest, TheHelpersFrameIsAskedByArgumentsWithinTheBound)
{
    const QString path = video();
    const QString tool = FakeTool::create(env.binFolder(), QStringLiteral("frame-helper"), {png(QSize(64, 32))});
    SystemPaths::setTool(SystemPaths::MediaFrame, tool);
    const std::optional<QImage> frame = thumbnailOnWorker(path);
    ASSERT_TRUE(frame);
    // A width of exactly 64 is still within the bound, next to the 65 that the test above sees
    // refused.
    EXPECT_EQ(frame->size(), QSize(64, 32));
    // One entry means one run: a probe before the frame would show up here as a second list of
    // arguments.
    const QList<QStringList> asked = {{QStringLiteral("--frame"), path, QStringLiteral("64")}};
    EXPECT_EQ(FakeTool::calls(tool), asked);
}

TEST_F(MediaPlayerFactoryTest, TheRealHelperFailsAloneAndLeavesTheAccessDate)
{
    const QString real = QCoreApplication::applicationDirPath() + QStringLiteral("/sweepstead-media-frame");
    if (!QFileInfo(real).isExecutable())
        GTEST_SKIP() << "this build has no Qt Multimedia, so no frame helper";
    // Where reads leave no trace, the last check would pass whatever the helper did, so the test
    // is skipped.
    if (!AccessDates::readsAreRecorded(env.makeFile(QStringLiteral("probe"), 16)))
        GTEST_SKIP() << "reads do not move access dates here";
    SystemPaths::setTool(SystemPaths::MediaFrame, real);
    const QString path = video();
    // Has to come after the file is written and before the thumbnail is asked for, so that a touch
    // found at the end belongs to the request.
    AccessDates::age(path);
    // Whether this machine's backend lacks its plugins (the helper crashes)
    // or has them (the bytes are no video), there is no frame, and this
    // process goes on.
    EXPECT_FALSE(thumbnailOnWorker(path));
    EXPECT_EQ(AccessDates::touched({path}), QStringList());
}

namespace {

// Every entry below `root` with its kind, size and modification date, but
// the application's own cache folder and what lies in it.
void listInto(const QString &root, const QString &skip, QMap<QString, QString> &entries)
{
    // Hidden entries are needed because a registry in the home would lie below a dot folder.
    // System adds pipes, sockets and broken links.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The added slash keeps a neighbour whose name only begins the same way, such as the
        // skipped name followed by "-old", in the listing.
        if (path == skip || path.startsWith(skip + QLatin1Char('/')))
            continue;
        // lstat describes a symbolic link itself and not its target. An entry that vanishes
        // between the listing and this call is left out.
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        // Nanoseconds reveal a rewrite of equal size within the same second. Folders are recorded
        // too, and their date moves when an entry is added or removed.
        entries.insert(path, QStringLiteral("mode %1 size %2 modified %3.%4")
                                 .arg(st.st_mode, 0, 8)
                                 .arg(st.st_size)
                                 .arg(st.st_mtim.tv_sec)
                                 .arg(st.st_mtim.tv_nsec));
    }
}

} // namespace

// The first video thumbnail starts the frame helper, whose media backend
// keeps a registry of its plugins: in the application's cache folder, never
// in ~/.cache/gstreamer-1.0. A user who only looked finds the home as it
// was. Run with the real helper (its probe and a frame), on a home of its
// own; skipped where no media backend runs at all.
TEST_F(MediaPlayerFactoryTest, TheRealHelperWritesNothingIntoTheHome)
{
    const QString real = QCoreApplication::applicationDirPath() + QStringLiteral("/sweepstead-media-frame");
    if (!QFileInfo(real).isExecutable())
        GTEST_SKIP() << "this build has no Qt Multimedia, so no frame helper";
    SystemPaths::setTool(SystemPaths::MediaFrame, real);
    const QString path = video();
    env.makeFile(QStringLiteral("home/Documents/notes.txt"), 4096);
    // The application makes its cache folder as it starts.
    const QString ours = AppPaths::applicationCacheFolder();
    // Must exist before the first listing. Made later, it would move the modification date of its
    // parent folder, which would count as a change to the home.
    ASSERT_TRUE(QDir().mkpath(ours));
    QMap<QString, QString> before;
    listInto(env.home(), ours, before);

    (void)QtConcurrent::run([] { return MediaPlayerFactory::shared().canMakePlayers(); }).result();
    (void)thumbnailOnWorker(path);

    // With neither registry present no backend ran, and an unchanged home would prove nothing. If
    // only the one in the home's cache exists, the test goes on and reports it as a change.
    const QString registry = MediaBackend::registryFile();
    const QString homesRegistry = env.cacheHome() + QStringLiteral("/gstreamer-1.0");
    if (!QFileInfo::exists(registry) && !QFileInfo::exists(homesRegistry))
        GTEST_SKIP() << "no GStreamer backend ran here (no plugin registry was written)";
    QMap<QString, QString> after;
    listInto(env.home(), ours, after);
    QStringList changed;
    // value() gives a default string for a path not seen before, which equals no description, so
    // this pass finds added entries as well as altered ones.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value())
            changed << it.key().mid(env.home().size()) + QStringLiteral(": ") + it.value();
    // The first pass walks only what exists now, so removed entries need this one in the other
    // direction.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            changed << it.key().mid(env.home().size()) + QStringLiteral(": gone");
    // Compared with an empty list so that a failure prints each path and what became of it.
    EXPECT_EQ(changed, QStringList());
    EXPECT_TRUE(QFileInfo(registry).isFile()) << registry.toStdString();
}
