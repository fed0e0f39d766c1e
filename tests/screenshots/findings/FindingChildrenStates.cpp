// The children box of the finding detail on its own: simulator devices split
// into groups, an Android virtual device listing its contents, orphan login
// and background items with a selection, a selection the Trash guard
// refuses, and the removal confirmation.
#include "platform/PathUtils.h"
#include "screenshots/ScreenshotState.h"
#include "views/dialogs/ConfirmationAlert.h"
#include "views/shared/FindingChildrenBox.h"
#include "views/shared/FindingChildrenPresenter.h"
#include "views/shared/FindingDetailController.h"

#include <QUuid>
#include <QVBoxLayout>

namespace {

// Detail and token may be left out and then stay nullopt, which is not the same as an empty
// string. The date is a null QDateTime, so these children have no date to show.
FindingChild childOf(const QString &path, qint64 size, const QString &name, const std::optional<QString> &detail = {},
                     const std::optional<QString> &token = {})
{
    return FindingChild::make(path, size, name, QDateTime(), detail, token, std::nullopt);
}

Finding findingOf(const QString &ruleId, const QString &path, const QList<FindingChild> &children,
                  const QStringList &purge = {})
{
    // The finding's size is the sum of its children, so the total cannot drift from the rows. The
    // two virtual devices of 6'800'000'000 and 3'100'000'000 bytes give 9'900'000'000; with no
    // children it is 0.
    qint64 size = 0;
    for (const FindingChild &child : children)
        size += child.size;
    // The id is random and new on each call, so nothing may compare it between two builds of the
    // same state.
    return Finding::make(QUuid::createUuid(), path, size, ruleId, QStringLiteral("xcode"), Safety::review,
                         QStringLiteral("Because."), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                         std::nullopt, std::nullopt, purge, children);
}

// Fields without a parameter keep the defaults of EmulatorReclaimItem. The uninstall action is one
// of them: removalConfirm sets it on the returned item.
EmulatorReclaimItem itemOf(const QString &id, const QString &title, const QString &detail, qint64 size,
                           EmulatorReclaimItem::Kind kind, bool system = false)
{
    EmulatorReclaimItem item;
    item.id = id;
    item.title = title;
    item.detail = detail;
    item.size = size;
    item.kind = kind;
    item.isSystem = system;
    return item;
}

// A page holding the box, with a controller whose listings answer at once.
QWidget *page(const Finding &finding, const std::function<void(FindingDetailController &)> &prepare,
              const std::function<std::optional<TrashRefusal>(const QString &)> &refusalOf = {})
{
    auto *widget = new QWidget;
    widget->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(24, 24, 24, 24);
    auto *controller = new FindingDetailController(widget);
    FindingDetailController::Workers workers;
    // The device's path starts each item id, so the same three entries listed for two devices
    // still get different ids, such as one ending in Pixel_7_API_34.avd/wipe and one ending in
    // Tablet_API_30.avd/wipe. The second argument is ignored.
    workers.listContents = [](const QString &path, const QString &) {
        EmulatorContents contents;
        contents.statusNote = QStringLiteral("Emulator running — apps listed through adb.");
        contents.items = {
            itemOf(path + "/wipe", QStringLiteral("User data"), QStringLiteral("userdata-qemu.img · resets the device"),
                   2'400'000'000, EmulatorReclaimItem::Kind::wipeUserData),
            itemOf(path + "/maps", QStringLiteral("Maps Sample"), QStringLiteral("com.example.maps · data 180 MB"),
                   412'000'000, EmulatorReclaimItem::Kind::app),
            itemOf(path + "/snap", QStringLiteral("Snapshots"), QStringLiteral("Quick-boot and saved states"),
                   1'100'000'000, EmulatorReclaimItem::Kind::hostArtifact),
        };
        // The future is already finished when it is returned, so no emulator, adb or worker thread
        // is needed to get the listing.
        return QtFuture::makeReadyFuture(contents);
    };
    // The stub goes in before show and prepare, because prepare may expand a device, as
    // avdContents does, and the listing must then come from here.
    controller->setWorkers(workers);
    controller->show(finding);
    // The caller's changes are made after the finding is shown and before the box is built, so a
    // selection or an expanded device is already in the controller when the box is constructed
    // with it.
    prepare(*controller);
    // The two actions do nothing, so pressing a button in this page removes no files. The refusal
    // callback is an empty std::function when the caller passes none.
    FindingDetailView::Callbacks callbacks;
    callbacks.onReclaimSelectedChildren = [](const QList<FindingChild> &) {};
    callbacks.onTrashChildren = [](const QStringList &) {};
    callbacks.childTrashRefusal = refusalOf;
    column->addWidget(new FindingChildrenBox(finding, callbacks, false, controller, widget));
    // The stretch takes the height the box does not need and keeps it at the top of the 760 pixel
    // page.
    column->addStretch(1);
    widget->resize(680, 760);
    return widget;
}

QWidget *simulator()
{
    // The trailing slash matters, because the device ids are appended to it directly.
    const QString base = homeFolderPath() + QStringLiteral("/Library/Developer/CoreSimulator/Devices/");
    // One large device has a detail line. The other three have none: two are about 18 MB, and one
    // is 900 bytes with its folder id as its name, so the rows cover both named and unnamed
    // devices.
    const Finding finding = findingOf(
        QStringLiteral("xcode.core_simulator"), base,
        {childOf(base + "A1B2C3D4-0000-4000-8000-000000000001", 6'200'000'000, QStringLiteral("iPhone 15 Pro"),
                 QStringLiteral("iOS 17.5 · 14 apps")),
         childOf(base + "A1B2C3D4-0000-4000-8000-000000000002", 18'400'000, QStringLiteral("iPad Air (5th generation)")),
         childOf(base + "A1B2C3D4-0000-4000-8000-000000000003", 18'100'000, QStringLiteral("iPhone SE (3rd generation)")),
         childOf(base + "A1B2C3D4-0000-4000-8000-000000000004", 900, QStringLiteral("A1B2C3D4-0000-4000-8000-000000000004"))});
    // The empty shells are switched on explicitly, so the picture does not depend on the
    // controller's initial setting.
    return page(finding, [](FindingDetailController &c) { c.setShowEmptySimulatorShells(true); });
}

QWidget *avdContents()
{
    const QString base = homeFolderPath() + QStringLiteral("/.android/avd/");
    // Only the first device has a detail and a token; the second has just a name and a size.
    const Finding finding = findingOf(QStringLiteral("android.avd"), base,
                                      {childOf(base + "Pixel_7_API_34.avd", 6'800'000'000, QStringLiteral("Pixel 7 API 34"),
                                               QStringLiteral("Android 14 · x86_64"), QStringLiteral("avdmanager:Pixel_7_API_34")),
                                       childOf(base + "Tablet_API_30.avd", 3'100'000'000, QStringLiteral("Tablet API 30"))});
    // The key for expanding is the child's path, taken from the finding so that it matches
    // exactly. Capturing the local finding by reference works because page calls prepare before it
    // returns.
    return page(finding, [&](FindingDetailController &c) { c.setDeviceExpanded(finding.children.first().path, true); });
}

QWidget *orphanItems()
{
    const QString base = homeFolderPath() + QStringLiteral("/.config/autostart/");
    // The first entry has a token and is also named in the purge list; the second has neither, so
    // the two rows differ. The purge path must equal the child's path.
    const Finding finding = findingOf(
        QStringLiteral("system.orphan_background_items"), base,
        {childOf(base + "old-sync-agent.desktop", 4'096, QStringLiteral("old-sync-agent"),
                 QStringLiteral("Starts /opt/oldsync/agent, which is gone"), QStringLiteral("launch-agent:") + base + "old-sync-agent.desktop"),
         childOf(base + "updater-helper.desktop", 2'048, QStringLiteral("updater-helper"),
                 QStringLiteral("Its application was removed"))},
        {base + "old-sync-agent.desktop"});
    // Nothing is prepared here, so the controller stays as show left it.
    return page(finding, [](FindingDetailController &) {});
}

// A selection holding a folder the Trash guard refuses: the button is off
// and the bar says why and what to do instead.
QWidget *refusedChild()
{
    const QString base = QStringLiteral("/usr/lib/jvm/");
    // One string serves as the child's path, the selection and the refusal test, so the three
    // cannot fall out of step.
    const QString refused = base + "temurin-25-jdk-amd64";
    const Finding finding = findingOf(
        QStringLiteral("java.jdk_installs"), base,
        {childOf(refused, 318'000'000, QStringLiteral("temurin-25-jdk-amd64"), QStringLiteral("Java 25 · not from a package")),
         childOf(homeFolderPath() + "/.jdks/corretto-17.0.9", 301'000'000, QStringLiteral("corretto-17.0.9"),
                 QStringLiteral("Java 17"))});
    // The first lambda may capture by reference, as it runs inside page. The second is stored in
    // the box's callbacks and can be called after this function has returned, so it holds its own
    // copy of the path.
    return page(
        finding, [&](FindingDetailController &c) { c.setSelectedChildren({refused}); },
        [refused](const QString &path) -> std::optional<TrashRefusal> {
            // Other paths get nullopt, meaning no refusal, so the JDK in the home folder is
            // accepted and only the selected one is refused.
            if (path != refused)
                return std::nullopt;
            // The answer is fixed rather than judged from the disk, so it does not matter who owns
            // that folder here or whether it exists. The path is written out in the message and
            // must be changed together with base and the folder name.
            return TrashRefusal{QStringLiteral("Sweepstead will not move \u201C/usr/lib/jvm/temurin-25-jdk-amd64\u201D "
                                               "to the Trash: it is owned by root, not by you."),
                                QStringLiteral("Owned by root: remove it as an administrator."), {}};
        });
}

QWidget *removalConfirm()
{
    EmulatorReclaimItem item = itemOf("maps", QStringLiteral("Maps Sample"), QStringLiteral("com.example.maps · data 180 MB"),
                                      412'000'000, EmulatorReclaimItem::Kind::app);
    // The package name repeats the one in the item's detail, so the dialog speaks of the same app
    // throughout.
    item.uninstall = EmulatorReclaimItem::Uninstall::adb(QStringLiteral("emulator-5554"), QStringLiteral("com.example.maps"));
    // Title, text and button label come from the presenter for the same item, so the picture
    // follows the presenter's wording and no copy of it is kept here.
    return new ConfirmationAlert(QStringLiteral("trash"), FindingChildrenPresenter::confirmationTitle(item),
                                 FindingChildrenPresenter::removalConfirmationText(item),
                                 FindingChildrenPresenter::confirmationButton(item));
}

// The first argument names the state and differs for each entry; the builder is handed over
// uncalled.
const ScreenshotState s1("finding-children-simulator", ColorScheme::light, simulator);
const ScreenshotState s2("finding-children-avd-contents", ColorScheme::dark, avdContents);
const ScreenshotState s3("finding-children-orphan-items", ColorScheme::light, orphanItems);
const ScreenshotState s4("emulator-removal-confirm", ColorScheme::light, removalConfirm);
const ScreenshotState s5("finding-children-refused", ColorScheme::light, refusedChild);

} // namespace
