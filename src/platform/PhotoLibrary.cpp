/*
 * Answers photo library calls through one process-wide access point: a system library that denies
 * access and holds nothing, unless a test has put its own in place. The in-memory library keeps
 * assets and their images in two lists matched by index, so both must grow and shrink together.
 * One non-recursive mutex guards its state and each method locks it, so none may call another
 * while holding it. The authorization status does not gate its lookups or changes.
 */
#include "platform/PhotoLibrary.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace {

// No photo library exists here: access is denied without a prompt.
class SystemPhotoLibrary : public PhotoLibrary {
public:
    AuthorizationStatus authorizationStatus() override { return AuthorizationStatus::denied; }
    AuthorizationStatus requestAuthorization() override { return AuthorizationStatus::denied; }
    QList<Asset> imageAssets() override { return {}; }
    std::optional<Asset> asset(const QString &) override { return std::nullopt; }
    std::optional<QImage> requestImage(const QString &, bool, QSize) override { return std::nullopt; }
};

// Not owned: the installed library must outlive its use here. Atomic, so a test can swap it while
// other threads ask.
std::atomic<PhotoLibrary *> g_testing{nullptr};

} // namespace

PhotoLibrary &PhotoLibrary::current()
{
    static SystemPhotoLibrary system;
    PhotoLibrary *testing = g_testing.load();
    return testing ? *testing : system;
}

QStringList PhotoLibrary::deleteAssets(const QStringList &)
{
    throw std::runtime_error("The photo library cannot be changed on this system.");
}

void PhotoLibrary::setCurrentForTesting(PhotoLibrary *library) { g_testing.store(library); }

PhotoLibrary::AuthorizationStatus InMemoryPhotoLibrary::authorizationStatus()
{
    std::lock_guard lock(m_mutex);
    return m_status;
}

PhotoLibrary::AuthorizationStatus InMemoryPhotoLibrary::requestAuthorization()
{
    std::lock_guard lock(m_mutex);
    // Only an undetermined status counts as a request; once answered, later calls return the
    // stored status and leave the count alone.
    if (m_status == AuthorizationStatus::notDetermined) {
        ++m_requests;
        m_status = m_answer;
    }
    return m_status;
}

QList<PhotoLibrary::Asset> InMemoryPhotoLibrary::imageAssets()
{
    std::lock_guard lock(m_mutex);
    QList<Asset> visible;
    for (const Asset &asset : m_assets) {
        if (!asset.hidden)
            visible.append(asset);
    }
    // An asset without a creation date compares as an invalid QDateTime, which sorts before any
    // valid one, so it comes last here. The stable sort keeps equal dates in the order they were
    // added.
    std::stable_sort(visible.begin(), visible.end(), [](const Asset &a, const Asset &b) {
        return a.creationDate.value_or(QDateTime()) > b.creationDate.value_or(QDateTime());
    });
    return visible;
}

std::optional<PhotoLibrary::Asset> InMemoryPhotoLibrary::asset(const QString &localIdentifier)
{
    std::lock_guard lock(m_mutex);
    for (const Asset &asset : m_assets) {
        if (asset.localIdentifier == localIdentifier)
            return asset;
    }
    return std::nullopt;
}

std::optional<QImage> InMemoryPhotoLibrary::requestImage(const QString &localIdentifier, bool highQuality,
                                                         QSize target)
{
    std::lock_guard lock(m_mutex);
    // Recorded before the lookup, so requests that find no image are listed too.
    m_imageRequests.append({localIdentifier, highQuality, target});
    for (qsizetype i = 0; i < m_assets.size(); ++i) {
        // The aspect is kept: a 4000×3000 image asked for at 200×200 comes back as 200×150.
        if (m_assets[i].localIdentifier == localIdentifier && !m_images[i].isNull())
            return m_images[i].scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return std::nullopt;
}

void InMemoryPhotoLibrary::setStatus(AuthorizationStatus status)
{
    std::lock_guard lock(m_mutex);
    m_status = status;
}

void InMemoryPhotoLibrary::setAnswer(AuthorizationStatus answer)
{
    std::lock_guard lock(m_mutex);
    m_answer = answer;
}

int InMemoryPhotoLibrary::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void InMemoryPhotoLibrary::addAsset(const Asset &asset, const QImage &image)
{
    std::lock_guard lock(m_mutex);
    m_assets.append(asset);
    m_images.append(image);
}

QList<InMemoryPhotoLibrary::ImageRequest> InMemoryPhotoLibrary::imageRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_imageRequests;
}

QStringList InMemoryPhotoLibrary::deleteAssets(const QStringList &localIdentifiers)
{
    std::lock_guard lock(m_mutex);
    if (!m_changeFailure.isEmpty()) {
        // Taking the text clears it, so only one change fails; throwing before the loop leaves the
        // assets and the record of deletions untouched.
        const QString failure = std::exchange(m_changeFailure, QString());
        throw std::runtime_error(failure.toStdString());
    }
    QStringList deleted;
    // The index stays put after a removal because the next asset moves into its place: deleting a
    // and b from a, b, c removes at 0 twice.
    for (qsizetype i = 0; i < m_assets.size();) {
        if (localIdentifiers.contains(m_assets[i].localIdentifier)) {
            deleted.append(m_assets[i].localIdentifier);
            m_assets.removeAt(i);
            if (i < m_images.size())
                m_images.removeAt(i);
        } else {
            ++i;
        }
    }
    // A change that matched nothing is still recorded, as an empty list.
    m_deletions.append(deleted);
    return deleted;
}

void InMemoryPhotoLibrary::setChangeFailure(const QString &text)
{
    std::lock_guard lock(m_mutex);
    m_changeFailure = text;
}

QList<QStringList> InMemoryPhotoLibrary::deletions() const
{
    std::lock_guard lock(m_mutex);
    return m_deletions;
}
