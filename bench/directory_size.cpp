// Measures FileSizer::directorySize of one folder and prints
// "<bytes> <files> <seconds>" (seconds of the fastest of the runs).
//   directory_size FOLDER [RUNS] [THREADS]
// THREADS caps the threads of the shared file-system pool that help the
// calling thread.
#include "rules/FileSizer.h"
#include "rules/FileSystemPool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: directory_size FOLDER [RUNS] [THREADS]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    if (argc > 3)
        FileSystemPool::shared()->setMaxThreadCount(std::max(1, std::atoi(argv[3])));
    FileSizer::Measurement measured;
    double best = -1;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        measured = FileSizer::directorySize(folder);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (best < 0 || seconds < best)
            best = seconds;
    }
    std::printf("%lld %lld %.6f\n", static_cast<long long>(measured.bytes), static_cast<long long>(measured.fileCount),
                best);
    return 0;
}
