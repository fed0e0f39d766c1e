/*
 * Checks the records behind unused files and similar photos. The first part covers age labels and
 * UnusedFilePreferences, whose values are clamped, turned into scan limits in bytes and stored as
 * JSON; a document with any bad field is dropped as a whole in favour of the defaults. The second
 * part covers SimilarPhotoGroup, which sorts its photos best first, suggests keeping the first and
 * derives its id from the sorted ids. Removing photos builds a new group, or none when fewer than
 * two remain.
 */
#include "model/PersonalFiles.h"
#include "platform/Json.h"
#include "platform/Preferences.h"
#include "ModelTestSupport.h"

namespace {
const QString kKey = QStringLiteral("sweepstead.unusedFilePreferences");

// For a file the id is its path. A library photo gets a display path under "Photos Library/"
// instead, so its id and path differ.
SimilarPhoto photo(const QString &id, qint64 size, int width = 0, int height = 0,
                   SimilarPhotoSource source = SimilarPhotoSource::file)
{
    SimilarPhoto p;
    p.id = id;
    p.path = source == SimilarPhotoSource::file ? id : "Photos Library/" + id;
    p.source = source;
    // Takes the text after the last slash; an id without a slash, such as "photos:1", is used
    // whole.
    p.displayName = id.section('/', -1);
    p.size = size;
    // The same date for all photos, so the last-use time decides nothing unless a test changes it.
    p.lastUsed = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    p.pixelWidth = width;
    p.pixelHeight = height;
    return p;
}
QStringList photoIds(const QList<SimilarPhoto> &photos) { return texts(photos, &SimilarPhoto::id); }
} // namespace

TEST(UnusedFiles, LastUsedLabelByAge)
{
    // Months are days / 30 and years days / 365, rounded down: 45 days is 1 month, 364 is 12
    // months and 4000 is 10 years. Negative ages read as today. The wording differs from
    // InstalledItem's label, which has a short "2d" form and a "~".
    const QList<QPair<int, const char *>> cases = {
        {-2, "Used today"},           {0, "Used today"},         {1, "Used yesterday"},
        {2, "Used 2 days ago"},       {29, "Used 29 days ago"},  {30, "Used 1 month ago"},
        {45, "Used 1 month ago"},     {59, "Used 1 month ago"},  {60, "Used 2 months ago"},
        {364, "Used 12 months ago"},  {365, "Used 1 year ago"},  {729, "Used 1 year ago"},
        {730, "Used 2 years ago"},    {4000, "Used 10 years ago"},
    };
    // The date stays at the present while ageDays varies, so the label must come from ageDays.
    UnusedFile file{"/d/a.pdf", "/d/a.pdf", 4096, UnusedFileKind::document, QDateTime::currentDateTimeUtc(), 0};
    for (const auto &[days, label] : cases) {
        file.ageDays = days;
        EXPECT_EQ(file.lastUsedLabel(), label) << days;
    }
}

TEST(UnusedFiles, KindTextsAndThresholdsByKind)
{
    EXPECT_EQ(allCases<UnusedFileKind>().size(), 6);
    EXPECT_EQ(fromRaw<UnusedFileKind>("archive"), UnusedFileKind::archive);
    EXPECT_EQ(fromRaw<UnusedFileKind>("Archive"), std::nullopt);
    const UnusedFilePreferences defaults;
    QList<int> days, sizes;
    // Both lists are collected in the enum's case order, so the expected values below depend on
    // that order as well.
    for (UnusedFileKind kind : allCases<UnusedFileKind>()) {
        days.append(defaults.afterDays(kind));
        sizes.append(defaults.minSizeMB(kind));
    }
    EXPECT_EQ(days, QList<int>({180, 180, 180, 180, 90, 90}));
    EXPECT_EQ(sizes, QList<int>({2, 5, 20, 5, 10, 25}));
    EXPECT_FALSE(defaults.showAllFiles);
}

TEST(UnusedFiles, ClampingMovesEveryFieldIntoRange)
{
    // Days are held to 0..3650 and sizes to 1..10000. Values go in below, above and exactly on a
    // bound, and those on a bound must stay as they are.
    UnusedFilePreferences p;
    p.showAllFiles = true;
    p.afterDaysPhoto = -5;
    p.afterDaysOther = 3651;
    p.afterDaysArchive = 3650;
    p.minSizeMBVideo = 0;
    p.minSizeMBOther = 50000;
    p.minSizeMBAudio = 1;
    const UnusedFilePreferences c = p.clamped();
    EXPECT_TRUE(c.showAllFiles);
    EXPECT_EQ(c.afterDaysPhoto, 0);
    EXPECT_EQ(c.afterDaysOther, 3650);
    EXPECT_EQ(c.afterDaysArchive, 3650);
    EXPECT_EQ(c.minSizeMBVideo, 1);
    EXPECT_EQ(c.minSizeMBOther, 10000);
    EXPECT_EQ(c.minSizeMBAudio, 1);
    // A field that was never touched keeps its default.
    EXPECT_EQ(c.afterDaysDocument, 180);
}

TEST(UnusedFiles, ScanOptionsCountMinimaInMebibytes)
{
    const UnusedFileScanOptions defaults = UnusedFilePreferences().scanOptions();
    EXPECT_EQ(defaults.maxAgeDays, std::nullopt);
    EXPECT_EQ(defaults.maxResults, 800);
    QList<qint64> minima;
    for (UnusedFileKind kind : allCases<UnusedFileKind>())
        minima.append(defaults.minBytes(kind));
    // Each minimum is the preference times 1,048,576: the default of 2 gives 2,097,152 bytes.
    EXPECT_EQ(minima, QList<qint64>({2'097'152, 5'242'880, 20'971'520, 5'242'880, 10'485'760, 26'214'400}));

    // The largest allowed preference does not overflow a 32-bit product.
    UnusedFilePreferences large;
    // 10,000 × 1,048,576 = 10,485,760,000, far above the 32-bit limit of 2,147,483,647, so the
    // factors must be widened before they are multiplied.
    large.minSizeMBOther = UnusedFilePreferences::kMinSizeMBHighest;
    EXPECT_EQ(large.scanOptions().minBytesOther, 10'485'760'000);
}

using UnusedFilePreferencesStore = IsolatedTest;

TEST_F(UnusedFilePreferencesStore, SurvivesSaveAndLoad)
{
    // With nothing stored yet, load gives the defaults.
    EXPECT_EQ(UnusedFilePreferences::load(), UnusedFilePreferences());
    // Every field gets a value that differs from its default, so one forgotten in saving or
    // loading would show. All are within range, so clamping on load leaves them alone.
    UnusedFilePreferences p;
    p.showAllFiles = true;
    p.afterDaysDocument = 30;
    p.afterDaysPhoto = 0;
    p.afterDaysVideo = 3650;
    p.afterDaysAudio = 7;
    p.afterDaysArchive = 365;
    p.afterDaysOther = 1;
    p.minSizeMBDocument = 1;
    p.minSizeMBPhoto = 3;
    p.minSizeMBVideo = 10000;
    p.minSizeMBAudio = 9;
    p.minSizeMBArchive = 11;
    p.minSizeMBOther = 26;
    UnusedFilePreferences::save(p);
    EXPECT_EQ(UnusedFilePreferences::load(), p);

    const QJsonObject stored = Json::parseObject(*Preferences::data(kKey));
    // One flag, six ages and six sizes.
    EXPECT_EQ(stored.size(), 13);
    EXPECT_TRUE(stored.value("showAllFiles").isBool());
    EXPECT_EQ(stored.value("minSizeMBVideo").toInteger(), 10000);
}

TEST_F(UnusedFilePreferencesStore, ClampsOutOfRangeValuesOnLoad)
{
    // Starts from a complete document, because a missing key would make load fall back to the
    // defaults instead of clamping.
    QJsonObject o = UnusedFilePreferences().toJson();
    o.insert("afterDaysPhoto", -5);
    o.insert("minSizeMBVideo", 0);
    o.insert("minSizeMBOther", 50000);
    // Must be clamped before it is narrowed to int; narrowing first could turn it into an
    // unrelated number.
    o.insert("afterDaysDocument", 1e12); // far outside int: still a whole number
    o.insert("unknownKey", "ignored");
    // Written straight to Preferences so that the out-of-range values reach load unchanged.
    Preferences::setData(kKey, Json::compact(o));
    const UnusedFilePreferences p = UnusedFilePreferences::load();
    EXPECT_EQ(p.afterDaysPhoto, 0);
    EXPECT_EQ(p.minSizeMBVideo, 1);
    EXPECT_EQ(p.minSizeMBOther, 10000);
    EXPECT_EQ(p.afterDaysDocument, 3650);
    EXPECT_EQ(p.afterDaysArchive, 90);
}

TEST_F(UnusedFilePreferencesStore, BadStoredValuesGiveTheDefaults)
{
    QJsonObject changed = UnusedFilePreferences().toJson();
    changed.insert("afterDaysOther", 5); // so a partial read would show
    // Applies one edit to a copy of the valid document and returns the encoded bytes, so each case
    // below has a single fault.
    auto variant = [&](auto edit) {
        QJsonObject o = changed;
        edit(o);
        return Json::compact(o);
    };
    // No fault is repaired field by field. Missing keys, fractions, numbers given as text, a
    // number for a flag and null each cost the whole document, including the valid afterDaysOther
    // of 5.
    const QList<QByteArray> bad = {
        "not json",
        "[1,2]",
        variant([](QJsonObject &o) { o.remove("showAllFiles"); }),
        variant([](QJsonObject &o) { o.remove("minSizeMBArchive"); }),
        variant([](QJsonObject &o) { o.insert("afterDaysVideo", 30.5); }),
        variant([](QJsonObject &o) { o.insert("afterDaysVideo", "30"); }),
        variant([](QJsonObject &o) { o.insert("showAllFiles", 1); }),
        variant([](QJsonObject &o) { o.insert("minSizeMBPhoto", QJsonValue::Null); }),
    };
    for (const QByteArray &stored : bad) {
        Preferences::setData(kKey, stored);
        EXPECT_EQ(UnusedFilePreferences::load(), UnusedFilePreferences()) << stored.toStdString();
        // Nothing is rewritten: the bad value stays until the next save.
        EXPECT_EQ(Preferences::data(kKey), stored);
    }
    // A value that is not data at all.
    Preferences::setString(kKey, QString::fromUtf8(Json::compact(changed)));
    EXPECT_EQ(UnusedFilePreferences::load(), UnusedFilePreferences());
}

TEST(SimilarPhotos, ResolutionLabel)
{
    // Both sides must be above zero; one missing or negative side makes the resolution unknown.
    EXPECT_EQ(photo("a", 1, 4000, 3000).resolutionLabel(), QString::fromUtf8("4000×3000"));
    EXPECT_EQ(photo("a", 1, 0, 3000).resolutionLabel(), "Unknown resolution");
    EXPECT_EQ(photo("a", 1, 4000, -1).resolutionLabel(), "Unknown resolution");
}

TEST(SimilarPhotos, GroupsOrderBestFirstAndKeepTheFirst)
{
    SimilarPhoto older = photo("/p/older.jpg", 10'000'000, 3000, 2000);
    SimilarPhoto newer = older;
    // Both change together, since for a file photo the id is the path.
    newer.id = newer.path = "/p/newer.jpg";
    newer.lastUsed = older.lastUsed.addSecs(60);
    const SimilarPhoto sharp = photo("/p/sharp.jpg", 10'000'000, 4000, 3000);
    const SimilarPhoto big = photo("/p/big.jpg", 12'000'000, 10, 10);
    const SimilarPhoto negative = photo("/p/neg.jpg", 10'000'000, -4000, -3000); // counts 0 pixels
    const SimilarPhoto tiny = photo("/p/tiny.jpg", 10'000'000, 1, 1);

    // Size decides first, so big.jpg leads with just 100 pixels. Among the equal sizes, sharp.jpg
    // has 12 million pixels against 6 million for newer.jpg and older.jpg, which are split by 60
    // seconds of last use. Multiplying the two negative sides would give neg.jpg 12 million as
    // well, so it has to count as 0 and comes after tiny.jpg with 1.
    const SimilarPhotoGroup g = SimilarPhotoGroup::make({negative, older, tiny, sharp, newer, big});
    EXPECT_EQ(photoIds(g.photos),
              QStringList({"/p/big.jpg", "/p/sharp.jpg", "/p/newer.jpg", "/p/older.jpg", "/p/tiny.jpg", "/p/neg.jpg"}));
    EXPECT_EQ(g.keepId, "/p/big.jpg");
    EXPECT_EQ(g.id, photoIds(g.photos).join('|'));
    // Everything except the kept photo: five photos of 10,000,000 bytes.
    EXPECT_EQ(g.reclaimableBytes(), 50'000'000);
    EXPECT_EQ(g.removablePhotos().size(), 5);

    // Equal in every key: input order stays.
    const SimilarPhoto twin = photo("/p/twin.jpg", 10'000'000, 1, 1);
    // Sorting by id or path would put tiny.jpg first, so neither may serve as a tie-breaker and
    // the sort must be stable.
    EXPECT_EQ(photoIds(SimilarPhotoGroup::make({twin, tiny}).photos), QStringList({"/p/twin.jpg", "/p/tiny.jpg"}));

    // An empty group has no first photo to keep, so keptPhoto gives nullopt instead of reading the
    // list.
    const SimilarPhotoGroup empty = SimilarPhotoGroup::make({});
    EXPECT_TRUE(empty.keepId.isEmpty());
    EXPECT_TRUE(empty.id.isEmpty());
    EXPECT_EQ(empty.keptPhoto(), std::nullopt);
}

TEST(SimilarPhotos, KeptPhotoFallsBackToTheFirst)
{
    SimilarPhotoGroup g = SimilarPhotoGroup::make({photo("/a", 3), photo("/b", 2)});
    EXPECT_EQ(g.keptPhoto()->id, "/a");
    // keepId may be changed after the group is made; the order of the photos stays.
    g.keepId = "/b";
    EXPECT_EQ(g.keptPhoto()->id, "/b");
    // An id that matches no photo falls back to the first one, so a non-empty group still has a
    // kept photo.
    g.keepId = "/gone";
    EXPECT_EQ(g.keptPhoto()->id, "/a");
}

TEST(SimilarPhotos, RemovingPhotosRebuildsOrDissolvesTheGroup)
{
    // Sizes 30, 20 and 10 fix the order a, b, c, whatever order make receives them in.
    const SimilarPhoto a = photo("/pics/a.jpg", 30), b = photo("/pics/b.jpg", 20), c = photo("/other/c.jpg", 10);
    const SimilarPhotoGroup g = SimilarPhotoGroup::make({c, b, a});

    // Losing the kept photo suggests the next best.
    const std::optional<SimilarPhotoGroup> withoutKept = g.removing({"/pics/a.jpg"});
    ASSERT_TRUE(withoutKept);
    EXPECT_EQ(withoutKept->keepId, "/pics/b.jpg");
    // The id is derived again from the remaining photos, so a group's id changes with its members.
    EXPECT_EQ(withoutKept->id, "/pics/b.jpg|/other/c.jpg");

    // A removed folder takes the file photos below it; fewer than two dissolve the group.
    EXPECT_EQ(g.removing({"/pics"}), std::nullopt);
    // A sibling folder with a longer name takes nothing.
    EXPECT_EQ(g.removing({"/pic", "/picsx"}), g);

    // Library photos match by id only, even when their display path lies below a removed id.
    const SimilarPhoto lib1 = photo("photos:1", 50, 0, 0, SimilarPhotoSource::photosLibrary);
    const SimilarPhoto lib2 = photo("photos:2", 40, 0, 0, SimilarPhotoSource::photosLibrary);
    const SimilarPhotoGroup mixed = SimilarPhotoGroup::make({lib1, lib2, c});
    // "Photos Library" is a parent of both display paths, yet the group keeps all three photos
    // because library photos are not matched by folder.
    EXPECT_EQ(photoIds(mixed.removing({"Photos Library"})->photos), photoIds(mixed.photos));
    // Two photos remain, which is just enough for a group, so the optional can be dereferenced.
    EXPECT_EQ(photoIds(mixed.removing({"photos:1"})->photos), QStringList({"photos:2", "/other/c.jpg"}));
    EXPECT_TRUE(SimilarPhoto::containsLibraryPhoto(mixed.photos));
    EXPECT_FALSE(SimilarPhoto::containsLibraryPhoto(g.photos));
}

TEST(SimilarPhotos, ExcludingAndEquality)
{
    // The id "/a" occurs twice on purpose: excluding it drops both entries, and the total without
    // "/b" counts both, 5 + 11 = 16. An unknown id excludes nothing and gives 23.
    const QList<SimilarPhoto> photos = {photo("/a", 5), photo("/b", 7), photo("/a", 11)};
    EXPECT_EQ(photoIds(SimilarPhoto::excluding(photos, "/a")), QStringList({"/b"}));
    EXPECT_EQ(SimilarPhoto::totalSizeExcluding(photos, "/b"), 16);
    EXPECT_EQ(SimilarPhoto::totalSizeExcluding(photos, "/none"), 23);

    SimilarPhoto p = photo("photos:1", 5, 1, 1, SimilarPhotoSource::photosLibrary);
    SimilarPhoto q = p;
    EXPECT_EQ(qHash(p), qHash(q));
    // This field alone must make two otherwise equal photos differ.
    q.assetLocalIdentifier = "1";
    EXPECT_NE(p, q);
    EXPECT_EQ(rawValue(SimilarPhotoSource::photosLibrary), "photosLibrary");
}
