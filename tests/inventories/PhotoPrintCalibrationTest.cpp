/*
 * Measures how far apart photo prints lie for generated scenes and holds the results against the
 * two distances that grouping depends on. Each seeded scene is saved as a JPEG, read back, edited
 * and saved again, and the prints of both files are compared; the originals are then compared with
 * one another. The figures are printed before they are checked, so a failing run still shows them.
 * The later tests cover prints that have no distance between them and files that get no print. A
 * test that writes photos must create the photos folder first.
 */
#include "inventories/PhotoFeaturePrint.h"

#include "PhotoScenes.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <iostream>
#include <unistd.h>

namespace {

constexpr float kThreshold = 0.32f;
// 0.55 × 0.32 = 0.176, the distance up to which clustering links two photos however far apart
// their dates are.
constexpr float kTight = 0.176f;

class PhotoPrintCalibration : public IsolatedTest {
protected:
    // The file is closed as `file` goes out of scope, so its bytes are written out before a caller
    // opens the returned path.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = env.path("photos/" + name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString writeJpeg(const QString &name, const QImage &image, int quality = 92)
    {
        return write(name, PhotoScenes::jpegBytes(image, quality));
    }
    // A missing print is recorded as a failure but does not stop the test: an empty print takes
    // its place, which has no distance to others.
    FeaturePrint printOf(const QString &path)
    {
        const std::optional<FeaturePrint> print = PhotoFeaturePrint::ofFile(path);
        EXPECT_TRUE(print.has_value()) << path.toStdString();
        return print.value_or(FeaturePrint());
    }
    static float distance(const FeaturePrint &a, const FeaturePrint &b)
    {
        // 99 lies above both limits, so a pair without a distance fails the upper bounds checked
        // later.
        return PhotoFeaturePrint::distance(a, b).value_or(99.0f);
    }
};

struct Spread {
    float largest = 0;
    float smallest = 99;
    void add(float d)
    {
        largest = std::max(largest, d);
        smallest = std::min(smallest, d);
    }
};

} // namespace

TEST_F(PhotoPrintCalibration, CopiesAndEditsAreCloseAndUnrelatedScenesFar)
{
    QDir().mkpath(env.path("photos"));
    constexpr int kScenes = 60;
    std::vector<FeaturePrint> originals;
    Spread reencodes, resizes, brightness, crops, overlays, rotations;
    for (int seed = 1; seed <= kScenes; ++seed) {
        const QString name = QString::number(seed);
        // The seed fixes the scene, so each run measures the same 60 pictures; the seeds go from
        // 7919 to 475,140.
        const QImage scene = PhotoScenes::scene(quint32(seed) * 7919);
        const QString originalPath = writeJpeg(name + ".jpg", scene);
        // Edits start from the decoded JPEG, not from the painted scene, so they carry its losses
        // and are compressed a second time, as an edited copy of a real file would be.
        const QImage original(originalPath);
        const FeaturePrint print = printOf(originalPath);
        originals.push_back(print);

        reencodes.add(distance(print, printOf(writeJpeg(name + "-q60.jpg", original, 60))));
        resizes.add(distance(print, printOf(writeJpeg(name + "-half.jpg", PhotoScenes::halved(original)))));
        brightness.add(distance(print, printOf(writeJpeg(name + "-bright.jpg", PhotoScenes::brightened(original, 1.1)))));
        crops.add(distance(print, printOf(writeJpeg(name + "-crop2.jpg", PhotoScenes::cropped(original, 0.02)))));
        // With a left share of 0 the whole cut falls on the right and bottom: 19 and 14 pixels of
        // 640 × 480. The 2% crop above takes 12 and 9 pixels, split between opposite sides.
        crops.add(distance(print, printOf(writeJpeg(name + "-crop3.jpg", PhotoScenes::cropped(original, 0.03, 0.0)))));
        overlays.add(distance(print, printOf(writeJpeg(name + "-stamp.jpg", PhotoScenes::dateStamped(original, 0.05)))));
        // These bytes are already a JPEG with an orientation tag. Going through writeJpeg would
        // need a QImage and encode it afresh, without the tag that this case is about.
        rotations.add(distance(print, printOf(write(name + "-rotated.jpg",
                                                     PhotoScenes::rotatedJpegWithOrientation(original, 92)))));
    }
    Spread unrelated;
    int farApart = 0;
    int pairs = 0;
    for (int i = 0; i < kScenes; ++i) {
        // Starting at i + 1 takes each pair once and no photo with itself: 60 × 59 / 2 = 1770
        // pairs.
        for (int j = i + 1; j < kScenes; ++j) {
            const float d = distance(originals[i], originals[j]);
            unrelated.add(d);
            farApart += d > 0.6f ? 1 : 0;
            ++pairs;
        }
    }
    std::cout << "re-encode ≤ " << reencodes.largest << ", half size ≤ " << resizes.largest << ", brighter ≤ "
              << brightness.largest << ", cropped ≤ " << crops.largest << ", date-stamped ≤ " << overlays.largest
              << ", rotated ≤ " << rotations.largest << "; unrelated ≥ " << unrelated.smallest << ", "
              << farApart << " of " << pairs << " above 0.6\n";

    // Far below the tight distance: at most half of it.
    EXPECT_LT(reencodes.largest, kTight / 2);
    EXPECT_LT(resizes.largest, kTight / 2);
    EXPECT_LT(rotations.largest, kTight / 2);
    // Brightness, crops and stamps change the picture itself, so they need only stay linkable, not
    // tight.
    EXPECT_LT(brightness.largest, kThreshold);
    EXPECT_LT(crops.largest, kThreshold);
    EXPECT_LT(overlays.largest, kThreshold);
    EXPECT_GT(unrelated.smallest, kThreshold);
    // Integer division rounds down: 1770 × 95 / 100 gives 1681 pairs that must lie above 0.6.
    EXPECT_GE(farApart, pairs * 95 / 100);
}

TEST_F(PhotoPrintCalibration, PrintsOfOtherVersionsOrLengthsAreNeverCompared)
{
    const FeaturePrint print = *PhotoFeaturePrint::ofImage(PhotoScenes::scene(5, {160, 120}));
    EXPECT_EQ(PhotoFeaturePrint::distance(print, print), 0.0f);
    FeaturePrint older = print;
    older.version = FeaturePrint::kCurrentVersion - 1;
    FeaturePrint shorter = print;
    shorter.values.pop_back();
    EXPECT_EQ(PhotoFeaturePrint::distance(print, older), std::nullopt);
    EXPECT_EQ(PhotoFeaturePrint::distance(print, shorter), std::nullopt);
    // Even two equal prints have no distance when they are default-made, unlike the filled print
    // compared with itself above.
    EXPECT_EQ(PhotoFeaturePrint::distance(FeaturePrint(), FeaturePrint()), std::nullopt);

    // Flat and tiny images still print.
    QImage grey(3, 2, QImage::Format_RGB32);
    grey.fill(Qt::gray);
    const std::optional<FeaturePrint> flat = PhotoFeaturePrint::ofImage(grey);
    ASSERT_TRUE(flat.has_value());
    // A 3 × 2 image gives as many values as the 160 × 120 scene, so the length does not depend on
    // the image size and the two stay comparable.
    EXPECT_EQ(flat->values.size(), print.values.size());
    EXPECT_EQ(PhotoFeaturePrint::ofImage(QImage()), std::nullopt);
}

TEST_F(PhotoPrintCalibration, OtherFormatsPrintAlikeAndSomeNeverPrint)
{
    QDir().mkpath(env.path("photos"));
    const QImage scene = PhotoScenes::scene(77);
    const QString jpeg = writeJpeg("scene.jpg", scene);
    const FeaturePrint print = printOf(jpeg);
    for (const char *format : {"png", "webp", "tiff"}) {
        const QString path = env.path(QStringLiteral("photos/scene.") + format);
        ASSERT_TRUE(scene.save(path, format)) << format;
        // The other formats are saved from the painted scene, so this distance also includes the
        // JPEG's own losses.
        EXPECT_LT(distance(print, printOf(path)), kTight / 2) << format;
        EXPECT_EQ(PhotoFeaturePrint::pixelSize(path), QSize(640, 480)) << format;
    }
    // Formats without a decoder here get no print even when readable as
    // something else; nor do links, folders and missing files.
    const QByteArray bytes = PhotoScenes::jpegBytes(scene, 90);
    // The bytes are a valid JPEG, so only the file name can be the reason for refusal, in upper or
    // lower case.
    for (const char *name : {"scene.HEIC", "scene.heif", "scene.dng", "scene.cr2"})
        EXPECT_EQ(PhotoFeaturePrint::ofFile(write(name, bytes)), std::nullopt) << name;
    // The link leads to a photo that did get a print above, so a refusal here is due to the link
    // itself.
    ASSERT_EQ(::symlink(QFile::encodeName(jpeg).constData(), QFile::encodeName(env.path("photos/link.jpg")).constData()), 0);
    EXPECT_EQ(PhotoFeaturePrint::ofFile(env.path("photos/link.jpg")), std::nullopt);
    EXPECT_EQ(PhotoFeaturePrint::pixelSize(env.path("photos/link.jpg")), QSize(0, 0));
    EXPECT_EQ(PhotoFeaturePrint::ofFile(env.path("photos")), std::nullopt);
    EXPECT_EQ(PhotoFeaturePrint::ofFile(env.path("photos/missing.jpg")), std::nullopt);
    EXPECT_EQ(PhotoFeaturePrint::ofFile(write("junk.jpg", "not an image")), std::nullopt);
}
