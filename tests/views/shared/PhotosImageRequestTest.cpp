/*
 * Checks that a photo request is answered exactly once, whatever mix of degraded, final, failed,
 * cancelled or late results arrives. The fake manager plays its script through the handler on
 * worker threads before requestImage() returns, while the time-out sits among the held delayed
 * calls until a test runs them. What the callback received is then compared with the script. The
 * last test replaces the screen scale and the file loader to check the pixel size that thumbnails
 * are asked at.
 */
#include "views/shared/PhotosImageRequest.h"
#include "views/shared/ScreenScale.h"
#include "views/shared/ThumbnailLoader.h"

#include "platform/DelayedCalls.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// The width serves as a mark: a test tells from it which scripted image was answered.
QImage imageOfWidth(int width)
{
    QImage image(width, width, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return image;
}

PhotosImageResultInfo degraded()
{
    PhotosImageResultInfo info;
    info.degraded = QVariant(true);
    return info;
}

// No field is set, which makes the result final: not degraded, not cancelled and without an error.
PhotosImageResultInfo finalInfo() { return PhotosImageResultInfo{}; }

// Answers each request on worker threads with the scripted results.
class FakeImageManager : public PhotosImageManager {
public:
    QList<std::pair<std::optional<QImage>, std::optional<PhotosImageResultInfo>>> script;
    QSize lastTarget;
    // Kept after requestImage() returns, so a test can deliver a result late or from a thread of
    // its own.
    Handler handler;

    void requestImage(const QString &, QSize target, Handler h) override
    {
        lastTarget = target;
        handler = h;
        for (const auto &answer : script) {
            QThread *worker = QThread::create([h, answer] { h(answer.first, answer.second); });
            worker->start();
            // Waiting for each worker before the next starts keeps the script's order, although
            // every result comes from a foreign thread.
            worker->wait();
            delete worker;
        }
    }
};

// An answer can be added from a worker or from the thread that runs the time-out, hence the lock.
// The tests read the list only while no worker is running.
struct Answers {
    QMutex lock;
    QList<std::optional<QImage>> received;
    void add(const std::optional<QImage> &image)
    {
        QMutexLocker locker(&lock);
        received.append(image);
    }
};

class PhotosImageRequestTest : public ::testing::Test {
protected:
    void SetUp() override { DelayedCalls::setSharedForTesting(&calls); }
    void TearDown() override { DelayedCalls::setSharedForTesting(nullptr); }

    void request(FakeImageManager &manager)
    {
        PhotosImageRequest::requestPhotosImage([this](const std::optional<QImage> &image) { answers.add(image); },
                                               manager, QStringLiteral("asset"), 160);
    }

    ManualDelayedCalls calls;
    Answers answers;
};

} // namespace

TEST_F(PhotosImageRequestTest, DegradedThenNothingAnswersTheDegradedAtTheTimeOut)
{
    FakeImageManager manager;
    // The second result is still degraded and has no image, so it must neither end the request nor
    // displace the image of width 10.
    manager.script = {{imageOfWidth(10), degraded()}, {std::nullopt, degraded()}};
    request(manager);
    EXPECT_TRUE(answers.received.isEmpty());
    EXPECT_EQ(manager.lastTarget, QSize(160, 160));
    ASSERT_EQ(calls.pending().size(), 1);
    EXPECT_DOUBLE_EQ(calls.pending().first().seconds, 1.5);
    calls.runAll();
    ASSERT_EQ(answers.received.size(), 1);
    ASSERT_TRUE(answers.received.first());
    EXPECT_EQ(answers.received.first()->width(), 10);
}

TEST_F(PhotosImageRequestTest, FinalFirstAnswersOnceAndTheTimeOutDoesNothing)
{
    FakeImageManager manager;
    // The first final image, 160, wins. The second final of width 20 comes too late, and the
    // degraded 10 must not be answered at the time-out either.
    manager.script = {{imageOfWidth(10), degraded()}, {imageOfWidth(160), finalInfo()}, {imageOfWidth(20), finalInfo()}};
    request(manager);
    calls.runAll();
    ASSERT_EQ(answers.received.size(), 1);
    EXPECT_EQ(answers.received.first()->width(), 160);
}

TEST_F(PhotosImageRequestTest, NothingWithinTheTimeOutAnswersNoneAndDropsTheLateImage)
{
    FakeImageManager manager;
    // With an empty script the manager only stores the handler, so the time-out is the first thing
    // to answer.
    request(manager);
    calls.runAll();
    ASSERT_EQ(answers.received.size(), 1);
    EXPECT_FALSE(answers.received.first());
    // The handler must still be callable after the request was answered, and the call must add
    // nothing.
    manager.handler(imageOfWidth(160), finalInfo());
    EXPECT_EQ(answers.received.size(), 1);
}

TEST_F(PhotosImageRequestTest, CancelledOrFailedAnswerWithWhatTheyHave)
{
    struct Case {
        PhotosImageResultInfo info;
        std::optional<QImage> image;
        int expectedWidth; // 0: none
    };
    PhotosImageResultInfo cancelled;
    cancelled.cancelled = QVariant(true);
    PhotosImageResultInfo failed;
    failed.error = QVariant(QStringLiteral("no asset"));
    PhotosImageResultInfo notBoolean;
    // The number 1 is not a boolean, so it does not count as degraded and the image of width 40 is
    // taken as final.
    notBoolean.degraded = QVariant(1);
    // Every case first delivers a degraded image of width 10. The cancelled one brings no image
    // and falls back to that 10; the failed one brings its own of width 30, which is used despite
    // the error.
    for (const Case &c : {Case{cancelled, std::nullopt, 10}, Case{failed, imageOfWidth(30), 30},
                          Case{notBoolean, imageOfWidth(40), 40}}) {
        Answers local;
        FakeImageManager manager;
        manager.script = {{imageOfWidth(10), degraded()}, {c.image, c.info}};
        PhotosImageRequest::requestPhotosImage([&local](const std::optional<QImage> &image) { local.add(image); },
                                               manager, QStringLiteral("asset"), 160);
        calls.runAll();
        ASSERT_EQ(local.received.size(), 1);
        ASSERT_TRUE(local.received.first());
        EXPECT_EQ(local.received.first()->width(), c.expectedWidth);
    }
}

TEST_F(PhotosImageRequestTest, AFinalRacingTheTimeOutAnswersOnce)
{
    // Scheduling decides which side comes first, so many rounds give both orders a chance to
    // occur.
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> count{0};
        FakeImageManager manager;
        PhotosImageRequest::requestPhotosImage([&count](const std::optional<QImage> &) { ++count; }, manager,
                                               QStringLiteral("asset"), 160);
        auto handler = manager.handler;
        QThread *worker = QThread::create([handler] { handler(imageOfWidth(160), finalInfo()); });
        worker->start();
        calls.runAll();
        // The handler may still be running when runAll() returns. The count is final only after
        // this wait, and the locals it uses must outlive the worker.
        worker->wait();
        delete worker;
        EXPECT_EQ(count.load(), 1);
    }
}

TEST(ScreenScale, NoScreenAsksThumbnailsAtTwiceTheirPoints)
{
    ScreenScale::setProviderForTesting([] { return std::optional<double>(); });
    std::atomic<double> asked{0};
    ThumbnailLoader::setFileLoaderForTesting([&asked](const QString &, UnusedFileKind, double px) {
        asked = px;
        return std::optional<QImage>();
    });
    ThumbnailLoader::fileThumbnail(QStringLiteral("/nowhere/a.mov"), UnusedFileKind::video, 44).waitForFinished();
    // Without a known scale the factor is 2, so 44 points become 88 pixels; with 1.5 below they
    // become 66.
    EXPECT_DOUBLE_EQ(asked.load(), 88);
    ScreenScale::setProviderForTesting([] { return std::optional<double>(1.5); });
    EXPECT_DOUBLE_EQ(ScreenScale::pixels(44), 66);
    // The loader captures a local by reference, so it has to be withdrawn before the test returns.
    ThumbnailLoader::setFileLoaderForTesting(nullptr);
    ScreenScale::setProviderForTesting(nullptr);
}
