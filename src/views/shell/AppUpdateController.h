#pragma once
#include <QObject>
#include <QUrl>

class QNetworkAccessManager;

// The application's updater: reads the release feed
// "<site>/releases/latest.json" ({"version", "build", "url"}), compares its
// build with ours as numbers and tells whoever listens. It never downloads
// or runs anything; a newer release is only offered as its web page. One per
// process, started at the first appearance of the main content.
class AppUpdateController : public QObject {
    Q_OBJECT
public:
    struct Result {
        enum class Kind { newer, upToDate, failed };
        Kind kind = Kind::failed;
        QString version;
        QString build;
        QUrl page; // only for a newer release, and only an https page
        QString message;
        bool userInitiated = false;
    };

    static AppUpdateController &shared();
    static void resetSharedForTesting();
    // The feed address; tests point it at a local server.
    static QUrl feedURL();
    static void setFeedURLForTesting(const QUrl &url);
    // Decides what an answer of the feed means for the running build.
    static Result evaluate(const QByteArray &json, const QString &currentBuild);
    // The only address a newer release may be offered as: a web page over https.
    static bool isDownloadPage(const QUrl &page);

    bool isStarted() const { return m_started; }
    // The updater's start: one quiet check (it only speaks when there is a
    // newer build).
    void start();
    // The menu's and the About pane's check: always answers.
    void checkForUpdates();

signals:
    void checkFinished(const AppUpdateController::Result &result);

private:
    AppUpdateController();
    void check(bool userInitiated);

    QNetworkAccessManager *m_network;
    bool m_started = false;
};

Q_DECLARE_METATYPE(AppUpdateController::Result)
