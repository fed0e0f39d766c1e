/*
 * Fetches the release feed, judges it against the running build and reports the outcome through
 * one signal. Both the quiet start and the user's request go through the same check, which differs
 * only in the userInitiated mark copied into the result. The judgement itself is a static function
 * of the answer's bytes and a build string, so it needs no network. Failures are emitted for quiet
 * checks too; the listener decides from the mark whether to speak.
 */
#include "views/shell/AppUpdateController.h"

#include "platform/AppInfo.h"
#include "views/shell/InstallStatsUploader.h"
#include "views/shell/WhatsNewStore.h"
#include "views/shell/SharedInstance.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
QUrl g_feedForTesting;

// Version, build and page stay empty in a failed result.
AppUpdateController::Result failure(const QString &message)
{
    AppUpdateController::Result result;
    result.kind = AppUpdateController::Result::Kind::failed;
    result.message = message;
    return result;
}
} // namespace

AppUpdateController &AppUpdateController::shared()
{
    return sharedInstance<AppUpdateController>([] { return new AppUpdateController; });
}

void AppUpdateController::resetSharedForTesting() { sharedInstanceSlot<AppUpdateController>().reset(); }

AppUpdateController::AppUpdateController() : m_network(new QNetworkAccessManager(this)) {}

// The test address is process-wide and outlives a reset of the shared instance; setting an empty
// URL brings the real feed back.
QUrl AppUpdateController::feedURL()
{
    if (!g_feedForTesting.isEmpty())
        return g_feedForTesting;
    return AppInfo::siteLink(QStringLiteral("releases/latest.json"));
}

void AppUpdateController::setFeedURLForTesting(const QUrl &url) { g_feedForTesting = url; }

AppUpdateController::Result AppUpdateController::evaluate(const QByteArray &json, const QString &currentBuild)
{
    const QString unreadable = QStringLiteral("The update information could not be read.");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return failure(unreadable);
    const QJsonObject feed = document.object();
    const QJsonValue buildValue = feed.value(QStringLiteral("build"));
    // The feed may give the build as a number or as a string: 120 and "120" both end up as the
    // text "120".
    const QString build = buildValue.isDouble() ? QString::number(buildValue.toInteger()) : buildValue.toString();
    const std::optional<qint64> latest = WhatsNewStore::buildNumber(build);
    if (!latest || !feed.value(QStringLiteral("version")).isString())
        return failure(unreadable);
    Result result;
    result.version = feed.value(QStringLiteral("version")).toString();
    result.build = build;
    const std::optional<qint64> ours = WhatsNewStore::buildNumber(currentBuild);
    // Compared as numbers, because as text "9" would sort after "10". An equal build is up to
    // date, and a running build without a readable number is offered the release. The page address
    // is checked only after this, so a bad one does no harm when there is nothing to offer.
    if (ours && *latest <= *ours) {
        result.kind = Result::Kind::upToDate;
        result.message = QStringLiteral("Sweepstead %1 (%2) is the newest version.")
                             .arg(AppInfo::version(), currentBuild);
        return result;
    }
    // Only a web page is offered, and only over https: nothing is fetched or
    // run from the feed.
    const QUrl page(feed.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    if (!isDownloadPage(page))
        return failure(unreadable);
    result.kind = Result::Kind::newer;
    result.page = page;
    // One call of arg fills all four places in a single pass, so a "%3" inside the feed's version
    // text is not expanded.
    result.message = QStringLiteral("Sweepstead %1 (%2) is available. You have %3 (%4).")
                         .arg(result.version, build, AppInfo::version(), currentBuild);
    return result;
}

bool AppUpdateController::isDownloadPage(const QUrl &page)
{
    return page.isValid() && page.scheme() == QLatin1String("https") && !page.host().isEmpty();
}

void AppUpdateController::start()
{
    if (m_started)
        return;
    m_started = true;
    check(false);
}

void AppUpdateController::checkForUpdates()
{
    // Marks the updater as started, so a later start() adds no second, quiet check.
    m_started = true;
    check(true);
}

void AppUpdateController::check(bool userInitiated)
{
    const QUrl url = feedURL();
    // Emitted before this call returns, so a listener must be connected before it asks for a
    // check.
    if (!InstallStatsUploader::isAllowedEndpoint(url)) {
        Result result = failure(QStringLiteral("Updates cannot be checked: the update address is not secure."));
        result.userInitiated = userInitiated;
        emit checkFinished(result);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(20'000);
    request.setRawHeader("Accept", "application/json");
    QNetworkReply *reply = m_network->get(request);
    // With this as the context object, the handler does not run once the controller is gone.
    connect(reply, &QNetworkReply::finished, this, [this, reply, userInitiated] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        Result result;
        // An answer without an HTTP status reads as 0 and fails here. A good one is read up to 1
        // MiB, which bounds what is parsed.
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
            result = failure(QStringLiteral("Sweepstead could not check for updates. Try again later."));
        else
            result = evaluate(reply->read(1 << 20), AppInfo::build());
        result.userInitiated = userInitiated;
        emit checkFinished(result);
    });
}
