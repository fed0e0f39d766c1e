// A full scan with the shipped personal-file and photo scans: what it
// publishes of a fixture home's documents and photos.
#include "PipelineTestSupport.h"

#include "inventories/PhotoScenes.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class PersonalScanTest : public PipelineTest {
protected:
    qint64 homeJpeg(const QString &relative, const QImage &image, int quality)
    {
        const QString path = home(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PhotoScenes::jpegBytes(image, quality));
        file.close();
        return allocatedBytesOf(path);
    }
};

} // namespace

TEST_F(PersonalScanTest, AScanPublishesUnusedFilesAndSimilarPhotoGroups)
{
    const qint64 report = homeFile("Documents/old-report.pdf", 2'097'152);
    homeFile("Documents/small.pdf", 2'097'152 - 4096);
    homeFile("Documents/Library/hidden-away.pdf", 4'194'304);
    const QImage scene = PhotoScenes::scene(42, {3000, 2250});
    const qint64 original = homeJpeg("Pictures/trip.jpg", scene, 95);
    const qint64 copy = homeJpeg("Pictures/Sent/trip-copy.jpg", scene, 75);
    homeJpeg("Pictures/other.jpg", PhotoScenes::scene(43, {3000, 2250}), 95);
    ASSERT_GE(copy, 102'400); // large enough to be compared
    ASSERT_GT(original, copy);
    services.readableHomeFolders = [this] { return QStringList{home("Documents"), home("Pictures")}; };

    ASSERT_TRUE(scanToEnd());
    EXPECT_EQ(service->progress().phase, "Done");
    ASSERT_EQ(service->unusedFiles().size(), 1);
    const UnusedFile &file = service->unusedFiles().first();
    EXPECT_EQ(file.path, home("Documents/old-report.pdf"));
    EXPECT_EQ(file.size, report);
    EXPECT_EQ(file.kind, UnusedFileKind::document);

    ASSERT_EQ(service->similarPhotoGroups().size(), 1);
    const SimilarPhotoGroup &group = service->similarPhotoGroups().first();
    EXPECT_EQ(group.keepId, home("Pictures/trip.jpg"));
    EXPECT_EQ(group.reclaimableBytes(), copy);
    EXPECT_TRUE(recorder->pipelinePhases().contains(ScanPhases::similarPhotos(false)));
}
