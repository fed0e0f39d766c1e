#include "views/shell/ShellTestSupport.h"

#include "platform/Preferences.h"
#include "platform/SystemPaths.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {
class InstallStatsStoreTest : public ShellTest {
protected:
    static QStringList eventNames(const QStringList &events)
    {
        QStringList names;
        for (const QString &event : events)
            names.append(event.section('@', 0, 0));
        return names;
    }
    Finding finding(const QString &category, qint64 size)
    {
        Finding f;
        f.category = category;
        f.size = size;
        return f;
    }
};
} // namespace

TEST_F(InstallStatsStoreTest, FirstCreationRecordsTheInstallationOnce)
{
    InstallStatsStore &store = InstallStatsStore::shared();
    const QString id = store.installId();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$").match(id).hasMatch());
    EXPECT_EQ(Preferences::string("Analytics.installId"), id);
    EXPECT_EQ(store.firstSeenAtMs(), 1'800'000'000'000);
    EXPECT_EQ(Preferences::integer("Analytics.firstSeenAtMs"), 1'800'000'000'000);
    EXPECT_EQ(store.funnelEvents(), QStringList{"install@1800000000000"});
    EXPECT_EQ(Preferences::stringList("Analytics.funnelEvents"), store.funnelEvents());

    // A later launch keeps everything and adds no event.
    clock.advanceMs(5000);
    InstallStatsStore::resetSharedForTesting();
    EXPECT_EQ(InstallStatsStore::shared().installId(), id);
    EXPECT_EQ(InstallStatsStore::shared().firstSeenAtMs(), 1'800'000'000'000);
    EXPECT_EQ(InstallStatsStore::shared().funnelEvents().size(), 1);

    // A first-seen time of 0 or below counts as missing.
    for (qint64 stored : {qint64(0), qint64(-4)}) {
        Preferences::setInteger("Analytics.firstSeenAtMs", stored);
        InstallStatsStore::resetSharedForTesting();
        EXPECT_EQ(InstallStatsStore::shared().firstSeenAtMs(), 1'800'000'005'000);
        EXPECT_EQ(InstallStatsStore::shared().funnelEvents().last(), "install@1800000005000");
    }
    EXPECT_EQ(InstallStatsStore::shared().installId(), id);
}

TEST_F(InstallStatsStoreTest, EventNamesAreSanitisedAndTheListKeepsTheLast80)
{
    const QList<QPair<QString, QString>> names = {
        {"Scan Started!", "scan_started_"},
        {"reclaim_tool-leftovers", "reclaim_tool-leftovers"},
        {"Größe/ü", "größe_ü"},
        {"a.b c", "a_b_c"},
        {QString(60, 'x'), QString(48, 'x')},
        {"", ""},
    };
    for (const auto &[in, out] : names)
        EXPECT_EQ(InstallStatsStore::sanitizeEventName(in), out) << in.toStdString();

    InstallStatsStore &store = InstallStatsStore::shared();
    store.appendFunnelEvent("");
    EXPECT_EQ(store.funnelEvents().size(), 1);
    store.appendFunnelEvent("!");
    EXPECT_EQ(store.funnelEvents().last(), "_@1800000000000");
    for (int i = 0; i < 80; ++i)
        store.appendFunnelEvent(QStringLiteral("e%1").arg(i));
    EXPECT_EQ(store.funnelEvents().size(), 80);
    EXPECT_EQ(store.funnelEvents().first(), "e0@1800000000000");
    EXPECT_EQ(store.funnelEvents().last(), "e79@1800000000000");
    EXPECT_EQ(Preferences::stringList("Analytics.funnelEvents")->size(), 80);
}

TEST_F(InstallStatsStoreTest, ScanStartsAndReclaimsCountAndAskForUploads)
{
    InstallStatsStore &store = InstallStatsStore::shared();
    store.recordScanStarted();
    store.recordScanStarted();
    EXPECT_EQ(Preferences::boolean("Analytics.scanStarted"), true);
    EXPECT_EQ(eventNames(store.funnelEvents()), (QStringList{"install", "scan_started"}));
    ASSERT_EQ(delayed.pending().size(), 1); // the second request replaced the first
    EXPECT_DOUBLE_EQ(delayed.pending().first().seconds, 2.0);

    struct Reclaim {
        qint64 bytes;
        QString kind;
        bool counted;
    };
    const QList<Reclaim> reclaims = {{0, "", false}, {-5, "trash", true}, {4096, "", true}, {1000, "Tool Leftovers", true}};
    for (const Reclaim &r : reclaims)
        store.recordReclaim(r.bytes, r.kind);
    EXPECT_EQ(Preferences::integer("Analytics.reclaimCount"), 3);
    EXPECT_EQ(Preferences::boolean("Analytics.reclaimDone"), true);
    EXPECT_EQ(InstallStatsStore::readInt64("Analytics.totalBytesFreed"), 5096);
    EXPECT_EQ(eventNames(store.funnelEvents()).mid(2),
              (QStringList{"reclaim_trash", "reclaim_", "reclaim_tool_leftovers"}));
}

TEST_F(InstallStatsStoreTest, CategoryTotalsUseTheScanBuckets)
{
    const auto totals = InstallStatsStore::categoryTotals(
        {finding("Xcode", 100), finding("browser", 10), finding("rust", 5), finding("Photos", 1)}, 300, 2, 0, 0);
    EXPECT_EQ(totals.bytes, (QHash<QString, qint64>{{"developer", 105}, {"browserCaches", 10}, {"other", 1},
                                                      {"unusedFiles", 300}}));
    EXPECT_EQ(totals.counts.value("developer"), 2);
    EXPECT_EQ(totals.counts.value("unusedFiles"), 2);
    EXPECT_FALSE(totals.bytes.contains("similarPhotos"));
    const auto none = InstallStatsStore::categoryTotals({}, 0, 0, 0, 0);
    EXPECT_TRUE(none.bytes.isEmpty() && none.counts.isEmpty());

    InstallStatsStore::saveCategoryCounts({{QString(50, 'k'), -3}}, "Analytics.categoryCounts");
    EXPECT_EQ(Preferences::value("Analytics.categoryCounts").toMap(), (QVariantMap{{QString(48, 'k'), 0}}));
    InstallStatsStore::saveCategoryBytes(none.bytes, "Analytics.categoryBytes");
    InstallStatsStore::saveCategoryCounts(none.counts, "Analytics.categoryCounts");
    const QJsonObject payload = InstallStatsStore::shared().makePayload(0);
    EXPECT_FALSE(payload.contains("categoryBytes"));
    EXPECT_FALSE(payload.contains("categoryCounts"));
}

TEST_F(InstallStatsStoreTest, PayloadCarriesEveryKeyWithHonestValues)
{
    SystemPaths::setRoot(env.path("sysroot"));
    AppInfo::setConstantsForTesting(AppInfo::Constants{QString("7"), QString("1.2.0"), std::nullopt});
    InstallStatsStore &store = InstallStatsStore::shared();
    clock.advanceMs(3 * 86'400'000 + 5);

    QJsonObject payload = store.makePayload(2);
    EXPECT_EQ(payload.value("installId").toString(), store.installId());
    EXPECT_EQ(payload.value("appVersion").toString(), "1.2.0");
    EXPECT_EQ(payload.value("platform").toString(), "linux");
    EXPECT_EQ(payload.value("macOSVersion").toString(), QSysInfo::prettyProductName());
    EXPECT_EQ(payload.value("deviceModel").toString(), "Unknown"); // no DMI file
    EXPECT_FALSE(payload.value("language").toString().isEmpty());
    EXPECT_TRUE(payload.value("timezoneOffsetMinutes").isDouble());
    EXPECT_EQ(payload.value("firstSeenAtMs").toInteger(), 1'800'000'000'000);
    EXPECT_EQ(payload.value("lastSeenAtMs").toInteger(), 1'800'000'000'000 + 3 * 86'400'000 + 5);
    EXPECT_EQ(payload.value("daysSinceInstall").toInteger(), 3);
    for (const char *key : {"scanStarted", "scanCompleted", "reclaimDone"})
        EXPECT_EQ(payload.value(key), QJsonValue(false)) << key;
    for (const char *key : {"scanCount", "reclaimCount", "totalBytesFreed", "lastReclaimableBytes"})
        EXPECT_EQ(payload.value(key), QJsonValue(0)) << key;
    EXPECT_EQ(payload.value("folderDenialCount").toInt(), 2);
    EXPECT_EQ(payload.value("funnelEvents").toArray().size(), 1);
    for (const char *key : {"termsAccepted", "termsVersion", "termsAcceptedAtMs", "termsAcceptedAppVersion",
                            "termsUrl", "lastScanDurationMs", "categoryBytes", "categoryCounts"})
        EXPECT_FALSE(payload.contains(key)) << key;

    env.writeText("sysroot/sys/devices/virtual/dmi/id/product_name", "ThinkPad X1 Carbon\n");
    store.recordTermsAccepted("2026-10-29", 1234, "1.2.0");
    Preferences::setInteger("Analytics.lastScanDurationMs", 4200);
    Preferences::setValue("Analytics.categoryBytes", QVariantMap{{"developer", 99}});
    payload = store.makePayload(0);
    EXPECT_EQ(payload.value("deviceModel").toString(), "ThinkPad X1 Carbon");
    EXPECT_EQ(payload.value("termsAccepted"), QJsonValue(true));
    EXPECT_EQ(payload.value("termsVersion").toString(), "2026-10-29");
    EXPECT_EQ(payload.value("termsAcceptedAtMs").toInteger(), 1234);
    EXPECT_EQ(payload.value("termsAcceptedAppVersion").toString(), "1.2.0");
    EXPECT_EQ(payload.value("termsUrl").toString(), "https://sweepstead.example/terms");
    EXPECT_EQ(payload.value("lastScanDurationMs").toInteger(), 4200);
    EXPECT_EQ(payload.value("categoryBytes").toObject().value("developer").toInteger(), 99);
    EXPECT_FALSE(payload.contains("categoryCounts"));
    EXPECT_TRUE(eventNames(store.funnelEvents()).contains("terms_accepted"));

    // Time set back before the first launch: no negative days.
    clock.setNow(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000));
    EXPECT_EQ(store.makePayload(0).value("daysSinceInstall").toInteger(), 0);
}
