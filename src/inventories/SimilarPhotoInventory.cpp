/*
 * Finds groups of look-alike photos by comparing feature prints of the images rather than file
 * bytes. A scan gathers candidates from folders and, if asked, the photo library, keeps the
 * largest within a budget, computes their prints on several threads, links close pairs into
 * components and splits those into groups around an anchor photo. From selection on, prints,
 * components and group members refer to candidates by index, so the list must not be reordered
 * once prints exist. The scan does not call requestPhotosAccess itself, so permission has to be
 * settled before library photos are included.
 */
#include "inventories/SimilarPhotoInventory.h"

#include "platform/Json.h"
#include "platform/PathUtils.h"
#include "platform/WorkerPriority.h"
#include "rules/FileSizer.h"
#include "rules/FileSystemPool.h"

#include <QHash>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace SimilarPhotoInventory {

namespace {

const QString kFindingPhotos = QStringLiteral("Finding photos for similarity");
const QString kReadingLibrary = QStringLiteral("Reading Photos library");
const QString kAnalyzing = QStringLiteral("Analyzing photo similarity (on-device AI)");
const QString kClustering = QStringLiteral("Clustering similar photos");

constexpr int kLibraryProgressInterval = 500;
constexpr int kPrintProgressInterval = 25;
constexpr double kLargestSizeRatio = 40.0;
// Half an hour in milliseconds, compared inclusively.
constexpr qint64 kTimeWindowMs = 1'800'000;

QString counted(qint64 done, qint64 total) { return QStringLiteral("%1 / %2").arg(done).arg(total); }

bool isGranted(PhotoLibrary::AuthorizationStatus status)
{
    return status == PhotoLibrary::AuthorizationStatus::authorized ||
           status == PhotoLibrary::AuthorizationStatus::limited;
}

// None here is not an error: the candidate keeps its index but is passed over when pairs are
// compared, so it ends up in no group.
std::optional<FeaturePrint> printOf(const Candidate &candidate)
{
    if (candidate.source == SimilarPhotoSource::file)
        return featurePrint(candidate.path);
    if (candidate.assetLocalIdentifier)
        return featurePrintAsset(*candidate.assetLocalIdentifier);
    return std::nullopt;
}

// Union-find with path halving and union by rank.
class Components {
public:
    explicit Components(int n) : m_parent(n), m_rank(n, 0)
    {
        for (int k = 0; k < n; ++k)
            m_parent[k] = k;
    }
    int find(int x)
    {
        while (m_parent[x] != x) {
            // Points x at its grandparent while climbing, which shortens the chain for later
            // lookups without a second pass.
            m_parent[x] = m_parent[m_parent[x]];
            x = m_parent[x];
        }
        return x;
    }
    // The root of lower rank goes below the other, so the trees stay shallow. Only a tie raises
    // the rank: joining two single elements gives a root of rank 1, and adding a third single
    // element leaves it at 1.
    void link(int i, int j)
    {
        const int a = find(i);
        const int b = find(j);
        if (a == b)
            return;
        if (m_rank[a] < m_rank[b]) {
            m_parent[a] = b;
        } else if (m_rank[a] > m_rank[b]) {
            m_parent[b] = a;
        } else {
            m_parent[b] = a;
            ++m_rank[a];
        }
    }

private:
    std::vector<int> m_parent;
    std::vector<int> m_rank;
};

bool sizesComparable(qint64 a, qint64 b)
{
    // An unknown size must not rule a pair out, and this also keeps the division below away from
    // zero. With known sizes, 100 KB against 4,000 KB is exactly 40 and still passes.
    if (a <= 0 || b <= 0)
        return true;
    return double(std::max(a, b)) / double(std::min(a, b)) <= kLargestSizeRatio;
}

bool usedCloseInTime(const QDateTime &a, const QDateTime &b)
{
    const QDateTime past = Json::distantPast();
    // The distant past stands for a missing date, as set for library assets without one. Such a
    // pair counts as close, so missing dates alone never separate two photos.
    if (!(a > past) || !(b > past))
        return true;
    return std::abs(a.msecsTo(b)) <= kTimeWindowMs;
}

qint64 pixelCount(const Candidate &candidate)
{
    // Negative dimensions count as 0; otherwise an invalid QSize of -1 by -1 would multiply to one
    // pixel. The cast comes before the multiplication so that large images do not overflow int.
    return qint64(std::max(candidate.pixelWidth, 0)) * std::max(candidate.pixelHeight, 0);
}

} // namespace

bool requestPhotosAccess()
{
    PhotoLibrary &library = PhotoLibrary::current();
    const PhotoLibrary::AuthorizationStatus status = library.authorizationStatus();
    if (status == PhotoLibrary::AuthorizationStatus::notDetermined)
        return isGranted(library.requestAuthorization());
    return isGranted(status);
}

QList<SimilarPhotoGroup> scan(const QStringList &roots, const IgnoreStore &ignored, bool includeLibrary,
                              const SimilarPhotoScanOptions &options, const Progress &progress,
                              const CancelToken &cancel)
{
    if (progress)
        progress(kFindingPhotos, roots.isEmpty() ? QString() : roots.first());
    QList<Candidate> files = fileCandidates(roots, ignored, options.minFileBytes, progress, cancel);
    QList<Candidate> library;
    if (includeLibrary) {
        if (progress)
            progress(kReadingLibrary, QStringLiteral("PhotoKit"));
        library = fetchLibraryAssets(ignored, options, progress, cancel);
    }
    const QList<Candidate> candidates = selectCandidates(std::move(library), std::move(files), includeLibrary, options);
    // A group needs two photos, so a single candidate is not worth a print.
    if (candidates.size() < 2)
        return {};
    if (progress)
        progress(kAnalyzing, counted(0, candidates.size()));
    const Prints prints = featurePrints(candidates, progress, cancel);
    // Last check of the token: clustering does not take one and runs to its end once started.
    cancel.throwIfCancelled();

    if (progress)
        progress(kClustering, QString());
    QList<SimilarPhotoGroup> groups = cluster(candidates, prints, options.distanceThreshold);
    sortGroups(groups);
    // Cut only after sorting, so the groups dropped are those that would free the least. The lower
    // bound of 0 keeps a negative limit from reaching resize.
    if (groups.size() > std::max(options.maxGroups, 0))
        groups.resize(std::max(options.maxGroups, 0));
    return groups;
}

QList<Candidate> fileCandidates(const QStringList &roots, const IgnoreStore &ignored, qint64 minimumBytes,
                                const Progress &progress, const CancelToken &cancel)
{
    QList<Candidate> out;
    const auto visit = [&](const QString &path, const struct stat &st) {
        const qint64 size = FileSizer::removalSize(path, st);
        // These tests run before pixelSize, so dimensions are looked up only for photos that will
        // be kept.
        if (size < minimumBytes || ignored.isIgnored(path) ||
            UnusedFileInventory::kind(path) != UnusedFileKind::photo)
            return;
        const QSize pixels = pixelSize(path);
        out.append(Candidate{SimilarPhotoSource::file, path, std::nullopt, lastPathComponent(path), size,
                             UnusedFileInventory::lastUsed(st), pixels.width(), pixels.height()});
    };
    const auto interval = [&progress](const QString &path) {
        if (progress)
            progress(kFindingPhotos, path);
    };
    for (const QString &root : roots) {
        if (!ignored.isIgnored(root))
            UnusedFileInventory::walk(root, visit, interval, cancel);
    }
    return out;
}

QSize pixelSize(const QString &path) { return PhotoFeaturePrint::pixelSize(path); }

QList<Candidate> fetchLibraryAssets(const IgnoreStore &ignored, const SimilarPhotoScanOptions &options,
                                    const Progress &progress, const CancelToken &cancel)
{
    const QList<PhotoLibrary::Asset> assets = PhotoLibrary::current().imageAssets();
    QList<Candidate> out;
    // Only a starting capacity: the loop does not stop at maxCandidates, because the largest
    // assets can be chosen only after all have been seen.
    out.reserve(std::min<qsizetype>(std::max(options.maxCandidates, 0), assets.size()));
    for (qsizetype i = 0; i < assets.size(); ++i) {
        const PhotoLibrary::Asset &asset = assets[i];
        // Placed before the filters below, so a run of ignored or small assets cannot skip the
        // cancel check. Cancelling ends the loop with the assets gathered so far instead of
        // throwing.
        if (i % kLibraryProgressInterval == 0) {
            if (cancel.isCancelled())
                break;
            if (progress)
                progress(kReadingLibrary, counted(i, assets.size()));
        }
        // Must match the id that photoOf builds for library photos, or an ignored result would
        // come back in the next scan.
        if (ignored.isIgnored(QStringLiteral("photos:") + asset.localIdentifier))
            continue;
        const qint64 size = assetFileSize(asset);
        if (size < options.minFileBytes)
            continue;
        // The number is the position in the whole library, counting skipped assets: the fifth
        // asset without a name becomes "Photo 5".
        const QString name = assetFilename(asset).value_or(QStringLiteral("Photo %1").arg(i + 1));
        const QDateTime used = asset.creationDate.value_or(asset.modificationDate.value_or(Json::distantPast()));
        out.append(Candidate{SimilarPhotoSource::photosLibrary, QStringLiteral("Photos Library/") + name,
                             asset.localIdentifier, name, size, used, asset.pixelWidth, asset.pixelHeight});
    }
    return out;
}

// Adds up the resources that report a size, since one asset can consist of several. When the sum
// is 0, it estimates two bytes per pixel: 4000 by 3000 pixels gives 24,000,000 bytes.
qint64 assetFileSize(const PhotoLibrary::Asset &asset)
{
    qint64 sum = 0;
    bool reported = false;
    for (const PhotoLibrary::Resource &resource : asset.resources) {
        if (resource.fileSize) {
            sum += *resource.fileSize;
            reported = true;
        }
    }
    if (reported && sum > 0)
        return sum;
    const qint64 estimate = qint64(asset.pixelWidth) * asset.pixelHeight * 2;
    return estimate > 0 ? estimate : 0;
}

std::optional<QString> assetFilename(const PhotoLibrary::Asset &asset)
{
    if (asset.resources.isEmpty())
        return std::nullopt;
    const auto isPhoto = [](const PhotoLibrary::Resource &r) {
        return r.type == PhotoLibrary::photo || r.type == PhotoLibrary::fullSizePhoto ||
               r.type == PhotoLibrary::alternatePhoto;
    };
    // Takes the first resource that is a photo, wherever it stands, so an asset listing a video
    // first is still named after its image. Without a photo, the first resource gives the name.
    const auto it = std::find_if(asset.resources.begin(), asset.resources.end(), isPhoto);
    const PhotoLibrary::Resource &chosen = it != asset.resources.end() ? *it : asset.resources.first();
    if (chosen.originalFilename.isEmpty())
        return std::nullopt;
    return chosen.originalFilename;
}

void sortCandidates(QList<Candidate> &candidates)
{
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.size > b.size; });
}

QList<Candidate> selectCandidates(QList<Candidate> library, QList<Candidate> files, bool includeLibrary,
                                  const SimilarPhotoScanOptions &options)
{
    qint64 libraryLimit = 0;
    if (includeLibrary)
        libraryLimit = std::max<qint64>(2, qint64(double(options.maxCandidates) * options.libraryShare));
    else
        library.clear();
    // Files receive what the library leaves over. With the defaults the library may take 1,875 of
    // 2,500: if it has 1,000 photos, files may fill 1,500 places, and if it has 3,000, files get
    // 625. Room that files leave unused does not go back to the library.
    const qint64 fileLimit = std::max<qint64>(2, options.maxCandidates - std::min<qint64>(library.size(), libraryLimit));
    sortCandidates(library);
    sortCandidates(files);
    library.resize(std::min<qint64>(library.size(), libraryLimit));
    files.resize(std::min<qint64>(files.size(), fileLimit));
    // Library photos come first, so the stable sort keeps them ahead of files of equal size.
    QList<Candidate> joined = library + files;
    sortCandidates(joined);
    // The minimum of two per source can exceed a small budget: with maxCandidates at 3, two
    // library photos and two files make four, and the smallest is dropped here.
    joined.resize(std::clamp<qint64>(joined.size(), 0, std::max(options.maxCandidates, 0)));
    return joined;
}

Prints featurePrints(const QList<Candidate> &candidates, const Progress &progress, const CancelToken &cancel)
{
    const int n = int(candidates.size());
    Prints prints(n);
    if (n == 0)
        return prints;

    // Workers take the next index; the calling thread works too and reports
    // progress in index order as the prints complete.
    struct Shared {
        std::atomic<int> next = 0;
        // Set even when the print came out as none, so a photo that cannot be read does not hold
        // up progress or the final wait.
        std::vector<char> done;
        // Helpers that may still use this function's locals, which they capture by reference. The
        // function must not leave before this is back to 0.
        int helpers = 0;
        std::mutex mutex;
        std::condition_variable changed;
    };
    Shared shared;
    shared.done.assign(n, 0);
    const auto work = [&] {
        // The atomic increment hands each index to one thread only. Cancelling is noticed between
        // prints, and an index taken at that moment stays not done.
        for (int i = shared.next++; i < n && !cancel.isCancelled(); i = shared.next++) {
            // Computed outside the lock, so the threads hold each other up only while storing a
            // result.
            std::optional<FeaturePrint> print = printOf(candidates[i]);
            std::lock_guard lock(shared.mutex);
            prints[i] = std::move(print);
            shared.done[i] = 1;
            shared.changed.notify_all();
        }
    };
    QThreadPool *pool = FileSystemPool::shared();
    // Starts at 1 because the calling thread is a worker too: three candidates and a pool of eight
    // threads make two helpers.
    for (int h = 1; h < std::min(n, pool->maxThreadCount()); ++h) {
        {
            // Counted before the start, since a quick helper could otherwise finish and lower the
            // count first.
            std::lock_guard lock(shared.mutex);
            ++shared.helpers;
        }
        // tryStart refuses instead of queueing when no thread is free. A queued helper would make
        // the final wait depend on other work in the pool; without helpers, the calling thread
        // computes all prints itself.
        const bool started = pool->tryStart([&] {
            WorkerPriority::lowerCurrentThread();
            work();
            // Notifying under the lock keeps the caller from seeing 0 and destroying the condition
            // variable while it is still in use.
            std::lock_guard lock(shared.mutex);
            --shared.helpers;
            shared.changed.notify_all();
        });
        if (!started) {
            std::lock_guard lock(shared.mutex);
            --shared.helpers;
            break;
        }
    }

    int reported = 0;
    const auto reportCompleted = [&](std::unique_lock<std::mutex> &lock) {
        // Stops at the first gap: with 0 and 2 done but not 1, only 0 is reported until 1 arrives.
        while (reported < n && shared.done[reported]) {
            const int i = reported++;
            // For 60 photos this reports 1, 25, 50 and 60.
            if (progress && (i == 0 || (i + 1) % kPrintProgressInterval == 0 || i == n - 1)) {
                // The callback runs unlocked so that slow progress handling does not block helpers
                // storing prints. The loop reads the done flags again after relocking.
                lock.unlock();
                progress(kAnalyzing, counted(i + 1, n));
                lock.lock();
            }
        }
    };
    work();
    std::unique_lock lock(shared.mutex);
    for (;;) {
        reportCompleted(lock);
        // Even after cancelling, the wait lasts until the helpers are gone. Cancelling also has to
        // end it without a full count, because abandoned indexes never become done.
        if (shared.helpers == 0 && (reported == n || cancel.isCancelled()))
            break;
        shared.changed.wait(lock);
    }
    lock.unlock();
    // A cancelled run can have gaps that look like failed prints, so it throws rather than return
    // them.
    cancel.throwIfCancelled();
    return prints;
}

std::optional<FeaturePrint> featurePrint(const QString &path) { return PhotoFeaturePrint::ofFile(path); }

std::optional<FeaturePrint> featurePrintAsset(const QString &localIdentifier)
{
    PhotoLibrary &library = PhotoLibrary::current();
    // An identifier the library does not find ends here, before an image is requested.
    if (!library.asset(localIdentifier))
        return std::nullopt;
    std::optional<QImage> image = library.requestImage(localIdentifier, true, QSize(768, 768));
    // Tried only when the first request yields no image, with the flag turned off and a smaller
    // size.
    if (!image)
        image = library.requestImage(localIdentifier, false, QSize(512, 512));
    if (!image)
        return std::nullopt;
    return PhotoFeaturePrint::ofImage(*image);
}

QList<SimilarPhotoGroup> cluster(const QList<Candidate> &candidates, const Prints &prints, float threshold,
                                 const Distance &distance)
{
    const int n = int(candidates.size());
    Components components(n);
    // With the default threshold of 0.32 this is 0.176. A distance of 0.15 links whatever the
    // dates, 0.25 links only photos used within half an hour of each other, and 0.33 does not
    // link.
    const float tight = 0.55f * threshold;
    for (int i = 0; i < n; ++i) {
        if (!prints[i])
            continue;
        for (int j = i + 1; j < n; ++j) {
            // Every pair is visited, about 3.1 million for 2,500 candidates, so the cheap size
            // test comes before the distance.
            if (!prints[j] || !sizesComparable(candidates[i].size, candidates[j].size))
                continue;
            const std::optional<float> d = distance(*prints[i], *prints[j]);
            if (!d || *d > threshold)
                continue;
            if (*d > tight && !usedCloseInTime(candidates[i].lastUsed, candidates[j].lastUsed))
                continue;
            components.link(i, j);
        }
    }
    // Components in the order of their lowest member, members ascending.
    QList<QList<int>> members;
    // Maps a root to its place in the members list. Union by rank can make any member the root, so
    // the root's number says nothing about the order; the first member met, which is the lowest,
    // fixes the place.
    QHash<int, qsizetype> slotOfRoot;
    for (int k = 0; k < n; ++k) {
        const int root = components.find(k);
        const auto slot = slotOfRoot.constFind(root);
        if (slot == slotOfRoot.constEnd()) {
            slotOfRoot.insert(root, members.size());
            members.append(QList<int>{k});
        } else {
            members[*slot].append(k);
        }
    }
    QList<SimilarPhotoGroup> groups;
    for (const QList<int> &component : members) {
        if (component.size() >= 2)
            groups.append(makeGroups(component, candidates, prints, threshold, distance));
    }
    return groups;
}

// Links are transitive, so a component can hold photos that are not alike; here each member must
// be close to the anchor itself. With distances A–B 0.2, B–C 0.2 and A–C 0.4 at threshold 0.32,
// anchor A takes B, and C is left without a group. Size and date are not tested again.
QList<SimilarPhotoGroup> makeGroups(const QList<int> &members, const QList<Candidate> &candidates,
                                    const Prints &prints, float threshold, const Distance &distance)
{
    QList<int> remaining = members;
    QList<SimilarPhotoGroup> groups;
    while (remaining.size() > 1) {
        qsizetype anchorAt = 0;
        for (qsizetype k = 1; k < remaining.size(); ++k) {
            const Candidate &best = candidates[remaining[anchorAt]];
            const Candidate &other = candidates[remaining[k]];
            // The anchor is the photo with the most pixels, then the most bytes. A full tie keeps
            // the earlier one, so the result is repeatable.
            if (pixelCount(other) > pixelCount(best) ||
                (pixelCount(other) == pixelCount(best) && other.size > best.size))
                anchorAt = k;
        }
        // Taking the anchor out shortens the list in every round, which ends the loop even when no
        // group forms.
        const int anchor = remaining.takeAt(anchorAt);
        if (!prints[anchor])
            continue;
        QList<int> group{anchor};
        for (int member : std::as_const(remaining)) {
            if (!prints[member])
                continue;
            const std::optional<float> d = distance(*prints[anchor], *prints[member]);
            if (d && *d <= threshold)
                group.append(member);
        }
        // Only the anchor is given up; the others stay and may still group around the next one.
        if (group.size() < 2)
            continue;
        // Grouped photos leave the list, so a photo belongs to at most one group.
        remaining.removeIf([&group](int member) { return group.contains(member); });
        QList<SimilarPhoto> photos;
        for (int member : group)
            photos.append(photoOf(candidates[member]));
        groups.append(SimilarPhotoGroup::make(photos));
    }
    return groups;
}

void sortGroups(QList<SimilarPhotoGroup> &groups)
{
    std::stable_sort(groups.begin(), groups.end(), [](const SimilarPhotoGroup &a, const SimilarPhotoGroup &b) {
        return a.reclaimableBytes() > b.reclaimableBytes();
    });
}

SimilarPhoto photoOf(const Candidate &candidate)
{
    SimilarPhoto photo;
    if (candidate.source == SimilarPhotoSource::photosLibrary) {
        // The identifier keeps ids apart where two library photos share a file name, since their
        // paths are built from that name and would be equal.
        photo.id = QStringLiteral("photos:") + candidate.assetLocalIdentifier.value_or(candidate.path);
        photo.path = candidate.path;
    } else {
        // For a file the standardised path serves as id too, so different spellings of one path
        // give the same id.
        photo.id = photo.path = standardizePath(candidate.path);
    }
    photo.assetLocalIdentifier = candidate.assetLocalIdentifier;
    photo.source = candidate.source;
    photo.displayName = candidate.displayName;
    photo.size = candidate.size;
    photo.lastUsed = candidate.lastUsed;
    photo.pixelWidth = candidate.pixelWidth;
    photo.pixelHeight = candidate.pixelHeight;
    return photo;
}

} // namespace SimilarPhotoInventory
