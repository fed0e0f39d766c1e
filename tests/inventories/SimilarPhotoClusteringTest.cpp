// Clustering and groups, driven through the distance seam: each print holds
// its candidate's index and a table gives the distance of every pair.
#include "inventories/SimilarPhotoInventory.h"

#include "PersonalFilesFixture.h"
#include "platform/Json.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

using SimilarPhotoInventory::Candidate;
using SimilarPhotoInventory::Prints;

constexpr qint64 kMB = 1'000'000;
const QDateTime kNoon = QDateTime(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC);

Candidate photo(const QString &name, qint64 size, int width = 1000, int height = 1000,
                QDateTime lastUsed = kNoon)
{
    return Candidate{SimilarPhotoSource::file, "/p/" + name, std::nullopt, name, size, lastUsed, width, height};
}

// Pairs not in the table are 1 apart; a pair mapped to none fails.
struct Distances {
    QMap<QPair<int, int>, std::optional<float>> table;
    int computed = 0;

    void set(int a, int b, std::optional<float> d) { table[{std::min(a, b), std::max(a, b)}] = d; }
    SimilarPhotoInventory::Distance seam()
    {
        return [this](const FeaturePrint &a, const FeaturePrint &b) {
            ++computed;
            const int i = int(a.values[0]);
            const int j = int(b.values[0]);
            return table.value({std::min(i, j), std::max(i, j)}, 1.0f);
        };
    }
};

Prints printsFor(int n)
{
    Prints prints;
    for (int i = 0; i < n; ++i)
        prints.push_back(FeaturePrint{FeaturePrint::kCurrentVersion, {float(i)}});
    return prints;
}

QList<QStringList> namesOf(const QList<SimilarPhotoGroup> &groups)
{
    return photoTexts(groups, &SimilarPhoto::displayName);
}

} // namespace

TEST(SimilarPhotoClustering, PairsLinkAtTheThresholdAndWithinTheTimeWindowBeyondTheTightDistance)
{
    struct Case {
        const char *what;
        float distance;
        qint64 secondsApart;
        bool distantPast;
        bool linked;
    };
    const QList<Case> cases = {
        {"at the threshold", 0.32f, 0, false, true},
        {"just above it", 0.33f, 0, false, false},
        {"window edge", 0.2f, 1800, false, true},
        {"one second outside", 0.2f, 1801, false, false},
        {"one date unknown", 0.2f, 86400 * 365, true, true},
        {"tight, a year apart", 0.17f, 86400 * 365, false, true},
        {"at the tight distance", 0.55f * 0.32f, 86400, false, true},
    };
    for (const Case &c : cases) {
        const QDateTime other = c.distantPast ? Json::distantPast() : kNoon.addSecs(c.secondsApart);
        const QList<Candidate> candidates = {photo("a", 2 * kMB), photo("b", 2 * kMB, 1000, 1000, other)};
        Distances distances;
        distances.set(0, 1, c.distance);
        const auto groups = SimilarPhotoInventory::cluster(candidates, printsFor(2), 0.32f, distances.seam());
        EXPECT_EQ(groups.size(), c.linked ? 1 : 0) << c.what;
    }
}

TEST(SimilarPhotoClustering, FarApartSizesMeetOnlyThroughAThirdPhoto)
{
    const QList<Candidate> pair = {photo("small", 1 * kMB), photo("large", 50 * kMB)};
    Distances distances;
    distances.set(0, 1, 0.0f);
    EXPECT_TRUE(SimilarPhotoInventory::cluster(pair, printsFor(2), 0.32f, distances.seam()).isEmpty());
    EXPECT_EQ(distances.computed, 0); // the size test comes before the distance

    // The middle photo has the most pixels, so it anchors the one group.
    const QList<Candidate> three = {photo("small", 1 * kMB), photo("large", 50 * kMB),
                                    photo("middle", 10 * kMB, 4000, 3000)};
    distances.set(0, 2, 0.1f);
    distances.set(1, 2, 0.1f);
    const auto groups = SimilarPhotoInventory::cluster(three, printsFor(3), 0.32f, distances.seam());
    EXPECT_EQ(namesOf(groups), (QList<QStringList>{{"large", "middle", "small"}}));
}

TEST(SimilarPhotoClustering, GroupsFormAroundTheAnchorAndKeepTheLargestFile)
{
    // A chain: A–B and B–C close, A and C too far apart. A has the most
    // pixels and anchors; C is left alone.
    const QList<Candidate> chain = {photo("C", 2 * kMB, 100, 100), photo("A", 3 * kMB, 4000, 3000),
                                    photo("B", 5 * kMB, 2000, 2000)};
    Distances distances;
    distances.set(1, 2, 0.2f);
    distances.set(0, 2, 0.2f);
    distances.set(0, 1, 0.35f);
    const auto groups = SimilarPhotoInventory::cluster(chain, printsFor(3), 0.32f, distances.seam());
    ASSERT_EQ(groups.size(), 1);
    // The 12-megapixel photo anchors, the 5 MB one is kept.
    EXPECT_EQ(namesOf(groups), (QList<QStringList>{{"B", "A"}}));
    EXPECT_EQ(groups[0].keepId, "/p/B");
    EXPECT_EQ(groups[0].reclaimableBytes(), 3 * kMB);
    EXPECT_EQ(groups[0].id, "/p/B|/p/A");
}

TEST(SimilarPhotoClustering, MissingPrintsAndFailedDistancesNeverJoin)
{
    const QList<Candidate> candidates = {photo("a", kMB), photo("b", kMB), photo("c", kMB), photo("d", kMB)};
    Prints prints = printsFor(4);
    prints[2].reset();
    Distances distances;
    distances.set(0, 1, std::nullopt);
    distances.set(0, 2, 0.0f);
    distances.set(0, 3, 0.1f);
    distances.set(1, 3, 0.1f);
    // a–d and b–d link one component; a–b fails, so the anchor (a, first
    // met) takes d and b stays alone.
    const auto groups = SimilarPhotoInventory::cluster(candidates, prints, 0.32f, distances.seam());
    EXPECT_EQ(namesOf(groups), (QList<QStringList>{{"a", "d"}}));

    // An anchor without a print forms no group; the others still can.
    const QList<int> members = {0, 1, 2};
    const QList<Candidate> anchorless = {photo("x", kMB, 10, 10), photo("y", kMB, 10, 10),
                                         photo("big", kMB, 5000, 5000)};
    Distances close;
    close.set(0, 1, 0.1f);
    EXPECT_EQ(namesOf(SimilarPhotoInventory::makeGroups(members, anchorless, prints, 0.32f, close.seam())),
              (QList<QStringList>{{"x", "y"}}));
}

TEST(SimilarPhotoClustering, ResultsRepeatAndSortByReclaimableBytes)
{
    // Two components of equal reclaimable bytes and one larger; equal
    // pixels and sizes inside a group fall to the lower index.
    const QList<Candidate> candidates = {photo("g1a", 2 * kMB), photo("g2a", 2 * kMB), photo("g1b", 2 * kMB),
                                         photo("g2b", 2 * kMB), photo("g3a", 9 * kMB), photo("g3b", 9 * kMB)};
    Distances distances;
    distances.set(0, 2, 0.1f);
    distances.set(1, 3, 0.1f);
    distances.set(4, 5, 0.1f);
    QList<SimilarPhotoGroup> first = SimilarPhotoInventory::cluster(candidates, printsFor(6), 0.32f, distances.seam());
    EXPECT_EQ(namesOf(first), (QList<QStringList>{{"g1a", "g1b"}, {"g2a", "g2b"}, {"g3a", "g3b"}}));
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(SimilarPhotoInventory::cluster(candidates, printsFor(6), 0.32f, distances.seam()), first);

    SimilarPhotoInventory::sortGroups(first);
    EXPECT_EQ(namesOf(first), (QList<QStringList>{{"g3a", "g3b"}, {"g1a", "g1b"}, {"g2a", "g2b"}}));
}

TEST(SimilarPhotoClustering, LibraryPhotosAreKnownByTheirIdentifier)
{
    Candidate asset{SimilarPhotoSource::photosLibrary, "Photos Library/IMG_1.JPG", QString("ABC/L0/001"),
                    "IMG_1.JPG", kMB, kNoon, 10, 10};
    SimilarPhoto p = SimilarPhotoInventory::photoOf(asset);
    EXPECT_EQ(p.id, "photos:ABC/L0/001");
    EXPECT_EQ(p.path, "Photos Library/IMG_1.JPG");
    asset.assetLocalIdentifier.reset();
    EXPECT_EQ(SimilarPhotoInventory::photoOf(asset).id, "photos:Photos Library/IMG_1.JPG");
    const SimilarPhoto file = SimilarPhotoInventory::photoOf(photo("x//y.jpg", kMB));
    EXPECT_EQ(file.id, "/p/x/y.jpg");
    EXPECT_EQ(file.path, file.id);
}
