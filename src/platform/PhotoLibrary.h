#pragma once
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>

// The system photo library: its authorization, its image assets and their
// images. This platform has none, so its library answers "denied" without
// asking and lists nothing; tests use InMemoryPhotoLibrary.
class PhotoLibrary {
public:
    enum class AuthorizationStatus { notDetermined, restricted, denied, authorized, limited };

    // Resource types as the library numbers them.
    enum ResourceType { photo = 1, alternatePhoto = 4, fullSizePhoto = 5, video = 2, pairedVideo = 9 };

    struct Resource {
        int type = photo;
        QString originalFilename; // as imported; may be empty
        std::optional<qint64> fileSize;
    };

    struct Asset {
        QString localIdentifier;
        int pixelWidth = 0;
        int pixelHeight = 0;
        std::optional<QDateTime> creationDate;
        std::optional<QDateTime> modificationDate;
        bool hidden = false;
        QList<Resource> resources;
    };

    virtual ~PhotoLibrary() = default;

    // The stored answer for read-write access; never asks.
    virtual AuthorizationStatus authorizationStatus() = 0;
    // Asks the user when the answer is not determined yet; blocks until
    // answered.
    virtual AuthorizationStatus requestAuthorization() = 0;
    // Every image asset that is not hidden, newest first by creation date.
    virtual QList<Asset> imageAssets() = 0;
    virtual std::optional<Asset> asset(const QString &localIdentifier) = 0;
    // The asset's image fitted into `target` (aspect kept), only from what is
    // stored on this device; none when it is not available.
    virtual std::optional<QImage> requestImage(const QString &localIdentifier, bool highQuality, QSize target) = 0;
    // Moves the assets into the library's Recently Deleted album in one
    // change and returns the identifiers it deleted, in the library's order;
    // identifiers it does not know are skipped. Throws a std::runtime_error
    // with the library's words when the change fails. Blocks: call it off the
    // GUI thread. A library that cannot change anything fails every change.
    virtual QStringList deleteAssets(const QStringList &localIdentifiers);

    // The library in force for the process.
    static PhotoLibrary &current();
    static void setCurrentForTesting(PhotoLibrary *library); // nullptr restores the system's
};

// A library held in memory. Assets keep their hidden flag and are listed the
// way the system lists them (hidden ones left out, newest first); images are
// scaled to fit the requested size. Thread-safe.
class InMemoryPhotoLibrary : public PhotoLibrary {
public:
    AuthorizationStatus authorizationStatus() override;
    AuthorizationStatus requestAuthorization() override;
    QList<Asset> imageAssets() override;
    std::optional<Asset> asset(const QString &localIdentifier) override;
    std::optional<QImage> requestImage(const QString &localIdentifier, bool highQuality, QSize target) override;
    QStringList deleteAssets(const QStringList &localIdentifiers) override;

    // The next change fails with this text (empty: changes succeed).
    void setChangeFailure(const QString &text);
    // The identifiers of every change made, one list per change.
    QList<QStringList> deletions() const;

    void setStatus(AuthorizationStatus status);
    // What the user answers when asked.
    void setAnswer(AuthorizationStatus answer);
    int requestCount() const;
    void addAsset(const Asset &asset, const QImage &image = QImage());
    // The sizes asked for, in order: (identifier, high quality, size).
    struct ImageRequest {
        QString localIdentifier;
        bool highQuality = false;
        QSize target;
        bool operator==(const ImageRequest &) const = default;
    };
    QList<ImageRequest> imageRequests() const;

private:
    mutable std::mutex m_mutex;
    AuthorizationStatus m_status = AuthorizationStatus::notDetermined;
    AuthorizationStatus m_answer = AuthorizationStatus::denied;
    int m_requests = 0;
    QList<Asset> m_assets;
    QList<QImage> m_images;
    QList<ImageRequest> m_imageRequests;
    QString m_changeFailure;
    QList<QStringList> m_deletions;
};
