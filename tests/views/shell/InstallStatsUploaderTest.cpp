#include "views/shell/ShellTestSupport.h"

#include "platform/Preferences.h"

namespace {
class InstallStatsUploaderTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Preferences::setString("Analytics.baseURL", server.base() + "/");
    }
    void acceptTerms()
    {
        TermsAcceptanceStore::shared().accept();
        delayed.runAll(); // nothing was listening yet: run the scheduled upload now
        ASSERT_TRUE(waitUntil([&] { return !InstallStatsUploader::shared().uploadInFlight(); }));
    }
    // One upload attempt, waited for.
    std::optional<bool> attempt(bool force)
    {
        std::optional<bool> result;
        InstallStatsUploader::shared().upload(force, [&](bool ok) { result = ok; });
        waitUntil([&] { return result.has_value(); });
        return result;
    }

    LoopbackHttpServer server;
};
} // namespace

TEST_F(InstallStatsUploaderTest, NothingIsSentBeforeTheTermsAreAccepted)
{
    InstallStatsStore::shared();
    EXPECT_EQ(attempt(true), false);
    InstallStatsUploader::shared().scheduleUpload(true);
    delayed.runAll();
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(InstallStatsUploaderTest, AcceptingSendsOnePutWithTheStatistics)
{
    AppInfo::setConstantsForTesting(AppInfo::Constants{QString("3"), std::nullopt, std::nullopt});
    TermsAcceptanceStore::shared().accept();
    EXPECT_EQ(Preferences::boolean("Terms.acceptanceUploadPending"), true);
    ASSERT_EQ(delayed.pending().size(), 1);
    delayed.runAll();
    ASSERT_TRUE(waitUntil([&] { return Preferences::boolean("Terms.acceptanceUploadPending") == false; }));

    ASSERT_EQ(server.requests().size(), 1);
    const LoopbackHttpServer::Request &request = server.requests().first();
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.path, "/api/install-stats");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    EXPECT_EQ(request.headers.value("accept"), "application/json");
    const QJsonObject json = request.json();
    EXPECT_EQ(json.value("installId").toString(), InstallStatsStore::shared().installId());
    EXPECT_EQ(json.value("platform").toString(), "linux");
    EXPECT_EQ(json.value("termsVersion").toString(), "2026-10-29");
    EXPECT_EQ(json.value("termsAcceptedAppVersion").toString(), "0"); // a build without a version
    EXPECT_EQ(json.value("appVersion").toString(), "0");
    EXPECT_FALSE(request.body.contains('\n')); // compact
    EXPECT_DOUBLE_EQ(Preferences::value("Analytics.lastUploadMs").toDouble(), 1'800'000'000.0);
}

TEST_F(InstallStatsUploaderTest, RequestsWithinTwoSecondsCollapseIntoTheLast)
{
    InstallStatsUploader &uploader = InstallStatsUploader::shared();
    uploader.scheduleUpload(true);
    uploader.scheduleUpload(false);
    ASSERT_EQ(delayed.pending().size(), 1);
    EXPECT_DOUBLE_EQ(delayed.pending().first().seconds, 2.0);

    // The unforced attempt that results is skipped by the 900-second rule.
    TermsAcceptanceStore::shared().accept(); // forced, replaces the pending one
    uploader.scheduleUpload(false);
    Preferences::setValue("Analytics.lastUploadMs", 1'800'000'000.0 - 10);
    delayed.runAll();
    QCoreApplication::processEvents();
    EXPECT_FALSE(uploader.uploadInFlight());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(InstallStatsUploaderTest, TheNineHundredSecondRuleSkipsOnlyUnforcedUploads)
{
    acceptTerms();
    ASSERT_EQ(server.requests().size(), 1);
    struct Case {
        qint64 advanceMs;
        bool force;
        bool sent;
    };
    const QList<Case> cases = {
        {1000, false, false},   // 1 s after the last success
        {1000, true, true},     // forced: sent
        {899'000, false, false}, // 899 s after that one
        {1'000, false, true},   // 900 s: sent
    };
    for (const Case &c : cases) {
        clock.advanceMs(c.advanceMs);
        const qsizetype before = server.requests().size();
        EXPECT_EQ(attempt(c.force), c.sent);
        EXPECT_EQ(server.requests().size(), before + (c.sent ? 1 : 0));
    }
    // A last upload in the future (clock set back) blocks unforced uploads.
    clock.advanceMs(-10'000'000);
    EXPECT_EQ(attempt(false), false);
    EXPECT_EQ(attempt(true), true);
}

TEST_F(InstallStatsUploaderTest, OneUploadAtATime)
{
    acceptTerms();
    server.stall = true;
    InstallStatsUploader &uploader = InstallStatsUploader::shared();
    uploader.upload(true);
    ASSERT_TRUE(uploader.uploadInFlight());
    EXPECT_EQ(attempt(true), false); // refused at once, nothing queued
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(InstallStatsUploaderTest, OnlyTwoHundredsCountAsSuccess)
{
    TermsAcceptanceStore::shared().accept();
    const QList<QPair<int, bool>> answers = {{500, false}, {404, false}, {302, false}, {204, true}, {299, true}};
    for (const auto &[status, ok] : answers) {
        server.status = status;
        Preferences::setBoolean("Terms.acceptanceUploadPending", true);
        Preferences::remove("Analytics.lastUploadMs");
        EXPECT_EQ(attempt(true), ok) << status;
        EXPECT_EQ(Preferences::boolean("Terms.acceptanceUploadPending"), !ok) << status;
        EXPECT_EQ(Preferences::contains("Analytics.lastUploadMs"), ok) << status;
    }
}

TEST_F(InstallStatsUploaderTest, EndpointsAndRefusedBases)
{
    const QString port = QString::number(QUrl(server.base()).port());
    struct Case {
        QString base;
        QString endpoint; // empty: none
        bool allowed;
    };
    const QList<Case> cases = {
        {"https://stats.example///", "https://stats.example/api/install-stats", true},
        {"https://stats.example", "https://stats.example/api/install-stats", true},
        {"http://stats.example", "http://stats.example/api/install-stats", false},
        {"http://127.0.0.1:" + port + "/", "http://127.0.0.1:" + port + "/api/install-stats", true},
        {"http://[::1]:8080", "http://[::1]:8080/api/install-stats", true},
        {"http://localhost", "http://localhost/api/install-stats", true},
        {"ftp://stats.example", "ftp://stats.example/api/install-stats", false},
        {"https://user:secret@stats.example", "https://user:secret@stats.example/api/install-stats", false},
        {"/", "/api/install-stats", false},
    };
    for (const Case &c : cases) {
        Preferences::setString("Analytics.baseURL", c.base);
        const auto endpoint = InstallStatsUploader::endpointURL();
        ASSERT_TRUE(endpoint) << c.base.toStdString();
        EXPECT_EQ(endpoint->toString(), c.endpoint) << c.base.toStdString();
        EXPECT_EQ(InstallStatsUploader::isAllowedEndpoint(*endpoint), c.allowed) << c.base.toStdString();
    }
    Preferences::setString("Analytics.baseURL", "");
    EXPECT_EQ(InstallStatsUploader::baseURLString(), "https://sweepstead.example");

    // A refused base sends nothing and stores nothing.
    TermsAcceptanceStore::shared().accept();
    Preferences::setString("Analytics.baseURL", "http://127.0.0.2.example:" + port);
    EXPECT_EQ(attempt(true), false);
    EXPECT_FALSE(Preferences::contains("Analytics.lastUploadMs"));
    EXPECT_EQ(Preferences::boolean("Terms.acceptanceUploadPending"), true);
}
