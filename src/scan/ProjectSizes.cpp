/*
 * Gives each project a size, from the space map where its root is a known folder and otherwise
 * from a measurement on a few short-lived threads. The calling thread builds the index, waits for
 * all workers, then rebuilds the projects and sorts them. Workers share only the next index and
 * the result table.
 */
#include "scan/ProjectSizes.h"

#include "platform/PathUtils.h"
#include "rules/FileSizer.h"
#include "scan/ResultOrderings.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {
qint64 walkProjectFolder(const QString &path, const CancelToken &cancel)
{
    return FileSizer::directorySize(path, {}, cancel).bytes;
}

Project sized(const Project &project, qint64 size, const std::optional<QDateTime> &lastModified)
{
    // Id and name are derived again from the standardised root, so the three fields always agree.
    Project copy = project.withSize(size);
    copy.rootPath = standardizePath(project.rootPath);
    copy.id = copy.rootPath;
    copy.name = lastPathComponent(copy.rootPath);
    copy.lastModified = lastModified;
    return copy;
}
} // namespace

namespace ProjectSizes {

QList<Project> fillProjectSizes(const QList<Project> &projects, const QList<SpaceBucket> &roots,
                                const CancelToken &cancel, const FolderMeasure &measure,
                                const MeasuredFolders &measured)
{
    Q_ASSERT_X(!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread(),
               "ProjectSizes::fillProjectSizes", "walks folders: never on the GUI thread");
    // Every bucket once, the first of a path winning.
    QHash<QString, SpaceBucket> index;
    // Lookups compare the path text exactly as the project carries it; standardising happens only
    // when the result is built.
    for (const SpaceBucket &bucket : SpaceBucket::flattenUnique(roots))
        if (!index.contains(bucket.path))
            index.insert(bucket.path, bucket);

    QStringList toMeasure;
    for (const Project &project : projects)
        if (!index.contains(project.rootPath))
            toMeasure.append(project.rootPath);

    QHash<QString, qint64> sizes;
    if (!toMeasure.isEmpty()) {
        const FolderMeasure walk = measure ? measure : FolderMeasure(walkProjectFolder);
        std::mutex resultsLock;
        std::atomic<qsizetype> next{0};
        // Each worker takes the next project in list order, so at most as
        // many measurements run as there are workers, and they start in order.
        const auto worker = [&] {
            for (;;) {
                // The atomic counter hands out each index once. With six folders and four workers,
                // indexes 0 to 3 go first, and whichever worker finishes first takes 4.
                const qsizetype i = next.fetch_add(1);
                if (i >= toMeasure.size())
                    return;
                const QString &root = toMeasure.at(i);
                // A measurement that fails counts 0, as a stopped one.
                qint64 size = 0;
                if (const std::optional<qint64> known = measured.size(root)) {
                    size = *known;
                } else {
                    // An exception leaving a thread's function would end the process, so even a
                    // cancellation is swallowed here and the size stays 0.
                    try {
                        size = walk(root, cancel);
                    } catch (...) {
                    }
                }
                // The hash can't take concurrent writes. The lock is held only for the insert, so
                // the walks themselves run in parallel.
                std::lock_guard<std::mutex> lock(resultsLock);
                sizes.insert(root, size);
            }
        };
        const qsizetype workers = std::min<qsizetype>(maxConcurrentProjectMeasurements, toMeasure.size());
        std::vector<std::thread> threads;
        threads.reserve(size_t(workers));
        for (qsizetype k = 0; k < workers; ++k)
            threads.emplace_back(worker);
        // Workers hold references to locals of this block and write the sizes, so all must finish
        // before either is left or read.
        for (std::thread &thread : threads)
            thread.join();
    }

    QList<Project> result;
    result.reserve(projects.size());
    for (const Project &project : projects) {
        const auto bucket = index.constFind(project.rootPath);
        if (bucket != index.constEnd()) {
            // A map figure is used even when it is 0. The project's own date fills in only when
            // the bucket has none.
            result.append(sized(project, bucket->reclaimable(),
                                bucket->lastModified ? bucket->lastModified : project.lastModified));
            continue;
        }
        const qint64 size = sizes.value(project.rootPath, 0);
        // A measured 0 means empty, failed or stopped alike, so the project is passed on
        // untouched, with whatever size it already had.
        result.append(size > 0 ? sized(project, size, project.lastModified) : project);
    }
    ResultOrderings::sortProjectsBySizeThenName(result);
    return result;
}

} // namespace ProjectSizes
