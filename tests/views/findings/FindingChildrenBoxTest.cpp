/*
 * Exercises the list of a finding's children: ticking them, removing them by button or keyboard,
 * and clearing items out of an emulator device. Ticks live in the FindingDetailController, and the
 * box is rebuilt when they change, so widgets must be looked up again after pump(). For device
 * items, the controller asks for a confirmation, the window's alerts show it, and a confirmed
 * removal runs a worker whose result updates the box. The worker results come from promises held
 * by the test, which lets it inspect the states in between.
 */
#include "FindingTestData.h"
#include "scan/ScanServiceTestSupport.h"
#include "views/dialogs/ConfirmationAlert.h"
#include "views/shared/FindingChildrenBox.h"
#include "views/shared/FindingDetailController.h"
#include "views/window/ConfirmationPresenter.h"
#include "views/window/EmulatorRemovalAlerts.h"
#include "views/window/WindowController.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using FindingTestData::child;
using FindingTestData::Shape;

namespace {

// One pass may post events that the next has to handle, such as a finished future leading to a
// rebuild, so a single pass could be too few.
void pump()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Looks a widget up by object name. A missing one is recorded as a failure and returned as null;
// EXPECT is used because gtest's ASSERT macros need a function that returns void.
template <typename T>
T *named(QWidget &root, const QString &name)
{
    T *found = root.findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// The window's alerts around a detail controller: the confirmation presenter
// over a real window controller, with the emulator-removal dialogs installed.
class FindingChildrenBoxAlerts : public IsolatedTest {
protected:
    // Each object takes a pointer to one made before it, so the order is fixed. The delayed calls
    // are replaced first, before anything that might schedule one exists.
    void SetUp() override
    {
        DelayedCalls::setSharedForTesting(&delays);
        scan = std::make_unique<ScanService>(volume.environment(), ScanPipeline());
        window = std::make_unique<WindowController>(scan.get());
        presenter = std::make_unique<ConfirmationPresenter>(window.get(), &host);
        alerts = std::make_unique<EmulatorRemovalAlerts>(window.get(), *presenter);
    }
    // The reverse of SetUp: each object goes before the one it points to, and the shared delayed
    // calls are restored last.
    void TearDown() override
    {
        alerts.reset();
        presenter.reset();
        window.reset();
        scan.reset();
        DelayedCalls::setSharedForTesting(nullptr);
    }
    // Null while no such dialog is open, so the same call checks both that the question appeared
    // and that it has closed.
    ConfirmationAlert *confirmation() const
    {
        return qobject_cast<ConfirmationAlert *>(presenter->openDialog(ConfirmationPresenter::Kind::emulatorRemoval));
    }

    ManualDelayedCalls delays;
    FakeVolume volume;
    QWidget host;
    std::unique_ptr<ScanService> scan;
    std::unique_ptr<WindowController> window;
    std::unique_ptr<ConfirmationPresenter> presenter;
    std::unique_ptr<EmulatorRemovalAlerts> alerts;
};

} // namespace

TEST(FindingChildrenBoxWidget, TicksChangeTheBarTitles)
{
    Shape shape;
    shape.children = {child(shape.path + "/a", 2'000'000, "a"), child(shape.path + "/b", 3'000'000, "b")};
    const Finding finding = FindingTestData::make(shape);
    FindingDetailController controller;
    controller.show(finding);
    QStringList trashed;
    FindingDetailView::Callbacks callbacks;
    // Moving to the Trash hands over paths, while the official remover used in the next test gets
    // whole children.
    callbacks.onTrashChildren = [&](const QStringList &paths) { trashed = paths; };
    FindingChildrenBox box(finding, callbacks, false, &controller);

    EXPECT_EQ(box.title(), QStringLiteral("Contents — pick what to delete"));
    // "&" in a title is a literal: the title is plain text.
    Shape avd;
    avd.ruleId = QStringLiteral("android.avd");
    avd.children = {child(avd.path + "/P.avd", 1, "P")};
    // The rule id alone changes the title here; the box has no callbacks and shares the controller
    // with the first one.
    FindingChildrenBox avdBox(FindingTestData::make(avd), {}, false, &controller);
    EXPECT_EQ(avdBox.title(), QStringLiteral("Android AVDs — apps & reclaim"));
    EXPECT_EQ(named<QLabel>(avdBox, "children.title")->textFormat(), Qt::PlainText);
    QPushButton *trash = named<QPushButton>(box, "children.trash");
    EXPECT_EQ(trash->text(), QStringLiteral("Move selected to Trash…"));
    EXPECT_FALSE(trash->isEnabled());

    // The boxes come in the order of the children, so index 1 is "b" with 3'000'000 bytes, shown
    // as 3 MB.
    const QList<QCheckBox *> checks = box.findChildren<QCheckBox *>("children.check");
    ASSERT_EQ(checks.size(), 2);
    checks[1]->click();
    pump();
    // The tick has rebuilt the box, so the earlier pointer may no longer be the button on show.
    trash = named<QPushButton>(box, "children.trash");
    EXPECT_EQ(trash->text(), QStringLiteral("Move selected to Trash… (3 MB)"));
    trash->click();
    EXPECT_EQ(trashed, QStringList{shape.path + "/b"});

    // Select All adds "a" to the ticked "b": 2 MB + 3 MB = 5 MB.
    named<QPushButton>(box, "children.selectAll")->click();
    pump();
    EXPECT_EQ(named<QPushButton>(box, "children.trash")->text(), QStringLiteral("Move selected to Trash… (5 MB)"));
}

TEST(FindingChildrenBoxWidget, ReturnAnywhereInTheDetailPrefersTheChildrenRemoverAndTicksKeepTheFocus)
{
    Shape shape;
    shape.ruleId = QStringLiteral("android.avd");
    shape.path = QStringLiteral("/home/test/.android/avd");
    shape.shell = ReclaimShellAction{QStringLiteral("avdmanager delete"), QStringLiteral("avdmanager"), {}};
    const QString pixel = shape.path + QStringLiteral("/Pixel.avd");
    const QString tablet = shape.path + QStringLiteral("/Tablet.avd");
    // The tokens make the children removable by the official tool, and the finding has its own
    // shell action as well. Return therefore has two candidates to choose from.
    shape.children = {child(pixel, 2'000'000, QStringLiteral("Pixel"), QStringLiteral("avd:Pixel")),
                      child(tablet, 3'000'000, QStringLiteral("Tablet"), QStringLiteral("avd:Tablet"))};
    const Finding finding = FindingTestData::make(shape);
    FindingDetailController controller;
    controller.show(finding);
    // Separate records for the two removers show which one a key press ran.
    int findingRemovals = 0;
    QList<QList<FindingChild>> childRemovals;
    FindingDetailView::Callbacks callbacks;
    callbacks.onReclaimShell = [&] { ++findingRemovals; };
    callbacks.onReclaimSelectedChildren = [&](const QList<FindingChild> &children) { childRemovals.append(children); };
    FindingDetailView view(finding, callbacks, false, &controller);
    view.resize(700, 900);
    view.show();
    view.activateWindow();
    // Focus and key handling depend on an active window, so the test stops here if the platform
    // does not grant one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));

    // Nothing selected: the children's remover cannot run, so Return runs
    // the finding's own, from outside the box as from inside it.
    QWidget *reveal = named<QWidget>(view, "findingDetail.reveal");
    reveal->setFocus();
    QTest::keyClick(reveal, Qt::Key_Return);
    EXPECT_EQ(findingRemovals, 1);
    QCheckBox *tabletCheck = view.findChildren<QCheckBox *>("children.check").at(1);
    tabletCheck->setFocus();
    // The keypad's Enter has to act like Return, and a focused tick box must not swallow it.
    QTest::keyClick(tabletCheck, Qt::Key_Enter);
    EXPECT_EQ(findingRemovals, 2);

    // Ticking rebuilds the box; the focus stays on the same child's box.
    QTest::keyClick(tabletCheck, Qt::Key_Space);
    pump();
    // The window is asked for its focus widget because the rebuild may have replaced tabletCheck.
    QWidget *focused = view.window()->focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), QStringLiteral("children.check"));
    // The row around the tick box carries the child's path, which proves that focus returned to
    // the tablet and not merely to some tick box.
    EXPECT_EQ(focused->parentWidget()->property("childPath").toString(), tablet);
    EXPECT_TRUE(static_cast<QCheckBox *>(focused)->isChecked());

    // A selection the remover takes: Return runs it, ahead of the finding's.
    QTest::keyClick(focused, Qt::Key_Return);
    ASSERT_EQ(childRemovals.size(), 1);
    ASSERT_EQ(childRemovals[0].size(), 1);
    EXPECT_EQ(childRemovals[0][0].path, tablet);
    named<QWidget>(view, "findingDetail.reveal")->setFocus();
    // Pressed outside the box this time: the ticked child still takes precedence, so childRemovals
    // grows to 2 and findingRemovals stays at 2.
    QTest::keyClick(named<QWidget>(view, "findingDetail.reveal"), Qt::Key_Return);
    EXPECT_EQ(childRemovals.size(), 2);
    EXPECT_EQ(findingRemovals, 2);

    // While a remover runs, Return runs neither.
    FindingDetailView running(finding, callbacks, true, &controller);
    running.show();
    running.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&running));
    running.setFocus();
    QTest::keyClick(&running, Qt::Key_Return);
    EXPECT_EQ(childRemovals.size(), 2);
    EXPECT_EQ(findingRemovals, 2);
}

TEST_F(FindingChildrenBoxAlerts, DeviceListsThenRemovesAnItemThroughTheWindowAlerts)
{
    Shape shape;
    shape.ruleId = QStringLiteral("android.avd");
    shape.path = QStringLiteral("/home/test/.android/avd");
    const QString device = shape.path + QStringLiteral("/Pixel.avd");
    shape.children = {child(device, 900'000'000, QStringLiteral("Pixel"))};
    const Finding finding = FindingTestData::make(shape);

    // Until the test finishes these promises, the listing and the removal stay in progress, so the
    // spinner and the disabled button can be checked.
    QPromise<EmulatorContents> listing;
    QPromise<FindingDetailController::RemovalOutcome> removal;
    FindingDetailController::Workers workers;
    workers.listContents = [&](const QString &, const QString &) {
        listing.start();
        return listing.future();
    };
    // The worker starts the promise only when the controller calls it, so a cancelled question
    // leaves removal unused for the confirmed run at the end.
    workers.removeItem = [&](const QString &, const EmulatorReclaimItem &, const QString &) {
        removal.start();
        return removal.future();
    };
    FindingDetailController controller;
    controller.setWorkers(workers);
    controller.show(finding);
    // Connects the controller to the window's dialogs. It has to happen before the first click on
    // Remove, which expects a confirmation to open.
    alerts->watch(&controller);
    // Stays empty until the callback runs, which separates "not reported" from a report of zero
    // bytes.
    std::optional<std::pair<QString, qint64>> reported;
    FindingDetailView::Callbacks callbacks;
    callbacks.onEmulatorItemRemoved = [&](const QString &path, qint64 bytes, const QList<TrashedItem> &, bool) {
        reported = std::make_pair(path, bytes);
    };
    FindingChildrenBox box(finding, callbacks, false, &controller);

    // Opening the row starts the listing; its promise is unfinished, so the spinner must be there.
    named<QToolButton>(box, "device.disclosure")->click();
    pump();
    EXPECT_NE(box.findChild<QWidget *>("device.spinner"), nullptr);

    EmulatorReclaimItem snapshots;
    snapshots.id = QStringLiteral("snapshots");
    snapshots.title = QStringLiteral("Snapshots");
    snapshots.detail = QStringLiteral("Quick-boot state");
    snapshots.kind = EmulatorReclaimItem::Kind::hostArtifact;
    snapshots.size = 40'000'000;
    listing.addResult(EmulatorContents{{snapshots}, std::nullopt});
    listing.finish();
    pump();
    EXPECT_EQ(box.findChild<QWidget *>("device.spinner"), nullptr);
    QPushButton *remove = named<QPushButton>(box, "emulatorItem.remove");
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), QStringLiteral("Remove…"));

    // Cancel starts nothing and leaves nothing pending.
    remove->click();
    pump();
    ASSERT_NE(confirmation(), nullptr);
    EXPECT_TRUE(window->state().confirmEmulatorRemoval);
    named<QPushButton>(*confirmation(), "confirmCancel")->click();
    pump();
    EXPECT_EQ(confirmation(), nullptr);
    EXPECT_FALSE(window->state().confirmEmulatorRemoval);
    // The request is held in the window and in the controller, and Cancel has to clear both.
    EXPECT_FALSE(controller.state().pendingRemoval);
    EXPECT_FALSE(controller.state().removingItemId);
    EXPECT_TRUE(named<QPushButton>(box, "emulatorItem.remove")->isEnabled());

    // Escape counts as Cancel.
    named<QPushButton>(box, "emulatorItem.remove")->click();
    pump();
    ASSERT_NE(confirmation(), nullptr);
    // QDialog answers Escape with reject(), so this takes the same path as the key.
    confirmation()->reject();
    pump();
    EXPECT_FALSE(controller.state().pendingRemoval);
    EXPECT_FALSE(controller.state().confirmRemoval);

    // A failure keeps the listing and shows "Could not remove" until OK.
    QPromise<FindingDetailController::RemovalOutcome> failing;
    // A QPromise can finish just once, so the failing run gets its own and leaves removal for
    // later. The listing worker stays the same.
    controller.setWorkers({workers.listContents, [&](const QString &, const EmulatorReclaimItem &, const QString &) {
                               failing.start();
                               return failing.future();
                           }});
    named<QPushButton>(box, "emulatorItem.remove")->click();
    pump();
    ASSERT_NE(confirmation(), nullptr);
    EXPECT_EQ(confirmation()->windowTitle(), QStringLiteral("Remove from emulator folder?"));
    // The size in the question is the listed 40'000'000 bytes, written as 40 MB.
    EXPECT_TRUE(confirmation()->message().startsWith(QStringLiteral("Move Snapshots (40 MB) to Trash?")));
    named<QPushButton>(*confirmation(), "confirmDestructive")->click();
    pump();
    // Disabled while the removal is in progress, so the same item cannot be started twice.
    EXPECT_FALSE(named<QPushButton>(box, "emulatorItem.remove")->isEnabled());
    // A failure is an outcome with no contents and a message.
    failing.addResult(FindingDetailController::RemovalOutcome{std::nullopt, QStringLiteral("The file is in use.")});
    failing.finish();
    pump();
    auto *error = qobject_cast<QMessageBox *>(presenter->openDialog(ConfirmationPresenter::Kind::emulatorRemovalError));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), QStringLiteral("The file is in use."));
    // A failed removal must not reach the callback, or space would be reported as freed when it
    // was not.
    EXPECT_FALSE(reported);
    error->button(QMessageBox::Ok)->click();
    pump();
    // OK clears the error in the controller and the flag in the window, and the item can be tried
    // again.
    EXPECT_FALSE(controller.state().removalError);
    EXPECT_FALSE(window->state().showEmulatorRemovalError);
    EXPECT_TRUE(named<QPushButton>(box, "emulatorItem.remove")->isEnabled());

    // Confirmed: the removal runs and reports the listed size.
    controller.setWorkers(workers);
    named<QPushButton>(box, "emulatorItem.remove")->click();
    pump();
    ASSERT_NE(confirmation(), nullptr);
    named<QPushButton>(*confirmation(), "confirmDestructive")->click();
    pump();
    EXPECT_EQ(confirmation(), nullptr);
    EXPECT_FALSE(named<QPushButton>(box, "emulatorItem.remove")->isEnabled());

    // Contents that are present but empty mean success with nothing left, unlike the nullopt of
    // the failure above. They replace the old listing.
    removal.addResult(FindingDetailController::RemovalOutcome{EmulatorContents{}, {}});
    removal.finish();
    pump();
    ASSERT_TRUE(reported);
    // The report names the device folder and not the item, with the item's 40'000'000 bytes and
    // not the device's 900'000'000.
    EXPECT_EQ(*reported, std::make_pair(device, qint64(40'000'000)));
    // The emptied listing leaves a message in place of the item rows.
    EXPECT_EQ(named<QWidget>(box, "device.message")->property("text").toString(),
              QStringLiteral("Nothing reclaimable above 512 KB."));
}
