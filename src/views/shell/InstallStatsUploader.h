#pragma once
#include "platform/DelayedCalls.h"

#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;

// Sends the install statistics with HTTP PUT to "/api/install-stats" under
// the statistics base address. Requests are debounced by 2 s; an unforced
// upload is skipped within 900 s of the last successful one; one upload runs
// at a time; a failure is dropped until the next request. Nothing is sent
// before the current terms are accepted, and only to an https base (or http
// on a loopback address). Lives on the GUI thread.
class InstallStatsUploader : public QObject {
    Q_OBJECT
public:
    static constexpr double debounceSeconds = 2.0;
    static constexpr double minInterval = 900.0;
    static constexpr int transferTimeoutMs = 20'000;
    static inline const QString lastUploadKey = QStringLiteral("Analytics.lastUploadMs");
    static inline const QString baseURLKey = QStringLiteral("Analytics.baseURL");

    static InstallStatsUploader &shared();
    static void resetSharedForTesting();

    // Asks for an upload 2 s from now; a later request within those 2 s
    // replaces this one (its force wins).
    void scheduleUpload(bool force);
    // One attempt; `done` gets true only for a 2xx answer.
    void upload(bool force, std::function<void(bool)> done = {});

    bool uploadInFlight() const { return m_inFlight; }
    static QString baseURLString();
    // The endpoint; none when the base gives no usable address.
    static std::optional<QUrl> endpointURL();
    // Whether statistics may be sent to this address at all.
    static bool isAllowedEndpoint(const QUrl &url);

signals:
    void uploadFinished(bool succeeded);

private:
    InstallStatsUploader();
    void finish(bool succeeded, const std::function<void(bool)> &done);

    QNetworkAccessManager *m_network;
    std::optional<DelayedCalls::Handle> m_debounce;
    bool m_inFlight = false;
};
