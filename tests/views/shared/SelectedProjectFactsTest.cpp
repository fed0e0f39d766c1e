#include "views/shared/SelectedProjectFacts.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class SelectedProjectFactsTest : public IsolatedTest {
protected:
    static Project project(const QString &name)
    {
        Project p;
        p.id = p.rootPath = QStringLiteral("/work/") + name;
        p.name = name;
        return p;
    }
    static SelectedProjectFacts::Answer answerNamed(const Project &p)
    {
        SelectedProjectFacts::Answer answer;
        answer.facts.project = p;
        answer.facts.isFlutterSDKRoot = true;
        answer.iconPath = p.rootPath + QStringLiteral("/logo.png");
        answer.trashAllowed = true;
        return answer;
    }
};

TEST_F(SelectedProjectFactsTest, TheDiskIsAskedOnAWorkerAndTheAnswerArrivesLater)
{
    SelectedProjectFacts facts;
    QMutex lock;
    QList<QThread *> threads;
    facts.setProbe([&](const Project &p) {
        QMutexLocker locker(&lock);
        threads.append(QThread::currentThread());
        return answerNamed(p);
    });
    QSignalSpy answered(&facts, &SelectedProjectFacts::answered);
    const Project app = project(QStringLiteral("app"));

    // Until the worker answers: what the path says, no icon, no Trash.
    const auto first = facts.answerFor(app);
    EXPECT_EQ(first.facts.project, app);
    EXPECT_FALSE(first.facts.isFlutterSDKRoot);
    EXPECT_EQ(first.iconPath, std::nullopt);
    EXPECT_FALSE(first.trashAllowed);
    EXPECT_TRUE(facts.isAsking());
    facts.answerFor(app); // asked once

    ASSERT_TRUE(answered.wait(kHangGuardMs));
    EXPECT_FALSE(facts.isAsking());
    EXPECT_EQ(facts.answerFor(app), answerNamed(app));
    ASSERT_EQ(threads.size(), 1);
    EXPECT_NE(threads.first(), QThread::currentThread());

    // Another record of the project (a new scan) is asked afresh; so is
    // everything after `clear`.
    Project bigger = app;
    bigger.size = 4096;
    facts.answerFor(bigger);
    ASSERT_TRUE(answered.wait(kHangGuardMs));
    facts.clear();
    facts.answerFor(bigger);
    ASSERT_TRUE(answered.wait(kHangGuardMs));
    EXPECT_EQ(threads.size(), 3);
}

TEST_F(SelectedProjectFactsTest, AnAnswerForAProjectNoLongerShownIsDropped)
{
    SelectedProjectFacts facts;
    QSemaphore releaseFirst;
    // Never leaves a worker waiting, whatever the test's outcome.
    const auto guard = qScopeGuard([&] { releaseFirst.release(); });
    const Project first = project(QStringLiteral("first"));
    const Project second = project(QStringLiteral("second"));
    facts.setProbe([&](const Project &p) {
        if (p == first)
            releaseFirst.acquire(); // answers only after the second is in
        return answerNamed(p);
    });
    QSignalSpy answered(&facts, &SelectedProjectFacts::answered);
    facts.answerFor(first);
    facts.answerFor(second);
    ASSERT_TRUE(answered.wait(kHangGuardMs));
    EXPECT_EQ(facts.answerFor(second), answerNamed(second));

    releaseFirst.release();
    // The first project's answer comes in late and is not taken.
    for (int i = 0; i < 20; ++i) {
        QThread::msleep(10);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(answered.count(), 1);
    EXPECT_EQ(facts.answerFor(second), answerNamed(second));
    EXPECT_FALSE(facts.isAsking());
}

} // namespace
