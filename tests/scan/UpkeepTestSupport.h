#pragma once
#include "ScanServiceTestSupport.h"
#include "platform/Json.h"
#include "platform/PathUtils.h"
#include "scan/ScanService.h"

#include <QFuture>
#include <QMutex>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <utility>

// Runs `work` on a pool thread and waits for its answer: what runs tools or
// walks folders is never called on the GUI thread, tests included.
template <typename Work>
auto onWorkerThread(Work &&work)
{
    return QtConcurrent::run(std::forward<Work>(work)).result();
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
