#pragma once
#include "ScanServiceTestSupport.h"
#include "platform/Json.h"
#include "platform/PathUtils.h"
#include "scan/ScanService.h"

#include <QEventLoop>
#include <QFuture>
#include <QMutex>
#include <QThread>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// Runs `work` on a thread of its own and gives its answer (or rethrows what
// it threw): what runs tools or walks folders is never called on the GUI
// thread, tests included. Waiting on a pool task could run the task on the
// waiting thread itself; a dedicated thread cannot. The GUI thread keeps
// processing events meanwhile, so work that asks it for something ends.
template <typename Work>
auto onWorkerThread(Work &&work)
{
    using Result = std::invoke_result_t<Work &>;
    using Stored = std::conditional_t<std::is_void_v<Result>, bool, Result>;
    std::optional<Stored> result;
    std::exception_ptr thrown;
    QThread *ranOn = nullptr;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        ranOn = QThread::currentThread();
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
                result.emplace(true);
            } else {
                result.emplace(work());
            }
        } catch (...) {
            thrown = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec();
    thread->wait();
    EXPECT_NE(ranOn, QCoreApplication::instance()->thread()) << "the work ran on the GUI thread";
    EXPECT_NE(ranOn, nullptr);
    if (thrown)
        std::rethrow_exception(thrown);
    if constexpr (!std::is_void_v<Result>)
        return std::move(*result);
}

// Waits (processing events) until the future's change has been applied on
// the GUI thread, and gives its value.
template <typename T>
T awaited(QFuture<T> future)
{
    EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }));
    return future.result();
}
inline void awaited(QFuture<void> future)
{
    EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }));
}

inline Finding makeFinding(const QString &path, qint64 size,
                           const QString &ruleId = QStringLiteral("xcode.derived_data"),
                           const QList<FindingChild> &children = {}, const QStringList &purgeCandidates = {})
{
    return Finding::make(QUuid::createUuid(), path, size, ruleId, QStringLiteral("xcode"), Safety::safeRegenerable,
                         QStringLiteral("Why it is here"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                         std::nullopt, std::nullopt, purgeCandidates, children);
}

inline FindingChild makeChild(const QString &path, qint64 size, const QString &name = QString())
{
    return FindingChild::make(path, size, name.isEmpty() ? lastPathComponent(path) : name,
                              Json::fromReferenceSeconds(1000), std::nullopt, std::nullopt, std::nullopt);
}

inline SpaceBucket makeBucket(const QString &path, qint64 size, const QList<SpaceBucket> &children = {})
{
    SpaceBucket bucket;
    bucket.id = path;
    bucket.title = lastPathComponent(path);
    bucket.path = path;
    bucket.size = size;
    bucket.children = children;
    return bucket;
}
