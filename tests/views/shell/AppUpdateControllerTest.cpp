#include "views/shell/ShellTestSupport.h"

#include <QSignalSpy>

namespace {
using Kind = AppUpdateController::Result::Kind;

class AppUpdateControllerTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AppInfo::setConstantsForTesting(AppInfo::Constants{QString("42"), QString("1.0"), std::nullopt});
        AppUpdateController::setFeedURLForTesting(QUrl(server.base() + "/releases/latest.json"));
    }
    AppUpdateController::Result check(bool userInitiated)
    {
        AppUpdateController &controller = AppUpdateController::shared();
        QSignalSpy finished(&controller, &AppUpdateController::checkFinished);
        if (userInitiated)
            controller.checkForUpdates();
        else
            controller.start();
        EXPECT_TRUE(waitUntil([&] { return finished.size() == 1; }));
        return finished.isEmpty() ? AppUpdateController::Result{}
                                  : finished.first().first().value<AppUpdateController::Result>();
    }
    LoopbackHttpServer server;
};
} // namespace


TEST_F(AppUpdateControllerTest, FeedAnswersAreComparedAsBuildNumbers)
{
    struct Case {
        QByteArray json;
        Kind kind;
    };
    const QList<Case> cases = {
        {R"({"version":"1.1","build":"43","url":"https://sweepstead.example/download"})", Kind::newer},
        {R"({"version":"1.1","build":43,"url":"https://sweepstead.example/download"})", Kind::newer},
        {R"({"version":"1.1","build":"100","url":"https://sweepstead.example/download"})", Kind::newer}, // not "100" < "42"
        {R"({"version":"1.0","build":"42","url":"https://sweepstead.example/download"})", Kind::upToDate},
        {R"({"version":"0.9","build":"9"})", Kind::upToDate},
        {R"({"version":"1.1","build":"43","url":"http://sweepstead.example/download"})", Kind::failed},
        {R"({"version":"1.1","build":"43","url":"file:///tmp/installer.sh"})", Kind::failed},
        {R"({"version":"1.1","build":"4x3","url":"https://sweepstead.example/download"})", Kind::failed},
        {R"({"build":"43","url":"https://sweepstead.example/download"})", Kind::failed},
        {R"([1,2])", Kind::failed},
        {"not json", Kind::failed},
    };
    for (const Case &c : cases) {
        const AppUpdateController::Result result = AppUpdateController::evaluate(c.json, "42");
        EXPECT_EQ(result.kind, c.kind) << c.json.toStdString();
        EXPECT_FALSE(result.message.isEmpty());
        if (c.kind == Kind::newer)
            EXPECT_EQ(result.page, QUrl("https://sweepstead.example/download"));
        else
            EXPECT_TRUE(result.page.isEmpty());
    }
}

TEST_F(AppUpdateControllerTest, ChecksAgainstTheFeed)
{
    server.responseBody = R"({"version":"1.1","build":"43","url":"https://sweepstead.example/download"})";
    AppUpdateController::Result result = check(false);
    EXPECT_EQ(result.kind, Kind::newer);
    EXPECT_FALSE(result.userInitiated);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().method, "GET");
    EXPECT_EQ(server.requests().first().path, "/releases/latest.json");
    EXPECT_TRUE(AppUpdateController::shared().isStarted());

    const QList<QPair<int, QByteArray>> answers = {
        {200, R"({"version":"1.0","build":"42","url":"https://sweepstead.example/download"})"},
        {200, "{broken"},
        {404, "{}"},
    };
    const QList<Kind> kinds = {Kind::upToDate, Kind::failed, Kind::failed};
    for (qsizetype i = 0; i < answers.size(); ++i) {
        server.status = answers[i].first;
        server.responseBody = answers[i].second;
        result = check(true);
        EXPECT_EQ(result.kind, kinds[i]) << i;
        EXPECT_TRUE(result.userInitiated);
    }
    EXPECT_EQ(server.requests().size(), 4);
    // The start is only once per process.
    QSignalSpy finished(&AppUpdateController::shared(), &AppUpdateController::checkFinished);
    AppUpdateController::shared().start();
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requests().size(), 4);
}

TEST_F(AppUpdateControllerTest, AnInsecureFeedIsNeverAsked)
{
    AppUpdateController::setFeedURLForTesting(QUrl("http://updates.example/releases/latest.json"));
    const AppUpdateController::Result result = check(true);
    EXPECT_EQ(result.kind, Kind::failed);
    EXPECT_EQ(AppUpdateController::feedURL(), QUrl("http://updates.example/releases/latest.json"));
    AppUpdateController::setFeedURLForTesting({});
    EXPECT_EQ(AppUpdateController::feedURL(), QUrl("https://sweepstead.example/releases/latest.json"));
}
