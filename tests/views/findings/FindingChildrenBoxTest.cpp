#include "FindingTestData.h"
#include "views/dialogs/ConfirmationAlert.h"
#include "views/shared/FindingChildrenBox.h"
#include "views/shared/FindingDetailController.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPromise>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using FindingTestData::child;
using FindingTestData::Spec;

namespace {

void pump()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

template <typename T>
T *named(QWidget &root, const QString &name)
{
    T *found = root.findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

} // namespace

TEST(FindingChildrenBoxWidget, TicksChangeTheBarTitles)
{
    Spec spec;
    spec.children = {child(spec.path + "/a", 2'000'000, "a"), child(spec.path + "/b", 3'000'000, "b")};
    const Finding finding = FindingTestData::make(spec);
    FindingDetailController controller;
    controller.show(finding);
    QStringList trashed;
    FindingDetailView::Callbacks callbacks;
    callbacks.onTrashChildren = [&](const QStringList &paths) { trashed = paths; };
    FindingChildrenBox box(finding, callbacks, false, &controller);

    EXPECT_EQ(box.title(), QStringLiteral("Contents — pick what to delete"));
    // "&" in a title is a literal, not a mnemonic marker.
    Spec avd;
    avd.ruleId = QStringLiteral("android.avd");
    avd.children = {child(avd.path + "/P.avd", 1, "P")};
    FindingChildrenBox avdBox(FindingTestData::make(avd), {}, false, &controller);
    EXPECT_EQ(avdBox.title(), QStringLiteral("Android AVDs — apps && reclaim"));
    QPushButton *trash = named<QPushButton>(box, "children.trash");
    EXPECT_EQ(trash->text(), QStringLiteral("Move selected to Trash…"));
    EXPECT_FALSE(trash->isEnabled());

    const QList<QCheckBox *> checks = box.findChildren<QCheckBox *>("children.check");
    ASSERT_EQ(checks.size(), 2);
    checks[1]->click();
    pump();
    trash = named<QPushButton>(box, "children.trash");
    EXPECT_EQ(trash->text(), QStringLiteral("Move selected to Trash… (3 MB)"));
    trash->click();
    EXPECT_EQ(trashed, QStringList{spec.path + "/b"});

    named<QPushButton>(box, "children.selectAll")->click();
    pump();
    EXPECT_EQ(named<QPushButton>(box, "children.trash")->text(), QStringLiteral("Move selected to Trash… (5 MB)"));
}

TEST(FindingChildrenBoxWidget, DeviceListsThenRemovesAnItem)
{
    Spec spec;
    spec.ruleId = QStringLiteral("android.avd");
    spec.path = QStringLiteral("/home/test/.android/avd");
    const QString device = spec.path + QStringLiteral("/Pixel.avd");
    spec.children = {child(device, 900'000'000, QStringLiteral("Pixel"))};
    const Finding finding = FindingTestData::make(spec);

    QPromise<EmulatorContents> listing;
    QPromise<FindingDetailController::RemovalOutcome> removal;
    FindingDetailController::Workers workers;
    workers.listContents = [&](const QString &, const QString &) {
        listing.start();
        return listing.future();
    };
    workers.removeItem = [&](const QString &, const EmulatorReclaimItem &, const QString &) {
        removal.start();
        return removal.future();
    };
    FindingDetailController controller;
    controller.setWorkers(workers);
    controller.show(finding);
    std::optional<std::pair<QString, qint64>> reported;
    FindingDetailView::Callbacks callbacks;
    callbacks.onEmulatorItemRemoved = [&](const QString &path, qint64 bytes) { reported = std::make_pair(path, bytes); };
    FindingChildrenBox box(finding, callbacks, false, &controller);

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

    remove->click();
    pump();
    auto *alert = box.findChild<ConfirmationAlert *>("emulatorRemoval.confirm");
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->message().startsWith(QStringLiteral("Move Snapshots (40 MB) to Trash?")));
    alert->destructiveButton()->click();
    pump();
    EXPECT_FALSE(named<QPushButton>(box, "emulatorItem.remove")->isEnabled());

    removal.addResult(FindingDetailController::RemovalOutcome{EmulatorContents{}, {}});
    removal.finish();
    pump();
    ASSERT_TRUE(reported);
    EXPECT_EQ(*reported, std::make_pair(device, qint64(40'000'000)));
    EXPECT_EQ(named<QWidget>(box, "device.message")->property("text").toString(),
              QStringLiteral("Nothing reclaimable above 512 KB."));
}
