/*
 * Checks how a report and a list of quit targets turn into the sheet's height, texts and flags,
 * and how a quit target is matched to a running application. Both are plain function calls on
 * hand-built lists, so no window or real process takes part. The report and the target list are
 * passed separately, because targets shrink as applications quit while the report stays as it was.
 */
#include "views/dialogs/TrashInUsePresenter.h"

#include <gtest/gtest.h>

using namespace TrashInUsePresenter;
using TrashOccupancy::QuitTarget;

namespace {

QList<QuitTarget> targets(int count)
{
    QList<QuitTarget> list;
    for (int i = 0; i < count; ++i)
        list.append(QuitTarget::make(QStringLiteral("App %1").arg(i), 100 + i, QStringLiteral("app%1").arg(i)));
    return list;
}

RunningApplication app(qint32 pid, const QString &name, const QString &id,
                       RunningApplication::ActivationPolicy policy = RunningApplication::ActivationPolicy::Regular)
{
    RunningApplication a;
    a.pid = pid;
    a.localizedName = name;
    a.bundleIdentifier = id;
    a.activationPolicy = policy;
    return a;
}

} // namespace

TEST(TrashInUsePresenter, HeightAndQuitAllFollowTheListedApplications)
{
    struct Case {
        int count;
        int height;
        bool quitAll;
    };
    // Each target after the first adds 52: 252, 304, then 408 for four. Six would give 512, so 420
    // is the cap. With no target the height is 260, more than for one row, and Quit All needs at
    // least two.
    const Case cases[] = {{0, 260, false}, {1, 252, false}, {2, 304, true}, {4, 408, true}, {6, 420, true}};
    for (const Case &c : cases) {
        const Sheet s = sheet({}, targets(c.count));
        EXPECT_EQ(s.height, c.height) << c.count;
        EXPECT_EQ(s.showsQuitAll, c.quitAll) << c.count;
        EXPECT_EQ(s.showsTargets, c.count > 0);
    }
}

TEST(TrashInUsePresenter, TextsFollowTheTargetsNotTheReport)
{
    TrashOccupancy::Report report;
    report.appsToQuit = targets(1);
    report.samplePaths = {QStringLiteral("/home/u/Projects/big.iso")};

    EXPECT_EQ(sheet(report, report.appsToQuit).header,
              "Quit the apps below, then Check again. Sweepstead will not move items while they are in use.");
    EXPECT_TRUE(sheet(report, report.appsToQuit).busyItem.isEmpty());

    // Every application quit: the background-service wording and the busy item.
    const Sheet none = sheet(report, {});
    EXPECT_EQ(none.header, "A system background service still has this open. Wait a few seconds, then Check again.");
    EXPECT_EQ(none.busyItem, "Busy item: big.iso");
    EXPECT_EQ(none.noAppText, "There is no app you can quit from here — only system services. Waiting and checking "
                              "again usually clears it.");

    // The iCloud wording replaces the background-service wording, here with the target list still
    // empty.
    report.involvesICloud = true;
    EXPECT_EQ(sheet(report, {}).header, "The system / iCloud still has this open. Wait a few seconds after closing related "
                                        "apps, then Check again.");
    report.samplePaths.clear();
    EXPECT_TRUE(sheet(report, {}).busyItem.isEmpty());
}

TEST(TrashInUsePresenter, RunningApplicationByPidThenIdThenName)
{
    // Pid 10 is not in the running list, so the match falls through to the id and yields pid 20.
    const QuitTarget byId = QuitTarget::make("Editor", 10, QStringLiteral("org.example.Editor"));
    // The pid ended, another instance with the same id runs.
    const QList<RunningApplication> running{app(20, "Editor", "org.example.Editor"), app(30, "Other", "")};
    EXPECT_EQ(runningApplication(byId, running)->pid, 20);
    // A target that has an id is not matched by name, although an "Editor" is running.
    EXPECT_FALSE(runningApplication(QuitTarget::make("Editor", 10, QStringLiteral("org.example.Gone")), running));

    // Without an id: the name in any letter case, never a prohibited process.
    const QuitTarget byName = QuitTarget::make("other", 99, std::nullopt);
    EXPECT_EQ(runningApplication(byName, running)->pid, 30);
    const QList<RunningApplication> daemons{app(40, "Other", "", RunningApplication::ActivationPolicy::Prohibited)};
    EXPECT_FALSE(runningApplication(byName, daemons));

    // The pid first, while it runs.
    RunningApplication ended = app(10, "Editor", "org.example.Editor");
    // The ended entry has the right pid and the right id, yet both lookups must pass over it.
    ended.terminated = true;
    EXPECT_EQ(runningApplication(byId, {ended, app(20, "Editor", "org.example.Editor")})->pid, 20);
    // A live pid is enough; the differing id "x" does not matter.
    EXPECT_EQ(runningApplication(byId, {app(10, "Editor", "x")})->pid, 10);
}
