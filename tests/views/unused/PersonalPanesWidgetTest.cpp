/*
 * Drives a real main window with mouse clicks and state updates, and checks what the unused files
 * and similar photos panes then show. The fixture puts a recording player factory and hand-run
 * delayed calls in place before it builds the scan service and the window, and takes them out
 * after both are gone. Tests feed results straight into the scan service, pick a pane through the
 * filter and find widgets by object name. Media previews are also tested on their own, and the
 * last test uses real files to check that showing them leaves their access dates alone.
 */
#include "design/QBDetailHero.h"
#include "scan/ScanServiceTestSupport.h"
#include "support/AccessDates.h"
#include "views/shared/ThumbnailLoader.h"
#include "views/panes/similarPhotos/SimilarPhotosDetail.h"
#include "views/panes/unused/UnusedDetail.h"
#include "views/shared/MediaPlayerFactory.h"
#include "views/shared/MediaPreviewPlayer.h"
#include "views/window/MainWindow.h"
#include "views/window/WindowController.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QThreadPool>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Describes a file without creating one. The path doubles as the id, so a selection or focus can
// be compared with a path, and lastUsed and ageDays are set by hand to agree on 400 days.
UnusedFile unusedFile(const QString &name, UnusedFileKind kind)
{
    UnusedFile f;
    f.id = f.path = QDir::homePath() + QStringLiteral("/Movies/") + name;
    f.size = 50'000'000;
    f.kind = kind;
    f.lastUsed = QDateTime::currentDateTimeUtc().addDays(-400);
    f.ageDays = 400;
    return f;
}

// The size is only what the pane is told. It need not match a file on disk, and in the last test
// it does not.
SimilarPhoto similarPhoto(const QString &name, qint64 size)
{
    SimilarPhoto p;
    p.id = p.path = QDir::homePath() + QStringLiteral("/Pictures/") + name;
    p.displayName = name;
    p.size = size;
    return p;
}

// Hands out players that only log what they are asked to do. By default the answer about making
// players is already known, so no worker is needed; a test that wants the question asked sets
// known to nullopt. The players write into this object's events through a plain pointer, so the
// factory has to outlive them.
class RecordingPlayerFactory : public MediaPlayerFactory {
public:
    QStringList events;
    std::optional<bool> known = true; // asked of the helper already
    bool probeAnswer = true;             // what asking it gives
    std::optional<QImage> firstFrame(const QString &, int) override { return std::nullopt; }
    bool canMakePlayers() override { return probeAnswer; }
    std::optional<bool> knownCanMakePlayers() const override { return known; }
    std::unique_ptr<PreviewPlayer> makePreviewPlayer(QWidget *parent) override
    {
        struct Player : PreviewPlayer {
            QWidget *widget;
            QStringList *log;
            Player(QWidget *parent, QStringList *events) : widget(new QWidget(parent)), log(events) {}
            // Deleting a child widget takes it off its parent's list, so the parent will not
            // delete it a second time. This holds as long as the player goes before the parent.
            ~Player() override { delete widget; }
            QWidget *view() override { return widget; }
            void play(const QString &path) override { log->append(QStringLiteral("play ") + path); }
            void stop() override { log->append(QStringLiteral("stop")); }
        };
        return std::make_unique<Player>(parent, &events);
    }
};

class PersonalPanesWidgetTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        // Set before the service and the window exist, so that whatever these create already finds
        // the test's versions.
        DelayedCalls::setSharedForTesting(&delays);
        MediaPlayerFactory::setSharedForTesting(&players);
        scan = std::make_unique<ScanService>(volume.environment(), ScanPipeline());
        window = std::make_unique<MainWindow>(scan.get());
        // The list has to be laid out at a real size, or clickRow() would have no row rectangle to
        // aim at.
        window->resize(1200, 800);
        window->show();
    }
    void TearDown() override
    {
        // The window was built on a plain pointer to the scan service, so it goes first. The
        // shared pointers are cleared last: they point at members of this fixture and would dangle
        // in the next test.
        window.reset();
        scan.reset();
        MediaPlayerFactory::setSharedForTesting(nullptr);
        DelayedCalls::setSharedForTesting(nullptr);
    }
    void clickRow(QListView *list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // visualRect() answers in viewport coordinates, and the viewport is also the widget that
        // receives an item view's mouse events.
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
    }

    ManualDelayedCalls delays;
    RecordingPlayerFactory players;
    FakeVolume volume;
    std::unique_ptr<ScanService> scan;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(PersonalPanesWidgetTest, CtrlClicksMoveTheFocusAndTheDetail)
{
    scan->setUnusedFiles({unusedFile(QStringLiteral("b.mov"), UnusedFileKind::video),
                          unusedFile(QStringLiteral("a.mov"), UnusedFileKind::video),
                          unusedFile(QStringLiteral("c.zip"), UnusedFileKind::archive)});
    window->controller().update([](WindowState &s) { s.filter = SidebarFilter::unusedFiles(); });
    auto *list = window->findChild<QListView *>(QStringLiteral("unused.list"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->model()->rowCount(), 3);
    clickRow(list, 0);
    clickRow(list, 1, Qt::ControlModifier);
    // A reference, not a copy: the checks after the later clicks read the new state through it.
    const WindowState &state = window->controller().state();
    EXPECT_EQ(state.unusedSelection.size(), 2);
    // The focus is the greatest selected path, not the row clicked last, so with a.mov and b.mov
    // selected it is b.mov. Adding c.zip below moves it on to c.zip.
    EXPECT_EQ(state.unusedFocus, QDir::homePath() + QStringLiteral("/Movies/b.mov"));
    auto *hero = window->findChild<QBDetailHero *>(QStringLiteral("unusedDetail.hero"));
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->content().title, QStringLiteral("b.mov"));
    auto *trash = window->findChild<QPushButton *>(QStringLiteral("unusedDetail.trashSelected"));
    ASSERT_TRUE(trash);
    EXPECT_EQ(trash->text(), QStringLiteral("Move 2 selected to Trash…"));

    clickRow(list, 2, Qt::ControlModifier);
    EXPECT_EQ(state.unusedFocus, QDir::homePath() + QStringLiteral("/Movies/c.zip"));
    // Looked up again rather than reused, so the test does not depend on the old hero surviving
    // the change of focus.
    hero = window->findChild<QBDetailHero *>(QStringLiteral("unusedDetail.hero"));
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->content().title, QStringLiteral("c.zip"));

    // The picker stores the choice and clears the selection and the focus.
    auto *all = window->findChild<QAbstractButton *>(QStringLiteral("unused.showAll"));
    ASSERT_TRUE(all);
    all->click();
    EXPECT_TRUE(scan->unusedPreferences().showAllFiles);
    EXPECT_TRUE(state.unusedSelection.isEmpty());
    EXPECT_FALSE(state.unusedFocus);
    // The view keeps a selection of its own, which must be emptied along with the one in the
    // state.
    EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());
}

TEST_F(PersonalPanesWidgetTest, APictureClickRetitlesRemove)
{
    const SimilarPhotoGroup group = SimilarPhotoGroup::make(
        {similarPhoto(QStringLiteral("keep.jpg"), 3'000'000), similarPhoto(QStringLiteral("copy.jpg"), 2'000'000),
         similarPhoto(QStringLiteral("copy2.jpg"), 1'000'000)});
    scan->setSimilarPhotoGroups({group});
    window->controller().update([&](WindowState &s) {
        s.filter = SidebarFilter::similarPhotos();
        s.similarGroupSelection = group.id;
    });
    auto *remove = window->findChild<QPushButton *>(QStringLiteral("similarDetail.remove"));
    ASSERT_TRUE(remove);
    // At first the two copies are marked: 2 MB + 1 MB = 3 MB. Clicking the picture of the first
    // card marks that photo as well, which makes three photos and 3 + 2 + 1 = 6 MB.
    EXPECT_EQ(remove->text(), QStringLiteral("Remove 2… (3 MB)"));
    auto *card = window->findChild<SimilarPhotoCard *>(QStringLiteral("similarCard.0"));
    ASSERT_TRUE(card);
    QTest::mouseClick(card->picture(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 150));
    remove = window->findChild<QPushButton *>(QStringLiteral("similarDetail.remove"));
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->text(), QStringLiteral("Remove 3… (6 MB)"));
    EXPECT_TRUE(window->findChild<QPushButton *>(QStringLiteral("similarDetail.selectSuggested"))->isEnabled());
}

TEST_F(PersonalPanesWidgetTest, APlayerIsMadeOnlyOnceTheHelperShowedItCanBe)
{
    players.known = std::nullopt;
    // The refusal has to come first: its round expects no events at all, and the other round would
    // leave a "play" behind. The factory does not fill in known by itself, so it is still unset in
    // the second round.
    for (bool canMake : {false, true}) {
        players.probeAnswer = canMake;
        auto *preview = new MediaPreviewPlayer(QStringLiteral("/m/a.mov"));
        preview->show();
        EXPECT_FALSE(preview->hasPlayer()); // asked on a worker: nothing yet
        EXPECT_FALSE(preview->findChild<QWidget *>(QStringLiteral("mediaPreview.icon")));
        if (canMake) {
            // qWaitFor() runs the event loop while it waits, which lets the worker's answer reach
            // the preview.
            EXPECT_TRUE(QTest::qWaitFor([&] { return preview->hasPlayer(); }, kHangGuardMs));
            EXPECT_EQ(players.events, QStringList{QStringLiteral("play /m/a.mov")});
        } else {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return preview->findChild<QWidget *>(QStringLiteral("mediaPreview.icon")) != nullptr; }, kHangGuardMs));
            EXPECT_FALSE(preview->hasPlayer());
            EXPECT_TRUE(players.events.isEmpty());
        }
        delete preview;
    }
}

TEST_F(PersonalPanesWidgetTest, APlayerStartsOnShowAndStopsOnHide)
{
    auto *preview = new MediaPreviewPlayer(QStringLiteral("/m/a.mov"));
    // Creating the preview plays nothing; showing it does, and at once, because here the factory
    // already knows that players can be made.
    EXPECT_TRUE(players.events.isEmpty());
    preview->show();
    EXPECT_EQ(players.events, QStringList{QStringLiteral("play /m/a.mov")});
    preview->setPath(QStringLiteral("/m/b.mp3"));
    EXPECT_EQ(players.events.last(), QStringLiteral("play /m/b.mp3"));
    preview->hide();
    EXPECT_EQ(players.events.last(), QStringLiteral("stop"));
    EXPECT_FALSE(preview->hasPlayer());
    delete preview;
    // The three events are play a.mov, play b.mp3 and stop. So a new path sends no stop in
    // between, and deleting a preview that was hidden adds no second one.
    EXPECT_EQ(players.events.size(), 3);
}

namespace {

// Writes a small picture in `format` ("JPG", "PNG") at `path`.
void writePicture(const QString &path, const char *format)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // A fatal check in a helper returns from the helper only; the calling test runs on, already
    // marked as failed.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(image.save(path, format));
}

// The PDF is finished when the painter and then the writer are destroyed on return, so it must not
// be read before that.
void writePdf(const QString &path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.drawText(100, 100, QStringLiteral("Minutes"));
}

// Lets thumbnails, previews and their answers arrive.
void settle()
{
    // waitForDone() does not run the event loop, so each round first lets queued events start work
    // and then waits for both pools. An answer may start further work, hence several rounds, and
    // the last wait delivers what the final round produced.
    for (int round = 0; round < 4; ++round) {
        QTest::qWait(40);
        ThumbnailLoader::pool().waitForDone(5000);
        QThreadPool::globalInstance()->waitForDone(5000);
    }
    QTest::qWait(40);
}

} // namespace

TEST_F(PersonalPanesWidgetTest, ThumbnailsPreviewsAndTypeChecksLeaveAccessDatesAlone)
{
    // Where reads are not recorded, the final check would pass whatever the panes did, so the test
    // is skipped instead.
    if (!AccessDates::readsAreRecorded(env.writeText("home/probe", "probe")))
        GTEST_SKIP() << "this file system does not record reads";
    const QString movies = QDir::homePath() + QStringLiteral("/Movies/");
    const QString pictures = QDir::homePath() + QStringLiteral("/Pictures/");
    writePicture(movies + "photo.jpg", "JPG");
    writePicture(movies + "scan", "PNG"); // a type told only by its content
    writePicture(movies + "clip.mov", "JPG"); // no frame from the player: the image decoder tries
    writePdf(movies + "minutes.pdf");
    env.writeText("home/Movies/notes.txt", "Plain notes\n");
    writePicture(pictures + "keep.jpg", "JPG");
    writePicture(pictures + "copy.jpg", "JPG");
    const QStringList files = {movies + "photo.jpg", movies + "scan",       movies + "clip.mov",
                               movies + "minutes.pdf", movies + "notes.txt", pictures + "keep.jpg",
                               pictures + "copy.jpg"};
    // Done after all the files are written, so that the test's own writing is not what the final
    // check sees.
    for (const QString &file : files)
        AccessDates::age(file);

    scan->setUnusedFiles({unusedFile("photo.jpg", UnusedFileKind::photo), unusedFile("scan", UnusedFileKind::other),
                          unusedFile("clip.mov", UnusedFileKind::video),
                          unusedFile("minutes.pdf", UnusedFileKind::document),
                          unusedFile("notes.txt", UnusedFileKind::document)});
    window->controller().update([](WindowState &s) { s.filter = SidebarFilter::unusedFiles(); });
    auto *list = window->findChild<QListView *>(QStringLiteral("unused.list"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->model()->rowCount(), 5);
    settle();
    QStringList shown;
    // Selecting a row is what brings up its detail preview. Each one is given time to load before
    // the next click replaces it, and the names of the previews found are collected on the way.
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        clickRow(list, row);
        settle();
        for (const char *name : {"unusedDetail.photoPreview", "documentPreview.pdf", "documentPreview.text"})
            if (window->findChild<QWidget *>(QLatin1String(name)))
                shown.append(QLatin1String(name));
    }
    // The previews were made, so the files were read (a build without Qt
    // PDF shows the PDF's icon, whose type is told by its content).
    EXPECT_TRUE(shown.contains("unusedDetail.photoPreview"));
    EXPECT_TRUE(shown.contains("documentPreview.text"));

    SimilarPhoto keep = similarPhoto("keep.jpg", 3'000'000);
    SimilarPhoto copy = similarPhoto("copy.jpg", 2'000'000);
    const SimilarPhotoGroup group = SimilarPhotoGroup::make({keep, copy});
    scan->setSimilarPhotoGroups({group});
    window->controller().update([&](WindowState &s) {
        s.filter = SidebarFilter::similarPhotos();
        s.similarGroupSelection = group.id;
    });
    settle();

    // Compared as a list rather than a count, so a failure names the files whose dates moved.
    EXPECT_EQ(AccessDates::touched(files), QStringList());
}
