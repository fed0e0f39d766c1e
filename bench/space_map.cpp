// Maps a folder as the volume root and prints
// "map_s=<seconds> roots=<top-level buckets> buckets=<buckets in the tree> bytes=<measured bytes>".
//   space_map ROOT first|second
// "first" starts from an empty path-size cache, "second" uses the cache the
// previous run left. The home folder, the cache and the preferences follow
// HOME and the XDG variables: point them into the tree and a scratch folder.
#include "inventories/SpaceMapInventory.h"
#include "platform/SystemPaths.h"
#include "rules/PathSizeCache.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {
qint64 countBuckets(const QList<SpaceBucket> &buckets)
{
    qint64 count = buckets.size();
    for (const SpaceBucket &bucket : buckets)
        count += countBuckets(bucket.children);
    return count;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3 || (qstrcmp(argv[2], "first") != 0 && qstrcmp(argv[2], "second") != 0)) {
        std::fprintf(stderr, "usage: space_map ROOT first|second\n");
        return 2;
    }
    SystemPaths::setLocation(SystemPaths::VolumeRoot, QString::fromLocal8Bit(argv[1]));
    if (qstrcmp(argv[2], "first") == 0)
        QFile::remove(PathSizeCache::fileLocation());

    QElapsedTimer timer;
    timer.start();
    const SpaceMapReport report = SpaceMapInventory::mapVolume(0);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("map_s=%.4f roots=%lld buckets=%lld bytes=%lld\n", seconds, static_cast<long long>(report.roots.size()),
                static_cast<long long>(countBuckets(report.roots)), static_cast<long long>(report.measuredBytes));
    return 0;
}
