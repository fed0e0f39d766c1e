#pragma once
#include "inventories/PhotoFeaturePrint.h"
#include "inventories/UnusedFileInventory.h"
#include "model/IgnoreStore.h"
#include "model/PersonalFiles.h"
#include "platform/Cancel.h"
#include "platform/PhotoLibrary.h"

#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// What the similar-photo scan compares and how close counts as similar.
struct SimilarPhotoScanOptions {
    int maxCandidates = 2500;
    qint64 minFileBytes = 102'400;
    float distanceThreshold = 0.32f;
    int maxGroups = 200;
    double libraryShare = 0.75; // of maxCandidates, kept for library photos

    bool operator==(const SimilarPhotoScanOptions &) const = default;
};

// Groups of near-duplicate photos among the image files of the personal
// folders and, when allowed, the photo library. Stateless; runs on the
// caller's (worker) thread; never changes a photo or its dates.
namespace SimilarPhotoInventory {

using Progress = UnusedFileInventory::Progress;

struct Candidate {
    SimilarPhotoSource source = SimilarPhotoSource::file;
    QString path; // standardised, or "Photos Library/" + displayName
    std::optional<QString> assetLocalIdentifier;
    QString displayName;
    qint64 size = 0;
    QDateTime lastUsed;
    int pixelWidth = 0;
    int pixelHeight = 0;

    bool operator==(const Candidate &) const = default;
};

// Entry i is the print of candidate i, or none.
using Prints = std::vector<std::optional<FeaturePrint>>;
// The distance between two prints; none when they cannot be compared.
using Distance = std::function<std::optional<float>(const FeaturePrint &, const FeaturePrint &)>;

// True when the scan may read the photo library; asks the user only while
// the answer is not determined.
bool requestPhotosAccess();

// The groups, most reclaimable first, at most `maxGroups`. Throws
// CancelledError when the token is raised during the walk or the prints.
QList<SimilarPhotoGroup> scan(const QStringList &roots, const IgnoreStore &ignored, bool includeLibrary,
                              const SimilarPhotoScanOptions &options, const Progress &progress = {},
                              const CancelToken &cancel = CancelToken::never());

// Image files of at least `minimumBytes` below the roots, walked exactly as
// the personal-files scan walks.
QList<Candidate> fileCandidates(const QStringList &roots, const IgnoreStore &ignored, qint64 minimumBytes,
                                const Progress &progress = {}, const CancelToken &cancel = CancelToken::never());
QSize pixelSize(const QString &path);

// The library's image assets that are not ignored and large enough, in the
// library's newest-first order.
QList<Candidate> fetchLibraryAssets(const IgnoreStore &ignored, const SimilarPhotoScanOptions &options,
                                    const Progress &progress = {}, const CancelToken &cancel = CancelToken::never());
qint64 assetFileSize(const PhotoLibrary::Asset &asset);
std::optional<QString> assetFilename(const PhotoLibrary::Asset &asset);

// Stable, largest first.
void sortCandidates(QList<Candidate> &candidates);
// The library's share and the files' rest of `maxCandidates`, the largest of
// each, then all of them largest first.
QList<Candidate> selectCandidates(QList<Candidate> library, QList<Candidate> files, bool includeLibrary,
                                  const SimilarPhotoScanOptions &options);

// One print per candidate, computed on the shared pool; progress in index
// order on the calling thread. Throws CancelledError when the token is
// raised before the last print.
Prints featurePrints(const QList<Candidate> &candidates, const Progress &progress = {},
                     const CancelToken &cancel = CancelToken::never());
std::optional<FeaturePrint> featurePrint(const QString &path);
std::optional<FeaturePrint> featurePrintAsset(const QString &localIdentifier);

// Links close pairs (size ratio at most 40; beyond the tight distance only
// when used within 1800 seconds of each other) into components, then groups
// each component around its anchors. Components and members are visited in
// ascending candidate index.
QList<SimilarPhotoGroup> cluster(const QList<Candidate> &candidates, const Prints &prints, float threshold,
                                 const Distance &distance = PhotoFeaturePrint::distance);
QList<SimilarPhotoGroup> makeGroups(const QList<int> &members, const QList<Candidate> &candidates,
                                    const Prints &prints, float threshold,
                                    const Distance &distance = PhotoFeaturePrint::distance);
// Stable, most reclaimable bytes first.
void sortGroups(QList<SimilarPhotoGroup> &groups);

SimilarPhoto photoOf(const Candidate &candidate);

} // namespace SimilarPhotoInventory
