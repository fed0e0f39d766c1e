// Times the readings that the tests show to grow linearly by what they count
// (lines read, needs looked at, objects decoded), never by a clock:
//   hostile_inputs WORK_FOLDER
// prints, for the Flatpak metadata of one application listing N extension
// points and needing the last of a chain of N/2000 runtimes (at N and 2N),
//   flatpak_groups=<N> chain=<runtimes> read_ms=<ms> lines=<lines read> needs=<needs looked at>
// and for a binary property list of 60 levels that each name the next twice
// (2^60 elements if expanded)
//   plist_levels=60 decode_ms=<ms>
// HOME and the XDG variables are pointed into WORK_FOLDER, which is emptied.
#include "inventories/FlatpakInventory.h"
#include "platform/PropertyList.h"
#include "platform/SystemPaths.h"
#include "support/BinaryPlistBuilder.h"
#include "support/LinuxAppsFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

namespace {

void flatpakReading(const QString &installation, int groupCount)
{
    QDir(installation).removeRecursively();
    const int chain = std::max(2, groupCount / 2000);
    QByteArray groups;
    for (int i = 0; i < groupCount; ++i)
        groups += "[Extension e" + QByteArray::number(i) + "]\n";
    const auto ref = [](int i) { return QStringLiteral("org.chain.R%1/x86_64/1").arg(i, 4, 10, QLatin1Char('0')); };
    LinuxAppsFixture::app(installation, "org.example.Huge", "Huge", "", ref(chain - 1), 4096, groups);
    for (int i = 0; i < chain; ++i)
        LinuxAppsFixture::runtime(installation, ref(i), 4096,
                                  i > 0 ? "sdk=" + ref(i - 1).toUtf8() + "\n" : QByteArray());
    FlatpakInventory::ReadingWork work;
    QElapsedTimer timer;
    timer.start();
    FlatpakInventory::scan(IgnoreStore(), CancelToken::never(), &work);
    std::printf("flatpak_groups=%d chain=%d read_ms=%lld lines=%lld needs=%lld\n", groupCount, chain,
                static_cast<long long>(timer.elapsed()), static_cast<long long>(work.linesRead),
                static_cast<long long>(work.needsLookedAt));
}

void sharedPropertyList()
{
    BinaryBuilder b;
    const int levels = 60;
    for (int i = 0; i < levels; ++i)
        b.objects.append(QByteArray("\xA2", 1) + b.ref(i + 1) + b.ref(i + 1));
    b.objects.append(QByteArray("\x09", 1));
    QElapsedTimer timer;
    timer.start();
    const bool decoded = PropertyList::read(b.bytes()).has_value();
    std::printf("plist_levels=%d decode_ms=%lld%s\n", levels, static_cast<long long>(timer.elapsed()),
                decoded ? "" : " (failed)");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: hostile_inputs WORK_FOLDER\n");
        return 2;
    }
    const QString work = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir(work).removeRecursively();
    QDir().mkpath(work + QStringLiteral("/home"));
    qputenv("HOME", QFile::encodeName(work + QStringLiteral("/home")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(work + QStringLiteral("/home/.local/share")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work + QStringLiteral("/home/.config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(work + QStringLiteral("/home/.cache")));
    // The system's installation is left out: only the one laid out here is read.
    SystemPaths::setLocation(SystemPaths::FlatpakSystem, work + QStringLiteral("/no-system-flatpak"));
    const QString installation = work + QStringLiteral("/home/.local/share/flatpak");
    for (const int groups : {100'000, 200'000})
        flatpakReading(installation, groups);
    sharedPropertyList();
    return 0;
}
