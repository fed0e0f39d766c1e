// Candidates from files and from the photo library, the limits between them,
// and whole scans of generated photos.
#include "inventories/SimilarPhotoInventory.h"

#include "PersonalFilesFixture.h"
#include "PhotoScenes.h"
#include "platform/Json.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <sys/stat.h>

namespace {

using SimilarPhotoInventory::Candidate;
using Status = PhotoLibrary::AuthorizationStatus;

// Puts an in-memory photo library in place of the platform's for the length of each test. It
// starts without assets; tests that need some add them to `library`.
class SimilarPhotoScan : public PersonalFilesTest {
protected:
    void SetUp() override
    {
        PersonalFilesTest::SetUp();
        PhotoLibrary::setCurrentForTesting(&library);
    }
    void TearDown() override
    {
        // The current library is a plain pointer to the member below, so it is cleared while that
        // member still exists. The fixture is destroyed only after TearDown.
        PhotoLibrary::setCurrentForTesting(nullptr);
        PersonalFilesTest::TearDown();
    }

    // Creates the parent folders as needed and writes JPEG bytes whatever the suffix says, so a
    // name ending in .heic or .png still holds a JPEG.
    QString writeJpeg(const QString &relative, const QImage &image, int quality = 95)
    {
        const QString path = env.path(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PhotoScenes::jpegBytes(image, quality));
        return path;
    }

    InMemoryPhotoLibrary library;
};

// Records progress calls in order. The callback keeps a pointer to this object, so the object must
// stay in place and outlive the scan that uses it.
struct Reports {
    QList<QPair<QString, QString>> calls;
    SimilarPhotoInventory::Progress callback()
    {
        return [this](const QString &phase, const QString &detail) { calls.append({phase, detail}); };
    }
};

PhotoLibrary::Asset asset(const QString &id, qint64 fileSize, int daysOld, const QString &name = QString())
{
    PhotoLibrary::Asset a;
    a.localIdentifier = id;
    a.pixelWidth = 4032;
    a.pixelHeight = 3024;
    // Ages count back from noon UTC on 1 January 2026, so the expected dates are fixed: 4 days old
    // is 2025-12-28T12:00:00Z.
    a.creationDate = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC).addDays(-daysOld);
    a.resources = {PhotoLibrary::Resource{PhotoLibrary::photo, name, fileSize}};
    return a;
}

// Sizes fill base to base + count - 1 without gaps. They are distinct because 7919 is prime and
// the counts used are smaller: for 5000, the first offsets are 0, 2919 and 838. The even spacing
// lets a test work out the smallest size kept.
QList<Candidate> sized(SimilarPhotoSource source, int count, qint64 base)
{
    QList<Candidate> out;
    for (int i = 0; i < count; ++i) {
        // Sizes in a scrambled order, all distinct.
        const qint64 size = base + (qint64(i) * 7919) % count;
        out.append(Candidate{source, QStringLiteral("/x/%1").arg(i), std::nullopt, QString(), size, QDateTime(), 0, 0});
    }
    return out;
}

} // namespace

TEST_F(SimilarPhotoScan, AccessIsAskedOnlyWhileUndeterminedAndLimitedCounts)
{
    // Each row gives the status at the start, the answer a prompt would bring, the expected result
    // and the number of prompts. Where no prompt is expected, the answer is the opposite of the
    // result, so an unwanted prompt would show there too.
    const QList<std::tuple<Status, Status, bool, int>> cases = {
        {Status::notDetermined, Status::authorized, true, 1}, {Status::notDetermined, Status::limited, true, 1},
        {Status::notDetermined, Status::denied, false, 1},    {Status::authorized, Status::denied, true, 0},
        {Status::limited, Status::denied, true, 0},           {Status::denied, Status::authorized, false, 0},
        {Status::restricted, Status::authorized, false, 0},
    };
    for (const auto &[status, answer, granted, asked] : cases) {
        InMemoryPhotoLibrary fake;
        fake.setStatus(status);
        fake.setAnswer(answer);
        // Each pass installs its own fake before asking. The fake goes out of scope with the pass,
        // so the pointer must be replaced before the next request, and after the loop it is
        // cleared.
        PhotoLibrary::setCurrentForTesting(&fake);
        EXPECT_EQ(SimilarPhotoInventory::requestPhotosAccess(), granted);
        EXPECT_EQ(SimilarPhotoInventory::requestPhotosAccess(), granted); // answered once, remembered
        // Counted after both calls, so 1 means that the second call did not prompt again.
        EXPECT_EQ(fake.requestCount(), asked);
    }
    PhotoLibrary::setCurrentForTesting(nullptr);
    EXPECT_FALSE(SimilarPhotoInventory::requestPhotosAccess()); // this platform has no library
}

TEST(SimilarPhotoCandidates, TheLibraryKeepsItsShareAndFilesTakeTheRest)
{
    struct Case {
        int library;
        int files;
        bool includeLibrary;
        int libraryKept;
        int filesKept;
    };
    // The default limit is 2500 in all, of which the library may take 1875, three quarters. Files
    // get what the library leaves: 100 library photos leave 2400 places. Places that files leave
    // empty do not go back to the library, so 5000 assets and no files still give 1875.
    const QList<Case> cases = {
        {5000, 100, true, 1875, 100}, {100, 5000, true, 100, 2400}, {0, 3000, false, 0, 2500},
        {3000, 3000, false, 0, 2500}, {5000, 0, true, 1875, 0},     {1, 1, true, 1, 1},
    };
    const SimilarPhotoScanOptions options;
    for (const Case &c : cases) {
        // Library photos smaller than every file, so the joined order is plain.
        const QList<Candidate> library = sized(SimilarPhotoSource::photosLibrary, c.library, 1'000'000);
        const QList<Candidate> files = sized(SimilarPhotoSource::file, c.files, 10'000'000);
        const QList<Candidate> chosen = SimilarPhotoInventory::selectCandidates(library, files, c.includeLibrary, options);
        const auto fromLibrary = std::count_if(chosen.begin(), chosen.end(), [](const Candidate &x) {
            return x.source == SimilarPhotoSource::photosLibrary;
        });
        EXPECT_EQ(fromLibrary, c.libraryKept) << c.library << " / " << c.files;
        EXPECT_EQ(chosen.size() - fromLibrary, c.filesKept) << c.library << " / " << c.files;
        // The comparison is strict, so this holds as long as no later candidate is larger than the
        // one before it.
        EXPECT_TRUE(std::is_sorted(chosen.begin(), chosen.end(),
                                   [](const Candidate &a, const Candidate &b) { return a.size > b.size; }));
        // The largest of each source were kept.
        qint64 smallestFile = 0;
        // The list runs from large to small, so the last file met is the smallest one kept.
        // Library photos leave the value as it is.
        for (const Candidate &x : chosen)
            smallestFile = x.source == SimilarPhotoSource::file ? x.size : smallestFile;
        if (c.filesKept > 0) {
            // Keeping the top 2400 of 5000 files leaves 10,002,600 as the smallest. Had a larger
            // file been dropped for a smaller one, the number would be lower.
            EXPECT_EQ(smallestFile, 10'000'000 + c.files - c.filesKept);
        }
    }
}

TEST_F(SimilarPhotoScan, LibraryAssetsFollowTheLibraryRules)
{
    PhotoLibrary::Asset hidden = asset("hidden", 500'000, 1, "hidden.jpg");
    hidden.hidden = true;
    PhotoLibrary::Asset estimated = asset("estimated", 0, 2);
    // The resource has no size, so the size has to be estimated from the pixels.
    estimated.resources = {PhotoLibrary::Resource{PhotoLibrary::photo, "est.jpg", std::nullopt}};
    estimated.pixelWidth = 400;
    estimated.pixelHeight = 200; // 160,000 bytes at 2 per pixel
    // Copied after the size and resource are set, so it is estimated in the same way: 200 × 200 ×
    // 2 falls under the default minimum, and the asset is left out.
    PhotoLibrary::Asset tooSmall = estimated;
    tooSmall.localIdentifier = "too-small";
    tooSmall.pixelWidth = 200; // 80,000 bytes
    tooSmall.creationDate = tooSmall.creationDate->addDays(-1);
    PhotoLibrary::Asset live = asset("live", 300'000, 4);
    // The size adds up all resources, 700,000 + 300,000 bytes, while the name comes from the photo
    // and not from the video listed before it.
    live.resources = {PhotoLibrary::Resource{PhotoLibrary::video, "clip.mov", 700'000},
                      PhotoLibrary::Resource{PhotoLibrary::fullSizePhoto, "IMG_7.HEIC", 300'000}};
    // Without a file name, the asset is named by its position. It is fifth because the too-small
    // and the ignored asset before it still take up positions, though neither becomes a candidate;
    // the hidden one takes none.
    PhotoLibrary::Asset unnamed = asset("unnamed", 200'000, 5);
    PhotoLibrary::Asset undated = asset("undated", 200'000, 0, "old.jpg");
    undated.creationDate.reset();
    undated.modificationDate.reset();
    // Added out of date order, so the order found below has to come from the fetch.
    for (const PhotoLibrary::Asset &a :
         {unnamed, hidden, tooSmall, estimated, live, asset("ignored", 900'000, 3, "ign.jpg"), undated})
        library.addAsset(a);
    IgnoreStore ignored;
    // Library photos are ignored by the same "photos:" id that a SimilarPhoto carries, not by a
    // path.
    ignored.paths = {"photos:ignored"};

    Reports reports;
    const QList<Candidate> found =
        SimilarPhotoInventory::fetchLibraryAssets(ignored, SimilarPhotoScanOptions(), reports.callback());
    QStringList summary;
    for (const Candidate &c : found)
        summary.append(QStringLiteral("%1 %2 %3 %4").arg(*c.assetLocalIdentifier, c.path).arg(c.size).arg(
            c.lastUsed == Json::distantPast() ? "never" : c.lastUsed.toString(Qt::ISODate)));
    // Newest first (the undated asset sorts last); positions count from 1
    // among the visible assets.
    EXPECT_EQ(summary, QStringList({
                           "estimated Photos Library/est.jpg 160000 2025-12-30T12:00:00Z",
                           "live Photos Library/IMG_7.HEIC 1000000 2025-12-28T12:00:00Z",
                           "unnamed Photos Library/Photo 5 200000 2025-12-27T12:00:00Z",
                           "undated Photos Library/old.jpg 200000 never",
                       }));
    // Six of the seven assets count, all but the hidden one: the total is taken before ignored and
    // too-small assets drop out.
    EXPECT_EQ(reports.calls, (QList<QPair<QString, QString>>{{"Reading Photos library", "0 / 6"}}));
}

TEST_F(SimilarPhotoScan, FileCandidatesAreImagesOfAtLeastTheMinimumOutsideSkippedFolders)
{
    // 102,400 is 25 × 4096 and passes, so the minimum is inclusive; the next file is one step of
    // 4096 smaller and fails.
    env.makeFile("home/at-minimum.jpg", 102'400);
    env.makeFile("home/below.jpg", 102'400 - 4096);
    env.makeFile("home/layers.xcf", 102'400);               // an image by its MIME type
    env.makeFile("home/notes.txt", 204'800);                 // not an image
    // This file and the next two are large enough and named like photos, so only their folders
    // keep them out: a photo library package, a hidden folder and an ignored one.
    env.makeFile("home/Old.photoslibrary/originals/a.jpg", 204'800);
    env.makeFile("home/.thumbnails/b.jpg", 204'800);
    env.makeFile("home/ignored/c.jpg", 204'800);
    // A pipe named like a photo is never opened, so it cannot stall the scan.
    ASSERT_EQ(::mkfifo(QFile::encodeName(env.path("home/pipe.jpg")).constData(), 0600), 0);
    IgnoreStore ignored;
    ignored.paths = {env.path("home/ignored")};

    QStringList names;
    // A candidate needs an image type and enough bytes, not pixels that can be read, so these
    // filler files pass with a width of 0.
    for (const Candidate &c : SimilarPhotoInventory::fileCandidates({env.path("home")}, ignored, 102'400)) {
        names.append(c.displayName);
        EXPECT_EQ(c.path, env.path("home/" + c.displayName));
        EXPECT_EQ(c.pixelWidth, 0); // not a readable image
    }
    // Sorted because the order in which the folder is read is not part of this test.
    names.sort();
    EXPECT_EQ(names, QStringList({"at-minimum.jpg", "layers.xcf"}));
}

TEST_F(SimilarPhotoScan, AScanGroupsCopiesFromFilesAndTheLibrary)
{
    const QImage first = PhotoScenes::scene(101, {1024, 768});
    const QImage second = PhotoScenes::scene(202, {1024, 768});
    writeJpeg("home/Pictures/beach.jpg", first);
    writeJpeg("home/Pictures/copies/beach-small.jpg", PhotoScenes::halved(first), 90);
    writeJpeg("home/Pictures/forest.jpg", second);
    // Holds the same pixels as beach.jpg, so it would join that group if it had a print.
    writeJpeg("home/Pictures/beach-edit.heic", first); // gets no print, so never grouped
    writeJpeg("home/Pictures/unrelated.jpg", PhotoScenes::scene(303, {1024, 768}));
    library.setStatus(Status::authorized);
    const QImage third = PhotoScenes::scene(404, {1024, 768});
    library.addAsset(asset("A1", 2'000'000, 1, "IMG_1.JPG"), third);
    // Trims 10 pixels from each side of 1024 × 768, a crop small enough to be grouped with A1.
    library.addAsset(asset("A2", 1'000'000, 1, "IMG_2.JPG"), third.copy(10, 10, 1004, 748));
    // Still counts as a candidate, which makes eight with the five files and the other two assets,
    // but without an image it cannot join a group.
    library.addAsset(asset("A3", 900'000, 3, "IMG_3.JPG")); // no image available

    SimilarPhotoScanOptions options;
    // Lowered so that the small generated JPEGs count as candidates.
    options.minFileBytes = 4096;
    Reports reports;
    const QList<SimilarPhotoGroup> groups =
        SimilarPhotoInventory::scan({env.path("home/Pictures")}, {}, true, options, reports.callback());

    const QList<QStringList> ids = photoTexts(groups, &SimilarPhoto::id);
    // The library pair frees 1,000,000 bytes, more than the small beach copy.
    const qint64 smallCopy = allocatedBytesOf(env.path("home/Pictures/copies/beach-small.jpg"));
    // Groups come back with the most reclaimable bytes first, so the order expected below holds
    // only while the beach copy frees less than the library pair.
    ASSERT_LT(smallCopy, 1'000'000);
    EXPECT_EQ(ids, (QList<QStringList>{{"photos:A1", "photos:A2"},
                                       {env.path("home/Pictures/beach.jpg"),
                                        env.path("home/Pictures/copies/beach-small.jpg")}}));
    ASSERT_EQ(groups.size(), 2);
    // The kept photo comes first. File sizes are read from the images themselves: the full picture
    // is 1024 wide and the halved one 384 high.
    EXPECT_EQ(groups[1].photos[0].pixelWidth, 1024);
    EXPECT_EQ(groups[1].photos[1].pixelHeight, 384);
    // High quality at 768 first, then the fast fallback for the asset without one.
    EXPECT_TRUE(library.imageRequests().contains(InMemoryPhotoLibrary::ImageRequest{"A3", false, QSize(512, 512)}));
    EXPECT_TRUE(library.imageRequests().contains(InMemoryPhotoLibrary::ImageRequest{"A1", true, QSize(768, 768)}));

    // Analysis reports the start, the first photo and the last, not every one of the eight. The
    // list is compared as a whole, so an extra, missing or misplaced report fails.
    const QList<QPair<QString, QString>> expectedStart = {
        {"Finding photos for similarity", env.path("home/Pictures")},
        {"Reading Photos library", "PhotoKit"},
        {"Reading Photos library", "0 / 3"},
        {"Analyzing photo similarity (on-device AI)", "0 / 8"},
        {"Analyzing photo similarity (on-device AI)", "1 / 8"},
        {"Analyzing photo similarity (on-device AI)", "8 / 8"},
        {"Clustering similar photos", ""},
    };
    EXPECT_EQ(reports.calls, expectedStart);
}

TEST_F(SimilarPhotoScan, FewerThanTwoCandidatesMakeNoPrintAndAStopEndsTheScan)
{
    writeJpeg("home/only.jpg", PhotoScenes::scene(7, {320, 240}));
    SimilarPhotoScanOptions options;
    options.minFileBytes = 1;
    Reports reports;
    EXPECT_TRUE(SimilarPhotoInventory::scan({env.path("home")}, {}, false, options, reports.callback()).isEmpty());
    // Only the search for files is reported: with one candidate there is nothing to compare, so
    // the scan returns before analysis and clustering.
    EXPECT_EQ(reports.calls.size(), 1);

    // The second photo takes the scan past the early return for a single candidate.
    writeJpeg("home/other.jpg", PhotoScenes::scene(8, {320, 240}));
    CancelToken cancel;
    cancel.cancel();
    EXPECT_THROW(SimilarPhotoInventory::scan({env.path("home")}, {}, false, options, {}, cancel), CancelledError);
    const QList<Candidate> two = SimilarPhotoInventory::fileCandidates({env.path("home")}, {}, 1);
    ASSERT_EQ(two.size(), 2);
    // Called directly with candidates gathered without the token, so this shows that making prints
    // checks for a stop itself and does not rely on the search before it.
    EXPECT_THROW(SimilarPhotoInventory::featurePrints(two, {}, cancel), CancelledError);
}

TEST_F(SimilarPhotoScan, AScanLeavesAccessDatesAsTheyWere)
{
    const QImage scene = PhotoScenes::scene(11, {800, 600});
    // The first two show the same scene at different quality and should form a group; the third is
    // another scene and stays alone, but it must keep its access date as well.
    const QStringList paths = {writeJpeg("home/a.jpg", scene), writeJpeg("home/b.jpg", scene, 70),
                               writeJpeg("home/c.png", PhotoScenes::scene(12, {400, 300}))};
    const QDateTime modified = noon().addDays(-100);
    const QDateTime accessed = noon().addDays(-50);

    // A plain read moves the access date on this file system (relatime
    // moves a date older than a day); where it does not, there is nothing
    // to show.
    const QString probe = env.makeFile("home/probe.txt", 4096);
    // The dates are set before the read, so a changed access date afterwards can only come from
    // the read.
    setDates(probe, accessed, modified);
    {
        QFile file(probe);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        file.readAll();
    }
    // Where reads leave no trace, the check at the end would pass even if the scan did move access
    // dates, so the test is skipped.
    if (accessDate(probe) == accessed)
        GTEST_SKIP() << "this file system does not record reads";

    // Set last before the scan, so that nothing the test does to the photos comes between these
    // dates and the scan's own reads.
    for (const QString &path : paths)
        setDates(path, accessed, modified);
    SimilarPhotoScanOptions options;
    options.minFileBytes = 1;
    const QList<SimilarPhotoGroup> groups = SimilarPhotoInventory::scan({env.path("home")}, {}, false, options);
    // A group can form only if both copies were read and printed; without it, unchanged dates
    // could just mean that no file was opened.
    ASSERT_EQ(groups.size(), 1); // the prints were made
    for (const QString &path : paths)
        EXPECT_EQ(accessDate(path), accessed) << path.toStdString();
}
