/*
 * Drives a FindingDetailController through listing what is on a device and removing one item, with
 * promises that the test finishes by hand in place of background work. The fixture installs the
 * fake workers and then shows a first finding; a test calls the controller, checks the state while
 * work is under way, and releases the matching promise to let the result arrive. The fakes record
 * requests in call order, so an index into their vectors names one particular request. Much of
 * what is checked concerns results that arrive after another finding, or none, has come on screen.
 */
#include "FindingTestData.h"
#include "views/shared/FindingDetailController.h"

#include <QCoreApplication>
#include <QPromise>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using FindingTestData::child;
using FindingTestData::Shape;
using Outcome = FindingDetailController::RemovalOutcome;

namespace {

// Workers whose futures finish only when the test says so.
struct FakeWorkers {
    // Keeps the arguments of one call beside the promise that answers it. The promise sits on the
    // heap, so a reference to it stays valid when a later call makes the vector reallocate.
    struct Listing {
        QString devicePath;
        QString ruleId;
        std::unique_ptr<QPromise<EmulatorContents>> promise;
    };
    struct Removal {
        QString devicePath;
        EmulatorReclaimItem item;
        std::unique_ptr<QPromise<Outcome>> promise;
    };
    std::vector<Listing> listings;
    std::vector<Removal> removals;

    FindingDetailController::Workers workers()
    {
        FindingDetailController::Workers w;
        // Both lambdas capture this, so the FakeWorkers object has to stay in place and outlive
        // whatever holds the returned workers.
        w.listContents = [this](const QString &path, const QString &ruleId) {
            auto promise = std::make_unique<QPromise<EmulatorContents>>();
            promise->start();
            // The future has to be taken before the promise is moved into the record, because the
            // local pointer is null afterwards.
            QFuture<EmulatorContents> future = promise->future();
            listings.push_back({path, ruleId, std::move(promise)});
            return future;
        };
        w.removeItem = [this](const QString &path, const EmulatorReclaimItem &item, const QString &) {
            auto promise = std::make_unique<QPromise<Outcome>>();
            promise->start();
            QFuture<Outcome> future = promise->future();
            removals.push_back({path, item, std::move(promise)});
            return future;
        };
        return w;
    }

    // Answers one request. The result is added before finish(), since a finished future accepts no
    // more results, and the event loop then runs twice so that a handler posted by the first pass
    // also gets its turn before the test looks at the state. T is deduced from both arguments, so
    // the value must have exactly the promise's result type.
    template <typename T>
    static void release(QPromise<T> &promise, const T &value)
    {
        promise.addResult(value);
        promise.finish();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

// Uses the id as the title too and leaves the other fields, uninstall included, at their defaults.
EmulatorReclaimItem item(const QString &id, qint64 size)
{
    EmulatorReclaimItem result;
    result.id = id;
    result.title = id;
    result.size = size;
    result.kind = EmulatorReclaimItem::Kind::app;
    return result;
}

// The name becomes a folder in the path, so findings made with "one" and "two" have devices with
// different paths although both are titled Pixel: .../avd/one/Pixel.avd and .../avd/two/Pixel.avd.
Finding avdFinding(const QString &name)
{
    Shape shape;
    shape.ruleId = QStringLiteral("android.avd");
    shape.path = QStringLiteral("/home/test/.android/avd/") + name;
    shape.children = {child(shape.path + QStringLiteral("/Pixel.avd"), 9'000'000, QStringLiteral("Pixel"))};
    return FindingTestData::make(shape);
}

// A controller showing an Android virtual device finding, on fake workers.
class FindingChildrenController : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller.setWorkers(fake.workers());
        controller.show(first);
    }
    // Declared before the controller and therefore destroyed after it, because the installed
    // workers point into this object.
    FakeWorkers fake;
    FindingDetailController controller;
    const Finding first = avdFinding("one");
    // Initialised from first, so it has to stay declared below it.
    const QString device = first.children.first().path;
};

} // namespace

TEST_F(FindingChildrenController, ListsEachDeviceOnceAndKeepsLateResults)
{

    controller.setDeviceExpanded(device, true);
    controller.setDeviceExpanded(device, false); // closed while listing
    controller.setDeviceExpanded(device, true);
    // This has to stop the test on failure, because the next line indexes into the vector.
    ASSERT_EQ(fake.listings.size(), 1u);
    EXPECT_EQ(fake.listings[0].ruleId, QStringLiteral("android.avd"));
    EXPECT_TRUE(controller.state().loadingDevices.contains(device));

    const EmulatorContents listed{{item("maps", 12'000'000)}, std::nullopt};
    FakeWorkers::release(*fake.listings[0].promise, listed);
    EXPECT_FALSE(controller.state().loadingDevices.contains(device));
    // value() gives a default listing for an unknown device; the expected one holds an item, so
    // equality proves that it was stored.
    EXPECT_EQ(controller.state().contentsByDevice.value(device), listed);

    // Reopening shows the stored listing without listing again.
    controller.setDeviceExpanded(device, false);
    controller.setDeviceExpanded(device, true);
    EXPECT_EQ(fake.listings.size(), 1u);

    // A listing that ends after another finding came on screen is stored
    // under its own device only, and its mark is cleared.
    const Finding second = avdFinding("two");
    const QString otherDevice = second.children.first().path;
    controller.show(second);
    controller.setDeviceExpanded(otherDevice, true);
    controller.show(first);
    // Changing the finding drops stored listings, so coming back to the first finding does not
    // bring its earlier one back. That makes the last check below meaningful: the late result must
    // not land under this device.
    EXPECT_TRUE(controller.state().contentsByDevice.isEmpty());
    EXPECT_TRUE(controller.state().loadingDevices.contains(otherDevice));
    ASSERT_EQ(fake.listings.size(), 2u);
    // The late result is an empty listing on purpose. It equals what value() returns for an absent
    // key, so the check below has to use contains().
    FakeWorkers::release(*fake.listings[1].promise, EmulatorContents{});
    EXPECT_FALSE(controller.state().loadingDevices.contains(otherDevice));
    EXPECT_TRUE(controller.state().contentsByDevice.contains(otherDevice));
    EXPECT_FALSE(controller.state().contentsByDevice.contains(device));
}

TEST_F(FindingChildrenController, RemovalConfirmsRelistsAndReportsTheListedSize)
{
    controller.setDeviceExpanded(device, true);
    const EmulatorReclaimItem maps = item("maps", 12'000'000);
    FakeWorkers::release(*fake.listings[0].promise, EmulatorContents{{maps}, std::nullopt});

    QList<std::pair<QString, qint64>> reported;
    QList<TrashedItem> trashedReported;
    QList<bool> uninstalledReported;
    // Collects into lists instead of single values, so a callback that ran twice, or after a
    // failure, would show up as a wrong count.
    const auto onRemoved = [&](const QString &path, qint64 bytes, const QList<TrashedItem> &trashed, bool uninstalled) {
        reported.append({path, bytes});
        trashedReported += trashed;
        uninstalledReported += uninstalled;
    };

    // Cancel starts nothing.
    controller.requestItemRemoval(device, maps);
    EXPECT_TRUE(controller.state().confirmRemoval);
    controller.cancelRemoval();
    EXPECT_FALSE(controller.state().pendingRemoval);
    controller.confirmRemoval(onRemoved); // nothing pending any more
    EXPECT_TRUE(fake.removals.empty());
    EXPECT_FALSE(controller.state().removingItemId);

    // A failure keeps the listing and shows the error until dismissed.
    controller.requestItemRemoval(device, maps);
    controller.confirmRemoval(onRemoved);
    ASSERT_EQ(fake.removals.size(), 1u);
    EXPECT_EQ(controller.state().removingItemId, QStringLiteral("maps"));
    EXPECT_FALSE(controller.state().pendingRemoval);
    // An outcome without contents but with an error text is the failure case. No new listing came
    // back, so the old one with its single item has to remain.
    FakeWorkers::release(*fake.removals[0].promise, Outcome{std::nullopt, QStringLiteral("adb uninstall failed")});
    EXPECT_FALSE(controller.state().removingItemId);
    EXPECT_EQ(controller.state().removalError, QStringLiteral("adb uninstall failed"));
    EXPECT_EQ(controller.state().contentsByDevice.value(device).items.size(), 1);
    EXPECT_TRUE(reported.isEmpty());
    controller.dismissRemovalError();
    EXPECT_FALSE(controller.state().removalError);

    // Success, finishing after another finding came on screen: the item
    // buttons stay disabled meanwhile, the fresh listing is stored and the
    // callback captured at the start hears the listed size and what went
    // to the Trash.
    controller.requestItemRemoval(device, maps);
    controller.confirmRemoval(onRemoved);
    // The failed attempt still occupies index 0, so the second removal is found at index 1.
    ASSERT_EQ(fake.removals.size(), 2u);
    controller.show(avdFinding("two"));
    EXPECT_EQ(controller.state().removingItemId, QStringLiteral("maps"));
    controller.show(std::nullopt);
    EXPECT_EQ(controller.state().removingItemId, QStringLiteral("maps"));
    // The listing after the removal holds a different item, which tells a stored fresh listing
    // apart from the old one with maps merely taken out.
    const EmulatorContents after{{item("photos", 1'000'000)}, std::nullopt};
    const TrashedItem image{device + "/userdata-qemu.img", QStringLiteral("/trash/files/userdata-qemu.img"), 8192,
                            std::nullopt, std::nullopt};
    FakeWorkers::release(*fake.removals[1].promise, Outcome{after, {}, {image}});
    EXPECT_FALSE(controller.state().removingItemId);
    EXPECT_EQ(controller.state().contentsByDevice.value(device), after);
    ASSERT_EQ(reported.size(), 1);
    // The bytes are the 12,000,000 listed for the item, not the 8,192 of the trashed image that
    // came with the outcome.
    EXPECT_EQ(reported.first(), std::make_pair(device, qint64(12'000'000)));
    EXPECT_EQ(trashedReported, QList<TrashedItem>{image});
    // Whether the device's own uninstall ran (else it only went to the Trash).
    EXPECT_EQ(uninstalledReported, QList<bool>{maps.uninstall.has_value()});
}
