/*
 * Delivers the statistics payload in two stages: a delayed request that collapses bursts, then an
 * attempt that checks its conditions and sends. Terms, address and interval are tested when the
 * attempt runs, not when it is requested. The in-flight mark is set just before the payload is
 * built and cleared in finish(), which each sent request reaches through its reply. An attempt
 * that is turned away only answers its callback and emits no signal.
 */
#include "views/shell/InstallStatsUploader.h"

#include "model/FolderAccess.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "views/shell/InstallStatsStore.h"
#include "views/shell/TermsAcceptanceStore.h"
#include "views/shell/SharedInstance.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

double nowSeconds() { return double(Clock::current().now().toMSecsSinceEpoch()) / 1000.0; }
} // namespace

InstallStatsUploader &InstallStatsUploader::shared()
{
    return sharedInstance<InstallStatsUploader>([] { return new InstallStatsUploader; });
}

void InstallStatsUploader::resetSharedForTesting() { sharedInstanceSlot<InstallStatsUploader>().reset(); }

InstallStatsUploader::InstallStatsUploader() : m_network(new QNetworkAccessManager(this)) {}

void InstallStatsUploader::scheduleUpload(bool force)
{
    // Cancelling the waiting call restarts the full delay, so a steady run of requests closer than
    // 2 s apart keeps putting the upload off.
    if (m_debounce)
        DelayedCalls::shared().cancel(*m_debounce);
    m_debounce = DelayedCalls::shared().schedule(debounceSeconds, this, [this, force] {
        // Forgets the handle before uploading, so a later request does not try to cancel a call
        // that has already run.
        m_debounce.reset();
        upload(force);
    });
}

// A missing or empty preference falls back to the application's own site.
QString InstallStatsUploader::baseURLString()
{
    const QString stored = Preferences::string(baseURLKey).value_or(QString());
    return stored.isEmpty() ? AppInfo::siteAddress().toString() : stored;
}

std::optional<QUrl> InstallStatsUploader::endpointURL()
{
    QString base = baseURLString();
    while (base.startsWith(QLatin1Char('/')))
        base.remove(0, 1);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base + QStringLiteral("/api/install-stats"), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// Also guards the update feed's address, so a change here affects both. Addresses carrying a user
// name or password are refused even over https.
bool InstallStatsUploader::isAllowedEndpoint(const QUrl &url)
{
    if (url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    // Plain http only to this machine (a local test server).
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

void InstallStatsUploader::upload(bool force, std::function<void(bool)> done)
{
    if (m_inFlight) {
        if (done)
            done(false);
        return;
    }
    // Nothing leaves the machine before the current terms are accepted.
    const std::optional<QUrl> endpoint = endpointURL();
    if (!TermsAcceptanceStore::shared().hasAcceptedCurrentTerms() || !endpoint || !isAllowedEndpoint(*endpoint)) {
        if (done)
            done(false);
        return;
    }
    if (!force) {
        const double last = Preferences::value(lastUploadKey).toDouble();
        // Both times are in seconds. With a last upload at 1000, an attempt at 1500 is skipped and
        // one at 1900 goes out; a stored 0 means no upload yet.
        if (last > 0 && nowSeconds() - last < minInterval) {
            if (done)
                done(false);
            return;
        }
    }
    m_inFlight = true;
    const QJsonObject payload = InstallStatsStore::shared().makePayload(FolderAccess::deniedFolderCount());
    const QByteArray body = QJsonDocument(payload).toJson(QJsonDocument::Compact);

    QNetworkRequest request(*endpoint);
    request.setTransferTimeout(transferTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    // Redirects are followed, but never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network->put(request, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, done] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299;
        if (ok) {
            // Written only on success, so a failed attempt does not delay the next unforced one.
            // The value is in seconds, as the interval test expects.
            Preferences::setValue(lastUploadKey, nowSeconds());
            // The pending mark that accept() sets is cleared only if the acceptance still holds
            // when the answer arrives.
            if (TermsAcceptanceStore::shared().hasAcceptedCurrentTerms())
                Preferences::setBoolean(TermsAcceptanceStore::uploadPendingKey, false);
        }
        finish(ok, done);
    });
}

void InstallStatsUploader::finish(bool succeeded, const std::function<void(bool)> &done)
{
    // Cleared before the callback and the signal, so either may start the next upload without
    // being turned away.
    m_inFlight = false;
    if (done)
        done(succeeded);
    emit uploadFinished(succeeded);
}
