// Maps a folder as the volume root and prints
// "map_s=<seconds> roots=<top-level buckets> buckets=<buckets in the tree> bytes=<measured bytes>".
//   space_map ROOT
// Every map walks the whole tree. The home folder and the preferences follow
// HOME and the XDG variables: point them into the tree and a scratch folder.
#include "inventories/SpaceMapInventory.h"
#include "platform/SystemPaths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
    if (argc < 2) {
        std::fprintf(stderr, "usage: space_map ROOT\n");
        return 2;
    }
    SystemPaths::setLocation(SystemPaths::VolumeRoot, QString::fromLocal8Bit(argv[1]));

    QElapsedTimer timer;
    timer.start();
    const SpaceMapReport report = SpaceMapInventory::mapVolume(0);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("map_s=%.4f roots=%lld buckets=%lld bytes=%lld\n", seconds, static_cast<long long>(report.roots.size()),
                static_cast<long long>(countBuckets(report.roots)), static_cast<long long>(report.measuredBytes));
    return 0;
}
