// The similar-photo scan over a folder of generated camera-sized photos.
//   similar_photos generate FOLDER COUNT   paints COUNT photos (JPEG) into FOLDER
//   similar_photos scan FOLDER             scans FOLDER once and prints the rate
// Every tenth block of photos holds six scenes and four near-duplicates of
// the first four (a re-encode, a half-size copy, a brighter copy, a 3 % crop),
// named after their scene, so the scan's groups can be checked.
#include "inventories/SimilarPhotoInventory.h"

#include "../tests/inventories/PhotoScenes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <QtConcurrent>
#include <cstdio>

namespace {

// About 12.2 million pixels (4032 x 3024 = 12,192,768).
constexpr QSize kCameraSize(4032, 3024);
constexpr int kQuality = 88;

// One file to write. The pair fixes both the picture and the file name, so jobs share no state and
// can be painted in any order.
struct Job {
    int scene;
    int variant; // 0: the original
};

void paint(const QString &folder, const Job &job)
{
    // The seed depends on the scene number alone, so a variant starts from the same picture as its
    // original. The unsigned product wraps modulo 2^32: scene 0 gives seed 17, scene 1 gives
    // 2654435778.
    const QImage original = PhotoScenes::scene(quint32(job.scene) * 2654435761u + 17, kCameraSize);
    QImage image = original;
    int quality = kQuality;
    switch (job.variant) {
    case 1:
        quality = 70;
        // Decoding a quality 88 encoding first makes this a real second generation: the file saved
        // below at 70 has been through JPEG loss twice.
        image = QImage::fromData(PhotoScenes::jpegBytes(original, kQuality), "jpeg");
        break;
    case 2:
        image = PhotoScenes::halved(original);
        break;
    case 3:
        image = PhotoScenes::brightened(original, 1.1);
        break;
    case 4:
        image = PhotoScenes::cropped(original, 0.03);
        break;
    default:
        break;
    }
    // Padding the number to five digits makes "scene" plus number exactly ten characters up to
    // scene 99999, the prefix that sceneOf cuts off to recognise a scene.
    const QString name = job.variant == 0 ? QStringLiteral("scene%1.jpg").arg(job.scene, 5, 10, QLatin1Char('0'))
                                          : QStringLiteral("scene%1-v%2.jpg").arg(job.scene, 5, 10, QLatin1Char('0')).arg(job.variant);
    QFile file(folder + "/" + name);
    if (file.open(QIODevice::WriteOnly))
        file.write(PhotoScenes::jpegBytes(image, quality));
}

int generate(const QString &folder, int count)
{
    QDir().mkpath(folder);
    QList<Job> jobs;
    // Each full block adds ten jobs, and both inner loops also check the count, so the last block
    // may be cut short. A count of 8 gives scenes 0 to 5, then variant 1 of scene 0 and variant 2
    // of scene 1.
    for (int block = 0; jobs.size() < count; ++block) {
        for (int s = 0; s < 6 && jobs.size() < count; ++s)
            jobs.append({block * 6 + s, 0});
        // Variant v goes to the block's scene v - 1. Block 1 has scenes 6 to 11: 6 gets variant 1
        // and 9 gets variant 4, while 10 and 11 stay without a duplicate.
        for (int v = 1; v <= 4 && jobs.size() < count; ++v)
            jobs.append({block * 6 + v - 1, v});
    }
    // Blocks until the last job has ended, which keeps the captured reference to folder valid. No
    // lock is needed because each job writes a file name of its own.
    QtConcurrent::blockingMap(jobs, [&folder](const Job &job) { paint(folder, job); });
    std::printf("generated %lld photos of %dx%d in %s\n", qlonglong(jobs.size()), kCameraSize.width(),
                kCameraSize.height(), qPrintable(folder));
    return 0;
}

// "scene00012-v3.jpg" -> "scene00012"
QString sceneOf(const QString &path) { return path.section('/', -1).left(10); }

int scan(const QString &folder)
{
    // Counted before the clock starts, so listing the folder does not lower the rate.
    const qsizetype photos = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files).size();
    QElapsedTimer timer;
    timer.start();
    const QList<SimilarPhotoGroup> groups =
        SimilarPhotoInventory::scan({folder}, IgnoreStore(), false, SimilarPhotoScanOptions());
    const double seconds = timer.nsecsElapsed() / 1e9;
    int pure = 0;
    qsizetype grouped = 0;
    for (const SimilarPhotoGroup &group : groups) {
        QSet<QString> scenes;
        for (const SimilarPhoto &photo : group.photos)
            scenes.insert(sceneOf(photo.path));
        // A group is pure when its photos all come from one scene. For ten generated photos, a
        // perfect result is groups=4 pure=4 grouped=8: scenes 0 to 3, each with its one variant.
        pure += scenes.size() == 1 ? 1 : 0;
        if (qEnvironmentVariableIsSet("SWEEPSTEAD_BENCH_LIST")) {
            for (const SimilarPhoto &photo : group.photos)
                std::printf("%s ", qPrintable(photo.path.section('/', -1)));
            std::printf("\n");
        }
        grouped += group.photos.size();
    }
    std::printf("photos=%lld seconds=%.3f rate=%.1f groups=%lld pure=%d grouped=%lld\n", qlonglong(photos), seconds,
                photos / seconds, qlonglong(groups.size()), pure, qlonglong(grouped));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application object is built, since its constructor loads the platform
    // plugin. Offscreen lets this run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == "generate")
        return generate(args[2], args[3].toInt());
    if (args.size() == 3 && args[1] == "scan")
        return scan(args[2]);
    std::fprintf(stderr, "usage: similar_photos generate FOLDER COUNT | scan FOLDER\n");
    return 2;
}
