// A full scan with the shipped personal-file and photo scans: what it
// publishes of a fixture home's documents and photos.
#include "PipelineTestSupport.h"

#include "inventories/PhotoScenes.h"
#include "model/FolderAccess.h"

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

// The desktop names the user's folders in the user's language: the unused
// files are searched there, and neither those folders nor the applications'
// data folders are ever offered as unknown large items.
TEST_F(PersonalScanTest, TheDesktopsOwnFoldersAreSearchedAndNeverUnknown)
{
    env.writeText("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                                                  "XDG_VIDEOS_DIR=\"$HOME/Media/Vid\xc3\xa9os\"\n"
                                                  "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    const qint64 recording = homeFile(QString::fromUtf8("Media/Vidéos/holiday-2021.mkv"), 20'971'520); // a video counts from 20 MiB
    const qint64 letter = homeFile("Dokumente/letter.pdf", 2'097'152);
    homeFile("Documents/not-the-desktops.pdf", 2'097'152); // the English name is not this desktop's folder
    env.makeFolder("home/Bilder");
    env.makeFolder("home/bigfolder");
    for (const char *entry : {"Dokumente", "Media", "Bilder", "Videos", ".config", ".local", "bigfolder"})
        inflated.insert(home(entry), 5'368'709'120);
    FolderAccess::forgetForTesting();
    services.readableHomeFolders = ScanPipelineServices::defaults().readableHomeFolders;

    ASSERT_TRUE(scanToEnd());
    QStringList unused;
    for (const UnusedFile &file : service->unusedFiles())
        unused.append(file.path);
    EXPECT_EQ(unused, (QStringList{home(QString::fromUtf8("Media/Vidéos/holiday-2021.mkv")), home("Dokumente/letter.pdf")}));
    EXPECT_EQ(service->unusedFiles().value(0).size, recording);
    EXPECT_EQ(service->unusedFiles().value(1).size, letter);

    QStringList unknown;
    for (const PathSize &item : service->largeUnknown())
        unknown.append(item.path);
    EXPECT_EQ(unknown, QStringList{home("bigfolder")});
    FolderAccess::forgetForTesting();
}
